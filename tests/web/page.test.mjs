// The web page in headless Chromium, served from loopback: its canvas shows, pixel for pixel,
// what vemla-headless shows after the same keys; the progress file it keeps is the desktop's
// bytes and comes back after a reload; it takes only the keys the game uses, and it reaches
// nothing beyond its own folder.
//
// VEMLA_SITE: the folder scripts/web-build made; VEMLA_HEADLESS: a native vemla-headless;
// CHROMIUM: the browser (default: chromium on PATH).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {chromium} from 'playwright-core';

const site = process.env.VEMLA_SITE;
const headless = process.env.VEMLA_HEADLESS;
// Debian's Chromium, found on PATH; playwright-core brings no browser of its own.
const browserPath = process.env.CHROMIUM ||
                    execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
const width = 640;
const height = 480;
const saveName = 'vemla8.sav';

// The standard 16-colour palette, to read the canvas back as palette indices.
const palette = [
  0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
];

// Playwright's key names and the script notation of vemla-headless for the same keys.
const scriptNames = {
  Escape: '{Esc}', Enter: '{Enter}', ArrowUp: '{Up}', ArrowDown: '{Down}', ArrowLeft: '{Left}',
  ArrowRight: '{Right}', Numpad2: '{Kp2}', Numpad6: '{Kp6}', F1: '{F1}', Space: ' ',
};
const asScript = (keys) => keys.map((k) => scriptNames[k] ?? k).join('');

let work;
let server;
let origin;
let browser;
const served = [];

// A static server for the site folder alone, on loopback.
function serve(folder) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  return http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    served.push(url.pathname);
    const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
    if (name.includes('/') || !(path.extname(name) in types)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await fs.readFile(path.join(folder, name));
      response.writeHead(200, {'Content-Type': types[path.extname(name)]}).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
}

// The screen after KEYS in vemla-headless, run in FOLDER (made when missing), as 640x480 palette
// indices: the 640x400 text screen in the middle, black above and below, as the page shows it.
async function headlessFrame(keys, folder) {
  await fs.mkdir(folder, {recursive: true});
  const frame = path.join(folder, 'frame.pgm');
  execFileSync(headless, ['--keys', asScript(keys), '--frame', frame], {cwd: folder});
  const pgm = await fs.readFile(frame);
  const header = pgm.toString('latin1', 0, 32).match(/^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/);
  assert.ok(header, 'vemla-headless wrote no binary PGM');
  const [, w, h] = header.map(Number);
  const pixels = pgm.subarray(header[0].length);
  const picture = new Uint8Array(width * height);
  picture.set(pixels.subarray(0, w * h), ((height - h) / 2) * width);
  return picture;
}

// The canvas's pixels as palette indices; 255 for a colour not in the palette.
async function canvasFrame(page) {
  const base64 = await page.evaluate((colours) => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const indices = new Uint8Array(rgba.length / 4);
    for (let i = 0; i < indices.length; ++i) {
      const rgb = rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2];
      const index = colours.indexOf(rgb);
      indices[i] = index < 0 || rgba[4 * i + 3] !== 255 ? 255 : index;
    }
    let text = '';
    for (const b of indices) text += String.fromCharCode(b);
    return btoa(text);
  }, palette);
  return new Uint8Array(Buffer.from(base64, 'base64'));
}

// Fails with the first differing pixels, and keeps both pictures as PGM files for a look.
async function assertSameFrame(found, expected, what) {
  const differences = [];
  for (let i = 0; i < expected.length; ++i) {
    if (found[i] !== expected[i]) differences.push(i);
  }
  if (differences.length === 0) return;
  const keep = path.join(os.tmpdir(), 'vemla-web-failure');
  await fs.mkdir(keep, {recursive: true});
  const pgm = (pixels) => Buffer.concat([Buffer.from(`P5\n${width} ${height}\n255\n`),
    Buffer.from(pixels.map((p) => (p === 255 ? 255 : p * 17)))]);
  const stem = what.replace(/[^a-z0-9]+/gi, '-');
  await fs.writeFile(path.join(keep, `${stem}-page.pgm`), pgm(found));
  await fs.writeFile(path.join(keep, `${stem}-headless.pgm`), pgm(expected));
  const shown = differences.slice(0, 5).map((i) =>
    `(${i % width}, ${Math.floor(i / width)}): headless ${expected[i]}, page ${found[i]}`);
  assert.fail(`${what}: ${differences.length} pixels differ, first ${shown.join('; ')}; ` +
              `pictures in ${keep}`);
}

