// Figures of the game in a web page, measured in a real browser; see
// bench/web.sh. The browser test's puppeteer-core (tests/web) drives it.
//
//   site size        every file of the site, gzipped as a host sends it
//   first frame      navigation to the first picture on the canvas, fresh
//                    loads: a desktop, and a phone on a slow network with
//                    its CPU slowed 4 x (puppeteer's "Fast 3G": 1.44 Mbit/s,
//                    563 ms round trips)
//   at rest          the page's main thread busy (CDP TaskDuration), and the
//                    CPU of all of chromium's processes, on the still main
//                    menu and on the play screen, also with the CPU slowed
//                    4 x as a phone's; the program's own time per frame on
//                    the play screen (from each wake to the next sleep)
//   input latency    from a key or a click to the changed picture drawn on
//                    the canvas: clicks on New game and Play, ESC on the
//                    play screen (each changes the screen)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { KnownDevices, PredefinedNetworkConditions, launchChromium, serveSite } from '../tests/web/browser.mjs';

const siteDir = process.env.SITE_DIR;
const LOADS = 7;           // fresh page loads for each first-frame figure
const REST_SECONDS = 10;   // each at-rest figure
const LATENCY_ROUNDS = 20; // inputs of each kind
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = values => `${Math.min(...values).toFixed(0)}-${Math.max(...values).toFixed(0)}`;

function siteFiles(folder) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap(entry =>
    entry.isDirectory() ? siteFiles(path.join(folder, entry.name)) : [path.join(folder, entry.name)]);
}

function siteSize() {
  let raw = 0, gzipped = 0;
  for (const file of siteFiles(siteDir)) {
    const bytes = fs.readFileSync(file);
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gzipped };
}

// A page in a fresh browser context: nothing cached, no service worker.
async function freshPage(browser, { phone = false, cpuSlowdown = 1, network = null } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (phone) await page.emulate(KnownDevices['Pixel 5']);
  else await page.setViewport({ width: 1000, height: 700 });
  if (cpuSlowdown > 1) await page.emulateCPUThrottling(cpuSlowdown);
  if (network) await page.emulateNetworkConditions(network);
  page.closeAll = () => context.close();
  return page;
}

async function firstFrame(browser, url, options) {
  const page = await freshPage(browser, options);
  await page.goto(url);
  const mark = await page.waitForFunction(() => {
    const [entry] = performance.getEntriesByName('nurv-first-frame');
    return entry && entry.startTime;
  }, { timeout: 60000 });
  const ms = await mark.jsonValue();
  await page.closeAll();
  return ms;
}

async function framePoint(page, x, y) {
  const r = await page.$eval('#screen', canvas => {
    const box = canvas.getBoundingClientRect();
    return [box.left, box.top, box.width, box.height];
  });
  return { x: r[0] + (x + 0.5) * r[2] / 320, y: r[1] + (y + 0.5) * r[3] / 200 };
}

async function click(page, x, y) {
  const point = await framePoint(page, x, y);
  await page.mouse.move(point.x, point.y);
  await page.mouse.down();
  await sleep(100);
  await page.mouse.up();
}

// CPU seconds used so far by chromium and every process under it.
function chromiumCpuSeconds(rootPid) {
  const ticks = 100;  // USER_HZ, the unit of /proc's times on Linux
  const children = new Map();
  const times = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = +fields[1];
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(+name);
      times.set(+name, (+fields[11] + +fields[12]) / ticks);
    } catch {
      // the process ended meanwhile
    }
  }
  let total = 0;
  const pending = [rootPid];
  while (pending.length) {
    const pid = pending.pop();
    total += times.get(pid) || 0;
    pending.push(...(children.get(pid) || []));
  }
  return total;
}

// The main thread's busy share and chromium's CPU share over REST_SECONDS.
async function atRest(browser, page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
    .map(metric => [metric.name, metric.value]));
  const before = await metrics();
  const cpuBefore = chromiumCpuSeconds(browser.process().pid);
  const start = performance.now();
  await sleep(REST_SECONDS * 1000);
  const wall = (performance.now() - start) / 1000;
  const after = await metrics();
  const cpu = (chromiumCpuSeconds(browser.process().pid) - cpuBefore) / wall;
  return { mainThread: (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp), chromium: cpu };
}

async function restFigures(browser, url, cpuSlowdown) {
  const page = await freshPage(browser, { cpuSlowdown });
  await page.goto(url);
  await sleep(2000);
  await page.mouse.move(990, 690);  // the pointer still, off the picture
  const menu = await atRest(browser, page);
  await click(page, 72, 72);    // New game
  await sleep(500);
  await click(page, 300, 194);  // Play
  await page.mouse.move(990, 690);
  await sleep(1000);
  const stats = () => page.evaluate(() => ({ ...Module.page.stats }));
  const before = await stats();
  const play = await atRest(browser, page);
  const after = await stats();
  play.frames = after.frames - before.frames;
  play.programMsPerFrame = (after.programMs - before.programMs) / play.frames;
  await page.closeAll();
  return { menu, play };
}

