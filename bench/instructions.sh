#!/usr/bin/env bash
# Instructions executed on fixed samples, counted by valgrind's callgrind:
# a figure that does not move with the machine's load, for comparing two
# builds of the same code. An optimised tree is built in build-bench/ unless
# BIN names a directory that holds a built vrkpp, vrkpp_workload and
# vrkpp_compiler_host.
#
#   bench/instructions.sh            matched, realistic, the realistic lines in one
#                                    file and in 20 (one installation), start-up
#   bench/instructions.sh matched    one sample only (matched|realistic|files|startup)
#   KEEP=DIR bench/instructions.sh   keeps the callgrind profiles in DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BIN:-$root/build-bench}
if [[ -z ${BIN:-} ]]; then
  cmake -S "$root" -B "$bin" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRKPP_TESTS=OFF -DVRKPP_BENCH=ON >/dev/null
  cmake --build "$bin" --target vrkpp_bin vrkpp_workload vrkpp_compiler_host >/dev/null
fi
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${KEEP:-}
[[ -n $keep ]] && mkdir -p "$keep"

# Prints the instructions of one command run in directory $1 under label $2.
count() {
  local dir=$1 label=$2
  shift 2
  local out=$work/$label.cg
  (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>"$work/$label.log") ||
    { cat "$work/$label.log" >&2; exit 1; }
  printf '%-10s %'"'"'15d instructions\n' "$label" "$(awk '/^summary:/ {print $2}' "$out")"
  [[ -n $keep ]] && cp "$out" "$keep/$label.cg"
  return 0
}

samples=${1:-all}
want() { [[ $samples == all || $samples == "$1" ]]; }
if want matched; then
  mkdir -p "$work/m" && "$bin/vrkpp_workload" matched "$work/m" 20000 40
  count "$work/m" matched "$bin/vrkpp" -q -u bench.ch matched.prg
fi
if want realistic; then
  mkdir -p "$work/r" && "$bin/vrkpp_workload" realistic "$work/r" 20000
  count "$work/r" realistic "$bin/vrkpp" -q real.prg
fi
if want files; then
  mkdir -p "$work/f" && "$bin/vrkpp_workload" realistic "$work/f" 20000 20 && "$bin/vrkpp_workload" realistic "$work/f" 20000
  count "$work/f" one-file "$bin/vrkpp_compiler_host" -I "$root/std" real.prg
  count "$work/f" 20-files "$bin/vrkpp_compiler_host" -I "$root/std" "$work"/f/real0*.prg
fi
if want startup; then
  mkdir -p "$work/s" && : >"$work/s/empty.prg"
  count "$work/s" startup "$bin/vrkpp" -q empty.prg
fi
