#!/usr/bin/env bash
# The cost of the explanation, side by side with a plain run: a realistic
# program of LINES lines (default 10000) with the standard header,
# preprocessed plainly, with --explain, and with --explain --why-not (each
# the best of RUNS runs, default 5); the goal is at most 5 times the plain
# run. An optimised tree is built in build-bench/ unless BIN names a
# directory that holds a built vrkpp and vrkpp_workload. The instruction
# count of a run without explanation is bench/instructions.sh's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BIN:-$root/build-bench}
if [[ -z ${BIN:-} ]]; then
  cmake -S "$root" -B "$bin" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRKPP_TESTS=OFF -DVRKPP_BENCH=ON >/dev/null
  cmake --build "$bin" --target vrkpp_bin vrkpp_workload >/dev/null
fi
lines=${LINES_OF_PROGRAM:-10000}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/vrkpp_workload" realistic "$work" "$lines"
cd "$work"

# The best wall time of `runs` runs of the command, in seconds.
best() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best=$(echo "$end - $start" | bc -l | awk -v b="$best" '{ if (b == "" || $1 < b) print $1; else print b }')
  done
  echo "$best"
}

plain=$(best "$bin/vrkpp" -q -o - real.prg)
explain=$(best "$bin/vrkpp" --explain real.prg)
whynot=$(best "$bin/vrkpp" --explain real.prg --why-not)
printf 'plain          %8.3f s\n' "$plain"
printf 'explain        %8.3f s  %5.2f x plain (goal: at most 5)\n' "$explain" "$(echo "$explain / $plain" | bc -l)"
printf 'explain why-not %7.3f s  %5.2f x plain\n' "$whynot" "$(echo "$whynot / $plain" | bc -l)"
