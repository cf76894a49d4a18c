// Letters typed and not saved, in headless Chromium: leaving the page asks first, and the page
// keeps a copy that the next visit offers (a tab closed or reloaded, a browser killed is in
// durability.test.mjs); "Use them" continues them frame for frame as vemla-headless continues
// the same progress file, "Drop them" leaves the saved game as it was; and "Play here" in another
// tab asks first, then brings them along.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {
  assertContinues, closeRig, headlessFrame, leavingAsks, openPage, openRig, press, saveName, settled,
  storedBytes, unsavedCopy, waitUntil,
} from './support.mjs';

let work;
let server;
let browser;

before(async () => {
  ({work, server, browser} = await openRig('vemla-web-unsaved-'));
});

after(() => closeRig({work, server, browser}));

// The letters and cursor of keys, saved by vemla-headless in a folder of their own: the bytes the
// page's copy must hold.
async function savedAfter(keys, name) {
  const folder = path.join(work, name);
  await headlessFrame([...keys, 'Escape', 'y'], folder);
  return {folder, bytes: await fs.readFile(path.join(folder, saveName))};
}

const offerShown = (page) => page.waitForSelector('#unsaved', {state: 'visible', timeout: 60000});

test('letters not saved are offered when the tab is closed or reloaded, and "Use them" continues ' +
     'them', async (t) => {
  const typed = ['x', 'P', 'ArrowDown', 'A', 'ArrowRight', 'ArrowRight', 'N'];
  const expected = await savedAfter(typed, 'closed');
  const ways = [
    {what: 'the tab closed', leave: async (context, page) => {
      await page.close();
      return context.newPage();
    }},
    {what: 'the tab reloaded', leave: async (context, page) => {
      const asked = [];
      page.on('dialog', (dialog) => {
        asked.push(dialog.type());
        dialog.accept();
      });
      await page.reload();
      assert.deepEqual(asked, ['beforeunload'], 'the reload did not ask first');
      return page;
    }},
  ];
  for (const way of ways) {
    await t.test(way.what, async () => {
      const {context, page: first, errors} = await openPage(browser, server, {fence: true});
      await first.goto(server.origin);
      await settled(first);
      await press(first, typed);
      await waitUntil('the copy of the letters typed', async () => (await unsavedCopy(first))?.bytes,
                      (bytes) => bytes && bytes.equals(expected.bytes));
      const page = await way.leave(context, first);
      if (page !== first) await page.goto(server.origin);
      await offerShown(page);
      assert.match(await page.textContent('#unsaved'),
                   /^Letters typed on .*\d.* were\s+not saved: Use them \/ Drop them$/);
      assert.equal(await storedBytes(page), null, 'the copy is the saved game before the answer');
      await page.click('#use-unsaved');
      await page.waitForSelector('#unsaved', {state: 'hidden'});
      await settled(page);
      await assertContinues(page, expected.folder, `${way.what}, then "Use them"`);
      assert.equal(await unsavedCopy(page), null, 'the copy stays once it is the saved game');
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

test('"Drop them" keeps the saved game as it was, and leaving asks only while letters are not ' +
     'saved', async () => {
  const {context, page, errors} = await openPage(browser, server, {fence: true});
  page.on('dialog', (dialog) => dialog.accept());
  const saved = await savedAfter(['x', 'D'], 'dropped');
  await page.goto(server.origin);
  await settled(page);
  assert.equal(await leavingAsks(page), false, 'a page with no game asks before it goes');
  await press(page, ['x', 'D', 'Escape', 'y']);
  assert.equal(await leavingAsks(page), false, 'leaving asks after a save');

  // Typed after the save: asked, until the grid is the saved one again.
  await press(page, ['q']);
  await press(page, ['x', 'c', 'ArrowRight', 'R']);
  await waitUntil('leaving to ask', () => leavingAsks(page), (asks) => asks);
  assert.ok(await unsavedCopy(page), 'no copy of the letter typed');
  await press(page, ['Space']);
  await waitUntil('leaving no longer to ask', () => leavingAsks(page), (asks) => !asks);
  assert.equal(await unsavedCopy(page), null, 'a copy of the saved grid');

  // Typed again and refused at the save prompt: the player said so, nothing is kept.
  await press(page, ['E']);
  await waitUntil('leaving to ask', () => leavingAsks(page), (asks) => asks);
  await press(page, ['Escape', 'n']);
  await waitUntil('leaving no longer to ask', () => leavingAsks(page), (asks) => !asks);
  assert.equal(await unsavedCopy(page), null, 'a copy after the player answered N');

  // Typed again and reloaded: offered, and dropped.
  await press(page, ['q']);
  await press(page, ['x', 'c', 'ArrowDown', 'O']);
  await waitUntil('the copy', () => unsavedCopy(page), (copy) => copy !== null);
  await page.reload();
  await offerShown(page);
  await page.click('#drop-unsaved');
  await page.waitForSelector('#unsaved', {state: 'hidden'});
  await settled(page);
  await assertContinues(page, saved.folder, '"Drop them"');
  assert.deepEqual(await storedBytes(page), saved.bytes);
  assert.equal(await unsavedCopy(page), null);
  await page.reload();
  await settled(page);
  assert.equal(await page.isVisible('#unsaved'), false, 'dropped letters offered again');
  assert.deepEqual(errors, []);
  await context.close();
});

test('"Play here" asks when the other tab has letters not saved, and brings them', async () => {
  const {context, page: first, errors} = await openPage(browser, server, {fence: true});
  await first.goto(server.origin);
  await settled(first);
  const second = await context.newPage();
  second.on('pageerror', (error) => errors.push(String(error)));
  await second.goto(server.origin);
  await second.waitForSelector('#play-here', {state: 'visible', timeout: 60000});

  const typed = ['x', 'H', 'ArrowRight', 'I'];
  const expected = await savedAfter(typed, 'moved');
  await press(first, typed);
  await waitUntil('the copy', async () => (await unsavedCopy(first))?.bytes,
                  (bytes) => bytes && bytes.equals(expected.bytes));

  await second.click('#play-here');
  await second.waitForSelector('#replace[open]');
  assert.match(await second.textContent('#replace-text'),
               /^The game in the other tab has 2 letters typed on .+ that were not saved\. Play here\?/);
  await second.click('#replace button[value=keep]');
  assert.equal(await first.isVisible('#play-here'), false, 'the first tab stopped after a no');
  assert.equal(await second.isVisible('#play-here'), true);

  await second.click('#play-here');
  await second.click('#replace button[value=replace]');
  await first.waitForSelector('#play-here', {state: 'visible'});
  await offerShown(second);
  await second.click('#use-unsaved');
  await settled(second);
  await assertContinues(second, expected.folder, 'the letters brought by "Play here"');
  assert.deepEqual(errors, []);
  await context.close();
});
