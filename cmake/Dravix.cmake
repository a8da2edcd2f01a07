# dravix_layer(NAME FOLDERS DEPS...): one static library from every source file
# in the given folders (a folder's main.cpp is the program's, not the layer's).
# A layer with no sources yet is an interface library, so later layers can
# name it already.
#
# A layer sees only its own folders and those of the layers it links (through
# them, all the way down): its include root build/layers/NAME holds links to
# those folders' files and nothing else, so an include of a higher folder
# does not build. Every layer links the layers directly under it by name;
# other libraries (Qt) pass through.
function(dravix_layer name folders)
  set(sources "")
  foreach(folder IN LISTS folders)
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h
         ${CMAKE_SOURCE_DIR}/${folder}/*.qrc)
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    list(APPEND sources ${found})
  endforeach()

  # The folders this layer may include from.
  set(reach ${folders})
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      get_target_property(below ${dep} DRAVIX_REACH)
      if(below)
        list(APPEND reach ${below})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  dravix_layer_root(${root} "${reach}")

  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PRIVATE ${root})
    target_link_libraries(${name} PUBLIC ${ARGN})
    # When the layer's files change (a class added to an existing build, its
    # new header found by the glob), the moc step must run again: its
    # dependencies are only the files it scanned last time, so its stamp is
    # removed here and the step runs once the build goes on.
    set(listing ${CMAKE_BINARY_DIR}/layers/${name}.files)
    set(listed "")
    if(EXISTS ${listing})
      file(READ ${listing} listed)
    endif()
    if(NOT listed STREQUAL "${sources}")
      file(WRITE ${listing} "${sources}")
      file(REMOVE ${CMAKE_BINARY_DIR}/${name}_autogen/timestamp)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
  set_target_properties(${name} PROPERTIES DRAVIX_REACH "${reach}" DRAVIX_ROOT ${root})
endfunction()

# Fills an include root with links to every file of the given source folders
# (each folder's own files only: platform/ without platform/gui unless that
# is given too). Rebuilt at every configure, which a new or removed file in
# any layer brings about.
function(dravix_layer_root root folders)
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS folders)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(GLOB files LIST_DIRECTORIES false ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    foreach(file IN LISTS files)
      get_filename_component(leaf ${file} NAME)
      file(CREATE_LINK ${file} ${root}/${folder}/${leaf} SYMBOLIC)
    endforeach()
  endforeach()
endfunction()

# dravix_aggregate(NAME LAYERS...): one name that links the given layers and
# all below them (the tests link it to get everything).
function(dravix_aggregate name)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()

function(dravix_program name main)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${main})
    add_executable(${name} ${CMAKE_SOURCE_DIR}/${main})
    target_link_libraries(${name} PRIVATE ${ARGN})
    # The program's main sees what the layers it links see.
    foreach(dep IN LISTS ARGN)
      if(TARGET ${dep})
        get_target_property(root ${dep} DRAVIX_ROOT)
        if(root)
          target_include_directories(${name} PRIVATE ${root})
        endif()
      endif()
    endforeach()
  endif()
endfunction()

# dravix_tests(FOLDER [ONLY REGEX] DEPS...): every tst_*.cpp in tests/FOLDER
# becomes one QtTest executable registered with ctest; every bench_*.cpp
# becomes a benchmark executable (not run by ctest); every test_*.py a Python
# test run with the system interpreter (Debian's modules live there). ONLY
# keeps the files whose names match REGEX (a partial build).
function(dravix_tests folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ONLY" "")
  set(deps ${arg_UNPARSED_ARGUMENTS})
  set(dir ${CMAKE_SOURCE_DIR}/tests/${folder})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
  file(GLOB benches CONFIGURE_DEPENDS ${dir}/bench_*.cpp)
  file(GLOB pytests CONFIGURE_DEPENDS ${dir}/test_*.py)
  if(DRAVIX_SANITIZE)
    set(benches "")   # timings mean nothing under the sanitizers
  endif()
  if(arg_ONLY)
    list(FILTER tests INCLUDE REGEX "${arg_ONLY}")
    list(FILTER benches INCLUDE REGEX "${arg_ONLY}")
    list(FILTER pytests INCLUDE REGEX "${arg_ONLY}")
  endif()
  foreach(src IN LISTS tests benches)
    get_filename_component(base ${src} NAME_WE)
    set(target ${folder}_${base})
    add_executable(${target} ${src})
    set_target_properties(${target} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${folder}
      OUTPUT_NAME ${base})
    target_link_libraries(${target} PRIVATE dravix_testsupport Qt6::Test ${deps})
    if(base MATCHES "^tst_")
      dravix_test_flags(${target})
      target_precompile_headers(${target} REUSE_FROM dravix_testpch)
      # The test's own file includes its moc output, which leaves the
      # generated collection file empty: loading the header would be its
      # whole cost.
      set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      add_test(NAME ${folder}/${base} COMMAND ${target})
      dravix_test_environment(${folder}/${base})
    else()
      target_compile_definitions(${target} PRIVATE
        DRAVIX_BIN_DIR="${DRAVIX_BIN_DIR}"
        DRAVIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    endif()
  endforeach()
  foreach(src IN LISTS pytests)
    get_filename_component(base ${src} NAME_WE)
    add_test(NAME ${folder}/${base} COMMAND /usr/bin/python3 ${src})
    dravix_test_environment(${folder}/${base})
  endforeach()
endfunction()

# The flags of a test program (and of the precompiled header they share):
# built for speed of building, unoptimised with line tables only (the code
# under test keeps the build's own flags).
function(dravix_test_flags target)
  target_compile_definitions(${target} PRIVATE
    DRAVIX_BIN_DIR="${DRAVIX_BIN_DIR}"
    DRAVIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE -O0 -g1 -Winvalid-pch)
endfunction()

function(dravix_test_environment test)
  set(environment QT_QPA_PLATFORM=offscreen DRAVIX_BIN_DIR=${DRAVIX_BIN_DIR}
      DRAVIX_SOURCE_DIR=${CMAKE_SOURCE_DIR} PYTHONDONTWRITEBYTECODE=1)
  if(DRAVIX_SANITIZE)
    # Leaks are looked for at every exit; the known ones of system libraries
    # are named in tests/sanitizers/leaks.supp. (Where the reports go,
    # ASAN_OPTIONS, is the caller's: the scripts collect them in a folder.)
    list(APPEND environment
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/leaks.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  set_tests_properties(${test} PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}")
endfunction()

# dravix_pch(NAME HEADERS LIBS...): a precompiled header of the given headers,
# built with the layers' own flags, that layers reuse (dravix_use_pch), so a
# layer's source files compile only their own code.
function(dravix_pch name headers)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp "")
  add_library(${name} STATIC ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${headers})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

# dravix_use_pch(PCH LAYERS...): the layers (those with sources) reuse PCH.
function(dravix_use_pch pch)
  foreach(layer IN LISTS ARGN)
    get_target_property(type ${layer} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      target_precompile_headers(${layer} REUSE_FROM ${pch})
      target_compile_options(${layer} PRIVATE -Winvalid-pch)
    endif()
  endforeach()
endfunction()
