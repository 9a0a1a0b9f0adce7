#!/usr/bin/env bash
# Runs the crash campaign against a distribution folder: starts a virtual display (Xvfb) for the
# program's window, runs crash_campaign.py inside it and always tears the display down again.
# Usage: run.sh <dist dir>   (CRASH_SEED, CRASH_KILLS, CRASH_WORKDIR: see crash_campaign.py)
set -uo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 <dist dir>" >&2
  exit 2
fi
dist=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ ! -x "$dist/setup" ]; then
  echo "FAIL  no program at $dist/setup"
  exit 1
fi
for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL  missing $tool (scripts/install-deps.sh installs it)"
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ferravin-crash-x.XXXXXX")
xvfb_pid=""

# shellcheck disable=SC2317  # the exit trap
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A free display: Xvfb picks the number and writes it to the descriptor we give it.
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
  exit 1
fi
display=$(head -n1 "$work/display")
export DISPLAY=":$display"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export PYTHONDONTWRITEBYTECODE=1

python3 "$here/crash_campaign.py" "$dist"
