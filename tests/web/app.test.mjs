// The page as an app on every device, in headless Chromium: it fits any window at 4:3 with the
// window's sharp scaling and never scrolls sideways; a touch screen gets keys that play the same
// game as a keyboard; the game waits without a timer; the page installs and plays offline; and
// its live region says what vemla-headless's state says.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import {
  asScript, assertSameFrame, closeRig, headless, headlessFrame, headlessRun, openPage, openRig,
  pageFrame, palette, press, restarted, saveName, screensShown, settled, site, siteFiles,
  storedBytes, waitUntil,
} from './support.mjs';

// Keeps count of the timers, frame and idle callbacks the page has asked for and that are still
// to come (window.pendingWakeUps() names them): a page with none to come sleeps until an event
// wakes it.
function countWakeUps() {
  const pending = new Map();
  window.pendingWakeUps = () => [...pending.values()];
  const ask = (name, cancel, once) => {
    const real = window[name];
    const realCancel = window[cancel];
    if (!real) return;
    window[name] = function(callback, ...rest) {
      const key = {};
      const id = real.call(this, function(...args) {
        if (once) pending.delete(key);
        return typeof callback === 'function' ? callback.apply(this, args) : undefined;
      }, ...rest);
      pending.set(key, name);
      key.id = id;
      return id;
    };
    window[cancel] = function(id) {
      for (const [key, asked] of pending) if (asked === name && key.id === id) pending.delete(key);
      return realCancel.call(this, id);
    };
  };
  ask('setTimeout', 'clearTimeout', true);
  ask('setInterval', 'clearInterval', false);
  ask('requestAnimationFrame', 'cancelAnimationFrame', true);
  ask('requestIdleCallback', 'cancelIdleCallback', true);
}

let work;
let server;
let browser;

before(async () => {
  ({work, server, browser} = await openRig('vemla-web-app-'));
});

after(() => closeRig({work, server, browser}));

// --- The picture on the page ---------------------------------------------------------------------
// The canvas the page shows, as RGB bytes, with its place on the page.
async function shownCanvas(page) {
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) {
      text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    return {width: canvas.width, height: canvas.height, rgb: btoa(text)};
  });
  return {...shown, rgb: Buffer.from(shown.rgb, 'base64')};
}

// What the canvas may show of a picture at width x height, worked out here from the rule the
// desktop window follows: a nearest-neighbour scale to the whole multiples at or above the size
// shown (never below 1), then a linear scale to it, edges clamped. A browser's linear scale weighs
// the two pixels it mixes in steps (Skia's are sixteenths), so each shown channel must lie in the
// range that weights within a sixteenth of the exact ones give; a plain linear scale of the
// picture, or a nearest-neighbour one, falls outside it along the edges.
function sharplyScaled(picture, width, height) {
  const multiple = (scale) => Math.max(1, Math.ceil(scale - 1e-9));
  const kx = multiple(width / picture.width);
  const ky = multiple(height / picture.height);
  const step = 1 / 16;
  // For each shown column (or row): the two source pixels a linear sample mixes, and the weight
  // of the second.
  const taps = (shownSize, sourceSize, k) => Array.from({length: shownSize}, (_, i) => {
    const scaled = sourceSize * k;
    const at = Math.min(Math.max((i + 0.5) * scaled / shownSize - 0.5, 0), scaled - 1);
    const first = Math.floor(at);
    const second = Math.min(first + 1, scaled - 1);
    return [Math.floor(first / k), Math.floor(second / k), at - first];
  });
  const weights = (w) => [Math.max(0, w - step), Math.min(1, w + step)];
  const columns = taps(width, picture.width, kx);
  const rows = taps(height, picture.height, ky);
  const low = Buffer.alloc(width * height * 3);
  const high = Buffer.alloc(width * height * 3);
  const channel = (index, shift) => (palette[index] >> shift) & 0xFF;
  for (let y = 0; y < height; ++y) {
    const [r0, r1, fy] = rows[y];
    for (let x = 0; x < width; ++x) {
      const [c0, c1, fx] = columns[x];
      const p = (r, c) => picture.pixels[r * picture.width + c];
      for (let k = 0; k < 3; ++k) {
        const shift = 16 - 8 * k;
        const a = channel(p(r0, c0), shift);
        const b = channel(p(r0, c1), shift);
        const c = channel(p(r1, c0), shift);
        const d = channel(p(r1, c1), shift);
        let least = 255;
        let most = 0;
        for (const wx of weights(fx)) {
          for (const wy of weights(fy)) {
            const v = (a * (1 - wx) + b * wx) * (1 - wy) + (c * (1 - wx) + d * wx) * wy;
            least = Math.min(least, v);
            most = Math.max(most, v);
          }
        }
        low[(y * width + x) * 3 + k] = Math.max(0, Math.floor(least) - 2);
        high[(y * width + x) * 3 + k] = Math.min(255, Math.ceil(most) + 2);
      }
    }
  }
  return {low, high};
}

