#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (build-fuzz/), and runs each for SECONDS seconds
# over its corpus with the language's dictionary:
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     TARGET: preprocess line rules
#
# New inputs go to FUZZ_WORK (default: a fresh temporary directory), never
# into the corpora; FUZZ_JOBS runs that many processes per target. A long
# run sets FUZZ_FORK=N instead: N forked processes per target that go on past
# a crash, a leak or a timeout, keeping each such input in FUZZ_WORK for the
# end of the run (several targets can run at once, each with its own
# FUZZ_WORK, after one build). A crash,
# a leak, a broken oracle or a timeout (60 s for one input in this
# instrumented build) ends the run with its input in FUZZ_WORK: fix the
# fault, then add that input to the target's corpus (tests/fuzz/corpus*) so
# that the tests replay it for good.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(preprocess line rules)
build=build-fuzz
work="${FUZZ_WORK:-$(mktemp -d)}"
jobs="${FUZZ_JOBS:-1}"
parallel=()
[ "$jobs" -le 1 ] || parallel=(-jobs="$jobs" -workers="$jobs")
fork="${FUZZ_FORK:-0}"
[ "$fork" -le 0 ] || parallel=(-fork="$fork" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)

CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRKPP_FUZZ=ON -DVRKPP_TESTS=ON \
  -DVRKPP_UNIT_GLOB=none -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
  >/dev/null
cmake --build "$build" --target vrkpp_fuzz vrkpp_fuzz_line vrkpp_fuzz_rules >/dev/null

for target in "${targets[@]}"; do
  case "$target" in
    preprocess) binary=vrkpp_fuzz; corpus=tests/fuzz/corpus; maxLen=65536 ;;
    line) binary=vrkpp_fuzz_line; corpus=tests/fuzz/corpus_line; maxLen=24600 ;;
    rules) binary=vrkpp_fuzz_rules; corpus=tests/fuzz/corpus_rules; maxLen=65536 ;;
    *) echo "unknown target $target (preprocess, line, rules)" >&2; exit 2 ;;
  esac
  mkdir -p "$work/$target"
  echo "fuzzing $target for ${seconds}s (new inputs and crashes in $work/$target)"
  (cd "$work/$target" && ASAN_OPTIONS=detect_leaks=1 "$OLDPWD/$build/tests/$binary" \
    -dict="$OLDPWD/tests/fuzz/vrkpp.dict" -max_len="$maxLen" -timeout=60 -rss_limit_mb=2048 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/$target/" "${parallel[@]}" \
    . "$OLDPWD/$corpus" 2>"$work/$target/log.txt") || {
    tail -40 "$work/$target/log.txt" >&2
    echo "fuzz target $target failed; its input is in $work/$target" >&2
    exit 1
  }
  # Parallel jobs leave their findings behind without failing the run.
  if ls "$work/$target" | grep -qE '^(crash|leak|timeout|oom)-'; then
    cat "$work/$target"/fuzz-*.log 2>/dev/null | grep -E "ERROR|oracle broken|SUMMARY" | sort | uniq -c >&2 || true
    echo "fuzz target $target found a fault; its inputs are in $work/$target" >&2
    exit 1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/$target/log.txt" | tail -2 || true
done
