// The game played in a real browser on a desktop, Debian's chromium driven
// by puppeteer-core, the way a person plays it: keys and mouse through the
// browser, and the canvas read back pixel by pixel. Also what the page says
// when the program cannot start, and how it loads.
//
// Environment: SITE_DIR (build-web/site), REFERENCE_DIR (what web_reference
// wrote: the headless machine's main menu, palette, tile sheet and console
// glyphs), SHOTS_DIR (a folder of the caller's for screenshots: the page when
// a step fails, and after every step with KEEP_SHOTS=1), CHROMIUM (default
// /usr/bin/chromium).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launchChromium, serveSite } from './browser.mjs';
import {
  WAIT_MS, consoleText, framePoint, journey, landCell, loadReference, paletteColour, readCanvas,
  rgbaAt, sleep, viewCell, viewCells, viewMoved, waitForCanvas,
} from './game.mjs';

const PRESS_MS = 150;   // a person's click lasts several frames

const siteDir = process.env.SITE_DIR;
const shotsDir = process.env.SHOTS_DIR;
assert.ok(siteDir && process.env.REFERENCE_DIR && shotsDir, 'SITE_DIR, REFERENCE_DIR and SHOTS_DIR must be set');
fs.mkdirSync(shotsDir, { recursive: true });
const reference = loadReference(process.env.REFERENCE_DIR);

async function pointAt(page, x, y) {
  const point = await framePoint(page, x, y);
  await page.mouse.move(point.x, point.y);
}

async function click(page, x, y) {
  await pointAt(page, x, y);
  await page.mouse.down();
  await sleep(PRESS_MS);
  await page.mouse.up();
}

const equalsMenu = pixels => (pixels.equals(reference.menu) ? true : undefined);
const text = (pixels, column, row, cells) => consoleText(reference, pixels, column, row, cells);

// Whether any on-screen key, and the legend, can be seen.
const shown = page => page.evaluate(() => {
  const visible = element => !!element && element.checkVisibility({ visibilityProperty: true });
  return { keys: [...document.querySelectorAll('button[data-key]')].some(visible),
           legend: visible(document.getElementById('legend')) };
});

// --- the browser ----------------------------------------------------------------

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

// Each page in a browser context of its own: no service worker or cache of
// another test's visit serves it.
async function openPage(prepare, url = server.url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.close = () => context.close();
  const problems = [];
  page.on('pageerror', error => problems.push(error.message));
  await page.setViewport({ width: 1000, height: 700 });
  if (prepare) await prepare(page);
  await page.goto(url);
  return { page, problems };
}

test('a whole game in the browser, from the main menu to a loss and Quit', async t => {
  const { page, problems } = await openPage();
  const step = journey(t, page, shotsDir, 'desktop');

  await step('the main menu shows exactly the headless machine\'s frame, with no keys or legend', async () => {
    await waitForCanvas(page, 'the main menu', equalsMenu);
    await sleep(500);  // longer than the keys' hold-over
    assert.deepEqual(await shown(page), { keys: false, legend: false });
  });

  await step('New game shows a minimap of land and water', async () => {
    await click(page, 72, 72);
    await pointAt(page, 100, 150);  // the cursor away from the minimap
    const land = paletteColour(reference, 2), water = paletteColour(reference, 4);
    const counts = await waitForCanvas(page, 'a two-colour minimap', pixels => {
      const seen = new Map();
      for (let y = 32; y < 32 + 128; ++y)
        for (let x = 180; x < 180 + 128; ++x) {
          const colour = rgbaAt(pixels, x, y);
          seen.set(colour, (seen.get(colour) || 0) + 1);
        }
      return seen.size === 2 && seen.has(land) && seen.has(water) ? seen : undefined;
    });
    assert.ok(counts.get(land) > 1000 && counts.get(water) > 1000, 'a world of both land and water');
  });

  let playScreen;
  await step('Play shows the view, the status lines and the legend of the keys', async () => {
    await click(page, 300, 194);  // the Play button, away from the view
    await pointAt(page, 300, 100);
    // Every view cell water or land: at the Play button, the game's cursor
    // wraps into the view's top row until the pointer has moved on.
    playScreen = await waitForCanvas(page, 'the play screen with water and land in every cell', pixels =>
      text(pixels, 73, 19, 8) === '$100000' &&
      viewCells(reference, pixels).flat().every(cell => cell !== null && cell !== 'factory') ? pixels : undefined);
    assert.equal(text(playScreen, 73, 20, 8), '0 %');
    assert.equal(text(playScreen, 73, 21, 8), '0');
    assert.deepEqual(await shown(page), { keys: false, legend: true });
    const legend = await page.$eval('#legend', element => element.innerText);
    assert.match(legend, /scroll/);
    assert.match(legend, /Q.*collects/);
    assert.match(legend, /Esc.*leaves/);
    // Below the picture, not over it.
    const [canvasBox, legendBox] = await Promise.all(['#screen', '#legend'].map(id => page.$eval(id, element => {
      const r = element.getBoundingClientRect();
      return { top: r.top, bottom: r.bottom };
    })));
    assert.ok(legendBox.top >= canvasBox.bottom - 0.5, `the legend at ${legendBox.top}, the picture to ${canvasBox.bottom}`);
    assert.ok(legendBox.bottom <= 700.5, `the legend inside the window, to ${legendBox.bottom}`);
  });

  await step('the arrow keys scroll the view by one cell', async () => {
    const cellsBefore = viewCells(reference, playScreen);
    await page.keyboard.press('ArrowRight');
    const right = await waitForCanvas(page, 'the view one cell to the right', pixels => {
      const cells = viewCells(reference, pixels);
      return viewMoved(cellsBefore, cells, 1, 0) ? cells : undefined;
    });
    assert.notDeepEqual(right, cellsBefore, 'the scrolled view differs');
    await page.keyboard.press('ArrowDown');
    await waitForCanvas(page, 'the view one cell lower', pixels =>
      viewMoved(right, viewCells(reference, pixels), 0, 1) ? true : undefined);
  });

  await step('a click on land builds a factory; two leave no money', async () => {
    for (const money of ['$50000', '$0']) {
      const target = landCell(viewCells(reference, await readCanvas(page)));
      assert.ok(target, 'a land cell in the view');
      await click(page, 16 * target.column + 8, 16 * target.row + 8);
      await pointAt(page, 300, 100);
      await waitForCanvas(page, `a factory and ${money}`, shown =>
        viewCell(reference, shown, target.column, target.row) === 'factory' &&
        text(shown, 73, 19, 8) === money ? true : undefined);
    }
  });

  await step('Q until the game is lost shows the end screen', async () => {
    let pixels;
    for (let presses = 0; presses < 5; ++presses) {
      await page.keyboard.press('q');
      pixels = await readCanvas(page);
      if (text(pixels, 1, 1, 9) === 'You lost!') break;
      await sleep(100);
    }
    pixels = await waitForCanvas(page, 'the end screen', shown =>
      text(shown, 1, 1, 9) === 'You lost!' ? shown : undefined);
    const bankrupt = 'You\'re in a bankrupcy!';
    const prompt = 'Press ESC to return to main menu';
    assert.equal(text(pixels, 1, 2, bankrupt.length), bankrupt);
    assert.equal(text(pixels, 1, 3, prompt.length), prompt);
  });

  // The end screen reads only the keyboard: a click there, over the place
  // where the menu has Quit, must not quit once ESC shows the menu.
  await step('a click on the end screen does nothing on the menu', async () => {
    await click(page, 72, 126);
    await sleep(300);
    await page.keyboard.press('Escape');
    await sleep(1000);
    assert.equal(await page.$eval('#ending', element => element.hidden), true, 'the program is still running');
    await pointAt(page, 0, 0);  // where the headless machine's pointer stays
    await waitForCanvas(page, 'the main menu again', equalsMenu);
  });

  await step('Quit ends the program and the page says so plainly', async () => {
    await click(page, 72, 126);
    await page.waitForSelector('#ending:not([hidden])', { timeout: WAIT_MS });
    const ending = await page.$eval('#ending', element => element.innerText);
    assert.match(ending, /VELMORAN has ended/);
    assert.match(ending, /The game has ended\./);
    assert.match(ending, /Start again/);
    assert.doesNotMatch(ending, /exit status/, 'no status when it is 0');
    assert.doesNotMatch(ending, /error output/);
  });

  await step('Start again runs the program again in the same page', async () => {
    await page.click('#start-again');
    await page.waitForSelector('#ending[hidden]', { timeout: WAIT_MS });
    await pointAt(page, 0, 0);
    await waitForCanvas(page, 'the main menu after starting again', equalsMenu);
  });

  assert.deepEqual(problems, [], 'no script errors on the page');
  await page.close();
});

