// No saved game lost in the page, in headless Chromium: a save the browser will not store is
// told as the game tells a failed save, stays downloadable and comes back in the next game; a
// loaded file must be a saved game and replaces one only when the player says so; and one tab
// plays at a time, each game starting from the latest stored one.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {
  asScript, assertSameFrame, closeRig, downloadedBytes, headless, headlessFrame, openPage, openRig,
  framesDrawn, pageFrame, press, restarted, saveName, screensShown, settled, storedBytes,
} from './support.mjs';

let work;
let server;
let browser;

before(async () => {
  ({work, server, browser} = await openRig('vemla-web-saves-'));
});

after(() => closeRig({work, server, browser}));

// Fills the page's localStorage to the last byte its quota allows.
function fillStorage(page) {
  return page.evaluate(() => {
    let chunk = 'x'.repeat(1 << 20);
    for (let i = 0; chunk.length > 0;) {
      try {
        localStorage.setItem(`filler${i}`, chunk);
        ++i;
      } catch {
        chunk = chunk.slice(0, chunk.length >> 1);
      }
    }
  });
}

const refusedStorage = () => {
  Object.defineProperty(window, 'localStorage', {
    get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
  });
};

const leavingAsks = (page) => page.evaluate(() => {
  const event = new Event('beforeunload', {cancelable: true});
  window.dispatchEvent(event);
  return event.defaultPrevented;
});

