#!/usr/bin/env bash
# The Windows archive as a player gets it: scripts/package.sh --windows-only zips build-win/dist,
# the zip is checked against SHA256SUMS and unpacked into a folder whose name holds spaces and
# non-ASCII letters, that folder is made read-only (a bind mount of itself, as a disc), and the
# journey of setup.exe (tests/wine/run_setup_exe.sh) installs and removes the game from it in a
# fresh Wine prefix. Needs root for the read-only mount; without it the test is skipped (77).
# Usage: windows_archive.sh <out dir>
set -uo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 <out dir>" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
out=$(realpath -m "$1")

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the read-only folder needs root (a bind mount)"
  exit 77
fi

disc="$out/Ferravin Vorns Disc ÄÖ"
# shellcheck disable=SC2317  # the exit trap
cleanup() {
  mountpoint -q "$disc" && umount "$disc"
  rm -rf "$out"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

rm -rf "$out"
mkdir -p "$out"
"$repo/scripts/package.sh" --windows-only --out "$out" || exit 1
zip="$out/ferravin-vorns-windows-x86.zip"
[ -f "$zip" ] || { echo "FAIL: no Windows archive at $zip"; exit 1; }
(cd "$out" && sha256sum -c SHA256SUMS) || { echo "FAIL: the archive does not match SHA256SUMS"; exit 1; }

unpacked="$out/unpacked"
mkdir -p "$unpacked" "$disc"
(cd "$unpacked" && cmake -E tar xf "$zip") || exit 1
folder="$unpacked/ferravin-vorns-windows-x86"
# Nothing but the program, its payload and the run-time library: the system has the rest.
extra=$(find "$folder" -mindepth 1 -maxdepth 1 ! -name setup.exe ! -name win32 ! -name msvbvm50.dll)
[ -z "$extra" ] || { echo "FAIL: the archive holds more than it should: $extra"; exit 1; }
mount --bind "$folder" "$disc" || { echo "FAIL: mount"; exit 1; }
mount -o remount,bind,ro "$disc" || { echo "FAIL: mount read-only"; exit 1; }
if touch "$disc/probe" 2>/dev/null; then
  echo "FAIL: the disc folder is writable"
  exit 1
fi
"$repo/tests/wine/run_setup_exe.sh" "$disc"
