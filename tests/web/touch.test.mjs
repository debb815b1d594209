// The game played by touch alone on emulated phones and a tablet
// (chromium's device emulation through puppeteer-core): taps on the
// picture and on the page's on-screen keys, swipes over the view, the
// canvas read back pixel by pixel and checked as on a desktop.
//
// Environment: SITE_DIR, REFERENCE_DIR, SHOTS_DIR, as browser.test.mjs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { KnownDevices } from 'puppeteer-core';
import { launchChromium, serveSite } from './browser.mjs';
import {
  HEIGHT, WIDTH, consoleText, framePoint, journey, landCell, loadReference, paletteColour, readCanvas,
  rgbaAt, sameOutside, sleep, viewCell, viewCells, viewMoved, waitForCanvas,
} from './game.mjs';

const KEY_SIZE = 48;          // CSS pixels, at least, each way
const KEYS_HOLD_MS = 400;     // the keys stay this long after the last keyboard read
const VIEW = { columns: 256, rows: 192 };  // the play view, frame pixels

const siteDir = process.env.SITE_DIR;
const shotsDir = process.env.SHOTS_DIR;
assert.ok(siteDir && process.env.REFERENCE_DIR && shotsDir, 'SITE_DIR, REFERENCE_DIR and SHOTS_DIR must be set');
fs.mkdirSync(shotsDir, { recursive: true });
const reference = loadReference(process.env.REFERENCE_DIR);
const text = (pixels, column, row, cells) => consoleText(reference, pixels, column, row, cells);

let server;
let browser;

before(async () => {
  server = await serveSite(siteDir);
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.closeAndClean();
  if (server) await server.close();
});

async function openDevice(device) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', error => problems.push(error.message));
  await page.emulate(KnownDevices[device]);
  await page.goto(server.url);
  return { page, problems, close: () => context.close() };
}

async function tapFrame(page, x, y) {
  const point = await framePoint(page, x, y);
  await page.touchscreen.tap(point.x, point.y);
}

