# Shared by the scripts that run the real window (end to end, crash, Wine): a virtual display
# (Xvfb) on a free number, a private D-Bus session with the accessibility bus, and the teardown of
# both. Sourced; the caller owns the temporary folder `work` and sets it before start_display.
# shellcheck shell=bash disable=SC2154  # work: set by the caller

xvfb_pid=""
session_pid=""

# Reports a failure as the test runners read it, and ends the script.
fail() {
  echo "FAIL  $*"
  echo "0 passed, 1 failed"
  exit 1
}

# Ends a process and everything it started, children first, by process id.
kill_tree() {
  local pid=$1 child
  for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do
    kill_tree "$child"
  done
  kill "$pid" 2>/dev/null
}

# Ends the session, then the display.
stop_display() {
  [ -n "$session_pid" ] && kill_tree "$session_pid"
  [ -n "$xvfb_pid" ] && kill_tree "$xvfb_pid"
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  session_pid=""
  xvfb_pid=""
}

# Starts Xvfb on a free display (it picks the number and writes it to the descriptor given) and
# exports DISPLAY and a private XDG_RUNTIME_DIR. No reset when the last client leaves: a program
# starting at that moment could not connect.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
  export PYTHONDONTWRITEBYTECODE=1  # keep the source tree clean
}

# Runs a command inside a private D-Bus session, the accessibility bus started first; answers the
# command's status.
run_with_accessibility() {
  export E2E_WORKDIR="$work"
  # shellcheck disable=SC2016  # the inner script expands its own variables
  dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_WORKDIR/at-spi.log" 2>&1 &
    launcher=$!
    "$0" "$@"
    status=$?
    kill "$launcher" 2>/dev/null
    wait "$launcher" 2>/dev/null
    exit $status
  ' "$@" 2> >(grep -v -e "Failed to set fd limit" >&2) &
  session_pid=$!
  wait "$session_pid"
  local status=$?
  session_pid=""
  return $status
}
