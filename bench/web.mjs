// Figures of the game in a web page, measured in a real browser; see
// bench/web.sh. The browser test's puppeteer-core (tests/web) drives it.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchChromium, serveSite } from '../tests/web/browser.mjs';

const siteDir = process.env.SITE_DIR;
const LOADS = 7;          // fresh page loads for the first frame
const PLAY_SECONDS = 10;  // on the play screen
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

function siteSize() {
  let raw = 0, gzipped = 0;
  for (const name of fs.readdirSync(siteDir)) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gzipped };
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);  // every load as a first visit
  await page.setViewport({ width: 1000, height: 700 });
  await page.goto(url);
  return page;
}

// Milliseconds from the start of navigation to the first frame on the canvas.
async function firstFrame(browser, url) {
  const page = await openPage(browser, url);
  const mark = await page.waitForFunction(() => {
    const [entry] = performance.getEntriesByName('velmoran-first-frame');
    return entry && entry.startTime;
  }, { timeout: 20000 });
  const ms = await mark.jsonValue();
  await page.close();
  return ms;
}

async function click(page, x, y) {
  const box = await page.$eval('#screen', canvas => {
    const r = canvas.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  await page.mouse.move(box[0] + (x + 0.5) * box[2] / 320, box[1] + (y + 0.5) * box[3] / 200);
  await page.mouse.down();
  await sleep(150);
  await page.mouse.up();
  await sleep(500);
}

// The program's own time between its sleeps, and the share of the main
// thread the browser spent on tasks of any kind, over PLAY_SECONDS.
async function playScreen(browser, url) {
  const page = await openPage(browser, url);
  await sleep(1000);
  await click(page, 72, 72);    // New game
  await click(page, 300, 194);  // Play
  await page.mouse.move(990, 690);  // the pointer out of the way
  const stats = () => page.evaluate(() => ({ ...Module.page.stats }));
  const before = await stats();
  const metricsBefore = await page.metrics();
  const start = performance.now();
  await sleep(PLAY_SECONDS * 1000);
  const wall = (performance.now() - start) / 1000;
  const after = await stats();
  const metricsAfter = await page.metrics();
  await page.close();
  const frames = after.frames - before.frames;
  return {
    frames,
    perFrameMs: (after.programMs - before.programMs) / frames,
    framesPerSecond: frames / wall,
    busyShare: (metricsAfter.TaskDuration - metricsBefore.TaskDuration) / wall,
  };
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const verdict = met => (met ? 'met' : 'MISSED');

const server = await serveSite(siteDir);
const browser = await launchChromium();
try {
  const size = siteSize();
  const loads = [];
  for (let i = 0; i < LOADS; ++i) loads.push(await firstFrame(browser, server.url));
  const play = await playScreen(browser, server.url);

  const kb = bytes => (bytes / 1000).toFixed(1);
  const firstMs = median(loads);
  console.log(`\nThe game in headless chromium (${os.cpus().length} CPUs, software rendering):`);
  console.log(`  site size, gzipped          ${kb(size.gzipped)} KB (${kb(size.raw)} KB as served)` +
              `   goal <= 100 KB   ${verdict(size.gzipped <= 100000)}`);
  console.log(`  first frame after navigation ${firstMs.toFixed(0)} ms median of ${LOADS} loads` +
              ` (${Math.min(...loads).toFixed(0)}-${Math.max(...loads).toFixed(0)} ms)` +
              `   goal <= 500 ms   ${verdict(firstMs <= 500)}`);
  console.log(`  program time per frame, play ${play.perFrameMs.toFixed(3)} ms over ${play.frames} frames` +
              ` (${play.framesPerSecond.toFixed(1)} a second)   goal <= 1 ms   ${verdict(play.perFrameMs <= 1)}`);
  console.log(`  main thread busy, play       ${(100 * play.busyShare).toFixed(1)} %   (no goal)`);
} finally {
  await browser.closeAndClean();
  await server.close();
}
