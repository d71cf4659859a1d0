// Test support: the built site served over HTTP from this process, and Debian's
// Chromium started headless through puppeteer-core, on a fresh profile.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain', '.md': 'text/markdown',
  '.png': 'image/png', '.json': 'application/json',
};

// Serves the folders of roots ({'/': dir, '/test/': dir}) on a free port of 127.0.0.1.
// Counts the bytes sent, for the measurements.
async function serve(roots) {
  const sent = { bytes: 0, files: {} };
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const prefix = Object.keys(roots).filter((p) => url.startsWith(p))
      .sort((a, b) => b.length - a.length)[0];
    let file = prefix && path.join(roots[prefix], url.slice(prefix.length));
    if (file && url.endsWith('/')) file = path.join(file, 'index.html');
    if (!file || !file.startsWith(roots[prefix]) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const body = fs.readFileSync(file);
    sent.bytes += body.length;
    sent.files[url] = body.length;
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}`, sent,
           close: () => new Promise((resolve) => server.close(resolve)) };
}

function newProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'runeward-chromium-'));
}

// Chromium on its own, without the network services of a desktop browser; the sandbox
// only goes when running as root (where Chromium refuses it).
async function launch(profile) {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--window-size=1100,900'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args,
    protocolTimeout: 120000,
    defaultViewport: { width: 1100, height: 900 },
  });
}

module.exports = { serve, newProfile, launch };
