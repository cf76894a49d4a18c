#!/usr/bin/env python3
"""Fills the Vemla crossword grid from the scowl word lists.

Backtracking over the word slots of src/puzzle/grid.hpp, most-constrained slot first,
with forward checking of every crossing slot. Words from the more common scowl sizes
are tried first so the fill stays familiar.
"""
import argparse
import random
import re
import sys
from pathlib import Path

SCOWL = Path("/usr/share/dict/scowl")
REPO = Path(__file__).resolve().parents[2]

# Words no family crossword should carry, and a few that clue badly.
BLOCKED = set("""
ass asses arse bitch bitches bum bums butt butts crap damn damned dick dicks dope dopes
fag fags fart farts gay gays god gods hell hells homo jap japs kill kills killed nazi
nazis negro nude nudes orgy pee pees penis pimp pimps piss poo poop porn rape raped rapes
rapist sex sexy shit slut sluts spic tit tits turd wank whore whores bra bras gun guns
drug drugs booze beer beers gin wine wines rum rums vodka die dies dead death sin sins
sinful devil demon nigger queer pot pots weed weeds cocaine heroin lsd opium hemp bong
coke cokes dung urine feces scum slave slaves slay slain war wars bomb bombs
albino albinos retard retards cumming died vanned gonna wanna gotta cretin cretins moron morons idiot idiots sniper snipers neuter
""".split())


def read_grid():
    text = (REPO / "src/puzzle/grid.hpp").read_text()
    block = text.split("kBlackSquareMap{", 1)[1].split("};", 1)[0]
    rows = re.findall(r'"([#.]{13})"', block)
    assert len(rows) == 13, rows
    return rows


def find_slots(rows):
    """Across slots then Down slots, each (direction, number, cells) in number order."""
    size = len(rows)
    white = lambda r, c: 0 <= r < size and 0 <= c < size and rows[r][c] == "."
    numbers = {}
    across, down = [], []
    n = 0
    for r in range(size):
        for c in range(size):
            if not white(r, c):
                continue
            starts_a = not white(r, c - 1) and white(r, c + 1)
            starts_d = not white(r - 1, c) and white(r + 1, c)
            if starts_a or starts_d:
                n += 1
                numbers[(r, c)] = n
            if starts_a:
                cells = []
                while white(r, c + len(cells)):
                    cells.append((r, c + len(cells)))
                across.append(("A", n, cells))
            if starts_d:
                cells = []
                while white(r + len(cells), c):
                    cells.append((r + len(cells), c))
                down.append(("D", n, cells))
    return across + down


def load_words(max_size):
    """word -> scowl size of its most common list."""
    sizes = [s for s in (10, 20, 35, 40, 50) if s <= max_size]
    words = {}
    for size in sizes:
        for prefix in ("english-words", "american-words"):
            path = SCOWL / f"{prefix}.{size}"
            if not path.exists():
                continue
            for line in path.read_text(encoding="iso-8859-1").split():
                if re.fullmatch(r"[a-z]{3,7}", line) and line not in BLOCKED:
                    words.setdefault(line.upper(), size)
    return words


SUFFIXES = ("ING", "ED", "ES", "ER", "S", "LY")


def stems(word):
    """The word and what is left of it without a common ending (USED and USER give USE)."""
    found = {word}
    for suffix in SUFFIXES:
        if word.endswith(suffix):
            base = word[: -len(suffix)]
            found.add(base)
            if suffix[0] == "E":
                found.add(base + "E")
    return {s for s in found if len(s) >= 3}


def related(a, b):
    """Two entries a solver would see as the same word."""
    if stems(a) & stems(b):
        return True
    short, long_ = sorted((a, b), key=len)
    return any(long_.startswith(s) for s in stems(short))


