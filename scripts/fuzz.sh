#!/bin/sh
# Builds the libFuzzer targets (tests/fuzz/*_fuzz.cpp) with clang and runs them.
# Usage:
#   scripts/fuzz.sh                                 every target in turn, 10 minutes each, round
#                                                   after round until stopped
#   scripts/fuzz.sh [libFuzzer options...]          every target once with those options,
#                                                   e.g. -max_total_time=60
#   scripts/fuzz.sh <target> [libFuzzer options...] one target, e.g. profile_file
#   scripts/fuzz.sh --smoke                         every target for 15 s over its corpus;
#                                                   non-zero when one fails (the test command)
# The build and the working corpora live in build-fuzz/ beside the sources ($FERRAVIN_FUZZ_DIR
# to put them elsewhere). Each working corpus starts as a copy of the target's checked-in seeds
# in tests/fuzz/corpus/<target>/, so runs never write into the source tree. A crash leaves its
# input as crash-* in the current directory (libFuzzer's -artifact_prefix= moves it).
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
out=${FERRAVIN_FUZZ_DIR:-"$repo/build-fuzz"}

cmake -S "$repo/tests/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$out" -j2 >/dev/null

all_targets() {
  for source in "$repo"/tests/fuzz/*_fuzz.cpp; do
    basename "$source" _fuzz.cpp
  done
}

# Runs one target over its working corpus, seeded from the checked-in one.
run() {
  target=$1
  shift
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  cp "$repo/tests/fuzz/corpus/$target"/* "$corpus/"
  echo "== $target"
  "$out/${target}_fuzz" "$corpus" "$@"
}

if [ "${1:-}" = "--smoke" ]; then
  shift
  failed=""
  for target in $(all_targets); do
    mkdir -p "$out/crashes/$target"
    run "$target" -max_total_time=15 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$out/crashes/$target/" "$@" 2>"$out/$target.log" || failed="$failed $target"
    grep -E '^(stat::number_of_executed_units|Done )' "$out/$target.log" || true
  done
  [ -z "$failed" ] && exit 0
  for target in $failed; do
    echo "== $target failed:" >&2
    tail -n 60 "$out/$target.log" >&2
  done
  exit 1
fi

case "${1:-}" in
  "")
    while :; do
      for target in $(all_targets); do run "$target" -max_total_time=600; done
    done
    ;;
  -*)
    for target in $(all_targets); do run "$target" "$@"; done
    ;;
  *)
    target=$1
    shift
    [ -x "$out/${target}_fuzz" ] || { echo "no fuzz target $target" >&2; exit 2; }
    run "$target" "$@"
    ;;
esac
