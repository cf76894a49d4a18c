// bench/web_page's measurements; VEMLA_SITE is the folder of the page. Works with any build of
// the page: it watches the canvas calls and the game's idle() rather than newer hooks.
import {launchBrowser, openPage, startServer} from '../tests/web/support.mjs';

const loads = 15;
const idleSeconds = 10;
const maxLoadMs = 100;
const maxIdleShare = 0.01;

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
const browser = await launchBrowser();
let missed = 0;
try {
  // Loads: each in a new context (the first visit), then reloads of one context, which has the
  // offline copy from its second load on where the page keeps one.
  const first = [];
  for (let i = 0; i < loads; ++i) {
    const {context, page} = await openPage(browser, server, {initScript: watch});
    await page.goto(server.origin);
    await idle(page);
    first.push(await page.evaluate(() => window.benchFirstPicture));
    await context.close();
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
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
process.exit(missed ? 1 : 0);
