// The web page in headless Chromium, served from loopback: its picture is, pixel for pixel, what
// vemla-headless shows after the same keys; the progress file it keeps is the desktop's bytes and
// comes back after a reload; it takes only the keys the game uses, and it reaches nothing beyond
// its own folder.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {
  asScript, assertSameFrame, closeRig, downloadedBytes, headless, headlessFrame, openPage, openRig,
  pageFrame, press, restarted, saveName, screensShown, settled, siteFiles, storedBytes,
} from './support.mjs';

let work;
let server;
let browser;

before(async () => {
  ({work, server, browser} = await openRig('vemla-web-'));
});

after(() => closeRig({work, server, browser}));

test('a game in the page, frame for frame, then saved, reloaded and continued', async (t) => {
  const {context, page, requests, errors} = await openPage(browser, server, {fence: true});
  const typed = [];  // every key the page got so far, for vemla-headless
  const game = path.join(work, 'game');

  await t.test('the title screen comes up', async () => {
    await page.goto(server.origin);
    await settled(page);
    const title = await headlessFrame([], path.join(work, 'title'));
    await assertSameFrame(await pageFrame(page), title, 'the title screen');
    t.diagnostic(`navigation to the title screen: ${Math.round(await page.evaluate(
        () => window.Module.vemlaPage.firstScreenAt()))} ms`);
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
      await assertSameFrame(await pageFrame(page), await headlessFrame(typed, game),
                            `${what} after ${asScript(typed)}`);
    });
  }
  prevented.push(...await page.evaluate(() => window.keysSeen));

  await t.test('the keys the game took were kept from the browser', () => {
    assert.equal(prevented.length, typed.length);
    for (const [key, wasPrevented] of prevented) assert.ok(wasPrevented, `${key} went to the browser`);
  });

  await t.test("the browser's own keys and keys without focus do not reach the game", async () => {
    const before = await pageFrame(page);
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
    await assertSameFrame(await pageFrame(page), before,
                          'the farewell screen after keys the game does not take');
  });

  let saved;
  await t.test('the progress file in storage is the desktop bytes', async () => {
    saved = await fs.readFile(path.join(game, saveName));
    assert.deepEqual(await storedBytes(page), saved);
  });

  await t.test('the download link gives the same bytes', async () => {
    assert.deepEqual(await downloadedBytes(page), saved);
  });

  await t.test('after a reload the saved letters come back with the continue-or-renew prompt',
               async () => {
    await page.reload();
    await settled(page);
    await press(page, ['x']);
    await assertSameFrame(await pageFrame(page), await headlessFrame(['x'], game),
                          'the continue-or-renew prompt after a reload');
    await press(page, ['c']);
    await assertSameFrame(await pageFrame(page), await headlessFrame(['x', 'c'], game),
                          'the game continued after a reload');
  });

  await t.test('a loaded progress file, once the player agrees, starts the game again with it',
               async () => {
    const other = path.join(work, 'other');
    await headlessFrame(['x', 'Q', 'ArrowDown', 'Z', 'Escape', 'y'], other);
    const shown = await screensShown(page);
    await page.setInputFiles('#upload-file', path.join(other, saveName));
    await page.click('#replace button[value=replace]');
    await restarted(page, shown);
    await press(page, ['x']);
    await assertSameFrame(await pageFrame(page), await headlessFrame(['x'], other),
                          'the continue-or-renew prompt of a loaded file');
    assert.deepEqual(await storedBytes(page), await fs.readFile(path.join(other, saveName)));
  });

  await t.test("nothing was fetched beyond the page's own folder", () => {
    const outside = requests.filter((url) => !url.startsWith(server.origin));
    assert.deepEqual(outside, []);
    for (const file of new Set(server.served)) {
      assert.ok(file === '/' || siteFiles.includes(file.slice(1)), `the page asked for ${file}`);
    }
    assert.deepEqual(errors, []);
  });

  await context.close();
});
