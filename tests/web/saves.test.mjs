// No saved game lost in the page, in headless Chromium: a save the browser will not store is
// told as the game tells a failed save, stays downloadable and comes back in the next game; a
// save never replaces unasked a game another tab saved meanwhile; a loaded file must be a saved
// game and replaces one only when the player says so; a game an earlier version kept in
// localStorage moves to IndexedDB; and one tab plays at a time, on loopback and on an address the
// browser does not count as a secure context, each game starting from the latest stored one.
//
// VEMLA_WEB_TAB_ROUNDS: rounds of two tabs on the address that is not a secure context (default
// 2; 10 for a soak).
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {
  asScript, assertSameFrame, closeRig, downloadedBytes, headlessFrame, leavingAsks, openPage,
  openRig, pageFrame, press, restarted, saveName, screensShown, settled, storeBytes, storedBytes,
  unsavedCopy, waitIn, waitUntil,
} from './support.mjs';

const tabRounds = Number(process.env.VEMLA_WEB_TAB_ROUNDS || 2);
let work;
let server;
let browser;

before(async () => {
  ({work, server, browser} = await openRig('vemla-web-saves-'));
});

after(() => closeRig({work, server, browser}));

// A game vemla-headless saved after keys, in a folder of its own: {folder, bytes}.
async function savedAfter(keys, name) {
  const folder = path.join(work, name);
  await headlessFrame([...keys, 'Escape', 'y'], folder);
  return {folder, bytes: await fs.readFile(path.join(folder, saveName))};
}

// --- Stores that refuse -----------------------------------------------------------------------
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
const emptyStorage = (page) => page.evaluate(() => {
  for (const key of Object.keys(localStorage)) {
    if (key.startsWith('filler')) localStorage.removeItem(key);
  }
});
const localBytes = async (page) => {
  const text = await page.evaluate((name) => localStorage.getItem(name), saveName);
  return text === null ? null : Buffer.from(text, 'base64');
};
// The browser's quota for the page's IndexedDB, in bytes (undefined: its own again).
const setQuota = async (page, quotaSize) => {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Storage.overrideQuotaForOrigin', {origin: server.origin.slice(0, -1), quotaSize});
};

const noIndexedDB = () => {
  IDBFactory.prototype.open = () => {
    throw new DOMException('The user denied permission to access the database.', 'SecurityError');
  };
};
// As a browser that blocks the page's site data: its Web Locks deny every request too.
const noStorage = () => {
  LockManager.prototype.request = () => Promise.reject(
      new DOMException('The request was denied.', 'SecurityError'));
  IDBFactory.prototype.open = () => {
    throw new DOMException('The operation is insecure.', 'SecurityError');
  };
  Object.defineProperty(window, 'localStorage', {
    get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
  });
};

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
    {what: 'IndexedDB full', note: /storage for this page is full/, said: /No space left/,
     prepare: (page) => setQuota(page, 1), room: (page) => setQuota(page, undefined),
     stored: storedBytes},
    {what: 'IndexedDB refused and localStorage full', init: noIndexedDB,
     notice: /localStorage.*a crash just after a save may lose it/, note: /storage for this page is full/,
     said: /No space left/, prepare: fillStorage, room: emptyStorage, stored: localBytes},
    {what: 'no storage at all', init: noStorage, atStart: /keeps no saved game.*SecurityError/,
     note: /does not let the page keep anything/, said: /Read-only file system/},
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const {context, page, errors} = await openPage(browser, server, {fence: true,
                                                                      initScript: c.init});
      const said = [];
      page.on('console', (message) => said.push(message.text()));
      await page.goto(server.origin);
      await settled(page);
      if (c.atStart) assert.match(await page.textContent('#note'), c.atStart);
      if (c.notice) assert.match(await page.textContent('#notice'), c.notice);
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

      // The farewell, with the reason on the page's error line; then the next game offers the
      // game back.
      await page.focus('#screen');
      await press(page, ['q']);
      assert.ok(said.some((line) => c.said.test(line)), `the page's error lines: ${said}`);
      await press(page, ['q']);
      await press(page, ['x']);
      await assertSameFrame(await pageFrame(page), await headlessFrame(['x'], saved),
                            `${c.what}: the next game's continue-or-renew prompt`);

      if (!c.room) {
        // Saved again over the game the page now holds: refused again, never written past the
        // store.
        await press(page, ['c', 'Escape', 'y']);
        await assertSameFrame(await pageFrame(page), notSaved,
                              `${c.what}: the game's answer to a second save`);
      } else {
        // Room again: the next save is stored, and the page lets go.
        await c.room(page);
        await press(page, ['c', 'Escape', 'y']);
        await assertSameFrame(await pageFrame(page), await headlessFrame(['x', 'c', 'Escape', 'y'],
                                                                         saved),
                              `${c.what}: the farewell after a save with room`);
        assert.deepEqual(await c.stored(page), savedBytes, 'the save once there was room');
        assert.equal(await page.textContent('#note'), '');
        assert.ok(!(await leavingAsks(page)), 'leaving asks though the game is stored');
      }
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

