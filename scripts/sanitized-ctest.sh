#!/usr/bin/env bash
# Runs ctest in a sanitizer build (first argument; the rest go to ctest) with
# every sanitizer report written to a folder of its own; a report fails the
# run and is printed, also one from a program a test started.
set -uo pipefail
dir="${1:?sanitizer build folder}"
shift
jobs="$(nproc 2>/dev/null || echo 2)"
reports="$(mktemp -d)"
runtime="$(mktemp -d)"
trap 'rm -rf "$reports" "$runtime"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime"
export ASAN_OPTIONS="log_path=$reports/report:log_exe_name=1:detect_leaks=1"

status=0
(cd "$dir" && ctest --output-on-failure --parallel "$jobs" "$@") || status=$?
if compgen -G "$reports/report*" > /dev/null; then
  for f in "$reports"/report*; do
    echo "==== sanitizer report $(basename "$f")"
    cat "$f"
  done
  echo "sanitizers: reports found (above)"
  status=1
fi
exit "$status"