// The canvas shows the picture sharply scaled. Returns how many of its pixels are blends.
async function assertSharplyScaled(page, what) {
  const picture = await pageFrame(page);
  const shown = await shownCanvas(page);
  const {low, high} = sharplyScaled(picture, shown.width, shown.height);
  let outside = 0;
  let first = -1;
  for (let i = 0; i < shown.rgb.length; ++i) {
    if (shown.rgb[i] >= low[i] && shown.rgb[i] <= high[i]) continue;
    if (first < 0) first = i;
    ++outside;
  }
  let blended = 0;
  for (let i = 0; i < shown.rgb.length; i += 3) {
    const rgb = shown.rgb[i] << 16 | shown.rgb[i + 1] << 8 | shown.rgb[i + 2];
    if (!palette.includes(rgb)) ++blended;
  }
  const pixel = Math.floor(first / 3);
  assert.equal(outside, 0,
               `${what}: the ${shown.width}x${shown.height} canvas is not the ` +
               `${picture.width}x${picture.height} picture sharply scaled in ${outside} channels, ` +
               `first at (${pixel % shown.width}, ${Math.floor(pixel / shown.width)}) channel ` +
               `${first % 3}: ${shown.rgb[first]}, not ${low[first]} to ${high[first]}`);
  return {blended, total: shown.width * shown.height};
}

// Where the canvas and the page's keys stand, in CSS pixels.
function layout(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
              height: r.height};
    };
    const canvas = document.getElementById('screen');
    const stage = document.getElementById('stage');
    const keys = [...document.querySelectorAll('.keys button')].map(box);
    const links = [...document.querySelectorAll('#links a, #links button')]
        .filter((e) => e.getClientRects().length > 0).map((e) => ({id: e.id, ...box(e)}));
    const shown = [...document.body.children].filter((e) => e.getClientRects().length > 0 &&
        getComputedStyle(e).position !== 'absolute').map(box);
    return {
      links,
      lowest: Math.max(...shown.map((b) => b.bottom)),
      innerWidth, innerHeight, ratio: devicePixelRatio,
      scrollWidth: Math.max(document.documentElement.scrollWidth, document.body.scrollWidth),
      canvas: {...box(canvas), pixelWidth: canvas.width, pixelHeight: canvas.height},
      stage: {width: stage.clientWidth, height: stage.clientHeight},
      keysShown: keys.filter((k) => k.width > 0).length,
      keys,
      left: box(document.getElementById('keys-left')),
      right: box(document.getElementById('keys-right')),
    };
  });
}

// The button of the page's keys that types a key of the headless notation.
const keyCodes = {
  ArrowUp: 'ArrowUp', ArrowDown: 'ArrowDown', ArrowLeft: 'ArrowLeft', ArrowRight: 'ArrowRight',
  Escape: 'Escape', Space: 'Space', '+': 'Equal', '-': 'Minus', '[': 'BracketLeft',
  ']': 'BracketRight', '\\': 'Backslash',
};
const keyButton = (key) => `.keys button[data-code="${keyCodes[key] ?? `Key${key.toUpperCase()}`}"]`;

