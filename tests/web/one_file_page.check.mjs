// The page in one file (vemla.html), opened straight from the disk (file://) in headless
// Chromium and in Firefox ESR: it plays a game frame for frame as vemla-headless does, saves it,
// and after a reload offers it back and continues it; where the browser keeps nothing for a page
// from the disk, the page says so. In Chromium, it asks for nothing but its own file, registers
// no service worker and throws nothing.
// scripts/release runs it on dist/vemla.html (it is no part of the test command, which does not
// build that file): VEMLA_ONE_FILE_PAGE=dist/vemla.html VEMLA_HEADLESS=... node --test THIS
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {after, before, test} from 'node:test';

import {launchFirefox} from './firefox.mjs';
import {
  assertSameFrame, headlessFrame, headlessRun, launchBrowser, pageFrame, saveName, settled,
  storedBytes,
} from './support.mjs';

const pageFile = process.env.VEMLA_ONE_FILE_PAGE;
let work;
let browser;

before(async () => {
  if (!pageFile) throw new Error('set VEMLA_ONE_FILE_PAGE to the vemla.html to check');
  work = await fs.mkdtemp(path.join(os.tmpdir(), 'vemla-one-file-'));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (work) await fs.rm(work, {recursive: true, force: true});
});

const address = () => pathToFileURL(path.resolve(pageFile)).href;

const played = ['x', 'S', 'ArrowRight', 'E', 'ArrowRight', 'A', 'ArrowRight', 'T'];
const saved = [...played, 'Escape', 'y'];

// A whole game in one browser, through a driver: evaluate(fn, arg) in the page, press(keys) and
// reload(), each coming back once the game waits for a key again.
async function playSaveContinue(driver, what) {
  const folder = path.join(work, what);
  await assertSameFrame(await pageFrame(driver), await headlessFrame([], path.join(folder, 'title')),
                        `${what}: the title screen from the disk`);
  await driver.press(played);
  await assertSameFrame(await pageFrame(driver), await headlessFrame(played, path.join(folder, 'play')),
                        `${what}: SEAT typed`);
  await driver.press(saved.slice(played.length));
  const run = await headlessRun(saved, path.join(folder, 'saved'));
  await assertSameFrame(await pageFrame(driver), run.picture, `${what}: the farewell after the save`);

  // Measured, not assumed: where does this browser let a page from the disk keep the game? The
  // page uses IndexedDB, or localStorage where IndexedDB is refused, or tells the player.
  let where = 'IndexedDB';
  let bytes = null;
  try {
    bytes = await storedBytes(driver);
  } catch (error) {
    where = `localStorage (IndexedDB: ${error.message})`;
  }
  if (bytes === null) {
    const stored = await driver.evaluate((name) => {
      try {
        return {text: localStorage.getItem(name)};
      } catch (error) {
        return {refused: error.name};
      }
    }, saveName);
    const note = await driver.evaluate(() => document.getElementById('note').textContent);
    if (stored.refused || stored.text === null) {
      assert.match(note, /not saved|keeps no saved game|not stored/i,
                   `${what} kept the game nowhere, and the page does not say so`);
      return `not kept (${where}; localStorage: ${stored.refused ?? 'empty'}), and the page says: ${note}`;
    }
    bytes = Buffer.from(stored.text, 'base64');
  }
  assert.deepEqual(bytes, await fs.readFile(path.join(folder, 'saved', saveName)),
                   `${what}: the game kept in ${where} differs from the progress file ` +
                   'vemla-headless saved');
  if (where === 'IndexedDB') {
    assert.equal(await driver.evaluate(() => document.getElementById('note').textContent), '',
                 `${what}: the page tells of a trouble where the game was kept in IndexedDB`);
  }
  await driver.reload();
  await driver.press(['x', 'c']);
  const continued = path.join(folder, 'continued');
  await fs.mkdir(continued, {recursive: true});
  await fs.copyFile(path.join(folder, 'saved', saveName), path.join(continued, saveName));
  await assertSameFrame(await pageFrame(driver), await headlessFrame(['x', 'c'], continued),
                        `${what}: the saved game continued after a reload`);
  return `kept in ${where}, and continued after a reload`;
}

test('vemla.html from the disk in Chromium plays, saves, and continues after a reload',
     async () => {
  const context = await browser.newContext({viewport: {width: 1400, height: 1100}});
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(address());
  await settled(page);
  const driver = {
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    async press(keys) {
      for (const key of keys) await page.keyboard.press(key);
      await settled(page);
    },
    async reload() {
      await page.reload();
      await settled(page);
    },
  };
  console.log(`Chromium, vemla.html from the disk: the saved game ${
    await playSaveContinue(driver, 'chromium')}`);

  assert.deepEqual(requests.filter((url) => url !== address()), [],
                   'the page asked for more than its own file');
  // Chromium allows no service worker for a page from the disk at all (it refuses to list them).
  const workers = await page.evaluate(async () => {
    try {
      return navigator.serviceWorker ? (await navigator.serviceWorker.getRegistrations()).length : 0;
    } catch (error) {
      return error.name;
    }
  });
  assert.ok(workers === 0 || workers === 'SecurityError', `service workers: ${workers}`);
  assert.deepEqual(errors, [], 'the page threw');
  await context.close();
});

test('vemla.html from the disk in Firefox plays, saves, and continues after a reload',
     async () => {
  const firefox = await launchFirefox();
  try {
    const idle = () => firefox.until(() => firefox.evaluate(() => !!window.Module?.vemlaPage?.idle()),
                                     'the game to wait for a key');
    await firefox.goto(address());
    await idle();
    const driver = {
      evaluate: firefox.evaluate,
      async press(keys) {
        await firefox.press(keys);
        await idle();
      },
      async reload() {
        await firefox.reload();
        await idle();
      },
    };
    console.log(`Firefox, vemla.html from the disk: the saved game ${
      await playSaveContinue(driver, 'firefox')}`);
  } finally {
    await firefox.close();
  }
});
