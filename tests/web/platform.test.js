// The WebAssembly half of the platform layer: its own test program, built
// beside the site, run under Node.js.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const path = require('path');
const { SITE } = require('./support.js');

test('the platform half passes its checks', () => {
  const program = path.join(path.dirname(SITE), 'vrkpp_web_platform_test.js');
  const printed = execFileSync(process.execPath, [program], { encoding: 'utf8' });
  assert.match(printed, /^(\d+) passed, 0 failed$/m);
  assert.ok(Number(/^(\d+) passed/m.exec(printed)[1]) >= 40, printed);
});
