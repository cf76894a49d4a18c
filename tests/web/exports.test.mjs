// The page's exports in headless Chromium: "Download .puz" and "Download .ipuz" give the very
// bytes vemla-headless exports for the letters on the screen (those of the saved game before the
// grid is up, and a letter typed but not saved too), and "Print", or the browser's own print
// command the first time, lays the puzzle out on one page as the headless PDF does (Chromium's
// own PDF of the print view, read with poppler).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {
  closeRig, headless, openPage, openRig, press, saveName, settled, storeBytes, storedBytes,
} from './support.mjs';

let work;
let server;
let browser;
// A game saved by the desktop game: letters in row 1 and a wrong one further down; and the same
// with one letter more, typed in the page and not saved.
const savedKeys = 'xS{Right}E{Right}A{Down}{Down}Q{Esc}y';
const typed = ['x', 'c', 'ArrowLeft', 'K'];
let saved;
let onScreen;

before(async () => {
  ({work, server, browser} = await openRig('vemla-web-exports-'));
  saved = path.join(work, 'saved');
  onScreen = path.join(work, 'on-screen');
  for (const folder of [saved, onScreen]) await fs.mkdir(folder);
  for (const folder of [saved, onScreen]) execFileSync(headless, ['--keys', savedKeys], {cwd: folder});
  execFileSync(headless, ['--keys', 'xc{Left}K{Esc}y'], {cwd: onScreen});
});

after(() => closeRig({work, server, browser}));

// The page with the saved game in its storage, as "Load a saved game" would leave it.
async function openSaved(locale) {
  const opened = await openPage(browser, server, {fence: true, locale});
  await opened.page.goto(server.origin);
  await storeBytes(opened.page, await fs.readFile(path.join(saved, saveName)));
  await opened.page.reload();
  await settled(opened.page);
  return opened;
}

// What vemla-headless exports for the progress file in folder.
async function headlessExport(folder, ...options) {
  execFileSync(headless, options, {cwd: folder});
  return fs.readFile(path.join(folder, options[1]));
}

test('the downloads are the headless exports of the letters on the screen', async (t) => {
  const {context, page, errors} = await openSaved('en-GB');
  const downloads = async (folder, what) => {
    for (const [link, option, name] of [['#download-puz', '--export-puz', 'vemla8.puz'],
      ['#download-ipuz', '--export-ipuz', 'vemla8.ipuz']]) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(link)]);
      assert.equal(download.suggestedFilename(), name);
      assert.deepEqual(await fs.readFile(await download.path()),
                       await headlessExport(folder, option, `headless-${name}`),
                       `${link} ${what}`);
    }
  };
  await t.test('at the title: the saved game\'s letters', () => downloads(saved, 'at the title'));
  await t.test('with a letter typed and not saved', async () => {
    await press(page, typed);
    await downloads(onScreen, 'with a letter not saved');
  });
  // Letters were in the file, so the downloads carry them (and differ from a blank export).
  assert.notDeepEqual(await headlessExport(saved, '--export-puz', 'saved.puz'),
                      await headlessExport(saved, '--export-puz', 'blank.puz', '--blank'));
  assert.deepEqual(await storedBytes(page), await fs.readFile(path.join(saved, saveName)),
                   'an export changed the stored game');
  assert.deepEqual(errors, []);
  await context.close();
});

// Each word pdftotext finds, with its box, rounded to the point.
function words(pdf) {
  const html = execFileSync('pdftotext', ['-bbox', pdf, '-'], {encoding: 'utf8'});
  return [...html.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)]
    .map(([, x0, y0, x1, y1, text]) => ({text, x: Number(x0), y: Number(y1), right: Number(x1)}));
}

// The clues as pdftotext -layout lays them out: the Down column starts where its heading does.
function cluesUnderHeadings(pdf) {
  const lines = execFileSync('pdftotext', ['-layout', pdf, '-'], {encoding: 'utf8'}).split('\n');
  const top = lines.findIndex((l) => /Across\s+Down/.test(l));
  assert.ok(top >= 0, 'no Across and Down headings');
  const column = lines[top].indexOf('Down');
  const across = [];
  const down = [];
  for (const line of lines.slice(top + 1)) {
    const left = line.slice(0, column).trim();
    if (left.startsWith('(c)') || left.startsWith('\f')) break;
    if (left) across.push(left);
    const right = line.slice(column).trim();
    if (right) down.push(right);
  }
  return {across, down};
}

// The page's print, as Chromium makes it a PDF, is the headless PDF of the letters on the screen.
async function assertPrinted(page, paper, size) {
  const printed = path.join(work, `print-${paper}.pdf`);
  await fs.writeFile(printed, await page.pdf({preferCSSPageSize: true, printBackground: true}));
  const info = execFileSync('pdfinfo', [printed], {encoding: 'utf8'});
  assert.match(info, /Pages:\s+1\n/, info);
  assert.ok(info.includes(size), info);

  await headlessExport(onScreen, '--export-pdf', `headless-${paper}.pdf`, '--paper', paper,
                       '--with-progress');
  const expected = path.join(onScreen, `headless-${paper}.pdf`);
  assert.deepEqual(cluesUnderHeadings(printed), cluesUnderHeadings(expected));
  assert.equal(cluesUnderHeadings(printed).across.length, 29);
  assert.equal(cluesUnderHeadings(printed).down.length, 29);
  // Word for word in the same places, to within a point: the same layout drawn twice, the
  // letters in the grid among the words.
  const found = words(printed);
  const wanted = words(expected);
  assert.deepEqual(found.map((w) => w.text), wanted.map((w) => w.text));
  wanted.forEach((w, i) => {
    const f = found[i];
    assert.ok(Math.abs(f.x - w.x) < 1 && Math.abs(f.y - w.y) < 1 && Math.abs(f.right - w.right) < 1,
              `"${w.text}" at (${f.x}, ${f.y})-${f.right} in the page, (${w.x}, ${w.y})-${w.right} ` +
              'in the headless PDF');
  });
}

// Chromium gives A4 in whole CSS pixels (594.96 x 841.92 pt); pdfinfo still names it.
for (const [locale, paper, size] of [['en-GB', 'a4', 'pts (A4)'], ['en-US', 'letter', '612 x 792 pts (letter)']]) {
  test(`"Print" prints the headless PDF's page, on ${paper} for ${locale}`, async () => {
    const {context, page, errors} = await openSaved(locale);
    await page.evaluate(() => { window.print = () => { window.printed = true; }; });
    await press(page, typed);
    await page.click('#print');
    await page.waitForFunction(() => window.printed, null, {timeout: 60000});
    await assertPrinted(page, paper, size);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test("the browser's own print command prints the puzzle the first time", async () => {
  const {context, page, errors} = await openSaved('en-GB');
  // The print view is made once the game is up, before any print.
  await page.waitForSelector('#print-view svg', {state: 'attached', timeout: 60000});
  await press(page, typed);
  await assertPrinted(page, 'a4', 'pts (A4)');
  assert.deepEqual(errors, []);
  await context.close();
});
