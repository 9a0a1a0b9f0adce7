#!/usr/bin/env bash
# Builds the Windows program with the mingw-w64 cross compiler (32-bit, cmake/mingw-i686.cmake)
# into build-win/ and lays out the distribution in build-win/dist/: setup.exe (once the native
# view is there), win32/ with the sample payload and the stand-in msvbvm50.dll.
#
#   scripts/build-windows.sh          the distribution
#   scripts/build-windows.sh --test   also the Windows tests, run under Wine in a fresh prefix
#                                     that is removed afterwards
#
# Packages: scripts/install-deps.sh. Builds two jobs at a time (FERRAVIN_JOBS to change it).
set -euo pipefail
cd "$(dirname "$0")/.."

test=0
case "${1:-}" in
  "") ;;
  --test) test=1 ;;
  *)
    echo "usage: $0 [--test]" >&2
    exit 2
    ;;
esac

build=build-win
jobs=${FERRAVIN_JOBS:-2}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERRAVIN_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DFERRAVIN_TESTS=$([ $test = 1 ] && echo ON || echo OFF) \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
# The distribution: the program when the view is there, else the libraries it will be made of.
targets=(dist_sample ferravin_platform ferravin_host ferravin_logic)
if cmake --build "$build" --target help | grep -q '^setup\.exe\|^setup:'; then
  targets+=(setup)
fi
[ $test = 1 ] && targets+=(windows_tests)
cmake --build "$build" -j"$jobs" --target "${targets[@]}"
echo "Windows distribution: $build/dist/"

[ $test = 1 ] || exit 0

# A fresh 32-bit prefix for this run alone; its Wine server ends with it.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/ferravin-winetest.XXXXXX")
# shellcheck disable=SC2317  # the exit trap
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
# A drive whose disc is missing: a drive letter whose folder is not there. Wine reads its drives
# when its server starts: the link is made once the server of the set-up has ended.
wineserver -w
ln -s "$prefix/no-disc" "$prefix/dosdevices/y:"
export FERRAVIN_NOT_READY_DRIVE=Y
(cd "$build" && ctest --output-on-failure -L windows)
