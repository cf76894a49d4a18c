// What the page's tests share: a loopback server for the site, the browser, the headless game's
// frames, files and state for the same keys, and the page's picture read back as palette indices.
//
// VEMLA_SITE: the folder scripts/web-build made; VEMLA_HEADLESS: a native vemla-headless;
// CHROMIUM: the browser (default: chromium on PATH).
import assert from 'node:assert/strict';
import {execFileSync, spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import {chromium} from 'playwright-core';

export const site = process.env.VEMLA_SITE;
export const headless = process.env.VEMLA_HEADLESS;
export const saveName = 'vemla8.sav';
// The page's files, as the build makes them.
export const siteFiles = ['index.html', 'vemla.js', 'vemla.wasm', 'vemla-exports.js',
                          'vemla-exports.wasm', 'manifest.webmanifest',
                          'icon-192.png', 'icon-512.png', 'sw.js'];

// The standard 16-colour palette, to read the page's picture back as palette indices.
export const palette = [
  0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
];

// Playwright's key names and the script notation of vemla-headless for the same keys.
const scriptNames = {
  Escape: '{Esc}', Enter: '{Enter}', ArrowUp: '{Up}', ArrowDown: '{Down}', ArrowLeft: '{Left}',
  ArrowRight: '{Right}', Numpad2: '{Kp2}', Numpad6: '{Kp6}', F1: '{F1}', Space: ' ',
};
export const asScript = (keys) => keys.map((k) => scriptNames[k] ?? k).join('');

// Every wait is for a condition; only a hang reaches this bound, on two busy cores as on many.
export const waitLimit = 60000;

// Waits until CONDITION(ARG) holds in the page; the failure names WHAT it waited for.
export async function waitIn(page, what, condition, arg) {
  try {
    await page.waitForFunction(condition, arg, {timeout: waitLimit});
  } catch (error) {
    if (error.name !== 'TimeoutError') throw error;
    throw new Error(`waited ${waitLimit / 1000} s for ${what}`);
  }
}

// --- The server -------------------------------------------------------------------------------
const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// A static server for the site folder alone, on loopback. served lists the paths asked for;
// workerBuild, when set, is put in the service worker's cache name, as a new build would. The
// browsers of the tests reach it as origin, and as insecureOrigin under a name that the browser
// maps to loopback and does not count as a secure context, as a home server on the LAN.
export async function startServer(folder) {
  const server = {served: [], workerBuild: null};
  server.http = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    server.served.push(url.pathname);
    const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
    if (name.includes('/') || !(path.extname(name) in types)) {
      response.writeHead(404).end();
      return;
    }
    try {
      let body = await fs.readFile(path.join(folder, name));
      if (name === 'sw.js' && server.workerBuild) {
        body = body.toString('utf8').replace(/const cacheName = 'vemla-([0-9a-f]+)'/,
                                             `const cacheName = 'vemla-${server.workerBuild}'`);
      }
      response.writeHead(200, {'Content-Type': types[path.extname(name)]}).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.http.listen(0, '127.0.0.1', resolve));
  server.origin = `http://127.0.0.1:${server.http.address().port}/`;
  server.insecureOrigin = `http://${insecureHost}:${server.http.address().port}/`;
  server.close = () => new Promise((resolve) => server.http.close(resolve));
  return server;
}

// What a test file works with from its first test to its last: a folder of its own, the site's
// server and the browser; closeRig takes them down again.
export async function openRig(prefix) {
  if (!site || !headless) throw new Error('set VEMLA_SITE and VEMLA_HEADLESS');
  const work = await fs.mkdtemp(path.join(os.tmpdir(), prefix));
  return {work, server: await startServer(site), browser: await launchBrowser()};
}

export async function closeRig({work, server, browser}) {
  await browser?.close();
  await server?.close();
  if (work) await fs.rm(work, {recursive: true, force: true});
}

// --- The browser ------------------------------------------------------------------------------
// Debian's Chromium, found on PATH; playwright-core brings no browser of its own.
const insecureHost = 'vemla.test';
const browserPath = () => process.env.CHROMIUM ||
    execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
const browserArgs = () => [`--host-resolver-rules=MAP ${insecureHost} 127.0.0.1`,
                           ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];

export function launchBrowser() {
  return chromium.launch({executablePath: browserPath(), args: browserArgs()});
}

// A browser of the test's own, started on the profile folder, which kill() ends as a crash
// would: SIGKILL to its whole process group. It is reached over the DevTools protocol on
// loopback; context is its profile's own.
export async function ownBrowser(profile) {
  const child = spawn(browserPath(), ['--headless', `--user-data-dir=${profile}`,
    '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=0', '--no-first-run',
    '--no-default-browser-check', ...browserArgs(), 'about:blank'],
  {detached: true, stdio: ['ignore', 'ignore', 'pipe']});
  const exited = new Promise((resolve) => child.once('exit', resolve));
  let said = '';
  const endpoint = await new Promise((resolve, reject) => {
    const bound = setTimeout(() => reject(new Error(
        `the browser on ${profile} did not open its DevTools port within 60 s: ${said}`)), 60000);
    child.stderr.on('data', (chunk) => {
      said += chunk;
      const found = said.match(/DevTools listening on (ws:\/\/\S+)/);
      if (found) {
        clearTimeout(bound);
        resolve(found[1]);
      }
    });
    child.once('exit', (code) => reject(new Error(`the browser ended (${code}): ${said}`)));
  });
  child.stderr.resume();
  const browser = await chromium.connectOverCDP(endpoint);
  const kill = async () => {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // gone already
    }
    await exited;
  };
  return {browser, context: browser.contexts()[0], kill};
}

