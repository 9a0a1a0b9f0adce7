#!/bin/sh
# Builds the setup program and the benchmarks in Release and times the real program, its window
# on a virtual display, against cp -r and rm -r, alone and followed by sync -f of the drive
# (bench/window_bench.py). Arguments go to it, e.g.
#   bench/run.sh                 # 200, 2,000 and 20,000 files of 16 KiB and one of 512 MiB
#   bench/run.sh --quick         # a smoke run: one round, small payloads
#   bench/run.sh --rounds 5 --dir /mnt/scratch
#   bench/run.sh headless [install_bench options]   # the logic alone, without a window
# The build directory is build-bench beside this folder unless BUILD_DIR says otherwise.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build_dir=${BUILD_DIR:-$source_dir/build-bench}

"$source_dir/scripts/install-deps.sh"
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERRAVIN_TESTS=OFF -DFERRAVIN_BENCH=ON >/dev/null
cmake --build "$build_dir" -j2 --target setup dist_sample install_bench

if [ "${1:-}" = headless ]; then
  shift
  exec "$build_dir/bench/install_bench" "$@"
fi
# Debian's interpreter, which has the X library (python3-xlib).
exec /usr/bin/python3 "$here/window_bench.py" --build "$build_dir" "$@"
