// Reading the game off the page, for the browser tests: the frame as the
// canvas shows it, the console's text, the play view's cells, all checked
// against what the headless machine made (web_reference).
import fs from 'node:fs';
import path from 'node:path';

export const WIDTH = 320;
export const HEIGHT = 200;
const SHEET_WIDTH = 256;
export const WAIT_MS = 20000;  // a busy machine may be slow; nothing here should take long

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// What web_reference wrote: the main menu, the palette, the tile sheet and
// the console's glyphs.
export function loadReference(referenceDir) {
  const read = name => fs.readFileSync(path.join(referenceDir, name));
  return { menu: read('menu.rgba'), palette: read('palette.rgba'), sheet: read('sheet.rgba'),
           glyphs: read('glyphs.bin') };
}

// The frame as the canvas holds it: the canvas has each frame pixel as a
// block of whole canvas pixels, so the block's corner is the frame pixel.
export async function readCanvas(page) {
  const base64 = await page.evaluate((width, height) => {
    const canvas = document.getElementById('screen');
    const scaleX = canvas.width / width, scaleY = canvas.height / height;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const frame = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) {
        const from = 4 * (y * scaleY * canvas.width + x * scaleX);
        frame.set(data.subarray(from, from + 4), 4 * (y * width + x));
      }
    let text = '';
    for (let i = 0; i < frame.length; i += 0x8000)
      text += String.fromCharCode.apply(null, frame.subarray(i, i + 0x8000));
    return btoa(text);
  }, WIDTH, HEIGHT);
  return Buffer.from(base64, 'base64');
}

export function rgbaAt(pixels, x, y) {
  return pixels.readUInt32BE(4 * (y * WIDTH + x));
}

export function paletteColour(reference, index) {
  return reference.palette.readUInt32BE(4 * index);
}

// Polls the canvas until `check` returns a value other than undefined.
export async function waitForCanvas(page, what, check, timeout = WAIT_MS) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const last = await readCanvas(page);
    const result = check(last);
    if (result !== undefined) return result;
    if (Date.now() > deadline) throw new Error(`the canvas never showed ${what}`);
    await sleep(50);
  }
}

// The console text of `cells` cells from 1-based column and row, matched
// against the console's glyphs; '?' where no glyph matches.
export function consoleText(reference, pixels, column, row, cells) {
  const ink = paletteColour(reference, 15), paper = paletteColour(reference, 0);
  let text = '';
  for (let cell = 0; cell < cells; ++cell) {
    const left = ((column - 1 + cell) % 40) * 8, top = (row - 1) * 8;
    const mask = [];
    let plain = true;
    for (let y = 0; y < 8; ++y)
      for (let x = 0; x < 8; ++x) {
        const colour = rgbaAt(pixels, left + x, top + y);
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
function showsTile(reference, pixels, left, top, sheetColumn, sheetRow) {
  for (let y = 0; y < 16; ++y) {
    const shown = 4 * ((top + y) * WIDTH + left);
    const tile = 4 * ((sheetRow * 16 + y) * SHEET_WIDTH + sheetColumn * 16);
    if (pixels.compare(reference.sheet, tile, tile + 64, shown, shown + 64) !== 0) return false;
  }
  return true;
}

export function viewCell(reference, pixels, column, row) {
  const left = 16 * column, top = 16 * row;
  for (let step = 0; step < 16; ++step)
    if (showsTile(reference, pixels, left, top, step, 0)) return 'water';
  if (showsTile(reference, pixels, left, top, 0, 9)) return 'factory';
  for (const sheetRow of [7, 8])
    for (let sheetColumn = 0; sheetColumn < 16; ++sheetColumn)
      if (showsTile(reference, pixels, left, top, sheetColumn, sheetRow)) return `land ${sheetColumn},${sheetRow}`;
  return null;
}

export function viewCells(reference, pixels) {
  const cells = [];
  for (let column = 0; column < 16; ++column) {
    cells.push([]);
    for (let row = 0; row < 12; ++row) cells[column].push(viewCell(reference, pixels, column, row));
  }
  return cells;
}

// The view moved by (dx, dy) cells: each cell now shows the one that stood
// dx columns to the right and dy rows lower.
export function viewMoved(before, after, dx, dy) {
  for (let column = 0; column < 16; ++column)
    for (let row = 0; row < 12; ++row) {
      const from = before[column + dx] && before[column + dx][row + dy];
      if (from !== undefined && from !== after[column][row]) return false;
    }
  return true;
}

// The first land cell of the view, or null.
export function landCell(cells) {
  for (let column = 0; column < 16; ++column)
    for (let row = 0; row < 12; ++row)
      if (cells[column][row] && cells[column][row].startsWith('land')) return { column, row };
  return null;
}

// The frame equals `want` outside the 16 x 16 squares at the given frame
// pixels (where the game's cursor may stand).
export function sameOutside(pixels, want, squares) {
  for (let y = 0; y < HEIGHT; ++y)
    for (let x = 0; x < WIDTH; ++x) {
      if (squares.some(([left, top]) => x >= left && x < left + 16 && y >= top && y < top + 16)) continue;
      if (rgbaAt(pixels, x, y) !== want.readUInt32BE(4 * (y * WIDTH + x))) return false;
    }
  return true;
}

// The page point over the middle of frame pixel (x, y).
export async function framePoint(page, x, y) {
  const box = await page.$eval('#screen', canvas => {
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + (x + 0.5) * box.width / WIDTH, y: box.top + (y + 0.5) * box.height / HEIGHT };
}

// Runs the steps of one journey as subtests; once one fails the rest are
// skipped, and the page is saved as a screenshot in `shotsDir` (after every
// step with KEEP_SHOTS=1).
export function journey(t, page, shotsDir, prefix) {
  let failed = false;
  const shot = name => path.join(shotsDir, (prefix + ' ' + name).replace(/[^A-Za-z0-9]+/g, '-').slice(0, 80) + '.png');
  return (name, body) => t.test(name, { skip: failed && 'an earlier step failed' }, async () => {
    try {
      await body();
      if (process.env.KEEP_SHOTS === '1') await page.screenshot({ path: shot(name) });
    } catch (error) {
      failed = true;
      await page.screenshot({ path: shot('failed ' + name) }).catch(() => {});
      throw error;
    }
  });
}
