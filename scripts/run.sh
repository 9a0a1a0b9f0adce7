#!/usr/bin/env bash
# Builds the setup and runs it on the sample distribution in build/dist, on the default machine
# (or the one FERRAVIN_MACHINE names). Without a display it opens the window on a virtual screen,
# saves its picture and ends it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# The test command shares this build folder; an existing configuration is kept.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j"$(nproc)" --target setup

if [ -z "${DISPLAY:-}" ]; then
  # No display to work in: open the window on a virtual 1024 x 768 screen with a fresh machine,
  # take its picture and end it with its own "Exit" button.
  echo "No display: running the setup under Xvfb; its picture goes to build/screenshot.png."
  exec scripts/screenshot.sh build build/screenshot.png
fi
exec build/dist/setup
