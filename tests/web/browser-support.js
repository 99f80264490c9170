// Headless Chromium for the page's tests and the benchmark: the browser on
// PATH (or $CHROMIUM), started with a fresh profile and no background
// networking, and a static server of the built site on the loopback address.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { launchChromium } = require('./chromium.js');
const { SITE } = require('./support.js');

const TYPES = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves the site's files, and nothing outside it; resolves to the server
// and its base address.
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
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => resolve({ server, base: `http://127.0.0.1:${server.address().port}/` })));
}

module.exports = { serveSite, launchChromium };
