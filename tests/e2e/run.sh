#!/usr/bin/env bash
# Runs the end-to-end journeys against a distribution folder: starts a virtual display (Xvfb),
# a private D-Bus session with the accessibility bus, and the journeys inside it; always tears
# everything down again. Usage: run.sh <dist dir> [journey ...]
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 <dist dir> [journey ...]" >&2
  exit 2
fi
dist=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's interpreter, which has pyatspi

if [ ! -x "$dist/setup" ]; then
  echo "FAIL  no program at $dist/setup"
  echo "0 passed, 1 failed"
  exit 1
fi
for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher "$python"; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL  missing $tool (scripts/install-deps.sh installs it)"
    echo "0 passed, 1 failed"
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ferravin-e2e.XXXXXX")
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
  [ -n "$xvfb_pid" ] && kill_tree "$xvfb_pid"
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A free display: Xvfb picks the number and writes it to the descriptor we give it. No reset
# when the last client leaves: a program starting at that moment could not connect.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "FAIL  Xvfb did not start:"
  cat "$work/xvfb.log"
  echo "0 passed, 1 failed"
  exit 1
fi
display=$(head -n1 "$work/display")
export DISPLAY=":$display"

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export E2E_WORKDIR="$work"
export PYTHONDONTWRITEBYTECODE=1  # keep the source tree clean

# Inside the session: the accessibility bus first, then the journeys.
# shellcheck disable=SC2016  # the inner script expands its own variables
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_WORKDIR/at-spi.log" 2>&1 &
  launcher=$!
  "$0" "$@"
  status=$?
  kill "$launcher" 2>/dev/null
  wait "$launcher" 2>/dev/null
  exit $status
' "$python" "$here/test_journeys.py" "$dist" "$@" 2> >(grep -v -e "Failed to set fd limit" >&2) &
session_pid=$!
wait "$session_pid"
status=$?
session_pid=""
exit $status