// Ten cells across the grid, in an order that needs the wrapping moves: the cell and a screen
// point in the middle of it.
const tenCells = [[45, 167, 167], [8, 263, 83], [118, 71, 335], [30, 311, 125], [96, 23, 293],
  [1, 71, 83], [125, 263, 335], [19, 23, 125], [63, 167, 209], [88, 119, 272]];

const viewports = [
  {what: 'a phone upright', width: 390, height: 844, touch: true, ratio: 3},
  {what: 'a phone on its side', width: 844, height: 390, touch: true, ratio: 3},
  {what: 'a small window', width: 600, height: 400},
  {what: 'a laptop', width: 1366, height: 768},
  {what: 'a full HD screen', width: 1920, height: 1080},
];

test('the page fits every window at 4:3, sharply scaled, and a touch screen plays by its keys',
     async (t) => {
  for (const viewport of viewports) {
    await t.test(`${viewport.what}, ${viewport.width}x${viewport.height}`, async () => {
      const {context, page, errors} = await openPage(browser, server, {
        fence: true, viewport: {width: viewport.width, height: viewport.height},
        deviceScaleFactor: viewport.ratio ?? 1, hasTouch: !!viewport.touch,
        isMobile: !!viewport.touch,
      });
      await page.goto(server.origin);
      await settled(page);
      const where = await layout(page);
      const c = where.canvas;
      assert.ok(where.scrollWidth <= where.innerWidth,
                `the page is ${where.scrollWidth} px wide in a ${where.innerWidth} px window`);
      assert.ok(c.left >= 0 && c.top >= 0 && c.right <= where.innerWidth + 0.5 &&
                c.bottom <= where.innerHeight + 0.5,
                `the picture (${c.left}, ${c.top})-(${c.right}, ${c.bottom}) is not all in the ` +
                `${where.innerWidth}x${where.innerHeight} window`);
      assert.equal(c.pixelWidth * 3, c.pixelHeight * 4, `a ${c.pixelWidth}x${c.pixelHeight} canvas`);
      assert.ok(Math.abs(c.width * where.ratio - c.pixelWidth) < 1 &&
                Math.abs(c.height * where.ratio - c.pixelHeight) < 1,
                `the canvas of ${c.pixelWidth}x${c.pixelHeight} pixels is shown at ` +
                `${c.width}x${c.height} CSS pixels, ratio ${where.ratio}`);
      assert.ok(c.pixelWidth > where.stage.width * where.ratio - 5 ||
                c.pixelHeight > where.stage.height * where.ratio - 4,
                `the picture, ${c.pixelWidth}x${c.pixelHeight}, leaves room unused in its ` +
                `${where.stage.width}x${where.stage.height} stage`);

      const scale = c.pixelWidth / 640;
      const {blended} = await assertSharplyScaled(page, `the title screen at ${scale.toFixed(3)}x`);
      if (Number.isInteger(scale)) assert.equal(blended, 0, 'a whole scale blends nothing');
      else assert.ok(blended > 0, `at ${scale}x the block edges blend`);

      if (!viewport.touch) {
        assert.equal(where.keysShown, 0, 'a mouse and keyboard get no keys on the screen');
        // The button shows them anywhere, the picture making room, and hides them again.
        await page.click('#toggle-keys');
        const withKeys = await layout(page);
        assert.equal(withKeys.keysShown, 37, 'the Keys button showed no keys');
        assert.ok(withKeys.scrollWidth <= withKeys.innerWidth, 'the keys made the page scroll');
        assert.ok(withKeys.canvas.bottom <= withKeys.innerHeight + 0.5 &&
                  withKeys.canvas.pixelWidth * 3 === withKeys.canvas.pixelHeight * 4,
                  'the picture lost its 4:3 or went off the window beside the keys');
        for (const k of withKeys.keys) {
          assert.ok(k.right <= withKeys.innerWidth + 0.5 && k.bottom <= withKeys.innerHeight + 0.5,
                    `a key at (${k.left}, ${k.top}) is off the screen`);
        }
        await page.click('#toggle-keys');
        assert.equal((await layout(page)).keysShown, 0, 'the Keys button did not hide the keys');
        assert.deepEqual(errors, []);
        await context.close();
        return;
      }

      // The keys and the links: all on the screen, none over the picture, each at least 44 by 44
      // CSS pixels for a thumb, with a gap between any two; the keys under the picture when
      // upright (the picture at the top, no band of black around it, the page filled to its
      // foot) and beside it when on its side.
      assert.equal(where.keysShown, 37);
      const targets = [...where.keys.map((k) => ({what: 'a key', ...k})),
        ...where.links.map((l) => ({what: `the link ${l.id}`, ...l}))];
      assert.ok(where.links.length >= 7, `${where.links.length} links and buttons shown`);
      for (const k of targets) {
        assert.ok(k.left >= 0 && k.right <= where.innerWidth + 0.5 && k.bottom <= where.innerHeight + 0.5,
                  `${k.what} at (${k.left}, ${k.top}) is off the screen`);
        assert.ok(k.width >= 44 && k.height >= 44, `${k.what} of ${k.width}x${k.height}`);
      }
      for (let i = 0; i < targets.length; ++i) {
        for (let j = i + 1; j < targets.length; ++j) {
          const a = targets[i];
          const b = targets[j];
          const apart = Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);
          assert.ok(apart >= 4, `${a.what} at (${a.left}, ${a.top}) and ${b.what} at ` +
                                `(${b.left}, ${b.top}) are ${apart} px apart`);
        }
      }
      if (viewport.height > viewport.width) {
        assert.ok(c.top <= 1, `the picture starts ${c.top} px down`);
        assert.ok(c.height >= where.stage.height - 1, `the ${c.height} px picture in a ` +
                  `${where.stage.height} px stage leaves a band`);
        const keysTop = Math.min(where.left.top, where.right.top);
        assert.ok(keysTop >= c.bottom && keysTop - c.bottom <= 8,
                  `the keys start ${keysTop - c.bottom} px under the picture`);
        assert.ok(where.lowest >= where.innerHeight - 12,
                  `the page ends ${where.innerHeight - where.lowest} px above the screen's foot`);
      } else {
        assert.ok(where.left.right <= c.left && where.right.left >= c.right,
                  'the halves of the keys are not beside the picture');
      }

      // The first tap on the title starts the game; a tap on each of ten cells brings the
      // cursor there, against vemla-headless given the same clicks.
      const tapped = path.join(work, `cells-${viewport.width}x${viewport.height}`);
      const tapScreen = async (x, y) => {
        const box = await page.locator('#screen').boundingBox();
        await page.touchscreen.tap(box.x + (x + 0.5) * box.width / 640,
                                   box.y + (y + 0.5) * box.height / 480);
        await settled(page);
      };
      const clicks = [];
      for (const [cell, x, y] of [[0, 600, 20], ...tenCells]) {
        await tapScreen(x, y);
        clicks.push(`{Click ${x},${y}}`);
        const {picture, state} = await headlessRun(clicks, tapped);
        if (cell > 0) assert.equal(state.current_cell, cell, `the click on cell ${cell}`);
        await assertSameFrame(await pageFrame(page), picture,
                              `${viewport.what}: after tapping ${clicks.join('')}`);
      }
      await page.reload();
      await settled(page);

      // A whole game typed on those keys, against vemla-headless given the same keys.
      const keys = ['x', 'S', 'ArrowRight', 'e', 'ArrowDown', 'A', 'ArrowLeft', 'T', 'ArrowUp',
        'Space', 'ArrowRight', '+', '+', '-', '[', 'R', ']', '\\', 'q', 'Escape', 'y'];
      const folder = path.join(work, `tapped-${viewport.width}x${viewport.height}`);
      for (let i = 0; i < keys.length; ++i) {
        await page.tap(keyButton(keys[i]));
        await settled(page);
        const typed = keys.slice(0, i + 1);
        await assertSameFrame(await pageFrame(page), await headlessFrame(typed, folder),
                              `${viewport.what}: after tapping ${asScript(typed)}`);
      }
      assert.deepEqual(await storedBytes(page), await fs.readFile(path.join(folder, saveName)),
                       'the progress file of the tapped game');
      await assertSharplyScaled(page, `${viewport.what}: the text screen`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

test('the Full screen button fills the screen with the page and gives it back', async () => {
  const {context, page, errors} = await openPage(browser, server, {fence: true});
  await page.goto(server.origin);
  await settled(page);
  const state = () => page.evaluate(() => ({
    element: document.fullscreenElement?.tagName ?? null,
    label: document.getElementById('fullscreen').textContent,
    focused: document.activeElement?.id,
  }));
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null &&
      document.getElementById('fullscreen').getAttribute('aria-pressed') === 'true').catch(() => {});
  assert.deepEqual(await state(), {element: 'HTML', label: 'Leave full screen', focused: 'screen'});
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === null &&
      document.getElementById('fullscreen').getAttribute('aria-pressed') === 'false').catch(() => {});
  assert.deepEqual(await state(), {element: null, label: 'Full screen', focused: 'screen'});
  assert.deepEqual(errors, []);
  await context.close();
});

test('a held arrow key on the screen repeats until it is let go', async () => {
  const {context, page} = await openPage(browser, server, {
    fence: true, viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true,
    initScript: countWakeUps,
  });
  await page.goto(server.origin);
  await settled(page);
  await page.tap(keyButton('x'));
  await settled(page);
  const shown = () => page.evaluate(() => window.Module.vemlaPage.screensShown());
  const arrow = await page.locator(keyButton('ArrowRight')).boundingBox();
  const touch = await context.newCDPSession(page);
  const point = {x: arrow.x + arrow.width / 2, y: arrow.y + arrow.height / 2};
  const start = await shown();
  await touch.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [point]});
  // The press moves the cursor once; then the repeats move it on.
  await page.waitForFunction((n) => window.Module.vemlaPage.screensShown() >= n + 5, start);
  await touch.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await settled(page);
  // Let go, the key has no repeat to come: soon nothing is left that could move the cursor again
  // (a repeat sets its next timer as it runs, so that one left going never lets the list empty).
  await waitUntil('no timer to come after the key was let go',
                  () => page.evaluate(() => window.pendingWakeUps()), (p) => p.length === 0);
  await context.close();
});

test('the game waits for a key without a timer, and answers a key within a frame', async () => {
  // Every timer and frame callback the page asks for is counted.
  const {context, page} = await openPage(browser, server, {fence: true, initScript: countWakeUps});
  await page.goto(server.origin);
  await settled(page);
  await press(page, ['x']);
  // Waiting for a key, the page soon has nothing to come that would wake it (a one-off callback
  // runs and is gone; a timer that polls is always there again): it sleeps until an event.
  await waitUntil('no wake-up to come while the game waits for a key',
                  () => page.evaluate(() => window.pendingWakeUps()), (p) => p.length === 0);

  const answered = await page.evaluate(async () => {
    const before = window.Module.vemlaPage.screensShown();
    document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown',
        {key: 'ArrowRight', code: 'ArrowRight', bubbles: true, cancelable: true}));
    await new Promise((resolve) => requestAnimationFrame(resolve));
    return window.Module.vemlaPage.screensShown() - before;
  });
  assert.equal(answered, 1, 'the key was not answered by the next frame');
  await context.close();
});

