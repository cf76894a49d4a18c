// What the page keeps when the browser is killed (SIGKILL to its process group, as a crash or a
// phone's memory killer ends it) and started again on the same profile: a game the game said was
// saved, at any moment after the farewell, and letters typed but not saved, which the next visit
// offers. Each round has a browser and a profile of its own.
//
// VEMLA_WEB_KILL_ROUNDS: rounds of each kind (default 1; 5 gives the 20 kills of a soak).
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {
  asScript, assertContinues, headlessFrame, ownBrowser, press, saveName, settled, site, startServer,
  storedBytes,
} from './support.mjs';

const rounds = Number(process.env.VEMLA_WEB_KILL_ROUNDS || 1);
let work;
let server;

before(async () => {
  work = await fs.mkdtemp(path.join(os.tmpdir(), 'vemla-web-durability-'));
  server = await startServer(site);
});

after(async () => {
  await server?.close();
  if (work) await fs.rm(work, {recursive: true, force: true});
});

// The time between what the test waits for and the kill: the moment of the crash, not a wait.
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A browser on the profile with the page loaded and its title screen up.
async function visit(profile) {
  const own = await ownBrowser(profile);
  const page = await own.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(server.origin);
  await page.waitForFunction(() => window.Module?.vemlaPage?.screensShown() > 0, null,
                             {timeout: 60000});
  return {own, page, errors};
}

test('a game said to be saved is there after the browser is killed 0, 50, 200 or 1,000 ms after ' +
     'the farewell', async (t) => {
  for (let round = 0; round < rounds; ++round) {
    for (const delay of [0, 50, 200, 1000]) {
      const what = `round ${round + 1}, killed ${delay} ms after the farewell`;
      await t.test(what, async () => {
        const letter = String.fromCharCode(65 + (round * 4 + delay) % 26);
        const keys = ['x', 'S', 'ArrowRight', letter, 'ArrowDown', 'W', 'Escape', 'y'];
        const folder = path.join(work, `saved-${round}-${delay}`);
        await headlessFrame(keys, folder);
        const profile = await fs.mkdtemp(path.join(work, 'profile-'));
        let {own, page} = await visit(profile);
        await settled(page);
        await press(page, keys);
        await page.waitForFunction(() => window.Module.vemlaPage.picture().height === 400, null,
                                   {timeout: 60000, polling: 'raf'});
        if (delay) await pause(delay);
        await own.kill();

        let errors;
        ({own, page, errors} = await visit(profile));
        try {
          await settled(page);
          await assertContinues(page, folder, `${what}, after ${asScript(keys)}`);
          assert.deepEqual(await storedBytes(page), await fs.readFile(path.join(folder, saveName)),
                           `${what}: the stored game`);
          assert.deepEqual(errors, []);
        } finally {
          await own.kill();
        }
      });
    }
  }
});

test('letters not saved are offered after the browser is killed 500 ms after the last one, and ' +
     '"Use them" continues them', async (t) => {
  for (let round = 0; round < rounds; ++round) {
    await t.test(`round ${round + 1}`, async () => {
      const letter = String.fromCharCode(65 + round % 26);
      const typed = ['x', 'Q', 'ArrowRight', letter, 'ArrowDown', 'ArrowDown', 'Z'];
      // The same letters and cursor, saved by vemla-headless: the file the copy must be.
      const folder = path.join(work, `unsaved-${round}`);
      await headlessFrame([...typed, 'Escape', 'y'], folder);
      const profile = await fs.mkdtemp(path.join(work, 'profile-'));
      let {own, page} = await visit(profile);
      await settled(page);
      await press(page, typed);
      await pause(500);
      await own.kill();

      let errors;
      ({own, page, errors} = await visit(profile));
      try {
        await page.waitForSelector('#unsaved', {state: 'visible', timeout: 60000});
        assert.match(await page.textContent('#unsaved'),
                     /^Letters typed on .+\d.* were\s+not saved: Use them \/ Drop them$/);
        assert.equal(await storedBytes(page), null, 'the copy became the saved game unasked');
        await page.click('#use-unsaved');
        await page.waitForSelector('#unsaved', {state: 'hidden'});
        await settled(page);
        assert.deepEqual(await storedBytes(page), await fs.readFile(path.join(folder, saveName)),
                         '"Use them" stored another game');
        await assertContinues(page, folder, `after "Use them", round ${round + 1}`);
        assert.deepEqual(errors, []);
      } finally {
        await own.kill();
      }
    });
  }
});
