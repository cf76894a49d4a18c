// The page in one file (vemla.html), opened straight from the disk (file://) in headless
// Chromium: it plays a game frame for frame as vemla-headless does, saves it, and after a reload
// offers it back and continues it; where this browser keeps nothing for a page from the disk, the
// page says so. It asks for nothing but its own file, and registers no service worker.
// scripts/release runs it on dist/vemla.html (it is no part of the test command, which does not
// build that file): VEMLA_ONE_FILE_PAGE=dist/vemla.html VEMLA_HEADLESS=... node --test THIS
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {after, before, test} from 'node:test';

import {
  assertSameFrame, headlessFrame, headlessRun, launchBrowser, pageFrame, press, saveName, settled,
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

// A page from the disk in a context of its own, every request it makes noted.
async function openFromDisk(context) {
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(pathToFileURL(path.resolve(pageFile)).href);
  await settled(page);
  return {page, requests, errors};
}

const played = ['x', 'S', 'ArrowRight', 'E', 'ArrowRight', 'A', 'ArrowRight', 'T'];
const saved = [...played, 'Escape', 'y'];

test('vemla.html from the disk plays, saves, and continues the saved game after a reload',
     async () => {
  const context = await browser.newContext({viewport: {width: 1400, height: 1100}});
  const {page, requests, errors} = await openFromDisk(context);
  const own = pathToFileURL(path.resolve(pageFile)).href;

  await assertSameFrame(await pageFrame(page), await headlessFrame([], path.join(work, 'title')),
                        'the title screen from the disk');
  await press(page, played);
  await assertSameFrame(await pageFrame(page), await headlessFrame(played, path.join(work, 'play')),
                        'SEAT typed');
  await press(page, saved.slice(played.length));
  const run = await headlessRun(saved, path.join(work, 'saved'));
  await assertSameFrame(await pageFrame(page), run.picture, 'the farewell after the save');

  // Measured, not assumed: does this browser keep storage for a page from the disk?
  const stores = await page.evaluate(() => {
    try {
      localStorage.setItem('vemla-probe', '1');
      localStorage.removeItem('vemla-probe');
      return true;
    } catch {
      return false;
    }
  });
  const note = () => page.evaluate(() => document.getElementById('note').textContent);
  if (stores) {
    assert.deepEqual(await storedBytes(page), await fs.readFile(path.join(work, 'saved', saveName)),
                     'the stored game differs from the progress file vemla-headless saved');
    assert.equal(await note(), '', 'the page tells of a trouble where the save was stored');
    await page.reload();
    await settled(page);
    await press(page, ['x', 'c']);
    const continued = path.join(work, 'continued');
    await fs.mkdir(continued, {recursive: true});
    await fs.copyFile(path.join(work, 'saved', saveName), path.join(continued, saveName));
    await assertSameFrame(await pageFrame(page), await headlessFrame(['x', 'c'], continued),
                          'the saved game continued after a reload');
  } else {
    assert.match(await note(), /not saved in this browser|keeps no saved game/,
                 'the browser keeps nothing for the page, and the page does not say so');
  }

  assert.deepEqual(requests.filter((url) => url !== own), [],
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
