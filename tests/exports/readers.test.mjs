// The exports as other programs read them: vemla-headless writes .puz and .ipuz from a progress
// file, and readers from npm (puzjs, xd-crossword-tools, @xwordly/xword-parser) read them back.
// What they should find comes from the game's own tables, read from its headers.
// Run by scripts/exports-test (VEMLA_HEADLESS names the tool, VEMLA_SOURCE the repository).
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puzjs from 'puzjs';
import * as xd from 'xd-crossword-tools';
import * as xword from '@xwordly/xword-parser';

const headless = process.env.VEMLA_HEADLESS;
const source = process.env.VEMLA_SOURCE;
assert.ok(headless && source, 'VEMLA_HEADLESS and VEMLA_SOURCE must be set');

// --- The game's tables ---------------------------------------------------------------------
function header(name) {
  return fs.readFileSync(path.join(source, 'src/puzzle', name), 'utf8');
}
function stringsOf(text, arrayName) {
  const start = text.indexOf(arrayName);
  const body = text.slice(start, text.indexOf('};', start));
  return [...body.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => m[1].replace(/\\(.)/g, '$1'));
}
function wordNumbers(text, arrayName) {
  const start = text.indexOf(arrayName);
  const body = text.slice(start, text.indexOf('}};', start));
  return [...body.matchAll(/\{(\d+), \d+, \d+, \d+, \d+\}/g)].map((m) => Number(m[1]));
}
const solution = stringsOf(header('solution.hpp'), 'kSolutionGrid{');
const grid = header('grid.hpp');
const clueText = header('clues.hpp');
const across = wordNumbers(grid, 'kAcrossWords{').map((n, i) => [n, stringsOf(clueText, 'kAcrossClues{')[i]]);
const down = wordNumbers(grid, 'kDownWords{').map((n, i) => [n, stringsOf(clueText, 'kDownClues{')[i]]);

test('the tables read from the headers are whole', () => {
  assert.equal(solution.length, 13);
  assert.ok(solution.every((row) => row.length === 13));
  assert.equal(across.length, 29);
  assert.equal(down.length, 29);
  assert.deepEqual(across[0], [1, 'Bench']);
  assert.deepEqual(down.at(-1), [46, 'Fuel for a car']);
});

// --- The files -----------------------------------------------------------------------------
// A saved game: row 1 has S E in its first two cells, row 7 a wrong letter at cell 60, the last
// cell an H; a lower-case letter and a digit show that the file is read as the game reads it.
const cells = Array(125).fill(0xff);
Object.assign(cells, {0: 0x53, 1: 0x45, 3: 0x71, 4: 0x39, 59: 0x5a, 124: 0x48});
const progress = Buffer.concat([Buffer.from(cells), Buffer.from('\r\n1\r\n')]);
// Where each cell number (1..125) stands, in reading order over the white squares.
const places = [];
solution.forEach((row, r) => [...row].forEach((c, col) => { if (c !== '#') places.push([r, col]); }));
const expectedLetters = new Map([[1, 'S'], [2, 'E'], [4, 'Q'], [60, 'Z'], [125, 'H']]);
function playerLetter(r, c) {
  const cell = places.findIndex(([pr, pc]) => pr === r && pc === c) + 1;
  return expectedLetters.get(cell);
}

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vemla-readers-'));
fs.writeFileSync(path.join(folder, 'vemla8.sav'), progress);
execFileSync(headless, ['--export-puz', 'game.puz', '--export-ipuz', 'game.ipuz'], {cwd: folder});
execFileSync(headless, ['--export-puz', 'blank.puz', '--blank'], {cwd: folder});
const puz = fs.readFileSync(path.join(folder, 'game.puz'));
const blankPuz = fs.readFileSync(path.join(folder, 'blank.puz'));
const ipuzText = fs.readFileSync(path.join(folder, 'game.ipuz'), 'utf8');
assert.deepEqual(fs.readFileSync(path.join(folder, 'vemla8.sav')), progress, 'the progress file changed');
fs.rmSync(folder, {recursive: true});

const arrayBuffer = (b) => b.buffer.slice(b.byteOffset, b.byteOffset + b.length);
const title = 'The KESTRAVON Crossword VOL I - 8, April 3, 1995';

// --- .puz ----------------------------------------------------------------------------------
// The format's checksums, worked out here: rotate the 16-bit sum right, then add the byte.
function cksum(bytes, sum = 0) {
  for (const b of bytes) sum = ((((sum >> 1) | ((sum & 1) << 15)) & 0xffff) + b) & 0xffff;
  return sum;
}
function checkChecksums(file, name) {
  const n = file[0x2c] * file[0x2d];
  let at = 0x34 + 2 * n;
  const strings = [];
  while (at < file.length) {
    const end = file.indexOf(0, at);
    strings.push(file.subarray(at, end));
    at = end + 1;
  }
  const clueCount = file.readUInt16LE(0x2e);
  assert.equal(strings.length, 3 + clueCount + 1, `${name}: title, author, copyright, clues, notes`);
  const text = (sum) => {
    strings.slice(0, 3).forEach((s) => { if (s.length) sum = cksum([...s, 0], sum); });
    strings.slice(3, 3 + clueCount).forEach((s) => { sum = cksum(s, sum); });
    const notes = strings[3 + clueCount];
    return notes.length ? cksum([...notes, 0], sum) : sum;
  };
  const cib = cksum(file.subarray(0x2c, 0x34));
  const sol = file.subarray(0x34, 0x34 + n);
  const player = file.subarray(0x34 + n, 0x34 + 2 * n);
  assert.equal(file.readUInt16LE(0x0e), cib, `${name}: CIB checksum`);
  assert.equal(file.readUInt16LE(0x00), text(cksum(player, cksum(sol, cib))), `${name}: file checksum`);
  const parts = [cib, cksum(sol), cksum(player), text(0)];
  const mask = 'ICHEATED';
  parts.forEach((p, i) => {
    assert.equal(file[0x10 + i], mask.charCodeAt(i) ^ (p & 0xff), `${name}: masked low ${i}`);
    assert.equal(file[0x14 + i], mask.charCodeAt(i + 4) ^ (p >> 8), `${name}: masked high ${i}`);
  });
}

