#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test headless.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh"

export QT_QPA_PLATFORM=offscreen
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"

jobs="$(nproc 2>/dev/null || echo 2)"
cd "$here/build"
status=0
# Most tests spend their time waiting on the simulated drive's line, not on
# the processor: two at a time per core keeps the cores busy (on two cores
# 244 s -> 152 s from a fresh clone; every test passed in six runs).
ctest --output-on-failure --parallel "$((jobs * 2))" "$@" || status=$?

# The model's tests and the image readers' once more under the address, leak
# and undefined-behaviour sanitizers, in a model-only build of their own
# (build/asan). The whole suite under the sanitizers is scripts/sanitize.sh:
# a second full build, which two cores cannot add within the suite's time.
asan="$here/build/asan"
if [ ! -f "$asan/build.ninja" ]; then
  cmake -S "$here" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDRAVIX_SANITIZE=ON -DDRAVIX_MODEL_ONLY=ON
fi
# (building the factory table first also picks up test files added since)
cmake --build "$asan" --parallel "$jobs" --target presets
mapfile -t model_tests < <(ninja -C "$asan" -t targets all |
  sed -nE 's/^((model|firmware)_tst_[A-Za-z0-9_]+): phony$/\1/p' | grep -v '_autogen')
cmake --build "$asan" --parallel "$jobs" --target "${model_tests[@]}"
"$here/scripts/sanitized-ctest.sh" "$asan" -R '^(model|firmware)/' || status=$?
exit "$status"
