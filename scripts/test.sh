#!/usr/bin/env bash
# Builds and runs every test: the normal build (warnings are errors) with the end-to-end
# journeys, the crash and power-cut campaigns, a short run of every fuzz target and the Windows
# build's tests under Wine, then the unit, widget and fault tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer (the fuzz targets run under both already).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFERRAVIN_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
# The Windows program and its test programs (build-win/); CTest's windows_dist runs them.
FERRAVIN_JOBS=$jobs scripts/build-windows.sh --build-tests
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFERRAVIN_WERROR=ON \
  -DFERRAVIN_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
# The Windows build is not built again: its tests ran above.
(cd build-asan && ctest --output-on-failure -j"$jobs" -LE 'e2e|fuzz|crash|powercut|package|windows')
