#!/usr/bin/env python3
"""Draws the program's two icons (32 x 32, 16 colours with a transparent background) and writes them as XPM
files under resources/icons/, with the Qt resource list that compiles them in:

    1.xpm  the program: a quaver over a staff, the frame's icon and the application's
    2.xpm  a score: a sheet with two staves of notes, the icon of every score window

Run it again after changing a picture; commit its output.

    python3 tools/bitmaps/make-icons.py
"""

import math
import os
import sys

SIZE = 32
PALETTE = {' ': 'None', 'k': '#000000', 'n': '#000080', 'd': '#808080', 'l': '#C0C0C0', 'w': '#FFFFFF'}


class Picture:
    def __init__(self):
        self.rows = [[' '] * SIZE for _ in range(SIZE)]

    def set(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.rows[y][x] = colour

    def hline(self, x0, x1, y, colour):
        for x in range(x0, x1 + 1):
            self.set(x, y, colour)

    def vline(self, x, y0, y1, colour):
        for y in range(y0, y1 + 1):
            self.set(x, y, colour)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            self.hline(x0, x1, y, colour)

    def head(self, cx, cy, rx, ry, colour, tilt=-0.35):
        """A filled note head: an ellipse turned by `tilt` radians, sampled at pixel centres."""
        c, s = math.cos(tilt), math.sin(tilt)
        for y in range(SIZE):
            for x in range(SIZE):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                u, v = dx * c + dy * s, -dx * s + dy * c
                if (u / rx) ** 2 + (v / ry) ** 2 <= 1.0:
                    self.set(x, y, colour)

    def xpm(self, name):
        used = sorted({ch for row in self.rows for ch in row})
        lines = ['/* XPM */', 'static const char* %s[] = {' % name,
                 '"%d %d %d 1",' % (SIZE, SIZE, len(used))]
        lines += ['"%s c %s",' % (ch, PALETTE[ch]) for ch in used]
        lines += ['"%s"%s' % (''.join(row), ',' if i + 1 < SIZE else '') for i, row in enumerate(self.rows)]
        lines.append('};')
        return '\n'.join(lines) + '\n'


def program_icon():
    p = Picture()
    # A staff of five lines behind the note.
    for y in (6, 11, 16, 21, 26):
        p.hline(1, 30, y, 'd')
    # The note head in the space below the fourth line, its stem up from its right side, and the flag.
    p.head(12.5, 23.5, 6.2, 4.3, 'k')
    p.rect(17, 3, 18, 22, 'k')
    for i, (x0, x1) in enumerate([(19, 20), (19, 21), (19, 22), (20, 23), (21, 24), (22, 25), (23, 25),
                                  (23, 26), (24, 26), (24, 26), (24, 26), (24, 26), (23, 25), (23, 25),
                                  (22, 24)]):
        p.hline(x0, x1, 3 + i, 'k')
    return p


def score_icon():
    p = Picture()
    # The sheet, its top right corner turned down: the flap's triangle in grey, the corner behind it bare.
    p.rect(5, 1, 26, 30, 'w')
    for i in range(5):
        p.hline(22 + i, 26, 1 + i, ' ')
        p.hline(21, 21 + i, 1 + i, 'l')
        p.set(21 + i, 1 + i, 'k')
    p.hline(5, 21, 1, 'k')
    p.vline(5, 1, 30, 'k')
    p.hline(5, 26, 30, 'k')
    p.vline(21, 1, 6, 'k')
    p.hline(21, 26, 6, 'k')
    p.vline(26, 6, 30, 'k')
    # Two staves of five lines, each with two notes.
    for top in (9, 20):
        for line in range(5):
            p.hline(8, 23, top + 2 * line, 'd')
        p.vline(8, top, top + 8, 'k')
        p.vline(23, top, top + 8, 'k')
    for cx, cy, stem in ((12.5, 14.5, 8), (18.5, 12.5, 6), (12.5, 26.0, 20), (18.5, 23.5, 17)):
        p.head(cx, cy, 2.4, 1.7, 'n')
        p.vline(int(cx + 2), stem, int(cy), 'n')
    return p


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
    folder = os.path.normpath(os.path.join(root, 'resources', 'icons'))
    os.makedirs(folder, exist_ok=True)
    for name, picture in (('1', program_icon()), ('2', score_icon())):
        with open(os.path.join(folder, name + '.xpm'), 'w') as out:
            out.write(picture.xpm('icon_' + name))
    with open(os.path.join(folder, 'icons.qrc'), 'w') as out:
        out.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/icons">\n')
        out.write('  <file>1.xpm</file>\n  <file>2.xpm</file>\n')
        out.write('</qresource>\n</RCC>\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
