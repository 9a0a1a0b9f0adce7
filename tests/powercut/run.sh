#!/usr/bin/env bash
# Runs the power-cut campaign against a distribution folder: checks that loop devices and ext4
# mounts can be had (else the test is skipped, exit 77), starts a virtual display (Xvfb) for the
# program's window, runs powercut_campaign.py inside it and always undoes every mount, loop
# device, process and file the campaign left.
# Usage: run.sh <dist dir>   (POWERCUT_SEED, POWERCUT_MOMENTS, POWERCUT_KEEP: see
# powercut_campaign.py; TMPDIR: where the images live when /dev/shm cannot hold them)
set -uo pipefail

skip_code=77

if [ $# -ne 1 ]; then
  echo "usage: $0 <dist dir>" >&2
  exit 2
fi
dist=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/virtual_display.sh
. "$here/../support/virtual_display.sh"

skip() {
  echo "SKIP  power-cut campaign: $*"
  exit "$skip_code"
}

[ -x "$dist/setup" ] || fail "no program at $dist/setup"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || fail "missing $tool (scripts/install-deps.sh installs it)"
done
[ "$(id -u)" -eq 0 ] || skip "needs root for loop devices and mounts"
for tool in losetup mkfs.ext4 mount umount; do
  command -v "$tool" >/dev/null || skip "missing $tool"
done

# The images live in memory where there is room: a loop device over a file in /dev/shm answers
# its flushes at once, and the copies of the image take a few milliseconds.
base=${TMPDIR:-/tmp}
if [ -w /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 2000000 ]; then
  base=/dev/shm
fi
work=$(mktemp -d "$base/ferravin-powercut-x.XXXXXX")
campaign_pid=""
# shellcheck disable=SC2317  # the exit trap
cleanup() {
  # The campaign and the programs it started share one process group; stopped ones too must go.
  if [ -n "$campaign_pid" ]; then
    kill -CONT -- "-$campaign_pid" 2>/dev/null
    kill -KILL -- "-$campaign_pid" 2>/dev/null
    wait "$campaign_pid" 2>/dev/null
  fi
  # Every mount below the work folder, the deepest first, then every loop device over a file in
  # it.
  local mountpoint device backing
  while read -r mountpoint; do
    umount "$mountpoint" 2>/dev/null || umount -l "$mountpoint"
  done < <(awk -v w="$work/" 'index($2, w) == 1 { print $2 }' /proc/self/mounts | sort -r)
  while read -r device backing; do
    case "$backing" in "$work"/*) losetup --detach "$device" ;; esac
  done < <(losetup --list --noheadings --output NAME,BACK-FILE 2>/dev/null)
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Can this host give a loop device and mount ext4 on it? A small image, attached and mounted once.
probe="$work/probe"
mkdir "$probe.mnt"
truncate -s 8M "$probe.img"
mkfs.ext4 -q -F "$probe.img" >"$work/probe.log" 2>&1 ||
  skip "mkfs.ext4 failed: $(cat "$work/probe.log")"
device=$(losetup --find --show "$probe.img" 2>"$work/probe.log") ||
  skip "no loop device: $(cat "$work/probe.log")"
if ! mount -t ext4 "$device" "$probe.mnt" 2>"$work/probe.log"; then
  losetup --detach "$device"
  skip "cannot mount ext4 from $device: $(cat "$work/probe.log")"
fi
umount "$probe.mnt"
losetup --detach "$device"
rm -rf "$probe.img" "$probe.mnt" "$work/probe.log"

start_display
# A process group of its own (setsid), so that the exit trap can end the campaign and every
# program it started, by the group's id.
POWERCUT_WORKDIR="$work" setsid python3 "$here/powercut_campaign.py" "$dist" &
campaign_pid=$!
wait "$campaign_pid"
status=$?
campaign_pid=""
exit "$status"
