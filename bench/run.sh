#!/bin/sh
# Builds the install benchmark in Release and runs it. Arguments go to the benchmark, e.g.
#   bench/run.sh --rounds 5 --dir /mnt/scratch
# The build directory is build-bench beside this folder unless BUILD_DIR says otherwise.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build_dir=${BUILD_DIR:-$source_dir/build-bench}

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERRAVIN_TESTS=OFF -DFERRAVIN_BENCH=ON >/dev/null
cmake --build "$build_dir" -j2 --target install_bench
"$build_dir/bench/install_bench" "$@"