class Filler:
    def __init__(self, slots, words, fixed, rng, bias):
        self.slots = slots
        self.fixed = fixed
        self.by_len = {}
        for w, size in words.items():
            self.by_len.setdefault(len(w), []).append((w, size))
        # Common words first, shuffled within a band so different seeds give different fills.
        for length, lst in self.by_len.items():
            lst.sort(key=lambda ws: ws[1] + rng.random() * bias)
            self.by_len[length] = [w for w, _ in lst]
        # index[length][(pos, letter)] = bitset of word indices
        self.index = {}
        for length, lst in self.by_len.items():
            idx = {}
            for i, w in enumerate(lst):
                for p, ch in enumerate(w):
                    idx[(p, ch)] = idx.get((p, ch), 0) | (1 << i)
            self.index[length] = idx
        self.crossings = []
        cell_slots = {}
        for s, (_, _, cells) in enumerate(slots):
            for p, cell in enumerate(cells):
                cell_slots.setdefault(cell, []).append((s, p))
        self.cell_slots = cell_slots
        self.steps = 0

    def candidates(self, s, grid):
        cells = self.slots[s][2]
        length = len(cells)
        bits = (1 << len(self.by_len.get(length, []))) - 1
        idx = self.index.get(length, {})
        for p, cell in enumerate(cells):
            ch = grid.get(cell)
            if ch:
                bits &= idx.get((p, ch), 0)
                if not bits:
                    return 0
        return bits

    def solve(self, max_steps):
        grid = {}
        chosen = {}
        for s, word in self.fixed.items():
            for cell, ch in zip(self.slots[s][2], word):
                grid[cell] = ch
            chosen[s] = word
        return self._search(grid, chosen, max_steps)

    def _search(self, grid, chosen, max_steps):
        self.steps += 1
        if self.steps > max_steps:
            return None
        open_slots = [s for s in range(len(self.slots)) if s not in chosen]
        if not open_slots:
            return dict(chosen)
        best, best_bits, best_count = None, 0, None
        for s in open_slots:
            bits = self.candidates(s, grid)
            count = bin(bits).count("1")
            if count == 0:
                return None
            if best_count is None or count < best_count:
                best, best_bits, best_count = s, bits, count
        lst = self.by_len[len(self.slots[best][2])]
        used = list(chosen.values())
        bits = best_bits
        while bits:
            low = bits & -bits
            i = low.bit_length() - 1
            bits ^= low
            word = lst[i]
            if any(related(word, u) for u in used):
                continue
            placed = []
            for cell, ch in zip(self.slots[best][2], word):
                if cell not in grid:
                    grid[cell] = ch
                    placed.append(cell)
            chosen[best] = word
            result = self._search(grid, chosen, max_steps)
            if result:
                return result
            del chosen[best]
            for cell in placed:
                del grid[cell]
            if self.steps > max_steps:
                return None
        return None


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--max-size", type=int, default=35, help="largest scowl size to use")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--bias", type=float, default=10.0,
                    help="random spread added to the scowl size when ordering words")
    ap.add_argument("--fix", action="append", default=["1A=SEAT", "49A=REFS"],
                    help="fixed entry such as 1A=SEAT")
    ap.add_argument("--max-steps", type=int, default=20000, help="search steps per seed")
    ap.add_argument("--tries", type=int, default=1, help="seeds to try; the best fill is kept")
    args = ap.parse_args()

    rows = read_grid()
    slots = find_slots(rows)
    words = load_words(args.max_size)
    fixed = {}
    for item in args.fix:
        key, word = item.split("=")
        num, direction = int(key[:-1]), key[-1].upper()
        s = next(i for i, (d, n, _) in enumerate(slots) if d == direction and n == num)
        fixed[s] = word.upper()
    best = None
    for seed in range(args.seed, args.seed + args.tries):
        filler = Filler(slots, words, fixed, random.Random(seed), args.bias)
        result = filler.solve(args.max_steps)
        if not result:
            continue
        sizes = sorted(words.get(w, 0) for w in result.values())
        # Fewest uncommon words wins; ties go to the lower total size.
        score = (sum(1 for z in sizes if z >= 35), sum(sizes))
        if best is None or score < best[0]:
            best = (score, seed, result)
    if not best:
        print("no fill found", file=sys.stderr)
        return 1
    score, seed, result = best
    grid = [list(r.replace(".", "?")) for r in rows]
    for s, word in result.items():
        for (r, c), ch in zip(slots[s][2], word):
            grid[r][c] = ch
    for r in grid:
        print("".join(r))
    print()
    for s, (d, n, _) in enumerate(slots):
        print(f"{n:2d} {'Across' if d == 'A' else 'Down'}  {result[s]}")
    print(f"(seed {seed}; words from size 35 and up: {score[0]})", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
