// Build step: writes the module's bytes (argv[2]) as a script (argv[3]) that
// sets globalThis.vrkppWasmBase64, for a page opened from the file system,
// where the browser fetches no file but loads scripts.
'use strict';
const fs = require('fs');
const [, , wasmFile, scriptFile] = process.argv;
const base64 = fs.readFileSync(wasmFile).toString('base64');
fs.writeFileSync(scriptFile, `globalThis.vrkppWasmBase64 = ${JSON.stringify(base64)};\n`);
