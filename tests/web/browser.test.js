// The page in a real browser: headless Chromium (the one on PATH, or
// $CHROMIUM) driven through the DevTools protocol loads the built site from
// a static server on the loopback address and from the file system, types a
// rule and statements, reads the output and a diagnostic, follows a share
// link, and writes a screenshot.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { pathToFileURL } = require('url');
const { SITE } = require('./support.js');
const { serveSite, launchChromium } = require('./browser-support.js');

const SCREENSHOT = process.env.VRKPP_SCREENSHOT || path.join(path.dirname(SITE), 'playground.png');

let browser;
let closeBrowser;
let server;
let base;
const pageErrors = [];

test.before(async () => {
  ({ server, base } = await serveSite());
  ({ browser, close: closeBrowser } = await launchChromium());
});

test.after(async () => {
  if (closeBrowser) await closeBrowser();
  if (server) server.close();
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

  // Typing is debounced: a burst of keystrokes makes the output again once
  // it pauses, not once a keystroke.
  const typed = '? "typed in one go"\n';
  const runsBefore = await page.$eval('#status', (s) => Number(s.dataset.runs));
  await afterUpdate(page, async () => {
    await page.click('#program');
    await page.keyboard.press('End');
    await page.keyboard.down('Control');
    await page.keyboard.press('End');
    await page.keyboard.up('Control');
    await page.keyboard.type(typed);
  });
  const runsAfter = await page.$eval('#status', (s) => Number(s.dataset.runs));
  assert.ok(runsAfter - runsBefore < typed.length / 2, `${runsAfter - runsBefore} updates for ${typed.length} keystrokes`);
  assert.equal((await outputLines(page)).at(-1), '? "typed in one go"');

  await page.click('#share');
  const link = await page.$eval('#share-link', (e) => e.value);
  assert.ok(link.startsWith(base + 'index.html#'), link);
  const shared = await openPage(link);
  assert.equal(await shared.$eval('#rules', (e) => e.value), '#command ADD <x> TO <y> => <y> := <y> + <x>\n');
  assert.equal(await shared.$eval('#program', (e) => e.value),
    'ADD 5 TO nTotal\n#include "missing.ch"\nadd nPrice * 2 to nSum\n? "typed in one go"\n');
  assert.equal(await shared.$eval('#std', (e) => e.checked), false);
  assert.deepEqual(await outputLines(shared), await outputLines(page));
  assert.deepEqual(pageErrors, []);
});

// Puts the cursor at the start of the first line of the program holding `text`.
async function cursorOn(page, text) {
  await page.evaluate((wanted) => {
    const p = document.getElementById('program');
    const at = p.value.indexOf(wanted);
    p.focus();
    p.setSelectionRange(at, at);
    p.dispatchEvent(new Event('keyup'));
  }, text);
}

const explanation = (page) => page.$eval('#explanation', (pane) => ({
  source: pane.querySelector('.source')?.textContent,
  steps: [...pane.querySelectorAll('.step')].map((s) => ({
    rule: s.querySelector('.rule').textContent,
    captures: Object.fromEntries([...s.querySelectorAll('.capture')].map((c) => [c.dataset.marker, c.textContent])),
    after: s.querySelector('.after').textContent,
  })),
  final: pane.querySelector('.final')?.textContent,
  reasons: [...pane.querySelectorAll('.candidate .reason')].map((r) => r.textContent),
  candidates: [...pane.querySelectorAll('.candidate')].map((c) => c.textContent),
  none: pane.querySelector('.none')?.textContent,
}));

test('the line under the cursor is explained: its steps with what each marker took, and the rules not taken', async () => {
  const page = await openPage(base + 'index.html');
  await page.setViewport({ width: 1280, height: 900 });
  if (await page.$eval('#std', (e) => e.checked)) await afterUpdate(page, () => page.click('#std'));
  await afterUpdate(page, async () => {
    await replaceText(page, '#rules', '#command ADD <x> TO <y> => <y> := <y> + <x>\n');
    await replaceText(page, '#program', 'ADD nPrice * 2 TO nSum\nADD 5 INTO nTotal\n');
  });
  await cursorOn(page, 'ADD nPrice');
  let shown = await explanation(page);
  assert.equal(shown.source, 'main.prg:1: ADD nPrice * 2 TO nSum');
  assert.deepEqual(shown.steps, [{
    rule: 'pass 1, command rules.ch:1: #command ADD <x> TO <y> => <y> := <y> + <x>',
    captures: { x: '<x> regular: nPrice * 2', y: '<y> regular: nSum' },
    after: 'after: nSum := nSum + nPrice * 2',
  }]);
  assert.equal(shown.final, 'final: nSum := nSum + nPrice * 2');
  assert.deepEqual(shown.reasons, []);

  // The statement the rule does not take: where and why matching stopped.
  await cursorOn(page, 'ADD 5');
  shown = await explanation(page);
  assert.equal(shown.source, 'main.prg:2: ADD 5 INTO nTotal');
  assert.deepEqual(shown.steps, []);
  assert.equal(shown.final, 'final: ADD 5 INTO nTotal');
  assert.deepEqual(shown.reasons, ["expected TO after the expression, found 'INTO'"]);
  assert.match(shown.candidates[0], /^not taken: #command rules\.ch:1: .* \(at keyword TO\), column 7 of: ADD 5 INTO nTotal$/);
  await page.screenshot({ path: SCREENSHOT, fullPage: true });

  // The explanation follows the output: the rule changed, the line is taken.
  await afterUpdate(page, async () => {
    await replaceText(page, '#rules', '#command ADD <x> INTO <y> => <y> += <x>\n');
    await cursorOn(page, 'ADD 5');
  });
  shown = await explanation(page);
  assert.deepEqual(shown.steps.map((s) => s.captures), [{ x: '<x> regular: 5', y: '<y> regular: nTotal' }]);
  assert.equal(shown.final, 'final: nTotal += 5');

  // A line of the header rules, or one with no statement, says so.
  await page.evaluate(() => {
    const p = document.getElementById('program');
    p.setSelectionRange(p.value.length, p.value.length);
    p.dispatchEvent(new Event('keyup'));
  });
  assert.equal((await explanation(page)).none, 'No statement of the program ends on this line.');
  await page.click('#rules');
  assert.match((await explanation(page)).none, /statements of the program are explained/);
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
