#!/usr/bin/env node
// The rule playground's benchmark (never a test): the compressed size of
// what a browser loads, the time from the start of the page's load to the
// first output shown, and the time of an update (preprocessing and showing
// the output) for a 200-line program with the standard header, in headless
// Chromium. Goals: under 1 MB compressed, 300 ms, 50 ms.
//
//   scripts/build-web.sh && scripts/test-web.sh   # builds the site, installs puppeteer-core
//   node bench/web.js [--runs N]                  # VRKPP_SITE names another site
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { parseArgs } = require('node:util');
const { SITE } = require('../tests/web/support.js');
const { serveSite, launchChromium } = require('../tests/web/browser-support.js');

const { values } = parseArgs({ options: { runs: { type: 'string', default: '9' } } });
const RUNS = Number(values.runs);

function median(numbers) {
  const sorted = [...numbers].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// What a served page loads (the page opened from the file system loads
// vrkpp-wasm.js instead of vrkpp.wasm).
function sizes() {
  const files = ['index.html', 'playground.css', 'vrkpp.js', 'playground-core.js', 'playground.js', 'vrkpp.wasm'];
  let raw = 0;
  let gzip = 0;
  let brotli = 0;
  for (const name of files) {
    const bytes = fs.readFileSync(path.join(SITE, name));
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, { level: 9 }).length;
    brotli += zlib.brotliCompressSync(bytes).length;
  }
  return { raw, gzip, brotli };
}

// A program of 200 lines of ordinary statements of the standard header's
// commands, assignments and conditions.
function program200() {
  const shapes = [
    (i) => `? "Line", ${i}, nTotal`,
    (i) => `@ ${i % 24}, 2 SAY "Name" GET cName${i}`,
    (i) => `nTotal := nTotal + ${i}`,
    (i) => `IF nTotal > ${i}`,
    () => '   SKIP',
    () => 'ENDIF',
    (i) => `REPLACE amount WITH amount * ${i}`,
    () => 'SET DELETED ON',
  ];
  const lines = [];
  for (let i = 0; i < 200; ++i) lines.push(shapes[i % shapes.length](i));
  return lines.join('\n') + '\n';
}

async function main() {
  const size = sizes();
  console.log(`served files: ${(size.raw / 1024).toFixed(0)} KiB, gzip ${(size.gzip / 1024).toFixed(0)} KiB, ` +
    `brotli ${(size.brotli / 1024).toFixed(0)} KiB (goal: under 1024 KiB compressed)`);
  const { server, base } = await serveSite();
  const { browser, close } = await launchChromium();
  try {
    const firsts = [];
    for (let i = 0; i < RUNS; ++i) {
      const page = await browser.newPage();
      await page.goto(base + 'index.html');
      await page.waitForSelector('body[data-ready="true"]');
      firsts.push(Number(await page.$eval('#status', (s) => s.dataset.firstOutputMs)));
      await page.close();
    }
    console.log(`first output shown: median ${median(firsts).toFixed(1)} ms after the load began (goal: 300 ms), ` +
      `${RUNS} loads`);
    const page = await browser.newPage();
    await page.goto(base + 'index.html');
    await page.waitForSelector('body[data-ready="true"]');
    const updates = await page.evaluate((text, runs) => {
      document.getElementById('program').value = text;
      document.getElementById('rules').value = '';
      const std = document.getElementById('std');
      const status = document.getElementById('status');
      const times = [];
      for (let i = 0; i < runs; ++i) {
        std.checked = false;  // each change of the check box makes the output again at once
        std.dispatchEvent(new Event('change'));
        std.checked = true;
        const before = performance.now();
        std.dispatchEvent(new Event('change'));
        times.push({ outside: performance.now() - before, inside: Number(status.dataset.updateMs) });
      }
      return times;
    }, program200(), RUNS);
    console.log(`update, 200 lines with the standard header: median ${median(updates.map((u) => u.outside)).toFixed(1)} ms ` +
      `(the preprocessing and the output shown: ${median(updates.map((u) => u.inside)).toFixed(1)} ms; goal: 50 ms), ` +
      `${RUNS} updates`);
  } finally {
    await close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
