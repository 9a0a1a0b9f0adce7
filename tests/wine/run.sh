#!/usr/bin/env bash
# The wine test: builds the Windows reader and a newer test library with the mingw cross
# compiler, starts a virtual display (Xvfb) and a private D-Bus session with the accessibility
# bus, and runs wine_journey.py in it against a fresh Wine prefix; always tears everything down.
# Usage: run.sh <dist dir>
set -uo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 <dist dir>" >&2
  exit 2
fi
dist=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's interpreter, which has pyatspi
cc=x86_64-w64-mingw32-gcc
windres=x86_64-w64-mingw32-windres

# shellcheck source-path=SCRIPTDIR source=../support/virtual_display.sh
. "$here/../support/virtual_display.sh"

[ -x "$dist/setup" ] || fail "no program at $dist/setup"
for tool in wine wineboot wineserver "$cc" "$windres" Xvfb xdotool dbus-run-session \
            /usr/libexec/at-spi-bus-launcher "$python"; do
  command -v "$tool" >/dev/null || fail "missing $tool (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ferravin-wine.XXXXXX")
# shellcheck disable=SC2317  # the exit trap
cleanup() {
  [ -n "$session_pid" ] && kill_tree "$session_pid"
  session_pid=""
  # The prefix's Wine server, if one is still up, ends with its prefix.
  [ -d "$work/prefix" ] && WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The Windows programs, from their sources.
"$cc" -O1 -Wall -Wextra -Werror -o "$work/read_install.exe" "$here/read_install.c" \
  -lole32 -luuid -lversion 2>"$work/cc.log" || fail "building the reader: $(cat "$work/cc.log")"
if ! "$windres" "$here/newer_library.rc" -O coff -o "$work/newer_library.res" 2>"$work/cc.log" ||
  ! "$cc" -shared -o "$work/newer_library.dll" "$here/newer_library.c" "$work/newer_library.res" \
    2>>"$work/cc.log"; then
  fail "building the test library: $(cat "$work/cc.log")"
fi

start_display
# Wine keeps caches under the home folder; the user's own stays untouched.
mkdir -m 700 "$work/home"
export HOME="$work/home"
run_with_accessibility "$python" "$here/wine_journey.py" "$dist" "$work/read_install.exe" \
  "$work/newer_library.dll"
