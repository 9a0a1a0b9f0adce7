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

fail() {
  echo "FAIL  $*"
  echo "0 passed, 1 failed"
  exit 1
}

[ -x "$dist/setup" ] || fail "no program at $dist/setup"
for tool in wine wineboot wineserver "$cc" "$windres" Xvfb xdotool dbus-run-session \
            /usr/libexec/at-spi-bus-launcher "$python"; do
  command -v "$tool" >/dev/null || fail "missing $tool (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ferravin-wine.XXXXXX")
xvfb_pid=""
session_pid=""

# Ends a process and everything it started, children first, by process id.
# shellcheck disable=SC2317  # called from the exit trap
kill_tree() {
  local pid=$1 child
  for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do
    kill_tree "$child"
  done
  kill "$pid" 2>/dev/null
}

# shellcheck disable=SC2317  # the exit trap
cleanup() {
  [ -n "$session_pid" ] && kill_tree "$session_pid"
  # The prefix's Wine server, if one is still up, ends with its prefix.
  [ -d "$work/prefix" ] && WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill_tree "$xvfb_pid"
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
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

# A free display: Xvfb picks the number and writes it to the descriptor we give it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=$(head -n1 "$work/display")
export DISPLAY=":$display"

mkdir -m 700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
# Wine keeps caches under the home folder; the user's own stays untouched.
export HOME="$work/home"
export E2E_WORKDIR="$work"
export PYTHONDONTWRITEBYTECODE=1

# shellcheck disable=SC2016  # the inner script expands its own variables
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_WORKDIR/at-spi.log" 2>&1 &
  launcher=$!
  "$0" "$@"
  status=$?
  kill "$launcher" 2>/dev/null
  wait "$launcher" 2>/dev/null
  exit $status
' "$python" "$here/wine_journey.py" "$dist" "$work/read_install.exe" \
  "$work/newer_library.dll" 2> >(grep -v -e "Failed to set fd limit" >&2) &
session_pid=$!
wait "$session_pid"
status=$?
session_pid=""
exit $status
