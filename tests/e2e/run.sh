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
# shellcheck source-path=SCRIPTDIR source=../support/virtual_display.sh
. "$here/../support/virtual_display.sh"

[ -x "$dist/setup" ] || fail "no program at $dist/setup"
for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher "$python"; do
  command -v "$tool" >/dev/null || fail "missing $tool (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ferravin-e2e.XXXXXX")
# shellcheck disable=SC2317  # the exit trap
cleanup() {
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_display
run_with_accessibility "$python" "$here/test_journeys.py" "$dist" "$@"
