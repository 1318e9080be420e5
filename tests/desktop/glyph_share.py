#!/usr/bin/env python3
"""The share of whole glyphs in a part of a screenshot, in per cent.

Usage: glyph_share.py SHOT X Y SIZE K SHEET

The SIZE x SIZE device pixels at X,Y of the shot are cut into cells of 16 K
device pixels; a cell counts when it is a glyph of the character set SHEET (16
x 16 glyphs in cells of 17 x 17 pixels, behind a grid line) blown up K x K. The best of all the grid's
alignments counts: a game that draws every glyph pixel as a whole K x K block
scores near 100, one whose pixels are uneven or of another size near 0.
"""
import subprocess
import sys

GLYPH = 16
CELL = 17


def raw(path, crop=None):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    args = ["convert", path]
    if crop:
        x, y, w, h = crop
        args += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    data = subprocess.run(args + ["-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout
    return w, h, data


def main():
    shot, x, y, size, k, sheet = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    sw, sh, sdata = raw(sheet)
    glyphs = set()
    for c in range((sw // CELL) * (sh // CELL)):
        left, top = 1 + c % (sw // CELL) * CELL, 1 + c // (sw // CELL) * CELL
        rows = []
        for gy in range(GLYPH):
            at = (top + gy) * sw + left
            line = sdata[at * 3:(at + GLYPH) * 3]
            rows.append(b"".join(line[i * 3:i * 3 + 3] * k for i in range(GLYPH)))
        glyphs.add(b"".join(row for row in rows for _ in range(k)))
    w, h, data = raw(shot, (x, y, size, size))
    cell = GLYPH * k
    best = 0.0
    for oy in range(cell):
        for ox in range(cell):
            cells = whole = 0
            for cy in range(oy, h - cell + 1, cell):
                for cx in range(ox, w - cell + 1, cell):
                    block = b"".join(data[((cy + r) * w + cx) * 3:((cy + r) * w + cx + cell) * 3]
                                     for r in range(cell))
                    cells += 1
                    whole += block in glyphs
            if cells:
                best = max(best, 100.0 * whole / cells)
    print(f"{best:.0f}")


main()
