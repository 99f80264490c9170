#!/usr/bin/env bash
# Builds the preprocessor and runs it on the bundled example, showing the
# ".ppo" it writes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRKPP_TESTS=OFF >/dev/null
cmake --build build-release --target vrkpp_bin >/dev/null
status=0
./build-release/vrkpp -q -o build-release/hello.ppo examples/hello.prg || status=$?
tr -d "\\r" < build-release/hello.ppo
exit $status
