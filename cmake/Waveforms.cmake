# The example step responses of the loop-tuning wizard: nine 1-bit pictures
# drawn at build time by our own tool from resources/waveforms.txt and
# compiled into the wizards' library as resources (":/waveforms/C_LOOP_UD").
# Included from the top folder, where the wizards' library is made, so that
# the library can use the generated pictures.
add_executable(make_waveforms ${CMAKE_SOURCE_DIR}/resources/make_waveforms.cpp)
target_link_libraries(make_waveforms PRIVATE Qt6::Gui)
set_target_properties(make_waveforms PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/buildtools)

set(DRAVIX_WAVEFORMS_SOURCE ${CMAKE_SOURCE_DIR}/resources/waveforms.txt)
set(DRAVIX_WAVEFORMS_DIR ${CMAKE_BINARY_DIR}/waveforms)
set(DRAVIX_WAVEFORMS "")
foreach(loop C F V)
  foreach(kind UD OD CD)
    list(APPEND DRAVIX_WAVEFORMS ${DRAVIX_WAVEFORMS_DIR}/${loop}_LOOP_${kind}.png)
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${DRAVIX_WAVEFORMS}
  COMMAND make_waveforms ${DRAVIX_WAVEFORMS_SOURCE} ${DRAVIX_WAVEFORMS_DIR}
  DEPENDS make_waveforms ${DRAVIX_WAVEFORMS_SOURCE}
  COMMENT "Drawing the example waveforms"
  VERBATIM)
qt_add_resources(dravix_wizards "waveforms" PREFIX "/waveforms" BASE ${DRAVIX_WAVEFORMS_DIR} FILES ${DRAVIX_WAVEFORMS})