test('the page installs as an app, plays offline after one visit, and a new build replaces the ' +
     'old copy', async (t) => {
  const {context, page, errors} = await openPage(browser, server);
  const game = path.join(work, 'offline');
  // The caches' names, and the files in one of them. Only a cache that stays is opened: opening
  // one that the worker is deleting would make it again, empty.
  const cacheNames = () => page.evaluate(() => caches.keys());
  const cachedFiles = (name) => page.evaluate(async (n) => (await (await caches.open(n)).keys())
      .map((request) => new URL(request.url).pathname).sort(), name);
  const everyFile = ['/', ...siteFiles.filter((f) => f !== 'sw.js').map((f) => `/${f}`)].sort();

  await t.test('the manifest names the icons the desktop uses', async () => {
    await page.goto(server.origin);
    await settled(page);
    const manifest = JSON.parse(await (await page.request.get(`${server.origin}manifest.webmanifest`)).text());
    assert.equal(manifest.start_url, './');
    assert.ok(['standalone', 'fullscreen'].includes(manifest.display));
    for (const size of [192, 512]) {
      const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
      assert.ok(icon, `no ${size}x${size} icon in the manifest`);
      const drawn = path.join(work, `icon-${size}.png`);
      execFileSync(headless, ['--icon', drawn, '--icon-size', String(size)]);
      assert.deepEqual(Buffer.from(await (await page.request.get(server.origin + icon.src)).body()),
                       await fs.readFile(drawn), `the ${size} icon is not vemla-headless --icon's`);
    }
    const cdp = await context.newCDPSession(page);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    // A test browser's context is a private one, which Chromium never installs from.
    const errorIds = installabilityErrors.map((e) => e.errorId).filter((id) => id !== 'in-incognito');
    assert.deepEqual(errorIds, []);
  });

  await t.test('one visit caches every file of the page', async () => {
    await press(page, ['x', 'S', 'ArrowRight', 'u', 'Escape', 'y']);
    await headlessRun(['x', 'S', 'ArrowRight', 'u', 'Escape', 'y'], game);
    const active = await page.evaluate(() => Promise.race([
      navigator.serviceWorker.ready.then(() => true),
      new Promise((resolve) => setTimeout(() => resolve(false), 60000)),
    ]));
    assert.ok(active, 'no service worker became active within 60 s');
    const names = await waitUntil('one cache', cacheNames, (n) => n.length === 1);
    assert.deepEqual(await cachedFiles(names[0]), everyFile);
  });

  await t.test('offline, a reload plays and offers the saved game back', async () => {
    await context.setOffline(true);
    await page.reload();
    await settled(page);
    await assertSameFrame(await pageFrame(page), await headlessFrame([], path.join(work, 'blank')),
                          'the title screen offline');
    await press(page, ['x']);
    await assertSameFrame(await pageFrame(page), await headlessFrame(['x'], game),
                          'the saved game offered back offline');
    await press(page, ['c', 'T']);
    await assertSameFrame(await pageFrame(page), await headlessFrame(['x', 'c', 'T'], game),
                          'a letter typed offline');
    await press(page, ['Escape', 'y']);
    await headlessFrame(['x', 'c', 'T', 'Escape', 'y'], game);
    assert.deepEqual(await storedBytes(page), await fs.readFile(path.join(game, saveName)),
                     'the game saved offline');
    await context.setOffline(false);
  });

  await t.test('the next visit after a new build keeps only the new build\'s copy', async () => {
    const old = await cacheNames();
    server.workerBuild = 'feedfacefeedface';
    await page.reload();
    await settled(page);
    // The new build's worker caches every file, takes over and drops the old build's cache. The
    // workers' states come with the caches, for a failure to show where the take-over stopped.
    const cachesAndWorkers = () => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const state = (worker) => worker?.state ?? null;
      return {
        caches: await caches.keys(),
        installing: state(registration?.installing),
        waiting: state(registration?.waiting),
        active: state(registration?.active),
        controlled: navigator.serviceWorker.controller !== null,
      };
    });
    await waitUntil("the new build's cache alone, instead of the old build's", cachesAndWorkers,
                    ({caches}) => caches.length === 1 && caches[0] === 'vemla-feedfacefeedface');
    assert.ok(!old.includes('vemla-feedfacefeedface'));
    assert.deepEqual(await cachedFiles('vemla-feedfacefeedface'), everyFile);
    server.workerBuild = null;
  });

  assert.deepEqual(errors, []);
  await context.close();
});