// Waits until the game waits for a key with none queued, its screen shown.
async function settled(page) {
  await page.waitForFunction(() => window.Module?.vemlaPage?.idle(), null, {timeout: 10000});
}

async function press(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
  await settled(page);
}

// A new browser context: empty storage, and every request recorded and kept on loopback.
async function openPage() {
  const context = await browser.newContext({viewport: {width: 1400, height: 1100},
                                           acceptDownloads: true});
  const requests = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    requests.push(url);
    return url.startsWith(origin) ? route.continue() : route.abort();
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  return {context, page, requests, errors};
}

before(async () => {
  assert.ok(site && headless, 'set VEMLA_SITE and VEMLA_HEADLESS');
  work = await fs.mkdtemp(path.join(os.tmpdir(), 'vemla-web-'));
  server = serve(site);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: browserPath,
    args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (work) await fs.rm(work, {recursive: true, force: true});
});

test('a game in the page, frame for frame, then saved, reloaded and continued', async (t) => {
  const {context, page, requests, errors} = await openPage();
  const typed = [];  // every key the page got so far, for vemla-headless
  const game = path.join(work, 'game');

  await t.test('the title screen comes up', async () => {
    const start = Date.now();
    await page.goto(origin);
    await settled(page);
    const title = await headlessFrame([], path.join(work, 'title'));
    await assertSameFrame(await canvasFrame(page), title, 'the title screen');
    t.diagnostic(`load to title screen: ${Date.now() - start} ms`);
  });

  await t.test('the canvas is a sharp, whole multiple of 640x480 that fits the window', async () => {
    const shape = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      return {width: box.width, height: box.height, bottom: box.bottom,
              rendering: getComputedStyle(canvas).imageRendering, ratio: devicePixelRatio,
              innerHeight, innerWidth};
    });
    const scale = shape.width * shape.ratio / width;
    assert.equal(shape.rendering, 'pixelated');
    assert.ok(Number.isInteger(scale) && scale >= 1, `scale ${scale}`);
    assert.equal(shape.height * shape.ratio, height * scale, 'the canvas is not 4:3');
    assert.ok(shape.bottom <= shape.innerHeight && shape.width <= shape.innerWidth,
              `a ${shape.width}x${shape.height} canvas does not fit ${shape.innerWidth}x` +
              `${shape.innerHeight}`);
    assert.equal(scale, 2, 'a 1400x1100 window has room for twice 640x480');
  });

  const steps = [
    ['the puzzle screen', ['x']],
    ['letters and moves', ['S', 'ArrowRight', 'e', 'ArrowRight', 'A', 'ArrowDown', 'T']],
    ['the keypad, which the game sets to arrows', ['Numpad2', 'R', 'Numpad6', 'Y']],
    ['clues and directions', ['+', '+', ']', '-']],
    ['an erase and an ignored function key', ['Space', 'F1', 'ArrowLeft']],
    ['the solution panel', ['\\']],
    ['the panel closed by a key', ['q']],
    ['the save prompt', ['Escape']],
    ['the farewell text screen', ['y']],
  ];
  const prevented = [];
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push([e.key, e.defaultPrevented]));
  });
  for (const [what, keys] of steps) {
    await t.test(what, async () => {
      await press(page, keys);
      typed.push(...keys);
      await assertSameFrame(await canvasFrame(page), await headlessFrame(typed, game),
                            `${what} after ${asScript(typed)}`);
    });
  }
  prevented.push(...await page.evaluate(() => window.keysSeen));

  await t.test('the keys the game took were kept from the browser', () => {
    assert.equal(prevented.length, typed.length);
    for (const [key, wasPrevented] of prevented) assert.ok(wasPrevented, `${key} went to the browser`);
  });

  await t.test("the browser's own keys and keys without focus do not reach the game", async () => {
    const before = await canvasFrame(page);
    const kept = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return [['r', 'KeyR', {ctrlKey: true}], ['l', 'KeyL', {metaKey: true}],
        ['ArrowLeft', 'ArrowLeft', {altKey: true}], ['Tab', 'Tab', {}], ['F5', 'F5', {ctrlKey: true}],
        ['F11', 'F11', {}], ['F12', 'F12', {}], ['Dead', 'BracketLeft', {}], ['Shift', 'ShiftLeft', {}],
      ].map(([key, code, modifiers]) => {
        const event = new KeyboardEvent('keydown',
                                        {key, code, ...modifiers, bubbles: true, cancelable: true});
        canvas.dispatchEvent(event);
        return [key, event.defaultPrevented];
      });
    });
    for (const [key, wasPrevented] of kept) assert.ok(!wasPrevented, `the page took ${key}`);
    await page.evaluate(() => document.getElementById('screen').blur());
    await page.keyboard.press('k');
    await page.evaluate(() => document.getElementById('screen').focus());
    await settled(page);
    assert.equal(await page.evaluate(() => window.Module._vemla_keys_pending()), 0);
    await assertSameFrame(await canvasFrame(page), before, 'the farewell screen after keys the game does not take');
  });

  let saved;
  await t.test('the progress file in storage is the desktop bytes', async () => {
    saved = await fs.readFile(path.join(game, saveName));
    const stored = await page.evaluate((name) => localStorage.getItem(name), saveName);
    assert.ok(stored, `localStorage has no ${saveName}`);
    assert.deepEqual(Buffer.from(stored, 'base64'), saved);
  });

  await t.test('the download link gives the same bytes', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(download.suggestedFilename(), saveName);
    assert.deepEqual(await fs.readFile(await download.path()), saved);
  });

  await t.test('after a reload the saved letters come back with the continue-or-renew prompt',
               async () => {
    await page.reload();
    await settled(page);
    await press(page, ['x']);
    await assertSameFrame(await canvasFrame(page), await headlessFrame(['x'], game),
                          'the continue-or-renew prompt after a reload');
    await press(page, ['c']);
    await assertSameFrame(await canvasFrame(page), await headlessFrame(['x', 'c'], game),
                          'the game continued after a reload');
  });

  await t.test('an uploaded progress file starts the game again with its letters', async () => {
    const other = path.join(work, 'other');
    await headlessFrame(['x', 'Q', 'ArrowDown', 'Z', 'Escape', 'y'], other);
    const navigated = page.waitForNavigation();
    await page.setInputFiles('#upload-file', path.join(other, saveName));
    await navigated;
    await settled(page);
    await press(page, ['x']);
    await assertSameFrame(await canvasFrame(page), await headlessFrame(['x'], other),
                          'the continue-or-renew prompt of an uploaded file');
    const stored = await page.evaluate((name) => localStorage.getItem(name), saveName);
    assert.deepEqual(Buffer.from(stored, 'base64'), await fs.readFile(path.join(other, saveName)));
  });

  await t.test('nothing was fetched beyond the page\'s own folder', () => {
    const outside = requests.filter((url) => !url.startsWith(origin));
    assert.deepEqual(outside, []);
    const files = new Set(served);
    for (const file of files) {
      assert.ok(['/', '/vemla.js', '/vemla.wasm'].includes(file), `the page asked for ${file}`);
    }
    assert.deepEqual(errors, []);
  });

  await context.close();
});
