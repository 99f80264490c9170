// The page in a real browser: headless Chromium (the one on PATH, or
// $CHROMIUM) driven through the DevTools protocol loads the built site from
// a static server on the loopback address and from the file system, types a
// rule and statements, reads the output and a diagnostic, follows a share
// link, and writes a screenshot.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const puppeteer = require('puppeteer-core');
const { SITE } = require('./support.js');

const SCREENSHOT = process.env.VRKPP_SCREENSHOT || path.join(path.dirname(SITE), 'playground.png');
const TYPES = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.wasm': 'application/wasm' };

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

// Serves the site's files, and nothing outside it.
function serveSite() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(SITE, name);
    if (!file.startsWith(SITE + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let browser;
let server;
let base;
let userDataDir;
const pageErrors = [];

test.before(async () => {
  server = await serveSite();
  base = `http://127.0.0.1:${server.address().port}/`;
  userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vrkpp-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${userDataDir}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses to start as root without it
  browser = await puppeteer.launch({ executablePath: findChromium(), headless: false, args,
    defaultViewport: { width: 1280, height: 900 } });
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (userDataDir) fs.rmSync(userDataDir, { recursive: true, force: true });
});

async function openPage(url) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
  return page;
}

// Waits until the page has made its output again after `action`.
async function afterUpdate(page, action) {
  const runs = await page.$eval('#status', (s) => Number(s.dataset.runs || 0));
  await action();
  await page.waitForFunction((n) => Number(document.getElementById('status').dataset.runs || 0) > n, { timeout: 10000 }, runs);
}

async function replaceText(page, selector, text) {
  await page.click(selector);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  await page.type(selector, text);
}

const outputLines = (page) => page.$$eval('#output .line', (rows) => rows.map((r) => r.textContent));

test('typing a rule and statements shows the output, a diagnostic, the cursor line and a share link that comes back', async () => {
  const page = await openPage(base + 'index.html');
  // The first example is there at once.
  assert.ok((await outputLines(page)).some((line) => line.includes('SayHello( "Ada",  )')));

  if (await page.$eval('#std', (e) => e.checked)) await afterUpdate(page, () => page.click('#std'));  // no standard header
  await afterUpdate(page, async () => {
    await replaceText(page, '#rules', '#command ADD <x> TO <y> => <y> := <y> + <x>\n');
    await replaceText(page, '#program', 'ADD 5 TO nTotal\n#include "missing.ch"\nadd nPrice * 2 to nSum\n');
  });
  assert.deepEqual(await outputLines(page), [
    '#line 1 "rules.ch"@"rules.ch" ',
    '#line 1 "main.prg" nTotal := nTotal + 5',
    '',
    'nSum := nSum + nPrice * 2',
  ]);
  const diagnostics = await page.$$eval('#diagnostics li', (items) =>
    items.map((i) => ({ file: i.dataset.file, line: i.dataset.line, text: i.textContent })));
  assert.equal(diagnostics.length, 1);
  assert.equal(diagnostics[0].file, 'main.prg');
  assert.equal(diagnostics[0].line, '2');
  assert.match(diagnostics[0].text, /^main\.prg:2: error: .*missing\.ch.*\[PP507\]$/);
  assert.deepEqual(await page.$$eval('#program-pane .gutter .marked', (m) => m.map((e) => e.textContent)), ['2']);

  // Choosing the diagnostic puts the cursor on its line, whose output line is marked.
  await page.click('#diagnostics li');
  assert.equal(await page.$eval('#cursor-line', (e) => e.textContent), '2');
  assert.equal(await page.$eval('#output .line.current', (e) => e.dataset.number), '3');
  // Line 3 of the program is output line 4.
  await page.evaluate(() => {
    const p = document.getElementById('program');
    const at = p.value.indexOf('add');
    p.focus();
    p.setSelectionRange(at, at);
    p.dispatchEvent(new Event('keyup'));
  });
  assert.equal(await page.$eval('#output .line.current', (e) => e.textContent), 'nSum := nSum + nPrice * 2');

  await page.screenshot({ path: SCREENSHOT });

  await page.click('#share');
  const link = await page.$eval('#share-link', (e) => e.value);
  assert.ok(link.startsWith(base + 'index.html#'), link);
  const shared = await openPage(link);
  assert.equal(await shared.$eval('#rules', (e) => e.value), '#command ADD <x> TO <y> => <y> := <y> + <x>\n');
  assert.equal(await shared.$eval('#program', (e) => e.value), 'ADD 5 TO nTotal\n#include "missing.ch"\nadd nPrice * 2 to nSum\n');
  assert.equal(await shared.$eval('#std', (e) => e.checked), false);
  assert.deepEqual(await outputLines(shared), await outputLines(page));
  assert.deepEqual(pageErrors, []);
});

test('an example with the standard header, chosen from the list', async () => {
  const page = await openPage(base + 'index.html');
  const index = await page.$$eval('#examples option', (options) =>
    options.find((o) => o.textContent === 'The standard header').value);
  await afterUpdate(page, () => page.select('#examples', index));
  assert.equal(await page.$eval('#std', (e) => e.checked), true);
  const lines = await outputLines(page);
  assert.equal(lines[0], '#line 1 "STD.CH"@"STD.CH" ');
  assert.equal(lines[1], '#line 1 "main.prg" Scroll() ;SetPos( 0, 0 )');
  assert.equal(await page.$eval('#diagnostics li', (e) => e.textContent), 'none');
  assert.deepEqual(pageErrors, []);
});

test('the page works opened from the file system', async () => {
  const page = await openPage(pathToFileURL(path.join(SITE, 'index.html')).href);
  assert.deepEqual((await outputLines(page)).slice(1, 4),
    ['#line 1 "main.prg" SayHello( "Ada",  )', 'SayHello( "Alan", 3 )', 'SayHello( "Grace", 2 )']);
  assert.deepEqual(pageErrors, []);
});