test('a save over a game another tab saved meanwhile is told, and kept in this tab', async () => {
  const {context, page, errors} = await openPage(browser, server, {fence: true});
  const mine = await savedAfter(['x', 'M'], 'mine-first');
  const theirs = await savedAfter(['x', 'T', 'ArrowDown', 'U'], 'theirs-meanwhile');
  await page.goto(server.origin);
  await settled(page);
  await press(page, ['x', 'M']);
  await storeBytes(page, theirs.bytes);
  await press(page, ['Escape', 'y']);
  const failed = path.join(work, 'failed-meanwhile');
  await fs.mkdir(path.join(failed, saveName), {recursive: true});
  await assertSameFrame(await pageFrame(page), await headlessFrame(['x', 'M', 'Escape', 'y'], failed),
                        'the answer to a save over a newer game');
  assert.match(await page.textContent('#note'), /another tab saved a game after this one began/);
  assert.deepEqual(await storedBytes(page), theirs.bytes, 'the other game was replaced unasked');
  assert.deepEqual(await downloadedBytes(page), mine.bytes, 'the download link');

  // The player was told: this tab's next game offers its own, and saving it replaces the other.
  await press(page, ['q']);
  await press(page, ['q']);
  await press(page, ['x']);
  await assertSameFrame(await pageFrame(page), await headlessFrame(['x'], mine.folder),
                        "this tab's game offered back");
  await press(page, ['c', 'Escape', 'y']);
  assert.deepEqual(await storedBytes(page), mine.bytes, 'the second save');
  assert.deepEqual(errors, []);
  await context.close();
});