test("the live region says the game's clue and cell, as the headless state has them, to screen " +
     'readers', async () => {
  const {context, page, errors} = await openPage(browser, server, {fence: true});
  await page.goto(server.origin);
  await settled(page);
  assert.equal(await page.getAttribute('#speech', 'aria-live'), 'polite');
  const folder = path.join(work, 'spoken');
  const typed = [];
  const steps = [
    [], ['x'], ['S'], ['ArrowRight', 'ArrowRight'], ['+', '+'], [']'], ['ArrowDown', 'ArrowDown'],
    ['u'], ['-'], ['Space'], ['ArrowLeft', 'ArrowUp'], ['\\'], ['q'], ['Escape'], ['n'],
  ];
  const words = {
    title: /^The KESTRAVON Crossword, VOL I - 8, April 3, 1995\. Press any key\.$/,
    save_prompt: /^Want to save\? Y or N\.$/,
    farewell: /^The KESTRAVON Crossword, .*Your Comments Are Welcome\. Any key plays again\.$/,
  };
  for (const keys of steps) {
    await press(page, keys);
    typed.push(...keys);
    const {state} = await headlessRun(typed, folder);
    const spoken = await page.textContent('#speech');
    const after = `after ${asScript(typed)}: "${spoken}"`;
    if (state.waiting_for === 'play' || state.waiting_for === 'solution') {
      const direction = state.direction === 'across' ? 'Across' : 'Down';
      const number = state[`${state.direction}_number`];
      if (state.waiting_for === 'solution') {
        assert.match(spoken, new RegExp(`^The solution is shown\\. ${number} ${direction}: [A-Z]+\\.`),
                     after);
        continue;
      }
      const said = spoken.match(/^(\d+) (Across|Down): (.+)\. Row (\d+), column (\d+): (empty|[A-Z])\.$/);
      assert.ok(said, after);
      const [, n, d, , row, column, letter] = said;
      const [x, y] = state.cursor;
      assert.equal(`${n} ${d}`, `${number} ${direction}`, `the clue ${after}`);
      assert.equal(Number(column), (x - 21) / 24 + 1, `the column ${after}`);
      assert.equal(Number(row), Math.round((y - 35) / 24) + 1, `the row ${after}`);
      const inCell = state.letters[state.current_cell - 1];
      assert.equal(letter, inCell === '.' ? 'empty' : inCell, `the cell's letter ${after}`);
    } else {
      assert.ok(words[state.waiting_for], `no words expected for ${state.waiting_for}`);
      assert.match(spoken, words[state.waiting_for], after);
    }
  }
  // What a screen reader gets: the browser's accessibility tree has the region, polite and read
  // whole, with the last words, and they describe the crossword.
  const cdp = await context.newCDPSession(page);
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
  const spoken = await page.textContent('#speech');
  const region = nodes.find((node) => property(node, 'live') === 'polite');
  assert.ok(region, 'no polite live region in the accessibility tree');
  assert.equal(property(region, 'atomic'), true, 'the live region is not read whole');
  const texts = nodes.filter((node) => region.childIds?.includes(node.nodeId));
  assert.deepEqual(texts.map((node) => node.name?.value), [spoken],
                   "the live region's text in the accessibility tree");
  const crossword = nodes.find((node) => node.role?.value === 'application');
  assert.equal(crossword?.description?.value, spoken, "the crossword's description");
  assert.deepEqual(errors, []);
  await context.close();
});

