// What the browser tests and the web benchmark share: a built site served
// on 127.0.0.1 as a host should serve it, and Debian's chromium started
// headless for it.
import fs from 'node:fs/promises';
import { mkdtempSync, rmSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

// For the benchmark, whose folder has no node_modules of its own.
export { KnownDevices, PredefinedNetworkConditions } from 'puppeteer-core';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// A static file server for the site in `root`, on a free port, with the
// headers the README asks a host for: the page and the service worker
// revalidated on every visit, .wasm as application/wasm, and gzip for a
// browser that takes it. `delays` holds milliseconds to wait before
// answering for some paths ('/velmoran.js': 400), for the loading test.
export async function serveSite(root, { delays = {} } = {}) {
  const server = http.createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    try {
      if (!file.startsWith(path.resolve(root) + path.sep)) throw new Error('outside the site');
      let body = await fs.readFile(file);
      const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' };
      if (/\.html$|nurv_worker\.js$/.test(file)) headers['Cache-Control'] = 'no-cache';
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '') && path.extname(file) !== '.png') {
        body = zlib.gzipSync(body);
        headers['Content-Encoding'] = 'gzip';
      }
      if (delays[name]) await new Promise(resolve => setTimeout(resolve, delays[name]));
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise(resolve => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

// Headless chromium with a profile of its own, never a browser that a tool
// would download. close() ends it and removes the profile.
export async function launchChromium() {
  const userDataDir = mkdtempSync(path.join(os.tmpdir(), 'nurv-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--mute-audio'],
  });
  browser.closeAndClean = async () => {
    await browser.close();
    rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}