test('the WebAssembly and the data are asked for while the program\'s script still loads', async () => {
  const slow = await serveSite(siteDir, { delays: { '/velmoran.js': 600 } });
  try {
    const { page } = await openPage(null, slow.url);
    await waitForCanvas(page, 'the main menu', equalsMenu);
    const entries = await page.evaluate(() => performance.getEntriesByType('resource').map(entry =>
      ({ name: new URL(entry.name).pathname, start: entry.startTime, end: entry.responseEnd })));
    const entry = name => {
      const found = entries.find(e => e.name === name);
      assert.ok(found, `${name} was loaded`);
      return found;
    };
    const script = entry('/velmoran.js');
    for (const name of ['/velmoran.wasm', '/velmoran.data'])
      assert.ok(entry(name).start < script.end - 300,
                `${name} asked for at ${entry(name).start.toFixed(0)} ms, velmoran.js done at ${script.end.toFixed(0)} ms`);
    const progress = await page.$eval('#loading-progress', element => element.value);
    assert.equal(progress, 1, 'the progress bar was full when the program started');
    await page.close();
  } finally {
    await slow.close();
  }
});

test('a tile sheet that cannot be read ends the program with its message', async () => {
  const { page, problems } = await openPage(async page => {
    await page.setRequestInterception(true);
    page.on('request', request => {
      if (!request.url().endsWith('/velmoran.data')) return request.continue();
      const data = fs.readFileSync(path.join(siteDir, 'velmoran.data'));
      data.write('XX', 0);  // no longer a BMP signature
      return request.respond({ status: 200, contentType: 'application/octet-stream', body: data });
    });
  });
  await page.waitForSelector('#ending:not([hidden])', { timeout: WAIT_MS });
  const ending = await page.$eval('#ending', element => element.innerText);
  assert.match(ending, /VELMORAN stopped/);
  assert.match(ending, /exit status 1/);
  assert.match(ending, /Cannot read bitmap header\. ErrorID -1/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a site without its WebAssembly file says the game broke down', async () => {
  const { page } = await openPage(async page => {
    await page.setRequestInterception(true);
    page.on('request', request => request.url().endsWith('/velmoran.wasm')
      ? request.respond({ status: 404, contentType: 'text/plain', body: 'not found' })
      : request.continue());
  });
  await page.waitForSelector('#ending:not([hidden])', { timeout: WAIT_MS });
  const ending = await page.$eval('#ending', element => element.innerText);
  assert.match(ending, /VELMORAN stopped/);
  assert.match(ending, /broke down/);
  assert.match(ending, /Reload the page/);
  await page.close();
});
