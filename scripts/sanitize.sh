#!/usr/bin/env bash
# The whole suite under the address, leak and undefined-behaviour sanitizers,
# in a full build of its own (build/sanitize). Arguments go to ctest (for
# example -R '^ui/'). Every report, from a test program or from a program a
# test starts (the simulator, the program itself), fails the run and is
# printed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${DRAVIX_SANITIZE_DIR:-$here/build/sanitize}"
jobs="$(nproc 2>/dev/null || echo 2)"

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIX_SANITIZE=ON
fi
cmake --build "$dir" --parallel "$jobs"

exec "$here/scripts/sanitized-ctest.sh" "$dir" "$@"
