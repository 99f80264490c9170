#!/usr/bin/env bash
# Records the outputs of the current code as the reference of the
# differential check (tests/differential/*.ref): every golden source, every
# fuzz-corpus input (with its own header, and with the standard header
# first) and the benchmark workloads. Run it when a change of behaviour is
# intended, and commit the changed records with that change; `git diff
# tests/differential` shows which cases changed.
#
#   scripts/record-reference.sh            record
#   scripts/record-reference.sh --dump DIR also write every case's full
#                                          outputs under DIR (nothing recorded)
# BUILD_DIR (default build) and CMAKE_EXTRA may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
mode=record
if [[ "${1:-}" == "--dump" ]]; then
  [[ -n "${2:-}" ]] || { echo "usage: $0 [--dump DIR]" >&2; exit 2; }
  mode=dump
  mkdir -p "$2"
  dump="$(cd "$2" && pwd)"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVRKPP_TESTS=ON -DVRKPP_UNIT_GLOB="*.cpp" -DVRKPP_SANITIZE=OFF ${CMAKE_EXTRA:-} >/dev/null
cmake --build "$build"
if [[ "$mode" == record ]]; then
  VRKPP_RECORD_REFERENCE=1 ctest --test-dir "$build" -R Differential --output-on-failure -j "$(nproc)"
  git status --short tests/differential
else
  # Compared against the record as usual; the dump is written either way.
  VRKPP_REFERENCE_DUMP="$dump" ctest --test-dir "$build" -R Differential -j "$(nproc)" || true
  echo "full outputs under $dump"
fi
