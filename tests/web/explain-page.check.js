// The explanation page in a real browser: vrkpp --explain-html writes the
// page of a golden case of the explanation, headless Chromium opens it from
// the file system with every network request refused, a rewritten line is
// chosen, and the steps shown are read back: the rules with their links into
// the listing, the captured values marked in the text, the text after each
// step and the candidates not taken. Run by scripts/test-explain-page.sh
// (VRKPP_TOOL names the tool; VRKPP_EXPLAIN_SCREENSHOT where the picture goes).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const { launchChromium } = require('./chromium.js');

const ROOT = path.resolve(__dirname, '..', '..');
const TOOL = path.resolve(process.env.VRKPP_TOOL || path.join(ROOT, 'build', 'vrkpp'));
const CASES = path.join(ROOT, 'tests', 'explain');
const SCREENSHOT = process.env.VRKPP_EXPLAIN_SCREENSHOT;

let browser;
let closeBrowser;
let work;

test.before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'vrkpp-explain-page-'));
  ({ browser, close: closeBrowser } = await launchChromium());
});

test.after(async () => {
  if (closeBrowser) await closeBrowser();
  fs.rmSync(work, { recursive: true, force: true });
});

// Writes the page of case `name` and opens it; `requests` gathers every
// request the page makes beyond itself, each refused.
async function openCase(name, extra = []) {
  const page = path.join(work, `${name}.html`);
  execFileSync(TOOL, ['--no-std-header', '--why-not', ...extra, `--explain-html=${page}`, '--explain', 'main.prg'],
    { cwd: path.join(CASES, name), stdio: ['ignore', 'ignore', 'inherit'] });
  const tab = await browser.newPage();
  const requests = [];
  const errors = [];
  await tab.setRequestInterception(true);
  tab.on('request', (request) => {
    if (request.url() === pathToFileURL(page).href) return request.continue();
    requests.push(request.url());
    return request.abort();
  });
  tab.on('pageerror', (error) => errors.push(String(error)));
  await tab.goto(pathToFileURL(page).href);
  return { tab, requests, errors };
}

// The texts of the elements `selector` finds in the steps pane.
function texts(tab, selector) {
  return tab.$$eval(`#steps ${selector}`, (nodes) => nodes.map((n) => n.textContent));
}

test('the page of several passes shows each step of the chosen line', async () => {
  const { tab, requests, errors } = await openCase('markers');
  const rewritten = await tab.$$eval('tr.rewritten', (rows) => rows.map((r) => r.id));
  // Lines 9 to 16 are rewritten; the rules' own lines are not.
  assert.deepEqual(rewritten, ['line-9', 'line-10', 'line-11', 'line-12', 'line-13', 'line-14', 'line-15', 'line-16']);
  assert.equal(await tab.$eval('#line-16 td.src', (n) => n.textContent), 'DOUBLE 4');
  assert.equal(await tab.$eval('#line-16 td.out', (n) => n.textContent), 'Print( ( 4 * 2 ) )');
  await tab.click('#line-16 td.out');
  assert.deepEqual(await texts(tab, '.step .kind'), ['pass 1, command', 'pass 2, translate', 'pass 3, command']);
  assert.deepEqual(await texts(tab, '.step .after'),
    ['after: SAY Twice( 4 )', 'after: SAY ( 4 * 2 )', 'after: Print( ( 4 * 2 ) )']);
  // Each step's captured values are marked in the text it was tried on.
  assert.deepEqual(await texts(tab, '.step mark'), ['4', '4', '( 4 * 2 )']);
  assert.deepEqual(await texts(tab, '.step a.rule'), ['main.prg:8', 'main.prg:7', 'main.prg:1']);
  // A rule's link leads to its text in the listing of the rules in effect.
  const target = await tab.$eval('#steps .step a.rule', (a) => a.getAttribute('href'));
  assert.equal(await tab.$eval(target, (n) => n.textContent), 'main.prg:8: #command DOUBLE <v> => SAY Twice( <v> )');
  assert.equal((await texts(tab, '.final'))[0], 'final: Print( ( 4 * 2 ) )');
  if (SCREENSHOT) await tab.screenshot({ path: SCREENSHOT, fullPage: true });
  assert.deepEqual(requests, []);
  assert.deepEqual(errors, []);
});

test('a line no rule took shows the candidates not taken', async () => {
  const { tab, requests, errors } = await openCase('why_not');
  await tab.click('#line-6 td.out');
  assert.deepEqual(await texts(tab, '.step'), []);
  assert.deepEqual(await texts(tab, '.miss'),
    ["not taken: #command main.prg:1: expected TO after the expression, found 'FROM'"]);
  await tab.click('#line-9 td.out');
  assert.deepEqual(await texts(tab, '.miss'),
    ["not taken: #command main.prg:3: expected ',' after the expression, found '2'"]);
  assert.deepEqual(requests, []);
  assert.deepEqual(errors, []);
});
