// The pointer lands on the pixel drawn under it: on a coded pattern
// (tests/web/pattern), the frame pixel the browser draws under the middle of
// every CSS column and row is the one the page gives the mouse driver for
// a pointer there, at the device pixel ratios of desktops and phones; and
// the program's own reading of the driver agrees.
//
// Environment: PATTERN_DIR (build-web/pattern-site).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from 'pngjs';
import { launchChromium, serveSite } from './browser.mjs';
import { WAIT_MS, sleep } from './game.mjs';

const patternDir = process.env.PATTERN_DIR;
assert.ok(patternDir, 'PATTERN_DIR must be set');

// The pattern's colour for frame column or row k (red or green): the DAC's
// 4 (k mod 16) of 63, widened to 8 bits as the front end shows it.
const code = k => {
  const dac = 4 * (((k % 16) + 16) % 16);
  return (dac << 2) | (dac >> 4);
};

// A device pixel's colour `value` shows frame column (or row) k at least
// half: where the browser smooths, an edge pixel blends k with a
// neighbour, and then lies between k's colour and the middle of the two.
function dominated(value, k) {
  const TOLERANCE = 2;  // rounding in the blend
  return [k - 1, k + 1].some(neighbour => {
    const middle = (code(k) + code(neighbour)) / 2;
    return value >= Math.min(code(k), middle) - TOLERANCE && value <= Math.max(code(k), middle) + TOLERANCE;
  });
}

let server;
let browser;

before(async () => {
  server = await serveSite(patternDir);
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.closeAndClean();
  if (server) await server.close();
});

for (const ratio of [1, 2, 2.75, 3]) {
  test(`every CSS column and row at device pixel ratio ${ratio}`, async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const reports = [];
    page.on('console', message => {
      const match = /^pointer (\d+) (\d+)$/.exec(message.text());
      if (match) reports.push({ x: +match[1], y: +match[2] });
    });
    // A size at which no ratio gives whole-number pixels.
    await page.setViewport({ width: 413, height: 311, deviceScaleFactor: ratio });
    await page.goto(server.url);
    await page.waitForFunction(() => performance.getEntriesByName('nurv-first-frame').length > 0, { timeout: WAIT_MS });
    await sleep(300);
    const shot = PNG.sync.read(await page.screenshot({ type: 'png' }));
    assert.equal(shot.width, Math.round(413 * ratio));
    const canvas = await page.$eval('#screen', element => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    });
    // The pointer through the page's own handler at the middle of each CSS
    // column (then row) the canvas covers, and where the front end put the
    // driver's pointer for it.
    const middleY = Math.floor((canvas.top + canvas.bottom) / 2) + 0.5;
    const middleX = Math.floor((canvas.left + canvas.right) / 2) + 0.5;
    const sweep = (along, first, last) => page.evaluate((along, first, last, middleX, middleY) => {
      const stage = document.getElementById('stage');
      const found = [];
      for (let c = first; c <= last; ++c) {
        const x = along === 'x' ? c + 0.5 : middleX, y = along === 'y' ? c + 0.5 : middleY;
        stage.dispatchEvent(new PointerEvent('pointermove', { clientX: x, clientY: y, pointerType: 'mouse', bubbles: true }));
        const at = Module.page.pointerAt();
        found.push({ x, y, column: at.x >> 1, row: at.y });
      }
      return found;
    }, along, first, last, middleX, middleY);
    const pixel = (x, y) => {
      const i = 4 * (Math.floor(y * ratio) * shot.width + Math.floor(x * ratio));
      return { red: shot.data[i], green: shot.data[i + 1] };
    };
    const columns = await sweep('x', Math.ceil(canvas.left), Math.floor(canvas.right) - 1);
    const rows = await sweep('y', Math.ceil(canvas.top), Math.floor(canvas.bottom) - 1);
    assert.ok(columns.length > 300 && rows.length > 200, `${columns.length} columns, ${rows.length} rows`);
    for (const point of columns)
      assert.ok(dominated(pixel(point.x, point.y).red, point.column),
                `CSS x ${point.x}: drawn red ${pixel(point.x, point.y).red}, the pointer says column ${point.column}`);
    for (const point of rows)
      assert.ok(dominated(pixel(point.x, point.y).green, point.row),
                `CSS y ${point.y}: drawn green ${pixel(point.x, point.y).green}, the pointer says row ${point.row}`);
    assert.deepEqual([columns[0].column, columns.at(-1).column, rows[0].row, rows.at(-1).row], [0, 319, 0, 199]);

    // The program reads the same through the mouse driver for real moves.
    for (const point of [columns[7], columns[Math.floor(columns.length / 2)], columns.at(-3), rows[5], rows.at(-2)]) {
      reports.length = 0;
      await page.mouse.move(point.x, point.y);
      const deadline = Date.now() + WAIT_MS;
      while (!reports.some(r => r.x >> 1 === point.column && r.y === point.row) && Date.now() < deadline) await sleep(20);
      assert.ok(reports.length > 0, `the program saw the pointer at ${point.x}, ${point.y}`);
      assert.deepEqual({ column: reports.at(-1).x >> 1, row: reports.at(-1).y }, { column: point.column, row: point.row });
    }
    await context.close();
  });
}