// Records, for each picture the program draws and at each input, when and
// a digest of two parts of the picture: the status lines beside the view,
// and the top and bottom of the screen.
async function watchPictures(page) {
  await page.evaluate(() => {
    const digest = (x0, y0, x1, y1) => {
      const pixels = new Uint32Array(Module.HEAPU8.buffer, window.picture, 320 * 200);
      let sum = 0;
      for (let y = y0; y < y1; ++y)
        for (let x = x0; x < x1; ++x) sum = (sum * 31 + pixels[y * 320 + x]) >>> 0;
      return sum;
    };
    const parts = at => ({ at, status: digest(256, 144, 320, 168), screen: digest(0, 0, 320, 24) ^ digest(0, 176, 320, 200) });
    window.pictures = [];
    window.inputs = [];
    const show = Module.page.showRows;
    Module.page.showRows = (pointer, firstRow, endRow) => {
      show(pointer, firstRow, endRow);
      window.picture = pointer;
      window.pictures.push(parts(performance.now()));
    };
    for (const type of ['keydown', 'pointerdown'])
      window.addEventListener(type, event => { if (window.picture) window.inputs.push(parts(event.timeStamp)); },
                              { capture: true });
  });
  // A picture, so that the page knows where the program keeps it.
  await page.mouse.move(500, 300);
  await page.mouse.move(510, 310);
  await page.waitForFunction(() => window.picture, { timeout: 10000 });
}

// Milliseconds from the last input to the first picture after it whose
// `part` differs from the one shown at the input.
async function latencyOfLast(page, part) {
  return page.waitForFunction(part => {
    const input = window.inputs.at(-1);
    const after = input && window.pictures.find(p => p.at >= input.at && p[part] !== input[part]);
    return after && after.at - input.at;
  }, { timeout: 10000, polling: 20 }, part).then(handle => handle.jsonValue());
}

async function latencyFigures(browser, url) {
  const page = await freshPage(browser);
  await page.goto(url);
  await sleep(2000);
  await watchPictures(page);
  const clicks = [], keys = [];
  // Each a change of screen, drawn at the program's next frame after it
  // read the input: New game and Play by clicks, back to the menu by ESC.
  for (let round = 0; round < LATENCY_ROUNDS; ++round) {
    await click(page, 72, 72);  // New game
    clicks.push(await latencyOfLast(page, 'screen'));
    await sleep(200);
    await click(page, 300, 194);  // Play
    clicks.push(await latencyOfLast(page, 'screen'));
    await sleep(200);
    await page.keyboard.press('Escape');
    keys.push(await latencyOfLast(page, 'screen'));
    await sleep(200);
  }
  await page.closeAll();
  return { clicks, keys };
}

const verdict = met => (met ? 'met' : 'MISSED');
const percent = share => `${(100 * share).toFixed(1)} %`;

const server = await serveSite(siteDir);
const browser = await launchChromium();
try {
  const size = siteSize();
  const desktop = [], phone = [];
  for (let i = 0; i < LOADS; ++i) desktop.push(await firstFrame(browser, server.url));
  for (let i = 0; i < LOADS; ++i)
    phone.push(await firstFrame(browser, server.url, { phone: true, cpuSlowdown: 4,
                                                        network: PredefinedNetworkConditions['Fast 3G'] }));
  const rest = await restFigures(browser, server.url, 1);
  const slowRest = await restFigures(browser, server.url, 4);
  const latency = await latencyFigures(browser, server.url);

  const kb = bytes => (bytes / 1000).toFixed(1);
  console.log(`\nThe game in headless chromium (${os.cpus().length} CPUs, software rendering):`);
  console.log(`  site size, gzipped              ${kb(size.gzipped)} KB (${kb(size.raw)} KB as served)` +
              `   goal <= 100 KB   ${verdict(size.gzipped <= 100000)}`);
  console.log(`  first frame, desktop            ${median(desktop).toFixed(0)} ms median of ${LOADS} (${range(desktop)})` +
              `   goal <= 500 ms   ${verdict(median(desktop) <= 500)}`);
  console.log(`  first frame, phone, Fast 3G, CPU / 4   ${median(phone).toFixed(0)} ms median of ${LOADS} (${range(phone)})`);
  // Chromium slows the CPU down by pausing the page's thread from another,
  // which counts as CPU of its own: only the main thread's share is given
  // for the slowed runs.
  console.log(`  main thread busy, still menu     ${percent(rest.menu.mainThread)}` +
              `   goal <= 3 %   ${verdict(rest.menu.mainThread <= 0.03)}` +
              `   (all of chromium: ${percent(rest.menu.chromium)} of a core)`);
  console.log(`  main thread busy, play screen    ${percent(rest.play.mainThread)}` +
              `   (all of chromium: ${percent(rest.play.chromium)} of a core)`);
  console.log(`  program time per frame, play     ${rest.play.programMsPerFrame.toFixed(3)} ms over ${rest.play.frames} frames` +
              `   goal <= 1 ms   ${verdict(rest.play.programMsPerFrame <= 1)}`);
  console.log(`  main thread busy, CPU / 4        still menu ${percent(slowRest.menu.mainThread)}, ` +
              `play screen ${percent(slowRest.play.mainThread)}`);
  const ms = values => `${median(values).toFixed(1)} ms median (${Math.min(...values).toFixed(1)}-` +
                       `${Math.max(...values).toFixed(1)}, ${values.length} inputs)`;
  console.log(`  key to changed picture (ESC)     ${ms(latency.keys)}`);
  console.log(`  click to changed picture (New game, Play)   ${ms(latency.clicks)}`);
  console.log(`  click - key                      ${(median(latency.clicks) - median(latency.keys)).toFixed(1)} ms` +
              `   goal <= one animation frame (16.7 ms)   ${verdict(median(latency.clicks) - median(latency.keys) <= 16.7)}`);
} finally {
  await browser.closeAndClean();
  await server.close();
}