test('a save the browser will not store says "Not Saved!", stays downloadable and comes back',
     async (t) => {
  const keys = ['x', 'S', 'ArrowRight', 'e', 'ArrowDown', 'W', 'Escape', 'y'];
  // vemla-headless saving the same game, and failing to (a folder where the file should be).
  const saved = path.join(work, 'saved');
  await headlessFrame(keys, saved);
  const savedBytes = await fs.readFile(path.join(saved, saveName));
  const failed = path.join(work, 'failed');
  await fs.mkdir(path.join(failed, saveName), {recursive: true});

  const cases = [
    {what: 'storage full', note: /storage for this page is full/, prepare: fillStorage},
    {what: 'storage refused', note: /does not let the page keep anything/, init: refusedStorage},
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const {context, page, errors} = await openPage(browser, server, {fence: true,
                                                                      initScript: c.init});
      await page.goto(server.origin);
      await settled(page);
      if (c.prepare) await c.prepare(page);
      await press(page, keys);
      const notSaved = await headlessFrame(keys, failed);
      await assertSameFrame(await pageFrame(page), notSaved,
                            `${c.what}: the game's answer to ${asScript(keys)}`);
      const note = await page.textContent('#note');
      assert.match(note, /not saved in this browser/, note);
      assert.match(note, c.note, note);
      assert.deepEqual(await downloadedBytes(page), savedBytes, 'the download link');
      assert.ok(await leavingAsks(page), 'leaving the page does not ask first');

      // The farewell, then the next game offers the game back.
      await page.focus('#screen');
      await press(page, ['q', 'q', 'x']);
      await assertSameFrame(await pageFrame(page), await headlessFrame(['x'], saved),
                            `${c.what}: the next game's continue-or-renew prompt`);

      if (!c.prepare) {
        // Saved again over the game the page now holds: refused again, never written past the
        // store.
        await press(page, ['c', 'Escape', 'y']);
        await assertSameFrame(await pageFrame(page), notSaved,
                              `${c.what}: the game's answer to a second save`);
      } else {
        // Room again: the next save is stored, and the page lets go.
        await page.evaluate(() => {
          for (const key of Object.keys(localStorage)) {
            if (key.startsWith('filler')) localStorage.removeItem(key);
          }
        });
        await press(page, ['c', 'Escape', 'y']);
        await assertSameFrame(await pageFrame(page), await headlessFrame(['x', 'c', 'Escape', 'y'],
                                                                         saved),
                              `${c.what}: the farewell after a save with room`);
        assert.deepEqual(await storedBytes(page), savedBytes, 'the save once there was room');
        assert.equal(await page.textContent('#note'), '');
        assert.ok(!(await leavingAsks(page)), 'leaving asks though the game is stored');
      }
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

test('a loaded file must be a saved game, and replaces one with letters only after a yes',
     async (t) => {
  const {context, page, errors} = await openPage(browser, server, {fence: true});
  const mine = path.join(work, 'mine');
  const theirs = path.join(work, 'theirs');
  await headlessFrame(['x', 'M', 'Escape', 'y'], mine);
  await headlessFrame(['x', 'T', 'ArrowRight', 'Z', 'Escape', 'y'], theirs);
  const myBytes = await fs.readFile(path.join(mine, saveName));
  const theirBytes = await fs.readFile(path.join(theirs, saveName));

  await page.goto(server.origin);
  await settled(page);
  await press(page, ['x', 'M', 'Escape', 'y']);
  assert.deepEqual(await storedBytes(page), myBytes);

  const cells = (text) => Buffer.from(text.padEnd(125, '\xFF'), 'latin1');
  const refused = [
    ['a shopping list', 'list.txt', Buffer.from('eggs\nmilk\nbread\ntea\n'), /it is 20 bytes long/],
    ['an empty file', 'empty.sav', Buffer.alloc(0), /it is empty/],
    ['bare LF line ends', 'lf.sav', Buffer.concat([cells('SEAT'), Buffer.from('\n 17 \n\n')]),
     /do not end in CR LF/],
    ['a digit among the cells', 'digit.sav', Buffer.concat([cells('SEA7'), Buffer.from('\r\n 7 \r\n')]),
     /other bytes than the letters/],
    ['no letters', 'blank.sav', Buffer.concat([cells(''), Buffer.from('\r\n 7 \r\n')]),
     /every cell in it is empty/],
  ];
  for (const [what, name, buffer, reason] of refused) {
    await t.test(`refused: ${what}`, async () => {
      const shown = await screensShown(page);
      await page.setInputFiles('#upload-file', {name, mimeType: 'application/octet-stream', buffer});
      // The page answers at once; a page that took the file has started the game again instead.
      await page.waitForFunction((n) => document.getElementById('note').textContent.startsWith(n),
                                 `${name} was not loaded`).catch(() => {});
      const note = await page.textContent('#note');
      assert.match(note, new RegExp(`^${name} was not loaded: .*${reason.source}`), `the line: "${note}"`);
      assert.equal(await page.isVisible('#replace'), false, 'a question was asked');
      assert.equal(await screensShown(page), shown, 'the game started again');
      assert.deepEqual(await storedBytes(page), myBytes, 'the stored game changed');
    });
  }

  await t.test('a saved game over one with letters: kept when the player says no', async () => {
    const shown = await screensShown(page);
    await page.setInputFiles('#upload-file', path.join(theirs, saveName));
    await page.waitForSelector('#replace[open]');
    assert.match(await page.textContent('#replace-text'), /1 letter, with the one in vemla8\.sav, 2 letters/);
    await page.click('#replace button[value=keep]');
    await page.waitForFunction(() => /the saved game stays/.test(
        document.getElementById('note').textContent));
    assert.equal(await screensShown(page), shown, 'the game started again');
    assert.deepEqual(await storedBytes(page), myBytes, 'the stored game changed');
  });

  await t.test('and replaced, the game starting again with it, when the player says yes',
               async () => {
    const shown = await screensShown(page);
    await page.setInputFiles('#upload-file', path.join(theirs, saveName));
    await page.click('#replace button[value=replace]');
    await restarted(page, shown);
    assert.deepEqual(await storedBytes(page), theirBytes);
    await press(page, ['x']);
    await assertSameFrame(await pageFrame(page), await headlessFrame(['x'], theirs),
                          'the loaded game offered');
  });

  assert.deepEqual(errors, []);
  await context.close();
});

test('one tab plays at a time, and "Play here" continues the latest stored game', async (t) => {
  const {context, page: first, errors} = await openPage(browser, server, {fence: true});
  await first.goto(server.origin);
  await settled(first);
  const second = await context.newPage();
  await second.goto(server.origin);
  second.on('pageerror', (error) => errors.push(String(error)));
  // vemla-headless plays the same games, one after the other, in one folder.
  const firstGame = path.join(work, 'tabs');

  await t.test('a second tab waits, and follows the first tab\'s saves', async () => {
    // It takes no keys: a key there leaves its picture as it was.
    // Its picture is drawn once it says that it waits.
    await second.waitForFunction(() => window.Module?.vemlaPage);
    await second.waitForSelector('#play-here', {state: 'visible'});
    await framesDrawn(second);
    const before = await pageFrame(second);
    await second.focus('#screen');
    await second.keyboard.press('x');
    await framesDrawn(second);
    await assertSameFrame(await pageFrame(second), before, 'the second tab after a key');
    await press(first, ['x', 'F', 'Escape', 'y']);
    await headlessFrame(['x', 'F', 'Escape', 'y'], firstGame);
    const saved = await fs.readFile(path.join(firstGame, saveName));
    assert.deepEqual(await storedBytes(second), saved);
    await second.waitForFunction(() => document.getElementById('download').hasAttribute('href'));
    assert.deepEqual(await downloadedBytes(second), saved, "the waiting tab's download link");
  });

  await t.test('"Play here" moves the game to the second tab, with the first tab\'s save',
               async () => {
    await second.click('#play-here');
    await settled(second);
    await first.waitForSelector('#play-here', {state: 'visible'});
    const before = await pageFrame(first);
    await first.keyboard.press('q');
    await assertSameFrame(await pageFrame(first), before, 'the first tab after it lost the turn');
    await press(second, ['x']);
    await assertSameFrame(await pageFrame(second), await headlessFrame(['x'], firstGame),
                          "the second tab offers the first tab's game");
    await press(second, ['c', 'ArrowDown', 'S', 'Escape', 'y']);
    await headlessFrame(['x', 'c', 'ArrowDown', 'S', 'Escape', 'y'], firstGame);
  });

  await t.test('and back, where the first tab continues the second tab\'s save', async () => {
    await first.click('#play-here');
    await settled(first);
    await second.waitForSelector('#play-here', {state: 'visible'});
    await press(first, ['x']);
    await assertSameFrame(await pageFrame(first), await headlessFrame(['x'], firstGame),
                          "the first tab offers the second tab's game");
  });

  assert.deepEqual(errors, []);
  await context.close();
});
