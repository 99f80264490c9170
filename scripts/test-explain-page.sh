#!/usr/bin/env bash
# Tests the page of vrkpp --explain-html in headless Chromium (Debian's
# chromium, installed when missing) driven with puppeteer-core (from
# tests/web/package-lock.json). VRKPP_TOOL names the tool (default
# build/vrkpp); the screenshot goes beside it as explain-page.png.
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${VRKPP_TOOL:-build/vrkpp}"
[ -x "$tool" ] || { echo "no $tool: run scripts/test.sh first" >&2; exit 2; }
./scripts/browser-tools.sh
export VRKPP_TOOL="$PWD/$tool"
export VRKPP_EXPLAIN_SCREENSHOT="$PWD/$(dirname "$tool")/explain-page.png"
node --test tests/web/explain-page.check.js
echo "screenshot: $VRKPP_EXPLAIN_SCREENSHOT"
