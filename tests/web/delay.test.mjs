// dos::delay(ms) on the page: the program sleeps to its deadline while the
// page goes on (it answers, and draws), and the wait lasts its whole time
// by the host's clock and by the BIOS tick count the program reads.
//
// Environment: PATTERN_DIR (build-web/pattern-site).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, serveSite } from './browser.mjs';
import { WAIT_MS, sleep } from './game.mjs';

let server;
let browser;

before(async () => {
  server = await serveSite(process.env.PATTERN_DIR);
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.closeAndClean();
  if (server) await server.close();
});

test('delay(300) sleeps on the page for its whole time', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const printed = [];
  page.on('console', message => printed.push(message.text()));
  await page.goto(server.url);
  await page.waitForFunction(() => performance.getEntriesByName('nurv-first-frame').length > 0, { timeout: WAIT_MS });
  await page.keyboard.press('d');
  // While the program waits, the page answers at once.
  const answered = [];
  for (let i = 0; i < 5; ++i) {
    const start = Date.now();
    await page.evaluate(() => 1);
    answered.push(Date.now() - start);
    await sleep(30);
  }
  const deadline = Date.now() + WAIT_MS;
  while (!printed.some(line => line.startsWith('delay')) && Date.now() < deadline) await sleep(20);
  const line = printed.find(text => text.startsWith('delay'));
  assert.ok(line, `the program said: ${printed}`);
  const [, ticks, ms] = /^delay (\d+) ticks (\d+) ms$/.exec(line).map(Number);
  assert.ok(ms >= 300 && ms < 1000, `the wait took ${ms} ms`);
  // 300 ms are 5.46 ticks of 18.2 a second: 5 or 6 boundaries passed.
  assert.ok(ticks >= 5 && ticks <= 18, `${ticks} ticks passed`);
  assert.ok(Math.max(...answered) < 200, `the page answered within ${answered} ms`);
  await context.close();
});