async function tapKey(page, key) {
  const box = await (await page.$(`button[data-key="${key}"]`)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// The on-screen keys as the player sees them: whether each can be seen,
// and where.
const keyBoxes = page => page.$$eval('button[data-key]', buttons => buttons.map(button => {
  const r = button.getBoundingClientRect();
  return { key: button.dataset.key, visible: button.checkVisibility({ visibilityProperty: true }),
           left: r.left, top: r.top, right: r.right, bottom: r.bottom };
}));

async function assertKeysHidden(page, where) {
  await sleep(KEYS_HOLD_MS + 200);
  const shown = (await keyBoxes(page)).filter(box => box.visible).map(box => box.key);
  assert.deepEqual(shown, [], `no on-screen key on ${where}`);
}

// Shown, each at least KEY_SIZE CSS pixels, and none over the play view.
async function assertKeysShown(page, where) {
  const boxes = await keyBoxes(page);
  assert.deepEqual(boxes.map(box => box.key).sort(), ['ArrowDown', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'Escape', 'q']);
  const canvas = await page.$eval('#screen', element => {
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const view = { left: canvas.left, top: canvas.top, right: canvas.left + canvas.width * VIEW.columns / WIDTH,
                 bottom: canvas.top + canvas.height * VIEW.rows / HEIGHT };
  for (const box of boxes) {
    assert.ok(box.visible, `${box.key} shown on ${where}`);
    assert.ok(box.right - box.left >= KEY_SIZE && box.bottom - box.top >= KEY_SIZE,
              `${box.key} is ${box.right - box.left} x ${box.bottom - box.top}`);
    const overlaps = box.left < view.right && box.right > view.left && box.top < view.bottom && box.bottom > view.top;
    assert.ok(!overlaps, `${box.key} stays off the play view`);
  }
}

const playable = pixels => viewCells(reference, pixels).flat().every(cell => cell !== null);

for (const device of ['iPhone 13', 'Pixel 5 landscape', 'iPad Mini landscape']) {
  test(`a whole game by touch alone on ${device}`, async t => {
    const { page, problems, close } = await openDevice(device);
    const step = journey(t, page, shotsDir, device);

    await step('the main menu, with no on-screen keys', async () => {
      await waitForCanvas(page, 'the main menu', pixels => (pixels.equals(reference.menu) ? true : undefined));
      await assertKeysHidden(page, 'the main menu');
    });

    await step('a tap on New game shows the minimap, with no on-screen keys', async () => {
      await tapFrame(page, 72, 72);
      const land = paletteColour(reference, 2), water = paletteColour(reference, 4);
      await waitForCanvas(page, 'a two-colour minimap', pixels => {
        const seen = new Set();
        for (let y = 32; y < 160; ++y)
          for (let x = 180; x < 308; ++x) seen.add(rgbaAt(pixels, x, y));
        return seen.size === 2 && seen.has(land) && seen.has(water) ? true : undefined;
      });
      await assertKeysHidden(page, 'the new-game screen');
    });

    let cells;
    await step('a tap on Play shows the view and the status, and the on-screen keys', async () => {
      await tapFrame(page, 300, 194);
      const pixels = await waitForCanvas(page, 'the play screen', shown =>
        text(shown, 73, 19, 8) === '$100000' && playable(shown) ? shown : undefined);
      assert.equal(text(pixels, 73, 20, 8), '0 %');
      assert.equal(text(pixels, 73, 21, 8), '0');
      cells = viewCells(reference, pixels);
      assert.ok(cells.flat().every(cell => cell !== 'factory'));
      await assertKeysShown(page, 'the play screen');
    });

    await step('a swipe across land builds nothing and drags the view', async () => {
      // A finger from the middle of cell 12 to the left edge of cell 9 of a
      // row, three and a half cells to the left: the world follows it, so
      // the view shows three cells further right.
      const row = [...Array(12).keys()].find(r => [9, 10, 11, 12].every(c => cells[c][r].startsWith('land'))) ?? 5;
      const from = await framePoint(page, 16 * 12 + 8, 16 * row + 8);
      const to = await framePoint(page, 16 * 9, 16 * row + 8);
      await page.touchscreen.touchStart(from.x, from.y);
      for (let i = 1; i <= 12; ++i) {
        await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / 12, from.y);
        await sleep(20);
      }
      await page.touchscreen.touchEnd();
      const before = cells;
      const pixels = await waitForCanvas(page, 'the view three cells to the right', shown =>
        playable(shown) && viewMoved(before, viewCells(reference, shown), 3, 0) ? shown : undefined);
      cells = viewCells(reference, pixels);
      await sleep(300);
      const after = await readCanvas(page);
      assert.ok(viewCells(reference, after).flat().every(cell => cell !== 'factory'), 'no factory built');
      assert.equal(text(after, 73, 19, 8), '$100000');
      assert.equal(text(after, 73, 21, 8), '0');
    });

    await step('the on-screen arrows scroll the view by one cell', async () => {
      const before = cells;
      await tapKey(page, 'ArrowRight');
      const right = viewCells(reference, await waitForCanvas(page, 'the view one cell to the right', shown =>
        playable(shown) && viewMoved(before, viewCells(reference, shown), 1, 0) ? shown : undefined));
      await tapKey(page, 'ArrowDown');
      cells = viewCells(reference, await waitForCanvas(page, 'the view one cell lower', shown =>
        playable(shown) && viewMoved(right, viewCells(reference, shown), 0, 1) ? shown : undefined));
    });

    await step('held, an on-screen arrow repeats', async () => {
      const before = cells;
      const box = await (await page.$('button[data-key="ArrowRight"]')).boundingBox();
      // 800 ms: the first key, and one each 90 ms after 350 ms, about 6.
      await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
      await sleep(800);
      await page.touchscreen.touchEnd();
      const moved = shown => [...Array(8).keys()].map(n => n + 3).find(n =>
        viewMoved(before, viewCells(reference, shown), n, 0));
      const pixels = await waitForCanvas(page, 'the view three cells or more to the right', shown =>
        playable(shown) && moved(shown) ? shown : undefined);
      cells = viewCells(reference, pixels);
    });

    await step('a tap on land builds a factory; two leave no money', async () => {
      for (const [money, anger] of [['$50000', '1 %'], ['$0', '3 %']]) {
        const target = landCell(viewCells(reference, await readCanvas(page)));
        assert.ok(target, 'a land cell in the view');
        await tapFrame(page, 16 * target.column + 8, 16 * target.row + 8);
        // The pointer is parked after the tap, so the cell shows.
        await waitForCanvas(page, `a factory, ${money} and ${anger}`, shown =>
          viewCell(reference, shown, target.column, target.row) === 'factory' &&
          text(shown, 73, 19, 8) === money && text(shown, 73, 20, 8) === anger ? true : undefined);
      }
    });

    await step('Q until the game is lost shows the end screen, with the on-screen keys', async () => {
      await tapKey(page, 'q');
      const pixels = await waitForCanvas(page, 'the end screen', shown =>
        text(shown, 1, 1, 9) === 'You lost!' ? shown : undefined);
      const bankrupt = 'You\'re in a bankrupcy!';
      const prompt = 'Press ESC to return to main menu';
      assert.equal(text(pixels, 1, 2, bankrupt.length), bankrupt);
      assert.equal(text(pixels, 1, 3, prompt.length), prompt);
      await sleep(KEYS_HOLD_MS + 200);
      await assertKeysShown(page, 'the end screen');
    });

    // The end screen reads only the keyboard: a tap there, where the menu
    // has Quit, must not quit once Esc shows the menu.
    await step('Esc leads back to the main menu, a tap on the end screen does nothing there, and the keys go', async () => {
      await tapFrame(page, 72, 126);
      await sleep(300);
      await tapKey(page, 'Escape');
      // The menu as the headless machine drew it, but for the game's
      // cursor: where the tap left it, never moved to the corner.
      await waitForCanvas(page, 'the main menu again', pixels =>
        sameOutside(pixels, reference.menu, [[0, 0], [72, 126]]) ? true : undefined);
      await sleep(1000);
      assert.equal(await page.$eval('#ending', element => element.hidden), true, 'the game still runs');
      await assertKeysHidden(page, 'the main menu');
    });

    assert.deepEqual(problems, [], 'no script errors on the page');
    await close();
  });
}

test('on a desktop without touch there are no on-screen keys, only the legend', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(server.url);
  await waitForCanvas(page, 'the main menu', pixels => (pixels.equals(reference.menu) ? true : undefined));
  assert.equal(await page.evaluate(() => document.body.classList.contains('touch')), false);
  assert.ok((await keyBoxes(page)).every(box => !box.visible && box.right - box.left === 0), 'no room kept for keys');
  await context.close();
});
