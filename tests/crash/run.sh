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
# shellcheck source-path=SCRIPTDIR source=../support/virtual_display.sh
. "$here/../support/virtual_display.sh"

[ -x "$dist/setup" ] || fail "no program at $dist/setup"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || fail "missing $tool (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ferravin-crash-x.XXXXXX")
# shellcheck disable=SC2317  # the exit trap
cleanup() {
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_display
python3 "$here/crash_campaign.py" "$dist"