// The player clears the page's data while a game is on: the page lets go of its database, and the
// next save makes it again.
test('a game saved after the page\'s database was deleted in play is stored', async () => {
  const {context, page, errors} = await openPage(browser, server, {fence: true});
  await page.goto(server.origin);
  await settled(page);
  await press(page, ['x', 'D']);
  const deleted = await page.evaluate(() => new Promise((resolve) => {
    const deleting = indexedDB.deleteDatabase('vemla');
    deleting.onsuccess = () => resolve('deleted');
    deleting.onerror = () => resolve(`refused: ${deleting.error}`);
    deleting.onblocked = () => resolve('blocked by a connection the page kept open');
  }));
  assert.equal(deleted, 'deleted');
  await press(page, ['Escape', 'y']);
  assert.doesNotMatch(await page.textContent('#note'), /not saved/);
  assert.deepEqual(await storedBytes(page), (await savedAfter(['x', 'D'], 'deleted')).bytes);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a game an earlier version kept in localStorage moves to IndexedDB, once', async (t) => {
  const old = await savedAfter(['x', 'O', 'ArrowRight', 'L'], 'old-version');
  const newer = await savedAfter(['x', 'N'], 'new-version');
  const cases = [
    {what: 'moved when IndexedDB has none', before: null, stored: old, local: null},
    {what: 'left alone when IndexedDB holds another', before: newer, stored: newer,
     local: old.bytes},
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const {context, page, errors} = await openPage(browser, server, {fence: true});
      await page.goto(`${server.origin}manifest.webmanifest`);  // the origin, without the game
      if (c.before) await storeBytes(page, c.before.bytes);
      await page.evaluate(([name, text]) => localStorage.setItem(name, text),
                          [saveName, old.bytes.toString('base64')]);
      await page.goto(server.origin);
      await settled(page);
      await waitUntil('the stored game', () => storedBytes(page),
                      (bytes) => bytes && bytes.equals(c.stored.bytes));
      assert.deepEqual(await localBytes(page), c.local, 'what localStorage keeps');
      await press(page, ['x']);
      await assertSameFrame(await pageFrame(page), await headlessFrame(['x'], c.stored.folder),
                            `${c.what}: the game offered`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

test('a loaded file must be a saved game, and replaces one only after a yes', async (t) => {
  const {context, page, errors} = await openPage(browser, server, {fence: true});
  const mine = await savedAfter(['x', 'M'], 'mine');
  const theirs = await savedAfter(['x', 'T', 'ArrowRight', 'Z'], 'theirs');

  await page.goto(server.origin);
  await settled(page);
  await press(page, ['x', 'M', 'Escape', 'y']);
  assert.deepEqual(await storedBytes(page), mine.bytes);

  // A file past 4 GiB costs nothing on disk; its size wraps in 32 bits to a saved game's.
  const huge = path.join(work, 'huge.sav');
  await fs.writeFile(huge, mine.bytes);
  await fs.truncate(huge, 2 ** 32 + mine.bytes.length);

  const cells = (text) => Buffer.from(text.padEnd(125, '\xFF'), 'latin1');
  const refused = [
    ['a shopping list', 'list.txt', Buffer.from('eggs\nmilk\nbread\ntea\n'), /it is 20 bytes long/],
    ['an empty file', 'empty.sav', Buffer.alloc(0), /it is empty/],
    ['a long file', 'long.sav', Buffer.alloc(1000, 'A'), /it is 1000 bytes long/],
    ['a file of 4 GiB and more', huge, null, /it is 4294967428 bytes long/],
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
      await page.evaluate(() => { document.getElementById('note').textContent = ''; });
      await page.setInputFiles('#upload-file',
                               buffer ? {name, mimeType: 'application/octet-stream', buffer} : name);
      const fileName = path.basename(name);
      const note = await waitUntil('the line to say why', () => page.textContent('#note'),
                                   (text) => text !== '');
      assert.match(note, new RegExp(`^${fileName} was not loaded: .*${reason.source}`),
                   `the line: "${note}"`);
      assert.equal(await page.isVisible('#replace'), false, 'a question was asked');
      assert.equal(await screensShown(page), shown, 'the game started again');
      assert.deepEqual(await storedBytes(page), mine.bytes, 'the stored game changed');
    });
  }

  // Loads a file and answers the question, if one comes; returns its words, or null.
  async function load(bytes, name, answer) {
    const shown = await screensShown(page);
    await page.evaluate(() => { document.getElementById('note').textContent = ''; });
    await page.setInputFiles('#upload-file', {name, mimeType: 'application/octet-stream',
                                              buffer: bytes});
    const happened = await waitUntil('a question or a new game', () => page.evaluate(
        (n) => (document.getElementById('replace').open ? 'asked'
            : window.Module.vemlaPage.screensShown() > n ? 'loaded' : null), shown),
                                     (what) => what !== null);
    if (happened === 'loaded') {
      await restarted(page, shown);
      return null;
    }
    const words = await page.textContent('#replace-text');
    await page.click(`#replace button[value=${answer}]`);
    if (answer === 'replace') await restarted(page, shown);
    return words;
  }

  await t.test('over a saved game with letters: kept when the player says no', async () => {
    const shown = await screensShown(page);
    assert.match(await load(theirs.bytes, saveName, 'keep'),
                 /^Replace the saved game, 1 letter, with the one in vemla8\.sav, 2 letters\?$/);
    await waitUntil('the line', () => page.textContent('#note'), (text) => /stays/.test(text));
    assert.equal(await page.textContent('#note'), `${saveName} was not loaded; the saved game stays.`);
    assert.equal(await screensShown(page), shown, 'the game started again');
    assert.deepEqual(await storedBytes(page), mine.bytes, 'the stored game changed');
  });

  await t.test('lower-case letters count as letters', async () => {
    const lower = Buffer.from(theirs.bytes);
    lower[0] = 't'.charCodeAt(0);
    lower[1] = 'z'.charCodeAt(0);
    assert.match(await load(lower, 'lower.sav', 'keep'), /with the one in lower\.sav, 2 letters\?$/);
  });

  await t.test('the same game as the saved one: loaded without a question', async () => {
    assert.equal(await load(mine.bytes, 'again.sav'), null);
    assert.deepEqual(await storedBytes(page), mine.bytes);
  });

  await t.test('and replaced, the game starting again with it, when the player says yes',
               async () => {
    assert.ok(await load(theirs.bytes, saveName, 'replace'));
    assert.deepEqual(await storedBytes(page), theirs.bytes);
    await press(page, ['x']);
    await assertSameFrame(await pageFrame(page), await headlessFrame(['x'], theirs.folder),
                          'the loaded game offered');
  });

  await t.test('letters not saved in play: asked, and kept on a no', async () => {
    await press(page, ['c', 'ArrowDown', 'K']);
    await waitUntil('the copy of the letter', () => unsavedCopy(page), (copy) => copy !== null);
    const before = await pageFrame(page);
    assert.match(await load(mine.bytes, 'mine.sav', 'keep'),
                 /^Replace the game in play, 3 letters not saved, with the one in mine\.sav, 1 letter\?$/);
    await waitUntil('the line', () => page.textContent('#note'), (text) => /stays/.test(text));
    await assertSameFrame(await pageFrame(page), before, 'the game in play after a no');
    assert.ok(await unsavedCopy(page), 'the letters not saved were dropped');
    await press(page, ['Escape', 'n']);
  });

  await t.test('over a saved game without letters: loaded without a question', async () => {
    const blank = Buffer.concat([cells(''), Buffer.from('\r\n 7 \r\n')]);
    await storeBytes(page, blank);
    await page.reload();
    await settled(page);
    assert.equal(await load(mine.bytes, 'mine.sav'), null);
    assert.deepEqual(await storedBytes(page), mine.bytes);
  });

  assert.deepEqual(errors, []);
  await context.close();
});

// A game only this tab holds (its store refused it) stays this tab's when another tab saves.
test("another tab's save never replaces a game only this tab holds", async () => {
  const {context, page: first, errors} = await openPage(browser, server, {fence: true});
  await first.addInitScript(() => {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function(names, mode, options) {
      if (mode === 'readwrite' && window.refuseWrites) {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      }
      return transaction.call(this, names, mode, options);
    };
  });
  const mine = await savedAfter(['x', 'F', 'ArrowRight', 'I'], 'only-here');
  const theirs = await savedAfter(['x', 'O'], 'other-tab');
  await first.goto(server.origin);
  await settled(first);
  await first.evaluate(() => { window.refuseWrites = true; });
  await press(first, ['x', 'F', 'ArrowRight', 'I', 'Escape', 'y']);
  assert.match(await first.textContent('#note'), /not saved in this browser/);

  const second = await context.newPage();
  second.on('pageerror', (error) => errors.push(String(error)));
  await second.goto(server.origin);
  await second.click('#play-here');
  await settled(second);
  await press(second, ['x', 'O', 'Escape', 'y']);
  assert.deepEqual(await storedBytes(second), theirs.bytes);
  await waitUntil('the first tab to hear of the save', () => first.evaluate(
      () => Array.from(window.Module.vemlaPage.storedProgress() || [])),
                  (bytes) => Buffer.from(bytes).equals(theirs.bytes));
  assert.deepEqual(await downloadedBytes(first), mine.bytes, "the first tab's download link");
  await first.click('#play-here');
  await settled(first);
  await press(first, ['x']);
  await assertSameFrame(await pageFrame(first), await headlessFrame(['x'], mine.folder),
                        "the first tab's own game offered back");
  assert.deepEqual(errors, []);
  await context.close();
});

// Tabs of one browser on an origin: the second waits and follows the first's saves, "Play here"
// moves the game, and a tab that lost its turn takes it back by itself when the other goes.
async function oneTabAtATime(t, origin, name) {
  const {context, page: first, errors} = await openPage(browser, server, {fence: true});
  await first.goto(origin);
  await settled(first);
  const second = await context.newPage();
  second.on('pageerror', (error) => errors.push(String(error)));
  await second.goto(origin);
  // vemla-headless plays the same games, one after the other, in one folder.
  const folder = path.join(work, `tabs-${name}`);
  const firstKeys = ['x', 'F', 'Escape', 'y'];

  await t.test('a second tab waits, and follows the first tab\'s saves', async () => {
    await second.waitForSelector('#play-here', {state: 'visible', timeout: 60000});
    // It takes no keys: a key there leaves its picture as it was.
    const before = await pageFrame(second);
    await second.focus('#screen');
    await second.keyboard.press('x');
    assert.equal(await second.evaluate(() => window.Module._vemla_keys_pending()), 0);
    await assertSameFrame(await pageFrame(second), before, 'the second tab after a key');
    await press(first, firstKeys);
    await headlessFrame(firstKeys, folder);
    const saved = await fs.readFile(path.join(folder, saveName));
    assert.deepEqual(await storedBytes(second), saved, "the first tab's save");
    await waitUntil("the waiting tab's download link", () => second.evaluate(
        () => document.getElementById('download').hasAttribute('href')), (has) => has);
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
    await assertSameFrame(await pageFrame(second), await headlessFrame(['x'], folder),
                          "the second tab offers the first tab's game");
    await press(second, ['c', 'ArrowDown', 'S', 'Escape', 'y']);
    await headlessFrame(['x', 'c', 'ArrowDown', 'S', 'Escape', 'y'], folder);
  });

  await t.test('and back, where the first tab continues the second tab\'s save', async () => {
    await first.click('#play-here');
    await settled(first);
    await second.waitForSelector('#play-here', {state: 'visible'});
    await press(first, ['x']);
    await assertSameFrame(await pageFrame(first), await headlessFrame(['x'], folder),
                          "the first tab offers the second tab's game");
  });

  await t.test('a tab that lost its turn takes it back when the other goes, each time',
               async () => {
    await second.close();
    for (const round of [1, 2]) {
      const other = await context.newPage();
      await other.goto(origin);
      await other.click('#play-here');
      await settled(other);
      await first.waitForSelector('#play-here', {state: 'visible'});
      await other.close();
      await first.waitForSelector('#play-here', {state: 'hidden', timeout: 60000});
      await settled(first);
      await press(first, ['x']);
      await assertSameFrame(await pageFrame(first), await headlessFrame(['x'], folder),
                            `the first tab playing again, round ${round}`);
    }
  });

  assert.deepEqual(errors, []);
  await context.close();
}

test('one tab plays at a time on loopback (Web Locks)', async (t) => {
  await oneTabAtATime(t, server.origin, 'loopback');
});

test('one tab plays at a time on an address that is not a secure context (a claim in storage)',
     async (t) => {
  await oneTabAtATime(t, server.insecureOrigin, 'insecure');
});

test('on an address that is not a secure context the second tab waits and the first tab\'s ' +
     'save stands', async (t) => {
  for (let round = 1; round <= tabRounds; ++round) {
    await t.test(`round ${round}`, async () => {
      const {context, page: first, errors} = await openPage(browser, server, {fence: true});
      await first.goto(server.insecureOrigin);
      await settled(first);
      assert.match(await first.textContent('#notice'), /Offline play needs https/);
      const second = await context.newPage();
      second.on('pageerror', (error) => errors.push(String(error)));
      await second.goto(server.insecureOrigin);
      await second.waitForSelector('#play-here', {state: 'visible', timeout: 60000});
      const keys = ['x', String.fromCharCode(64 + round), 'Escape', 'y'];
      const saved = await savedAfter(keys.slice(0, 2), `insecure-${round}`);
      // The second tab's keys go nowhere while the first plays and saves.
      await second.focus('#screen');
      await second.keyboard.press('x');
      await second.keyboard.press('Q');
      await press(first, keys);
      await second.keyboard.press('Escape');
      await second.keyboard.press('y');
      assert.deepEqual(await storedBytes(first), saved.bytes, "the first tab's save");
      assert.equal(await second.evaluate(() => window.Module._vemla_keys_pending()), 0);
      assert.deepEqual(await storedBytes(second), saved.bytes, "the first tab's save, later");
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

// A claim that no tab renews any more: left by a tab whose browser crashed, or stamped by a clock
// set back since. The page honours a fresh one at first, and plays by itself once it is stale.
test('on an address that is not a secure context a claim no tab renews is taken over',
     async (t) => {
  const cases = [
    {what: 'left by a tab that ended without a word', at: 0, waitsFirst: true},
    {what: 'stamped by a clock set back since', at: 3600 * 1000, waitsFirst: false},
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const {context, page, errors} = await openPage(browser, server, {fence: true});
      await context.addInitScript((ahead) => {
        localStorage.setItem('vemla-turn', JSON.stringify({id: 'gone', at: Date.now() + ahead}));
      }, c.at);
      await page.goto(server.insecureOrigin);
      if (c.waitsFirst) {
        await waitIn(page, 'the page to honour the fresh claim ("Play here")',
                     () => !document.getElementById('elsewhere').hidden);
      }
      await waitIn(page, 'the page to take the stale claim and wait for a key',
                   () => document.getElementById('elsewhere').hidden &&
                         window.Module?.vemlaPage?.idle());
      const keys = ['x', 'K', 'Escape', 'y'];
      await press(page, keys);
      assert.deepEqual(await storedBytes(page),
                       (await savedAfter(keys.slice(0, 2), `stale-${c.at}`)).bytes);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

test('on loopback the page says nothing of https', async () => {
  const {context, page} = await openPage(browser, server, {fence: true});
  await page.goto(server.origin);
  await settled(page);
  assert.equal(await page.textContent('#notice'), '');
  await context.close();
});
