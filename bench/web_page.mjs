// bench/web_page's measurements; VEMLA_SITE is the folder of the page. Works with any build of
// the page: it watches the canvas calls and the game's idle() rather than newer hooks. Beside
// the game, the floor: a plain page that draws one 640x480 canvas, scaled by CSS, and puts only
// a letter's cell again at each key (bench/floor/page.html).
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {launchBrowser, openPage, startServer} from '../tests/web/support.mjs';

const loads = 15;
const idleSeconds = 10;
const maxLoadMs = 100;
const maxIdleShare = 0.01;
const maxLoadRatio = 2;
const maxKeyRatio = 1.3;
const keys = 40;  // a batch; the game and the floor take turns, ten batches each
const floorFolder = path.join(path.dirname(fileURLToPath(import.meta.url)), 'floor');

// Notes when the page first puts pixels on a canvas, and counts the timers and frame callbacks
// it asks for.
function watch() {
  window.benchFirstPicture = null;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    if (window.benchFirstPicture === null) window.benchFirstPicture = performance.now();
    return put.apply(this, args);
  };
  window.benchWakeUps = 0;
  for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback']) {
    const real = window[name];
    if (!real) continue;
    window[name] = function(...args) {
      ++window.benchWakeUps;
      return real.apply(this, args);
    };
  }
}

const idle = (page) => page.waitForFunction(() => window.Module?.vemlaPage?.idle(), null,
                                            {timeout: 10000});
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await startServer(process.env.VEMLA_SITE);
const floorServer = await startServer(floorFolder);
const browser = await launchBrowser();
let missed = 0;

// The main thread's time for a batch of letters typed on a page's canvas, each waited for in
// the same way (until the page says it is idle, then its next frame), in ms a key.
async function mainThreadPerKey(cdp, page, idleTest) {
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
  const before = await taskSeconds();
  for (let i = 0; i < keys; ++i) {
    await page.keyboard.press(i % 2 ? 'B' : 'A');
    await page.waitForFunction(idleTest, null, {timeout: 10000});
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  }
  return ((await taskSeconds()) - before) * 1000 / keys;
}

try {
  // Loads: each in a new context (the first visit), then reloads of one context, which has the
  // offline copy from its second load on where the page keeps one.
  const first = [];
  const floorLoads = [];
  for (let i = 0; i < loads; ++i) {
    const {context, page} = await openPage(browser, server, {initScript: watch});
    await page.goto(server.origin);
    await idle(page);
    first.push(await page.evaluate(() => window.benchFirstPicture));
    await context.close();
    // The floor's load in turn with the game's.
    const bare = await openPage(browser, floorServer);
    await bare.page.goto(`${floorServer.origin}page.html`);
    await bare.page.waitForFunction(() => window.floorFirstPicture !== undefined);
    floorLoads.push(await bare.page.evaluate(() => window.floorFirstPicture));
    await bare.context.close();
  }
  const again = [];
  {
    const {context, page} = await openPage(browser, server, {initScript: watch});
    await page.goto(server.origin);
    await idle(page);
    // The offline copy is in place once the page's worker, if it has one, is active.
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker?.getRegistration();
      if (registration) await navigator.serviceWorker.ready;
    });
    for (let i = 0; i < loads; ++i) {
      await page.reload();
      await idle(page);
      again.push(await page.evaluate(() => window.benchFirstPicture));
    }
    await context.close();
  }
  const firstMs = median(first);
  const againMs = median(again);
  const floorMs = median(floorLoads);
  const loadRatio = firstMs / floorMs;
  console.log(`the floor page's first picture, median of ${loads}: ${floorMs.toFixed(1)} ms; the ` +
              `game's title screen ${loadRatio.toFixed(2)}x that (target at most ${maxLoadRatio}x)`);
  if (loadRatio > maxLoadRatio) {
    console.log('MISSED: the title screen comes too late beside the floor');
    ++missed;
  }
  console.log(`load to the title screen, median of ${loads}: ${firstMs.toFixed(1)} ms on a first ` +
              `visit, ${againMs.toFixed(1)} ms on a reload (target under ${maxLoadMs} ms)`);
  if (Math.max(firstMs, againMs) >= maxLoadMs) {
    console.log('MISSED: the title screen comes too late');
    ++missed;
  }

  // The puzzle screen, waiting for a key.
  const {context, page} = await openPage(browser, server, {initScript: watch});
  await page.goto(server.origin);
  await idle(page);
  await page.focus('#screen');
  await page.keyboard.press('x');
  await idle(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
  const wakeUpsBefore = await page.evaluate(() => window.benchWakeUps);
  const before = await taskSeconds();
  await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
  const busy = (await taskSeconds()) - before;
  const wakeUps = (await page.evaluate(() => window.benchWakeUps)) - wakeUpsBefore;
  const share = busy / idleSeconds;
  console.log(`waiting on the puzzle screen for ${idleSeconds} s: ${(busy * 1000).toFixed(1)} ms ` +
              `of main-thread tasks (${(share * 100).toFixed(3)}% of a core; target under ` +
              `${maxIdleShare * 100}%), ${wakeUps} timers and frame callbacks asked for`);
  if (share >= maxIdleShare) {
    console.log('MISSED: the page works while it waits');
    ++missed;
  }
  await page.keyboard.press('ArrowRight');
  await idle(page);
  const floor = await openPage(browser, floorServer);
  await floor.page.goto(`${floorServer.origin}page.html`);
  await floor.page.focus('#screen');
  const floorCdp = await floor.context.newCDPSession(floor.page);
  await floorCdp.send('Performance.enable');
  const game = [];
  const bare = [];
  for (let round = 0; round < 10; ++round) {
    game.push(await mainThreadPerKey(cdp, page, () => window.Module.vemlaPage.idle()));
    bare.push(await mainThreadPerKey(floorCdp, floor.page, () => window.floorIdle()));
  }
  await floor.context.close();
  await context.close();
  const gameMs = median(game);
  const floorKeyMs = median(bare);
  const keyRatio = gameMs / floorKeyMs;
  console.log(`main-thread time a letter, medians of 10 batches of ${keys} taken in turns: ` +
              `${gameMs.toFixed(3)} ms, ` +
              `the floor page ${floorKeyMs.toFixed(3)} ms: ${keyRatio.toFixed(2)}x (target at ` +
              `most ${maxKeyRatio}x)`);
  if (keyRatio > maxKeyRatio) {
    console.log('MISSED: a key costs the page more than the floor');
    ++missed;
  }
} finally {
  await browser.close();
  await server.close();
  await floorServer.close();
}
process.exit(missed ? 1 : 0);