test('.puz: every checksum holds, over the player grid too', () => {
  checkChecksums(puz, 'with progress');
  checkChecksums(blankPuz, 'blank');
  assert.notDeepEqual(puz, blankPuz);
});

test('.puz: puzjs reads the grid, the strings and every clue by number', () => {
  const read = puzjs.decode(arrayBuffer(puz));
  assert.deepEqual(read.grid.map((row) => row.join('')), solution.map((row) => row.replaceAll('#', '.')));
  assert.equal(read.meta.title, title);
  assert.equal(read.meta.author, 'Ambrelquist');
  assert.equal(read.meta.copyright, '(c) 1995 Ambrelquist');
  assert.match(read.meta.description, /VOL I - 8, of April 3, 1995/);
  for (const [n, clue] of across) assert.equal(read.clues.across[n], clue, `${n} Across`);
  for (const [n, clue] of down) assert.equal(read.clues.down[n], clue, `${n} Down`);
  assert.equal(read.clues.across.filter(Boolean).length + read.clues.down.filter(Boolean).length, 58);
});

test('.puz: xd-crossword-tools reads the grid, the strings and every clue with its answer', () => {
  const json = xd.xdToJSON(xd.puzToXD(arrayBuffer(puz)));
  assert.equal(json.meta.title, title);
  assert.equal(json.meta.author, 'Ambrelquist');
  assert.equal(json.meta.copyright, '(c) 1995 Ambrelquist');
  const letters = json.tiles.map((row) => row.map((t) => (t.type === 'letter' ? t.letter : '#')).join(''));
  assert.deepEqual(letters, solution);
  assert.deepEqual(json.clues.across.map((c) => [c.number, c.body]), across);
  assert.deepEqual(json.clues.down.map((c) => [c.number, c.body]), down);
  // The answers it reads off the grid for the first clues of each direction.
  assert.equal(json.clues.across[0].answer, 'SEAT');
  assert.equal(json.clues.down[0].answer, 'SIESTA');
});

test('.puz: the player\'s letters stand in their cells (read by @xwordly/xword-parser)', () => {
  // This reader numbers the clues by its own order, not the file's, so only its grid is used.
  for (const [file, withLetters] of [[puz, true], [blankPuz, false]]) {
    const read = xword.parsePuz(file);
    assert.equal(read.width, 13);
    read.grid.forEach((row, r) => row.forEach((cell, c) => {
      const where = `row ${r + 1} column ${c + 1}`;
      assert.equal(cell.isBlack, solution[r][c] === '#', where);
      assert.equal(cell.playerState, withLetters ? playerLetter(r, c) : undefined, where);
    }));
  }
});

// --- .ipuz ---------------------------------------------------------------------------------
test('.ipuz: @xwordly/xword-parser reads the grid, the solution, every clue and the saved letters', () => {
  const raw = xword.parseIpuz(ipuzText);
  assert.equal(raw.version, 'http://ipuz.org/v2');
  assert.deepEqual(raw.kind, ['http://ipuz.org/crossword#1']);
  const read = xword.convertIpuzToUnified(raw);
  assert.equal(read.title, 'The KESTRAVON Crossword VOL I - 8');
  assert.equal(read.author, 'Ambrelquist');
  assert.equal(read.copyright, '(c) 1995 Ambrelquist');
  assert.equal(read.date, '04/03/1995');
  assert.equal(read.grid.width, 13);
  assert.equal(read.grid.height, 13);
  const numbered = new Map();
  read.grid.cells.forEach((row, r) => row.forEach((cell, c) => {
    const where = `row ${r + 1} column ${c + 1}`;
    assert.equal(cell.isBlack, solution[r][c] === '#', where);
    if (!cell.isBlack) assert.equal(cell.solution, solution[r][c], where);
    if (cell.number) numbered.set(cell.number, [r, c]);
  }));
  assert.equal(numbered.size, 50);
  assert.deepEqual(read.clues.across.map((c) => [c.number, c.text]), across);
  assert.deepEqual(read.clues.down.map((c) => [c.number, c.text]), down);
  // Each clue's number stands where its answer starts: SEAT at 1, SIESTA at 1.
  assert.deepEqual(numbered.get(1), [0, 2]);
  assert.deepEqual(numbered.get(50), [12, 7]);
  raw.saved.forEach((row, r) => row.forEach((value, c) => {
    const want = solution[r][c] === '#' ? '#' : (playerLetter(r, c) ?? '');
    assert.equal(value, want, `saved, row ${r + 1} column ${c + 1}`);
  }));
});
