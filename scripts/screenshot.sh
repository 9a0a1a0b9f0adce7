#!/usr/bin/env bash
# Makes docs/screenshot.png: the setup window as it opens on a 1024 x 768 screen, started from
# the build's distribution folder on a fresh temporary machine, then ends the program with its
# own "Exit" button. With --windows, docs/screenshot-windows.png: the same for setup.exe of the
# Windows build (scripts/build-windows.sh) under Wine, in a fresh prefix set up as a Windows 95
# machine (tests/wine/prepare_prefix.sh).
#
# Usage: scripts/screenshot.sh [build dir] [picture]   (defaults: build/, docs/screenshot.png)
#        scripts/screenshot.sh --windows [dist dir] [picture]
#          (defaults: build-win/dist/ as scripts/build-windows.sh makes it anew,
#          docs/screenshot-windows.png)
# Needs the Debian packages xvfb (Xvfb), x11-apps (xwd), imagemagick (convert) and xdotool; with
# --windows also wine and fonts-wine.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
windows=0
if [ "${1:-}" = --windows ]; then
  windows=1
  shift
  dist=$(realpath -m "${1:-$repo/build-win/dist}")
  out=$(realpath -m "${2:-$repo/docs/screenshot-windows.png}")
else
  build=$(realpath -m "${1:-$repo/build}")
  out=$(realpath -m "${2:-$repo/docs/screenshot.png}")
fi

tools=(cmake Xvfb xwd convert xdotool)
[ $windows = 1 ] && tools+=(wine wineboot wineserver)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "screenshot: missing $tool" >&2; exit 1; }
done

if [ $windows = 1 ]; then
  [ $# -ge 1 ] || "$repo/scripts/build-windows.sh"
  [ -f "$dist/setup.exe" ] || { echo "screenshot: no program at $dist/setup.exe" >&2; exit 1; }
else
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
  fi
  cmake --build "$build" -j2 --target setup
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ferravin-shot.XXXXXX")
xvfb_pid=""
setup_pid=""
cleanup() {
  [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null || true
  # The prefix's Wine server ends with its prefix.
  [ -d "$work/prefix" ] && WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display: Xvfb picks the number and writes it to the descriptor we give it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "screenshot: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

if [ $windows = 1 ]; then
  # Wine keeps caches under the home folder; the user's own stays untouched.
  mkdir -m 700 "$work/home"
  export HOME="$work/home" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  "$repo/tests/wine/prepare_prefix.sh" "$work/prefix"
  cp -r "$dist" "$work/dist"
  (cd "$work/dist" && WINEPREFIX="$work/prefix" exec wine setup.exe >"$work/setup.log" 2>&1) &
  setup_pid=$!
else
  FERRAVIN_MACHINE="$work/machine" QT_QPA_PLATFORM=xcb "$build/dist/setup" >"$work/setup.log" 2>&1 &
  setup_pid=$!
  xdotool search --sync --onlyvisible --pid "$setup_pid" >/dev/null
fi

# Wait until the picture is drawn: the point 331, 391 lies on the left white pane of the centred
# picture, beside the controls.
centre=""
for _ in $(seq 300); do
  xwd -root -silent >"$work/screen.xwd"
  centre=$(convert "$work/screen.xwd" -format '%[hex:p{331,391}]' info:)
  case "$centre" in FFFFFF*) break ;; esac
  sleep 0.1
done
case "$centre" in
  FFFFFF*) ;;
  *) echo "screenshot: the window did not draw its picture" >&2; cat "$work/setup.log" >&2; exit 1 ;;
esac
# Let the start-up sequence fill the lists and the figures, then take the picture.
sleep 1
xwd -root -silent >"$work/screen.xwd"
mkdir -p "$(dirname "$out")"
convert "$work/screen.xwd" "$out"
echo "screenshot: wrote $out"

# End the program the way a user would: with "Exit" (picMain is centred; Exit sits at
# 494, 324 inside its one-pixel border).
left=$(( (1024 - 613) / 2 ))
top=$(( (768 - 388) / 2 ))
xdotool mousemove $(( left + 1 + 494 + 40 )) $(( top + 1 + 324 + 12 )) click 1
for _ in $(seq 300); do
  kill -0 "$setup_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$setup_pid" 2>/dev/null; then
  echo "screenshot: the program did not end on Exit" >&2
  exit 1
fi
wait "$setup_pid" || { echo "screenshot: the program ended with status $?" >&2; exit 1; }
setup_pid=""
