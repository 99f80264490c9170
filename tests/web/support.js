// What the WebAssembly tests share: the built site and one loaded module.
'use strict';
const fs = require('fs');
const path = require('path');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.VRKPP_SITE || path.join(ROOT, 'build-web', 'site'));
const core = require(path.join(SITE, 'playground-core.js'));
const createVrkpp = require(path.join(SITE, 'vrkpp.js'));

// A fresh module instance, its bytes read from the site (Node's fetch
// takes no file name).
function loadPreprocessor() {
  return core.load(createVrkpp, { wasmBinary: fs.readFileSync(path.join(SITE, 'vrkpp.wasm')) });
}

// Copies the directory `from` of the host into the module's files at `to`.
function copyIntoModule(FS, from, to) {
  FS.mkdirTree(to);
  for (const entry of fs.readdirSync(from, { withFileTypes: true })) {
    const source = path.join(from, entry.name);
    const target = to + '/' + entry.name;
    if (entry.isDirectory()) copyIntoModule(FS, source, target);
    else FS.writeFile(target, fs.readFileSync(source));
  }
}

module.exports = { ROOT, SITE, core, loadPreprocessor, copyIntoModule };
