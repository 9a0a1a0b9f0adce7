#!/usr/bin/env bash
# Runs the packaged setup in a sandbox that hides the system's copies of its libraries, through
# its real window: starts a virtual display (Xvfb), a private D-Bus session with the
# accessibility bus, and sandbox_journeys.py inside it; always tears everything down again.
# Usage: run.sh <package folder> <build's dist folder> [journey ...]
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 <package folder> <build's dist folder> [journey ...]" >&2
  exit 2
fi
package=$(realpath "$1")
dist=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's interpreter, which has pyatspi
# shellcheck source-path=SCRIPTDIR source=../support/virtual_display.sh
. "$here/../support/virtual_display.sh"

[ -x "$package/setup" ] || fail "no packaged program at $package/setup (scripts/package.sh)"
[ -x "$dist/setup" ] || fail "no program at $dist/setup"
for tool in bwrap strace Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher \
  "$python"; do
  command -v "$tool" >/dev/null || fail "missing $tool (scripts/install-deps.sh installs it)"
done
bwrap --ro-bind / / true || fail "bwrap cannot make a sandbox on this machine"

work=$(mktemp -d "${TMPDIR:-/tmp}/ferravin-package.XXXXXX")
# shellcheck disable=SC2317  # the exit trap
cleanup() {
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_display
run_with_accessibility "$python" "$here/sandbox_journeys.py" "$package" "$dist" "$@"
