// The site offline and installed: after one visit a reload and a fresh
// navigation without the network start the game, chromium finds nothing
// missing to install it, and a new build served over the old one replaces
// it, leaving only the new build's cache.
//
// Environment: SITE_DIR, REFERENCE_DIR, as browser.test.mjs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, serveSite } from './browser.mjs';
import { WAIT_MS, loadReference, waitForCanvas } from './game.mjs';

const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const reference = loadReference(process.env.REFERENCE_DIR);
const equalsMenu = pixels => (pixels.equals(reference.menu) ? true : undefined);

let siteCopy;
let server;
let browser;

before(async () => {
  // A copy of its own, rebuilt below.
  siteCopy = fs.mkdtempSync(path.join(os.tmpdir(), 'nurv-site-'));
  fs.cpSync(process.env.SITE_DIR, siteCopy, { recursive: true });
  server = await serveSite(siteCopy);
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.closeAndClean();
  if (server) await server.close();
  if (siteCopy) fs.rmSync(siteCopy, { recursive: true, force: true });
});

// The service worker's build step run again on the copy, as a new build of
// the site does once a file changed.
function rebuildSite() {
  fs.appendFileSync(path.join(siteCopy, 'page.js'), '// a new build\n');
  const worker = fs.readFileSync(path.join(siteCopy, 'nurv_worker.js'), 'utf8');
  const files = /const FILES = \[([^\]]*)\]/.exec(worker)[1].split(',').map(entry => entry.trim().slice(1, -1))
    .filter(name => name !== './');
  const list = path.join(siteCopy, '..', path.basename(siteCopy) + '.cmake');
  fs.writeFileSync(list, `set(NURV_SITE_DIR "${siteCopy}")\nset(NURV_SITE_COPIES "")\n` +
                         `set(NURV_SITE_FILES "${files.join(';')}")\n` +
                         `set(NURV_SITE_WORKER_TEMPLATE "${sourceDir}/DOS/web/nurv_worker.js")\n`);
  execFileSync('cmake', [`-DNURV_SITE_LIST=${list}`, '-P', path.join(sourceDir, 'cmake/NURVWebSiteBuild.cmake')]);
  fs.rmSync(list);
}

const cacheNames = page => page.evaluate(() => caches.keys());

test('after one visit the game starts offline, installs, and a new build replaces the old', async () => {
  // The browser's own profile, fresh for this file: chromium installs
  // nothing from a private window.
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 700 });
  await page.goto(server.url);
  await waitForCanvas(page, 'the main menu', equalsMenu);
  // The worker takes the page over once it holds the whole site.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: WAIT_MS });
  const [firstCache] = await cacheNames(page);
  assert.deepEqual(await cacheNames(page), [firstCache]);

  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'chromium would install it');
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const icons = JSON.parse(manifest.data).icons.map(icon => icon.sizes);
  assert.ok(icons.includes('192x192') && icons.includes('512x512'), `icons of ${icons}`);

  await page.setOfflineMode(true);
  await page.reload();
  await waitForCanvas(page, 'the main menu after a reload offline', equalsMenu);

  const fresh = await browser.newPage();
  await fresh.setOfflineMode(true);
  await fresh.setViewport({ width: 1000, height: 700 });
  await fresh.goto(server.url);
  await waitForCanvas(fresh, 'the main menu in a new tab offline', equalsMenu);
  await fresh.close();

  await page.setOfflineMode(false);
  rebuildSite();
  await page.reload();
  await page.waitForFunction(old => caches.keys().then(names => names.length === 1 && names[0] !== old),
                             { timeout: WAIT_MS, polling: 100 }, firstCache);
  const [newCache] = await cacheNames(page);
  assert.notEqual(newCache, firstCache);
  // The new build's files are the ones kept.
  const kept = await page.evaluate(name => caches.open(name).then(cache => cache.match('page.js'))
    .then(response => response.text()), newCache);
  assert.match(kept, /a new build/);
  await page.close();
});
