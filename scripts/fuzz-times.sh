#!/usr/bin/env bash
# Replays every input of the fuzz corpora (or the DIRs given) through an
# optimised build of the fuzz targets without sanitizers or coverage
# instrumentation (build-fuzz-times/; libFuzzer only runs the files)
# and lists each input that takes longer than LIMIT_MS (default 1000)
# milliseconds, slowest first; exits 1 when there is one. A speed check,
# run by hand beside the benchmarks, never by the test suite:
#
#   scripts/fuzz-times.sh [DIR...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz-times
limit="${LIMIT_MS:-1000}"
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRKPP_FUZZ=ON -DVRKPP_TESTS=ON \
  -DVRKPP_UNIT_GLOB=none -DCMAKE_CXX_FLAGS="" >/dev/null
cmake --build "$build" --target vrkpp_fuzz vrkpp_fuzz_line vrkpp_fuzz_rules >/dev/null
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=(tests/fuzz/corpus tests/fuzz/corpus_line tests/fuzz/corpus_rules)
slow=0
for dir in "${dirs[@]}"; do
  case "$(basename "$dir")" in
    corpus_line*) binary=vrkpp_fuzz_line ;;
    corpus_rules*) binary=vrkpp_fuzz_rules ;;
    *) binary=vrkpp_fuzz ;;
  esac
  mapfile -t inputs < <(find "$(cd "$dir" && pwd)" -maxdepth 1 -type f | sort)
  [ ${#inputs[@]} -gt 0 ] || continue
  work="$(mktemp -d)"
  # libFuzzer runs each file given once and reports its time.
  (cd "$work" && "$OLDPWD/$build/tests/$binary" -timeout=600 "${inputs[@]}" 2>&1 >/dev/null) |
    sed -n 's/^Executed \(.*\) in \([0-9]*\) ms$/\2 \1/p' | sort -rn >"$work/times.txt"
  echo "$dir: ${#inputs[@]} inputs, slowest $(head -1 "$work/times.txt")"
  while read -r ms input; do
    [ "$ms" -gt "$limit" ] || break
    echo "  over ${limit} ms: $ms ms $input"
    slow=1
  done <"$work/times.txt"
  rm -rf "$work"
done
exit "$slow"
