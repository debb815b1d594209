// The game played in a real browser, Debian's chromium driven by
// puppeteer-core, the way a person plays it: keys and mouse through the
// browser, and the canvas read back pixel by pixel.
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

const WIDTH = 320;
const HEIGHT = 200;
const SHEET_WIDTH = 256;
const WAIT_MS = 20000;  // a busy machine may be slow; nothing here should take long
const PRESS_MS = 150;   // a person's click lasts several frames

const siteDir = process.env.SITE_DIR;
const referenceDir = process.env.REFERENCE_DIR;
const shotsDir = process.env.SHOTS_DIR;
assert.ok(siteDir && referenceDir && shotsDir, 'SITE_DIR, REFERENCE_DIR and SHOTS_DIR must be set');
fs.mkdirSync(shotsDir, { recursive: true });
const shotName = name => path.join(shotsDir, name.replace(/[^A-Za-z0-9]+/g, '-').slice(0, 60) + '.png');
const reference = {
  menu: fs.readFileSync(path.join(referenceDir, 'menu.rgba')),
  palette: fs.readFileSync(path.join(referenceDir, 'palette.rgba')),
  sheet: fs.readFileSync(path.join(referenceDir, 'sheet.rgba')),
  glyphs: fs.readFileSync(path.join(referenceDir, 'glyphs.bin')),
};

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// --- reading the canvas -----------------------------------------------------

