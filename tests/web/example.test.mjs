// A program of one's own on the web: the example `lines`, built against
// NURV installed for emscripten and made a site by nurv_add_web_site
// (tests/web/examples.sh), in chromium: its picture appears, a key ends
// it, and the page says that it ended.
//
// Environment: EXAMPLE_DIR (the site of lines).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, serveSite } from './browser.mjs';
import { WAIT_MS, sleep } from './game.mjs';

const exampleDir = process.env.EXAMPLE_DIR;
assert.ok(exampleDir, 'EXAMPLE_DIR must be set');

let server;
let browser;

before(async () => {
  server = await serveSite(exampleDir);
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.closeAndClean();
  if (server) await server.close();
});

// Pixels of the frame that are not black.
const drawnPixels = page => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let drawn = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) ++drawn;
  return drawn / (canvas.width / 320) / (canvas.height / 200);
});

test('lines runs as a site of its own and ends with a key', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  const printed = [];
  page.on('pageerror', error => problems.push(error.message));
  page.on('console', message => printed.push(message.text()));
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(server.url);
  assert.equal(await page.title(), 'lines');

  // A line or a polygon a tick of the BIOS clock: the picture fills.
  const deadline = Date.now() + WAIT_MS;
  let drawn = 0;
  while ((drawn = await drawnPixels(page)) < 200 && Date.now() < deadline) await sleep(100);
  assert.ok(drawn >= 200, `${drawn} pixels drawn`);
  const more = Date.now() + WAIT_MS;
  while (await drawnPixels(page) <= drawn && Date.now() < more) await sleep(100);
  assert.ok(await drawnPixels(page) > drawn, 'it goes on drawing');

  await page.keyboard.press('Escape');
  await page.waitForSelector('#ending:not([hidden])', { timeout: WAIT_MS });
  const ending = await page.$eval('#ending', element => element.innerText);
  assert.match(ending, /lines has ended/);
  assert.doesNotMatch(ending, /exit status/);
  assert.ok(printed.some(line => /^\d+ lines and \d+ polygons in \d+ ticks$/.test(line)), `it said: ${printed}`);
  assert.deepEqual(problems, []);

  // Start again loads the page anew, and the program runs again.
  await Promise.all([page.waitForNavigation(), page.click('#start-again')]);
  await page.waitForFunction(() => performance.getEntriesByName('nurv-first-frame').length > 0, { timeout: WAIT_MS });
  await context.close();
});
