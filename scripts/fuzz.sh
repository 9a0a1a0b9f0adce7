#!/bin/sh
# Builds the libFuzzer target for path validation with clang and runs it until stopped.
# Usage: scripts/fuzz.sh [libFuzzer options...]   e.g. scripts/fuzz.sh -max_total_time=60
# The build and the corpus live in build-fuzz/ beside the sources.
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
out="$repo/build-fuzz"
mkdir -p "$out/corpus"

# Seeds: the paths the validation cases start from.
for seed in 'C:\GAMES\Ferravin Vorns' '  C:\GAMES  ' 'C:GAMES\' 'C:\\' 'C: \' 'Q:GAMES\' \
            'E:\A' '\\SERVER\SHARE' 'C:\GA*ES' 'C:/GAMES' 'D'; do
  name=$(printf '%s' "$seed" | cksum | cut -d' ' -f1)
  printf '%s' "$seed" > "$out/corpus/seed-$name"
done

sources="
  $repo/tests/fuzz/validate_target_path_fuzz.cpp
  $repo/src/destination/validate_target_path.cpp
  $repo/src/host/host.cpp
  $(ls "$repo"/src/platform/*.cpp)
"
# shellcheck disable=SC2086
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer \
  -I"$repo/src" $sources -o "$out/validate_target_path_fuzz"

exec "$out/validate_target_path_fuzz" "$out/corpus" "$@"
