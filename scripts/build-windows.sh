#!/usr/bin/env bash
# Builds the Windows program with the mingw-w64 cross compiler (32-bit, cmake/mingw-i686.cmake)
# into build-win/ and lays out the distribution in build-win/dist/: setup.exe (once the native
# view is there), win32/ with the sample payload and the stand-in msvbvm50.dll.
#
#   scripts/build-windows.sh                the distribution
#   scripts/build-windows.sh --build-tests  also the Windows test programs
#   scripts/build-windows.sh --test         also the Windows test programs, run under Wine in a
#                                           fresh prefix that is removed afterwards
#
# Packages: scripts/install-deps.sh. Builds two jobs at a time (FERRAVIN_JOBS to change it).
set -euo pipefail
cd "$(dirname "$0")/.."

tests=0
run=0
case "${1:-}" in
  "") ;;
  --build-tests) tests=1 ;;
  --test) tests=1 run=1 ;;
  *)
    echo "usage: $0 [--build-tests | --test]" >&2
    exit 2
    ;;
esac

build=build-win
jobs=${FERRAVIN_JOBS:-2}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERRAVIN_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DFERRAVIN_TESTS=$([ $tests = 1 ] && echo ON || echo OFF) \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
# The distribution: the program when the view is there, else the libraries it will be made of.
targets=(dist_sample ferravin_platform ferravin_host ferravin_logic)
if cmake --build "$build" --target help | grep -q '^setup\.exe\|^setup:'; then
  targets+=(setup)
fi
[ $tests = 1 ] && targets+=(windows_tests)
cmake --build "$build" -j"$jobs" --target "${targets[@]}"
echo "Windows distribution: $build/dist/"

[ $run = 1 ] || exit 0

# A fresh 32-bit prefix for this run alone, in a folder of the run's own that goes with it; the
# prefix's Wine server ends with it.
work=$(mktemp -d "${TMPDIR:-/tmp}/ferravin-winetest.XXXXXX")
# shellcheck disable=SC2317  # the exit trap
cleanup() {
  WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# Wine keeps caches under the home folder and links the prefix's user folders to it: a home of
# the run's own keeps the user's untouched and the prefix's drive C: small.
mkdir -m 700 "$work/home"
export HOME=$work/home
export WINEPREFIX=$work/wine WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
# Wine reads its drives when its server starts: the drives below are added once the server of
# the set-up has ended.
wineserver -w
# A drive whose disc is missing: a drive letter whose folder is not there.
ln -s "$work/no-disc" "$WINEPREFIX/dosdevices/y:"
export FERRAVIN_NOT_READY_DRIVE=Y
# The machine of the host and logic tests (tests/support/temp_machine_windows.h): drive C: is the
# prefix's own, drive D: an empty folder, both below one folder as machine/c and machine/d.
machine=$work/test-machine
mkdir -p "$machine/machine/d"
ln -s "$WINEPREFIX/drive_c" "$machine/machine/c"
ln -s "$machine/machine/d" "$WINEPREFIX/dosdevices/d:"
export FERRAVIN_TEST_MACHINE_ROOT="Z:${machine//\//\\}"
(cd "$build" && ctest --output-on-failure -L windows)