test('the status line and the live region say when the grid is solved; the wheel steps the clues',
     async () => {
  const {context, page, errors} = await openPage(browser, server, {fence: true});
  await page.goto(server.origin);
  await settled(page);
  // A saved game one letter short of the solution, loaded as a player loads one.
  const fixture = fileURLToPath(new URL('../support/one_letter_short.sav', import.meta.url));
  const folder = path.join(work, 'solved');
  await fs.mkdir(folder, {recursive: true});
  await fs.copyFile(fixture, path.join(folder, saveName));
  const shown = await screensShown(page);
  await page.setInputFiles('#upload-file', fixture);
  await restarted(page, shown);
  const solvedWords = 'Solved: every cell holds its letter.';
  const typed = [];
  for (const [keys, solved] of [[['x', 'c'], false], [['g'], false], [['h'], true],
    [['Space'], false], [['h'], true]]) {
    await press(page, keys);
    typed.push(...keys);
    const {state} = await headlessRun(typed, folder);
    const after = `after ${asScript(typed)}`;
    assert.equal(state.solved, solved ? true : undefined, `the headless state ${after}`);
    assert.equal(await page.textContent('#status'), solved ? solvedWords : '',
                 `the status line ${after}`);
    const spoken = await page.textContent('#speech');
    assert.equal(spoken.startsWith(solvedWords), solved, `the live region ${after}: "${spoken}"`);
  }
  // A notch of the wheel toward the player is the next clue, away from the player the previous.
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  for (const dy of [100, 100, -100]) {
    await page.mouse.wheel(0, dy);
    await settled(page);
  }
  typed.push('{WheelDown}', '{WheelDown}', '{WheelUp}');
  const {picture, state} = await headlessRun(typed, folder);
  assert.equal(state.across_index, 2, 'the wheel did not step to the second clue');
  await assertSameFrame(await pageFrame(page), picture, `after ${asScript(typed)}`);
  assert.deepEqual(errors, []);
  await context.close();
});