async function readCanvas(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

function rgbaAt(pixels, width, x, y) {
  const i = 4 * (y * width + x);
  return pixels.readUInt32BE(i);
}

function paletteColour(index) {
  return reference.palette.readUInt32BE(4 * index);
}

// Polls the canvas until `check` returns a value other than undefined.
async function waitForCanvas(page, what, check) {
  const deadline = Date.now() + WAIT_MS;
  let last;
  for (;;) {
    last = await readCanvas(page);
    const result = check(last);
    if (result !== undefined) return result;
    if (Date.now() > deadline) {
      fs.writeFileSync(path.join(shotsDir, 'failed-canvas.rgba'), last);
      throw new Error(`the canvas never showed ${what}`);
    }
    await sleep(50);
  }
}

// The console text of `cells` cells from 1-based column and row, matched
// against the console's glyphs; '?' where no glyph matches.
function consoleText(pixels, column, row, cells) {
  const ink = paletteColour(15), paper = paletteColour(0);
  let text = '';
  for (let cell = 0; cell < cells; ++cell) {
    const left = ((column - 1 + cell) % 40) * 8, top = (row - 1) * 8;
    const mask = [];
    let plain = true;
    for (let y = 0; y < 8; ++y)
      for (let x = 0; x < 8; ++x) {
        const colour = rgbaAt(pixels, WIDTH, left + x, top + y);
        if (colour !== ink && colour !== paper) plain = false;
        mask.push(colour === ink ? 1 : 0);
      }
    let found = '?';
    for (let glyph = 0; plain && glyph < reference.glyphs.length / 64; ++glyph)
      if (mask.every((bit, i) => bit === reference.glyphs[64 * glyph + i])) {
        found = String.fromCharCode(32 + glyph);
        break;
      }
    text += found;
  }
  return text.trimEnd();
}

// The tile each 16 x 16 cell of the play view shows: 'water' for any step
// of the animation, 'factory', land tiles by their column and row in the
// sheet, and null for a cell no tile matches.
function showsTile(pixels, left, top, sheetColumn, sheetRow) {
  for (let y = 0; y < 16; ++y) {
    const shown = 4 * ((top + y) * WIDTH + left);
    const tile = 4 * ((sheetRow * 16 + y) * SHEET_WIDTH + sheetColumn * 16);
    if (pixels.compare(reference.sheet, tile, tile + 64, shown, shown + 64) !== 0) return false;
  }
  return true;
}

function viewCell(pixels, column, row) {
  const left = 16 * column, top = 16 * row;
  for (let step = 0; step < 16; ++step)
    if (showsTile(pixels, left, top, step, 0)) return 'water';
  if (showsTile(pixels, left, top, 0, 9)) return 'factory';
  for (const sheetRow of [7, 8])
    for (let sheetColumn = 0; sheetColumn < 16; ++sheetColumn)
      if (showsTile(pixels, left, top, sheetColumn, sheetRow)) return `land ${sheetColumn},${sheetRow}`;
  return null;
}

function viewCells(pixels) {
  const cells = [];
  for (let column = 0; column < 16; ++column) {
    cells.push([]);
    for (let row = 0; row < 12; ++row) cells[column].push(viewCell(pixels, column, row));
  }
  return cells;
}

// --- acting as a player -------------------------------------------------------

// The page point over the middle of screen pixel (x, y).
async function screenPoint(page, x, y) {
  const box = await page.$eval('#screen', canvas => {
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + (x + 0.5) * box.width / WIDTH, y: box.top + (y + 0.5) * box.height / HEIGHT };
}

async function pointAt(page, x, y) {
  const point = await screenPoint(page, x, y);
  await page.mouse.move(point.x, point.y);
}

async function click(page, x, y) {
  await pointAt(page, x, y);
  await page.mouse.down();
  await sleep(PRESS_MS);
  await page.mouse.up();
}

const equalsMenu = pixels => (pixels.equals(reference.menu) ? true : undefined);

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

async function openPage(prepare) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', error => problems.push(error.message));
  await page.setViewport({ width: 1000, height: 700 });
  if (prepare) await prepare(page);
  await page.goto(server.url);
  return { page, problems };
}

test('a whole game in the browser, from the main menu to a loss and Quit', async t => {
  const { page, problems } = await openPage();
  let failed = false;
  const step = (name, body) => t.test(name, { skip: failed && 'an earlier step failed' }, async () => {
    try {
      await body();
      if (process.env.KEEP_SHOTS === '1') await page.screenshot({ path: shotName(name) });
    } catch (error) {
      failed = true;
      await page.screenshot({ path: shotName('failed ' + name) });
      throw error;
    }
  });

  await step('the main menu shows exactly the headless machine\'s frame', async () => {
    await waitForCanvas(page, 'the main menu', equalsMenu);
  });

  await step('New game shows a minimap of land and water', async () => {
    await click(page, 72, 72);
    await pointAt(page, 100, 150);  // the cursor away from the minimap
    const land = paletteColour(2), water = paletteColour(4);
    const counts = await waitForCanvas(page, 'a two-colour minimap', pixels => {
      const seen = new Map();
      for (let y = 32; y < 32 + 128; ++y)
        for (let x = 180; x < 180 + 128; ++x) {
          const colour = rgbaAt(pixels, WIDTH, x, y);
          seen.set(colour, (seen.get(colour) || 0) + 1);
        }
      return seen.size === 2 && seen.has(land) && seen.has(water) ? seen : undefined;
    });
    assert.ok(counts.get(land) > 1000 && counts.get(water) > 1000, 'a world of both land and water');
  });

  let playScreen;
  await step('Play shows the view and the status lines', async () => {
    await click(page, 300, 194);  // the Play button, away from the view
    await pointAt(page, 300, 100);
    playScreen = await waitForCanvas(page, 'the play screen', pixels =>
      consoleText(pixels, 73, 19, 8) === '$100000' ? pixels : undefined);
    assert.equal(consoleText(playScreen, 73, 20, 8), '0 %');
    assert.equal(consoleText(playScreen, 73, 21, 8), '0');
    const cells = viewCells(playScreen);
    assert.ok(cells.flat().every(cell => cell !== null && cell !== 'factory'),
              'every view cell shows water or land');
  });

  await step('the arrow keys scroll the view by one cell', async () => {
    const cellsBefore = viewCells(playScreen);
    await page.keyboard.press('ArrowRight');
    const right = await waitForCanvas(page, 'the view one cell to the right', pixels => {
      const cells = viewCells(pixels);
      const moved = cells.slice(0, 15).every((column, i) =>
        column.every((cell, j) => cell === cellsBefore[i + 1][j]));
      return moved ? cells : undefined;
    });
    assert.notDeepEqual(right, cellsBefore, 'the scrolled view differs');
    await page.keyboard.press('ArrowDown');
    await waitForCanvas(page, 'the view one cell lower', pixels => {
      const cells = viewCells(pixels);
      return cells.every((column, i) =>
        column.slice(0, 11).every((cell, j) => cell === right[i][j + 1])) ? true : undefined;
    });
  });

  await step('a click on land builds a factory; two leave no money', async () => {
    for (const money of ['$50000', '$0']) {
      const pixels = await readCanvas(page);
      const cells = viewCells(pixels);
      let target = null;
      for (let column = 0; column < 16 && !target; ++column)
        for (let row = 0; row < 12 && !target; ++row)
          if (cells[column][row].startsWith('land')) target = { column, row };
      assert.ok(target, 'a land cell in the view');
      await click(page, 16 * target.column + 8, 16 * target.row + 8);
      await pointAt(page, 300, 100);
      await waitForCanvas(page, `a factory and ${money}`, shown =>
        viewCell(shown, target.column, target.row) === 'factory' &&
        consoleText(shown, 73, 19, 8) === money ? true : undefined);
    }
  });

  await step('Q until the game is lost shows the end screen', async () => {
    let pixels;
    for (let presses = 0; presses < 5; ++presses) {
      await page.keyboard.press('q');
      pixels = await readCanvas(page);
      if (consoleText(pixels, 1, 1, 9) === 'You lost!') break;
      await sleep(100);
    }
    pixels = await waitForCanvas(page, 'the end screen', shown =>
      consoleText(shown, 1, 1, 9) === 'You lost!' ? shown : undefined);
    const bankrupt = 'You\'re in a bankrupcy!';
    const prompt = 'Press ESC to return to main menu';
    assert.equal(consoleText(pixels, 1, 2, bankrupt.length), bankrupt);
    assert.equal(consoleText(pixels, 1, 3, prompt.length), prompt);
  });

  await step('ESC leads back to the main menu', async () => {
    await pointAt(page, 0, 0);  // where the headless machine's pointer stays
    await page.keyboard.press('Escape');
    await waitForCanvas(page, 'the main menu again', equalsMenu);
  });

  await step('Quit ends the program and the page says so', async () => {
    await click(page, 72, 126);
    await page.waitForSelector('#ending:not([hidden])', { timeout: WAIT_MS });
    const ending = await page.$eval('#ending', element => element.innerText);
    assert.match(ending, /VELMORAN has ended/);
    assert.match(ending, /exit status 0/);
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
