#!/usr/bin/env bash
# What the tests in headless Chromium need: Node.js, npm and Debian's
# chromium (installed when missing), and puppeteer-core from
# tests/web/package-lock.json, which downloads no browser: it drives the
# system's. Run from the top of the tree by the scripts that test pages.
set -euo pipefail
need=()
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || [ -n "${CHROMIUM:-}" ] || need+=(chromium)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
