#!/usr/bin/env bash
# Runs a Windows test program that shows windows (the native view's tests) under Wine on a
# virtual display (Xvfb), in a fresh prefix of its own set up as a Windows 95 machine
# (prepare_prefix.sh: the classic look and MS Sans Serif, whose widths the layout checks);
# always tears both down. Answers the program's status.
# Usage: run_on_display.sh <program.exe> [argument...]
set -uo pipefail

[ $# -ge 1 ] || { echo "usage: $0 <program.exe> [argument...]" >&2; exit 2; }
program=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source-path=SCRIPTDIR source=../support/virtual_display.sh
. "$here/../support/virtual_display.sh"

for tool in wine wineboot wineserver Xvfb; do
  command -v "$tool" >/dev/null || fail "missing $tool (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ferravin-display.XXXXXX")
# shellcheck disable=SC2317  # the exit trap
cleanup() {
  [ -d "$work/prefix" ] && WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_display
mkdir -m 700 "$work/home"
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
"$here/prepare_prefix.sh" "$work/prefix" || fail "could not prepare the prefix"
wine "$program" "$@"
