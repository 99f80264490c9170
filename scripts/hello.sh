#!/usr/bin/env bash
# The main job: builds the preprocessor (build-release/) and runs it on the
# bundled example, showing the ".ppo" it writes; last, the path of the tool
# it built. What goes wrong is shown: a missing tool with the package that
# has it, the build's own messages when it fails. BUILD_DIR may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-release}"
. scripts/need.sh
need_tools hello cmake:cmake ninja:ninja-build "${CXX:-g++}:g++" /usr/include/nlohmann/json.hpp:nlohmann-json3-dev
mkdir -p "$build"
log="$build/hello-build.log"
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRKPP_TESTS=OFF &&
       cmake --build "$build" --target vrkpp_bin; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "hello: the build failed (the messages above are in $log)" >&2
  exit 1
fi
status=0
"$build/vrkpp" -q -o "$build/hello.ppo" examples/hello.prg || status=$?
[ ! -f "$build/hello.ppo" ] || tr -d "\\r" <"$build/hello.ppo"
echo "hello: the tool is $(cd "$build" && pwd)/vrkpp"
exit $status
