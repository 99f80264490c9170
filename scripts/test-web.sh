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

need=()
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || [ -n "${CHROMIUM:-}" ] || need+=(chromium)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
# puppeteer-core downloads no browser: it drives the system's.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

export VRKPP_SITE="$PWD/$build/site"
export VRKPP_SCREENSHOT="$PWD/$build/playground.png"
node --test tests/web/
echo "screenshot: $VRKPP_SCREENSHOT"
