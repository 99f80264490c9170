// The golden pairs through the WebAssembly build: every case of tests/golden
// is copied into the module's files at the same place under /, run with its
// arguments as the command-line host runs it, and its output, diagnostics
// and printed text compared with the expected files the native build meets.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { parseArgs } = require('node:util');
const { ROOT, loadPreprocessor, copyIntoModule } = require('./support.js');

const GOLDEN = path.join(ROOT, 'tests', 'golden');

// A case's arguments (default --no-std-header) as the adapter's settings.
function caseSettings(dir) {
  const argsFile = path.join(dir, 'args');
  const text = fs.existsSync(argsFile) ? fs.readFileSync(argsFile, 'utf8') : '';
  const args = text.trim() === '' ? ['--no-std-header'] : text.trim().split(/\s+/);
  const { values } = parseArgs({
    args,
    strict: true,
    options: {
      include: { type: 'string', short: 'I', multiple: true, default: [] },
      define: { type: 'string', short: 'D', multiple: true, default: [] },
      'no-std-header': { type: 'boolean', default: false },
      trace: { type: 'boolean', default: false },
      'allow-plugins': { type: 'boolean', default: false },
    },
  });
  const defines = values.define.map((d) => {
    const eq = d.indexOf('=');
    return eq < 0 ? [d, null] : [d.slice(0, eq), d.slice(eq + 1)];
  });
  return {
    standardHeader: !values['no-std-header'],
    includeDirs: values.include,
    defines,
    trace: values.trace,
    allowPlugins: values['allow-plugins'],
  };
}

function readOr(file, otherwise) {
  return fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : otherwise;
}

// The diagnostics in the form of expected.diag: a report of the library as
// FILE:LINE: severity CODE, one of the host's own (no code) whole, in the
// JSON form the native golden test reads it in.
function diagLines(diagnostics) {
  return diagnostics
    .map((d) =>
      d.code
        ? `${d.file || 'vrkpp'}${d.line > 0 ? ':' + d.line : ''}: ${d.severity} ${d.code}\n`
        : JSON.stringify({
            file: d.file,
            line: d.line,
            severity: d.severity,
            code: '',
            message: d.message,
            includedFrom: [],
          }) + '\n',
    )
    .join('');
}

// This platform loads no library: where the native build tries to load a
// plug-in (and reports PP526 for a library it cannot find), the
// WebAssembly build refuses it as a host that refuses plug-ins does.
function expectedHere(name, expectedDiag) {
  if (name !== 'plugin_errors') return expectedDiag;
  assert.match(expectedDiag, / error PP526\n/);
  return expectedDiag.replace(/ error PP526\n/g, ' error PP258\n');
}

const cases = fs
  .readdirSync(GOLDEN, { withFileTypes: true })
  .filter((e) => e.isDirectory() && fs.existsSync(path.join(GOLDEN, e.name, 'main.prg')))
  .map((e) => e.name)
  .sort();

test('the golden directory holds cases', () => {
  assert.ok(cases.length >= 50, `only ${cases.length} cases under ${GOLDEN}`);
});

let preprocessor;
test.before(async () => {
  preprocessor = await loadPreprocessor();
  // The cases name the standard header's directory as ../../../std.
  copyIntoModule(preprocessor.FS, path.join(ROOT, 'std'), '/std');
});

for (const name of cases) {
  test(`golden ${name}`, () => {
    const dir = path.join(GOLDEN, name);
    const place = `/tests/golden/${name}`;
    copyIntoModule(preprocessor.FS, dir, place);
    preprocessor.FS.chdir(place);
    const run = preprocessor.run('main.prg', caseSettings(dir));
    const expectedDiag = expectedHere(name, readOr(path.join(dir, 'expected.diag'), ''));
    assert.equal(diagLines(run.diagnostics), expectedDiag, 'diagnostics');
    // A stop (2) ends the tool with status 1, as an error does.
    assert.equal(Math.min(run.status, 1), expectedDiag.includes(': error ') ? 1 : 0, 'status');
    const expectedStdout = readOr(path.join(dir, 'expected.stdout'), null);
    if (expectedStdout !== null) assert.equal(run.printed, expectedStdout, 'printed text');
    assert.equal(run.output, fs.readFileSync(path.join(dir, 'main.ppo'), 'utf8'), 'output');
  });
}
