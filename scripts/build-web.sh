#!/usr/bin/env bash
# Builds the rule playground: the library compiled to WebAssembly with
# Emscripten (installed from Debian's packages when missing, with the JSON
# library the explanation needs) and the page, into BUILD_DIR/site (default
# build-web/site), a folder of static files.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-web}"

need=()
command -v emcmake >/dev/null || need+=(emscripten)
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v node >/dev/null || need+=(nodejs)
# The explanation compiled into the module reads and writes JSON with this
# header-only library.
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
# Debian's Emscripten runs its JavaScript tools with the Node.js modules of
# Debian's packages (acorn); a Node.js from elsewhere does not look there.
if [ -d /usr/share/nodejs/acorn ] && ! node -e "require('acorn')" 2>/dev/null; then
  export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
fi

emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRKPP_TESTS=OFF -DVRKPP_BENCH=OFF \
  -Wno-dev ${CMAKE_EXTRA:-} >/dev/null
cmake --build "$build" --target vrkpp_site vrkpp_web_platform_test
echo "the page: $build/site/index.html"
