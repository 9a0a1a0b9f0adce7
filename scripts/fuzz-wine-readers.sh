#!/bin/sh
# Builds the libFuzzer target for the Wine prefix readers (PE file versions, registry files) with
# clang and runs it until stopped.
# Usage: scripts/fuzz-wine-readers.sh [libFuzzer options...]   e.g. -max_total_time=60
# The build and the corpus live in build-fuzz/ beside the sources.
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
out="$repo/build-fuzz"
mkdir -p "$out/wine-corpus"

# Seeds: a registry file with every value form (first byte even), and the start of a PE image
# (first byte odd).
printf '\000WINE REGISTRY Version 2\n[Software\\\\Wine] 1\n"Version"="win95"\n"D"=dword:0000000a\n"B"=hex(2):41,00,\\\n  00,00\n@=str(2):"%%x%%\\x20ac"\n' \
  > "$out/wine-corpus/seed-registry"
printf '\001MZ' > "$out/wine-corpus/seed-pe"

clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer \
  -I"$repo/src" "$repo/tests/fuzz/wine_readers_fuzz.cpp" "$repo/src/platform/pe_version.cpp" \
  "$repo/src/platform/wine_registry.cpp" -o "$out/wine_readers_fuzz"

exec "$out/wine_readers_fuzz" "$out/wine-corpus" "$@"
