#!/usr/bin/env bash
# Tests the rule playground built by scripts/build-web.sh: the golden pairs
# and the adapter through the WebAssembly build under Node.js, then the page
# in headless Chromium (Debian's chromium, installed when missing) driven
# with puppeteer-core (from tests/web/package-lock.json). BUILD_DIR as for
# the build (default build-web); the screenshot goes to BUILD_DIR/playground.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-web}"
[ -f "$build/site/vrkpp.wasm" ] || { echo "no $build/site: run scripts/build-web.sh first" >&2; exit 2; }

./scripts/browser-tools.sh

export VRKPP_SITE="$PWD/$build/site"
export VRKPP_SCREENSHOT="$PWD/$build/playground.png"
node --test tests/web/
echo "screenshot: $VRKPP_SCREENSHOT"