// A new browser context (empty storage) and a page in it, its errors collected. With fence, every
// request is recorded and none leaves loopback (the routing keeps service workers out).
export async function openPage(browser, server, options = {}) {
  const {fence = false, initScript = null, ...contextOptions} = options;
  const context = await browser.newContext({
    viewport: {width: 1400, height: 1100}, acceptDownloads: true,
    ...(fence ? {serviceWorkers: 'block'} : {}), ...contextOptions,
  });
  const requests = [];
  if (fence) {
    await context.route('**/*', (route) => {
      const url = route.request().url();
      requests.push(url);
      return url.startsWith(server.origin) || url.startsWith(server.insecureOrigin)
          ? route.continue() : route.abort();
    });
  }
  if (initScript) await context.addInitScript(initScript);
  context.setDefaultTimeout(waitLimit);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  return {context, page, requests, errors};
}

// Waits until the game waits for a key with none queued, its screen shown.
export async function settled(page) {
  await waitIn(page, 'the game to wait for a key', () => window.Module?.vemlaPage?.idle());
}

// Waits until the page has shown more screens than `since` and then settled: for a game that
// starts again.
export async function restarted(page, since) {
  await waitIn(page, 'the game to start again and wait for a key',
               (n) => window.Module?.vemlaPage?.screensShown() > n && window.Module.vemlaPage.idle(),
               since);
}

