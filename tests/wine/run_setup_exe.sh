#!/usr/bin/env bash
# The journey of setup.exe, the Windows program, under Wine: builds the Windows readers of the
# prefix (read_install.c) and of the desktop's windows (read_windows.c) with the mingw cross
# compiler, starts a virtual display (Xvfb, no window manager) and runs setup_exe_journey.py in
# it against a fresh Wine prefix; always tears everything down.
# Usage: run_setup_exe.sh <dist dir of the Windows build>   (build-win/dist)
set -uo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 <dist dir of the Windows build>" >&2
  exit 2
fi
dist=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
cc=x86_64-w64-mingw32-gcc

# shellcheck source-path=SCRIPTDIR source=../support/virtual_display.sh
. "$here/../support/virtual_display.sh"

[ -f "$dist/setup.exe" ] || fail "no program at $dist/setup.exe (scripts/build-windows.sh makes it)"
for tool in wine wineboot wineserver "$cc" i686-w64-mingw32-objdump Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || fail "missing $tool (scripts/install-deps.sh installs it)"
done
[ -f /usr/share/wine/fonts/sserife.fon ] || fail "missing Wine's MS Sans Serif (package fonts-wine)"

work=$(mktemp -d "${TMPDIR:-/tmp}/ferravin-setup-exe.XXXXXX")
# shellcheck disable=SC2317  # the exit trap
cleanup() {
  # The prefix's Wine server, if one is still up, ends with its prefix.
  [ -d "$work/prefix" ] && WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

for reader in read_install read_windows; do
  "$cc" -O1 -Wall -Wextra -Werror -o "$work/$reader.exe" "$here/$reader.c" \
    -lole32 -luuid -lversion 2>"$work/cc.log" || fail "building $reader: $(cat "$work/cc.log")"
done

start_display
# Wine keeps caches under the home folder; the user's own stays untouched.
mkdir -m 700 "$work/home"
export HOME="$work/home" E2E_WORKDIR="$work"
python3 "$here/setup_exe_journey.py" "$dist" "$work/read_install.exe" "$work/read_windows.exe"
