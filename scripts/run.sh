#!/usr/bin/env bash
# Builds the setup and runs it on the sample distribution in build/dist, on the default machine
# (or the one FERRAVIN_MACHINE names). Without a display it runs under a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target setup

if [ -z "${DISPLAY:-}" ]; then
  echo "No display: running under Xvfb (1024x768). Use scripts/screenshot.sh to see the window."
  exec xvfb-run -a -s "-screen 0 1024x768x24" build/dist/setup
fi
exec build/dist/setup