// Waits until the page has drawn two more frames: a key the game takes is shown by the next one.
export const framesDrawn = (page) => page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// Asks again, every 50 ms, until the answer is as wanted, and returns it; fails after 60 s, saying
// what it waited for and the last answer.
export async function waitUntil(what, ask, wanted) {
  const bound = Date.now() + waitLimit;
  for (;;) {
    const answer = await ask();
    if (wanted(answer)) return answer;
    if (Date.now() > bound) {
      const shown = Buffer.isBuffer(answer) ? answer.toString('hex') : JSON.stringify(answer);
      assert.fail(`waited 60 s for ${what}; the last answer: ${shown}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Whether leaving the page would ask first.
export const leavingAsks = (page) => page.evaluate(() => {
  const event = new Event('beforeunload', {cancelable: true});
  window.dispatchEvent(event);
  return event.defaultPrevented;
});

export const screensShown = (page) => page.evaluate(() => window.Module.vemlaPage.screensShown());

export async function press(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
  await settled(page);
}

// --- Pictures -----------------------------------------------------------------------------------
// A picture: width, height and palette indices (255 for a colour not in the palette).

// The screen after KEYS in vemla-headless, run in FOLDER (made when missing), with the files it
// left there and its state.
export async function headlessRun(keys, folder) {
  await fs.mkdir(folder, {recursive: true});
  const frame = path.join(folder, 'frame.pgm');
  const state = path.join(folder, 'state.json');
  // A game that was not saved ends the tool with status 1 and the reason; its frame and state are
  // written all the same, and are what the page is held against.
  const run = spawnSync(headless, ['--keys', asScript(keys), '--frame', frame, '--state', state],
                        {cwd: folder, encoding: 'utf8'});
  const notSaved = run.status === 1 && /the game was not saved/.test(run.stderr);
  assert.ok(run.status === 0 || notSaved,
            `vemla-headless exited ${run.status}: ${run.stderr}`);
  const pgm = await fs.readFile(frame);
  const header = pgm.toString('latin1', 0, 32).match(/^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/);
  assert.ok(header, 'vemla-headless wrote no binary PGM');
  const [, width, height] = header.map(Number);
  const pixels = new Uint8Array(pgm.subarray(header[0].length, header[0].length + width * height));
  return {picture: {width, height, pixels}, state: JSON.parse(await fs.readFile(state, 'utf8'))};
}
export const headlessFrame = async (keys, folder) => (await headlessRun(keys, folder)).picture;

// The game's own picture in the page (before it is scaled to the page), as palette indices.
export async function pageFrame(page) {
  const {width, height, base64} = await page.evaluate((colours) => {
    const picture = window.Module.vemlaPage.picture();
    const rgba = picture.getContext('2d').getImageData(0, 0, picture.width, picture.height).data;
    const indices = new Uint8Array(rgba.length / 4);
    for (let i = 0; i < indices.length; ++i) {
      const rgb = rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2];
      const index = colours.indexOf(rgb);
      indices[i] = index < 0 || rgba[4 * i + 3] !== 255 ? 255 : index;
    }
    let text = '';
    for (const b of indices) text += String.fromCharCode(b);
    return {width: picture.width, height: picture.height, base64: btoa(text)};
  }, palette);
  return {width, height, pixels: new Uint8Array(Buffer.from(base64, 'base64'))};
}

// The continue-or-renew prompt, then the continued grid, each the frame vemla-headless shows for
// the progress file in folder.
export async function assertContinues(page, folder, what) {
  await press(page, ['x']);
  await assertSameFrame(await pageFrame(page), await headlessFrame(['x'], folder),
                        `${what}: the continue-or-renew prompt`);
  await press(page, ['c']);
  await assertSameFrame(await pageFrame(page), await headlessFrame(['x', 'c'], folder),
                        `${what}: the game continued`);
}

// Fails with the first differing pixels, and keeps both pictures as PGM files for a look.
export async function assertSameFrame(found, expected, what) {
  const stem = what.replace(/[^a-z0-9]+/gi, '-').slice(0, 80);
  let keep;
  const pgm = (p) => Buffer.concat([Buffer.from(`P5\n${p.width} ${p.height}\n255\n`),
    Buffer.from(p.pixels.map((i) => (i === 255 ? 255 : i * 17)))]);
  // Both pictures go to a folder of this failure's own.
  const keepBoth = async () => {
    keep = await fs.mkdtemp(path.join(os.tmpdir(), 'vemla-web-failure-'));
    await fs.writeFile(path.join(keep, `${stem}-page.pgm`), pgm(found));
    await fs.writeFile(path.join(keep, `${stem}-expected.pgm`), pgm(expected));
  };
  if (found.width !== expected.width || found.height !== expected.height) {
    await keepBoth();
    assert.fail(`${what}: the page shows ${found.width}x${found.height}, headless ` +
                `${expected.width}x${expected.height}; pictures in ${keep}`);
  }
  const differences = [];
  for (let i = 0; i < expected.pixels.length; ++i) {
    if (found.pixels[i] !== expected.pixels[i]) differences.push(i);
  }
  if (differences.length === 0) return;
  await keepBoth();
  const w = expected.width;
  const shown = differences.slice(0, 5).map((i) =>
    `(${i % w}, ${Math.floor(i / w)}): expected ${expected.pixels[i]}, page ${found.pixels[i]}`);
  assert.fail(`${what}: ${differences.length} pixels differ, first ${shown.join('; ')}; ` +
              `pictures in ${keep}`);
}

// One step on the page's IndexedDB store, opened in the page as the page opens it: a get of key,
// or a put of bytes under it. Returns what the get found ({bytes, at} for the copy of letters not
// saved), or null.
async function storeStep(page, key, bytes = null) {
  const found = await page.evaluate(async ([key, put]) => {
    const settled = (request) => new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const opening = indexedDB.open('vemla', 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore('files');
    const db = await settled(opening);
    const tx = db.transaction('files', put === null ? 'readonly' : 'readwrite');
    const files = tx.objectStore('files');
    const value = put === null ? await settled(files.get(key)) : null;
    if (put !== null) files.put(Uint8Array.from(atob(put), (c) => c.charCodeAt(0)), key);
    await new Promise((resolve) => { tx.oncomplete = resolve; });
    db.close();
    const base64 = (b) => btoa(String.fromCharCode(...b));
    if (!value) return null;
    // ArrayBuffer.isView, not instanceof: Firefox's driver runs this in a realm of its own.
    return ArrayBuffer.isView(value) ? {bytes: base64(value)}
                                     : {bytes: base64(value.bytes), at: value.at};
  }, [key, bytes && Buffer.from(bytes).toString('base64')]);
  return found && {bytes: Buffer.from(found.bytes, 'base64'), at: found.at};
}

// The bytes the page keeps as the saved game, or null.
export const storedBytes = async (page) => (await storeStep(page, saveName))?.bytes ?? null;
// The page's copy of letters not yet saved, {bytes, at}, or null.
export const unsavedCopy = (page) => storeStep(page, `${saveName}.unsaved`);
// Stores bytes as the saved game, as another tab's save would.
export const storeBytes = (page, bytes) => storeStep(page, saveName, bytes);

// The bytes the download link gives.
export async function downloadedBytes(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), saveName);
  return fs.readFile(await download.path());
}