// A server that gives the game's code another type than application/wasm: the page compiles the
// whole file instead, and plays.
test("the page plays when its server gives the game's code another type", async () => {
  const {context, page, errors} = await openPage(browser, server, {serviceWorkers: 'block'});
  let retyped = 0;
  await context.route('**/vemla.wasm', async (route) => {
    const response = await route.fetch();
    ++retyped;
    await route.fulfill({response, headers: {...response.headers(),
                                             'content-type': 'application/octet-stream'}});
  });
  await page.goto(server.origin);
  await settled(page);
  assert.ok(retyped > 0, "the game's code was never asked for");
  await assertSameFrame(await pageFrame(page), await headlessFrame([], path.join(work, 'typed')),
                        'the title, its code of another type');
  await press(page, ['x']);
  await assertSameFrame(await pageFrame(page), await headlessFrame(['x'], path.join(work, 'typed')),
                        'after x, its code of another type');
  assert.deepEqual(errors, []);
  await context.close();
});

// The page the game needs; the exports' module comes only when the player asks for an export.
test('the page with its worker, manifest and icons is under 120 KB with gzip', async (t) => {
  const gzipped = async (file) => zlib.gzipSync(await fs.readFile(path.join(site, file)),
                                                {level: 9}).length;
  const exportsModule = ['vemla-exports.js', 'vemla-exports.wasm'];
  let total = 0;
  const sizes = [];
  for (const file of siteFiles.filter((f) => !exportsModule.includes(f))) {
    const bytes = await gzipped(file);
    sizes.push(`${file} ${bytes}`);
    total += bytes;
  }
  assert.ok(total < 120 * 1000, `${total} bytes: ${sizes.join(', ')}`);
  t.diagnostic(`the page: ${total} bytes with gzip -9; the exports' module: ` +
               `${(await gzipped(exportsModule[0])) + (await gzipped(exportsModule[1]))}`);
});
