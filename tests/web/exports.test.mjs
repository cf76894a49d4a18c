// The page's exports in headless Chromium: "Download .puz" and "Download .ipuz" give the very
// bytes vemla-headless exports for the same progress file, and "Print" lays the puzzle out on one
// page as the headless PDF does (Chromium's own PDF of the print view, read with poppler).
//
// VEMLA_SITE: the folder scripts/web-build made; VEMLA_HEADLESS: a native vemla-headless;
// CHROMIUM: the browser (default: chromium on PATH).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {chromium} from 'playwright-core';

import {waitLimit} from './support.mjs';

const site = process.env.VEMLA_SITE;
const headless = process.env.VEMLA_HEADLESS;
const browserPath = process.env.CHROMIUM ||
                    execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();

let work;
let server;
let origin;
let browser;

// The site folder alone, on loopback.
function serve(folder) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  return http.createServer(async (request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.slice(1) || 'index.html';
    try {
      if (name.includes('/') || !(path.extname(name) in types)) throw new Error('not served');
      const body = await fs.readFile(path.join(folder, name));
      response.writeHead(200, {'Content-Type': types[path.extname(name)]}).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
}

before(async () => {
  assert.ok(site && headless, 'set VEMLA_SITE and VEMLA_HEADLESS');
  work = await fs.mkdtemp(path.join(os.tmpdir(), 'vemla-web-exports-'));
  // A game saved by the desktop game: letters in row 1 and a wrong one further down.
  execFileSync(headless, ['--keys', 'xS{Right}E{Right}A{Down}{Down}Q{Esc}y'], {cwd: work});
  server = serve(site);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: browserPath,
    args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (work) await fs.rm(work, {recursive: true, force: true});
});

// The page with the saved game in its storage, as "Load a saved game" would leave it.
async function openPage(locale) {
  const context = await browser.newContext({acceptDownloads: true, locale});
  context.setDefaultTimeout(waitLimit);
  await context.route('**/*', (route) =>
    (route.request().url().startsWith(origin) ? route.continue() : route.abort()));
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  const saved = await fs.readFile(path.join(work, 'vemla8.sav'));
  await page.goto(origin);
  await page.evaluate((bytes) => localStorage.setItem('vemla8.sav', bytes), saved.toString('base64'));
  await page.reload();
  await page.waitForFunction(() => window.Module?.vemlaPage?.idle());
  return {context, page, errors};
}

function headlessExport(...options) {
  execFileSync(headless, options, {cwd: work});
}

test('the downloads are the headless exports of the same progress file', async () => {
  const {context, page, errors} = await openPage('en-GB');
  headlessExport('--export-puz', 'headless.puz', '--export-ipuz', 'headless.ipuz');
  for (const [link, file, name] of [['#download-puz', 'headless.puz', 'vemla8.puz'],
    ['#download-ipuz', 'headless.ipuz', 'vemla8.ipuz']]) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click(link)]);
    assert.equal(download.suggestedFilename(), name);
    const bytes = await fs.readFile(await download.path());
    assert.deepEqual(bytes, await fs.readFile(path.join(work, file)), `${link} differs from ${file}`);
  }
  // Letters were in the file, so the downloads carry them (and differ from a blank export).
  headlessExport('--export-puz', 'blank.puz', '--blank');
  assert.notDeepEqual(await fs.readFile(path.join(work, 'headless.puz')),
                      await fs.readFile(path.join(work, 'blank.puz')));
  const stored = await page.evaluate(() => localStorage.getItem('vemla8.sav'));
  assert.deepEqual(Buffer.from(stored, 'base64'), await fs.readFile(path.join(work, 'vemla8.sav')),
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

// Chromium gives A4 in whole CSS pixels (594.96 x 841.92 pt); pdfinfo still names it.
for (const [locale, paper, size] of [['en-GB', 'a4', 'pts (A4)'], ['en-US', 'letter', '612 x 792 pts (letter)']]) {
  test(`the print view is the headless PDF's page, on ${paper} for ${locale}`, async () => {
    const {context, page, errors} = await openPage(locale);
    await page.evaluate(() => { window.print = () => { window.printed = true; }; });
    await page.click('#print');
    // The exports' module loads on the first request, then the print dialog opens.
    await page.waitForFunction(() => window.printed).catch(() => {});
    assert.ok(await page.evaluate(() => window.printed), 'Print did not open the print dialog');
    const printed = path.join(work, `print-${paper}.pdf`);
    await fs.writeFile(printed, await page.pdf({preferCSSPageSize: true, printBackground: true}));
    const info = execFileSync('pdfinfo', [printed], {encoding: 'utf8'});
    assert.match(info, /Pages:\s+1\n/, info);
    assert.ok(info.includes(size), info);

    headlessExport('--export-pdf', `headless-${paper}.pdf`, '--paper', paper, '--with-progress');
    const expected = path.join(work, `headless-${paper}.pdf`);
    assert.deepEqual(cluesUnderHeadings(printed), cluesUnderHeadings(expected));
    assert.equal(cluesUnderHeadings(printed).across.length, 29);
    assert.equal(cluesUnderHeadings(printed).down.length, 29);
    // Word for word in the same places, to within a point: the same layout drawn twice.
    const found = words(printed);
    const wanted = words(expected);
    assert.deepEqual(found.map((w) => w.text), wanted.map((w) => w.text));
    wanted.forEach((w, i) => {
      const f = found[i];
      assert.ok(Math.abs(f.x - w.x) < 1 && Math.abs(f.y - w.y) < 1 && Math.abs(f.right - w.right) < 1,
                `"${w.text}" at (${f.x}, ${f.y})-${f.right} in the page, (${w.x}, ${w.y})-${w.right} ` +
                'in the headless PDF');
    });
    assert.deepEqual(errors, []);
    await context.close();
  });
}
