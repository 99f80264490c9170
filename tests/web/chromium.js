// Headless Chromium driven through the DevTools protocol: the browser on
// PATH (or $CHROMIUM), started with a fresh profile and no background
// networking. Needs nothing built but what a test opens.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// Starts the browser with a profile of its own; `close` ends it and removes
// the profile.
async function launchChromium() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vrkpp-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${userDataDir}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses to start as root without it
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: false, args,
    defaultViewport: { width: 1280, height: 900 } });
  const close = async () => {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return { browser, close };
}

module.exports = { findChromium, launchChromium };
