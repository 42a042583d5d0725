#!/usr/bin/env python3
"""Draws the tool bar button pictures (22 x 18, 16 colours) and writes one XPM file per button under
resources/bitmaps/, named by the command id, with the Qt resource list that compiles them in.

The pictures are made of a few shapes (note heads, stems, flags, pages, windows) so that the set keeps one
style: black outlines, the light grey button face as the background, colour only where it tells something
(the yellow folder, the green play triangle). Run it again after changing a picture; commit its output.

    python3 tools/bitmaps/make-button-bitmaps.py
"""

import os
import sys

W, H = 22, 18

# The 16 colours of a 4-bit bitmap by letter; '.' is the button face.
PALETTE = {
    'k': '#000000', 'r': '#800000', 'g': '#008000', 'o': '#808000', 'n': '#000080', 'p': '#800080',
    't': '#008080', '.': '#C0C0C0', 'd': '#808080', 'R': '#FF0000', 'G': '#00FF00', 'Y': '#FFFF00',
    'B': '#0000FF', 'P': '#FF00FF', 'C': '#00FFFF', 'w': '#FFFFFF',
}


class Pic:
    def __init__(self):
        self.px = [['.'] * W for _ in range(H)]

    def set(self, x, y, c='k'):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def hline(self, x0, x1, y, c='k'):
        for x in range(x0, x1 + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c='k'):
        for y in range(y0, y1 + 1):
            self.set(x, y, c)

    def box(self, x0, y0, x1, y1, c='k', fill=None):
        if fill:
            for y in range(y0, y1 + 1):
                self.hline(x0, x1, y, fill)
        self.hline(x0, x1, y0, c)
        self.hline(x0, x1, y1, c)
        self.vline(x0, y0, y1, c)
        self.vline(x1, y0, y1, c)

    def art(self, x0, y0, rows, colors=None):
        """Places ASCII art; a blank leaves the pixel, any other letter is a palette letter."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch != ' ':
                    self.set(x0 + dx, y0 + dy, ch)

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row})
        lines = ['/* XPM */', 'static const char* %s[] = {' % name,
                 '"%d %d %d 1",' % (W, H, len(used))]
        lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
        lines += ['"%s"%s' % (''.join(row), ',' if i + 1 < H else '') for i, row in enumerate(self.px)]
        lines.append('};')
        return '\n'.join(lines) + '\n'


# --- music shapes

HEAD_FILLED = [' kkk ', 'kkkkk', 'kkkkk', ' kkk ']
HEAD_OPEN = [' kkk ', 'k   k', 'k   k', ' kkk ']
WHOLE = [' kkkkk ', 'kk   kk', 'kk   kk', ' kkkkk ']


def note(p, x, y, filled=True, stem=True, flags=0, up=True, top=1):
    """A note head with its top-left at (x, y); the stem on the right going up to `top`, or down on the left."""
    p.art(x, y, HEAD_FILLED if filled else HEAD_OPEN)
    if not stem:
        return
    if up:
        sx = x + 4
        p.vline(sx, top, y + 2)
        for i in range(flags):
            fy = top + 3 * i
            p.art(sx + 1, fy, ['k', 'kk', ' k', '  k'])
    else:
        sx = x
        p.vline(sx, y + 1, H - 2)


def staff_note(p, flags=0, filled=True, stem=True, x=8):
    note(p, x, 13, filled=filled, stem=stem, flags=flags, top=1 if flags < 4 else 0)


def pic_whole():
    p = Pic()
    p.art(7, 7, WHOLE)
    return p


def pic_value(flags, filled=True):
    p = Pic()
    staff_note(p, flags=flags, filled=filled)
    return p


def pic_sixty_fourth():
    p = Pic()
    p.art(8, 13, HEAD_FILLED)
    p.vline(12, 0, 15)
    for i in range(4):
        p.art(13, 1 + 3 * i, ['k', 'kk', ' k'])
    return p


def pic_dotted(dots):
    p = Pic()
    note(p, 5, 13)
    for i in range(dots):
        p.art(12 + 3 * i, 13, ['kk', 'kk'])
    return p


def pic_natural():
    p = Pic()
    p.art(8, 1, [
        'k    ', 'k    ', 'k    ', 'k    ', 'k   k', 'k kkk', 'kkk k', 'k   k', 'k   k', 'k kkk', 'kkk k',
        'k   k', '    k', '    k', '    k', '    k'])
    return p


def pic_flat():
    p = Pic()
    p.art(8, 1, [
        'k    ', 'k    ', 'k    ', 'k    ', 'k    ', 'k    ', 'k    ', 'k kk ', 'kk  k', 'k   k', 'k  k ',
        'k k  ', 'kk   ', 'k    '])
    return p


def pic_sharp():
    p = Pic()
    p.art(6, 1, [
        '  k  k  ', '  k  k  ', '  k  k  ', '  k  kkk', '  kkkk  ', 'kkk  k  ', '  k  k  ', '  k  k  ',
        '  k  kkk', '  kkkk  ', 'kkk  k  ', '  k  k  ', '  k  k  ', '  k  k  '])
    return p


def pic_double_sharp():
    p = Pic()
    p.art(7, 5, [
        'kk  kk', 'kk  kk', '  kk  ', '  kk  ', 'kk  kk', 'kk  kk'])
    return p


def pic_double_flat():
    p = Pic()
    flat = ['k    ', 'k    ', 'k    ', 'k    ', 'k    ', 'k    ', 'k    ', 'k kk ', 'kk  k', 'k   k', 'k  k ',
            'k k  ', 'kk   ', 'k    ']
    p.art(5, 1, flat)
    p.art(11, 1, flat)
    return p


def pic_slur():
    p = Pic()
    note(p, 3, 12, stem=False)
    note(p, 14, 12, stem=False)
    p.art(3, 5, [' kk            kk ', 'k  kk        kk  k', '     kkkkkkkk     '])
    return p


def pic_tie():
    p = Pic()
    note(p, 3, 6, stem=False)
    note(p, 14, 6, stem=False)
    p.art(5, 11, ['k           k', ' kk       kk ', '   kkkkkkk   '])
    return p


def articulated(mark_rows, x0):
    """A note with its stem down and the mark above its head."""
    p = Pic()
    note(p, 8, 6, up=False)
    p.art(x0, 5 - len(mark_rows), mark_rows)
    return p


def pic_staccato():
    return articulated(['kk', 'kk'], 9)


def pic_tenuto():
    return articulated(['kkkkkkk'], 7)


def pic_accent():
    return articulated(['kk    ', '  kk  ', '    kk', '  kk  ', 'kk    '], 8)


def pic_beam():
    p = Pic()
    note(p, 2, 13, top=3)
    note(p, 13, 13, top=3)
    for y in (2, 3):
        p.hline(6, 17, y)
    return p


def pic_triplet():
    p = Pic()
    for i, x in enumerate((0, 7, 14)):
        note(p, x, 13, top=5)
    for y in (5, 6):
        p.hline(4, 18, y)
    p.art(9, 0, ['kkk', '  k', ' kk', '  k', 'kkk'])
    return p


def pic_stem(up):
    p = Pic()
    if up:
        p.art(4, 13, HEAD_FILLED)
        p.vline(8, 2, 15)
        p.art(13, 2, ['  k  ', ' kkk ', 'kkkkk', '  k  ', '  k  ', '  k  ', '  k  ', '  k  '])
    else:
        p.art(4, 1, HEAD_FILLED)
        p.vline(4, 2, 15)
        p.art(13, 8, ['  k  ', '  k  ', '  k  ', '  k  ', '  k  ', 'kkkkk', ' kkk ', '  k  '])
    return p


# --- file and window shapes

def page(p, x, y, w=11, h=14, fold=True):
    p.box(x, y, x + w - 1, y + h - 1, 'k', 'w')
    if fold:
        f = 3
        for i in range(f + 1):
            p.hline(x + w - 1 - f + i, x + w - 1, y + i, '.')
        p.art(x + w - 1 - f, y, ['k   ', 'kk  ', 'k k ', 'kkkk'])
        p.set(x + w - 1 - f + 1, y + 1, 'w')
        p.set(x + w - 1 - f + 1, y + 2, 'w')
        p.set(x + w - 1 - f + 2, y + 2, 'w')


def lines_on_page(p, x, y, w, n, c='d'):
    for i in range(n):
        p.hline(x, x + w - 1, y + 2 * i, c)


def pic_new():
    p = Pic()
    page(p, 5, 2, 12, 15)
    return p


def pic_open():
    p = Pic()
    p.art(2, 3, [
        '           kkk   k ', '          k   k kk ', '               kkk ', ' kkk          kkkk ',
        'kYwYkkkkkkk         ', 'kwYwYwYwYwk         ', 'kYwYwYwYwYk         ', 'kwYwYkkkkkkkkkkk    ',
        'kYwYk ooooooooook   ', 'kwYk ooooooooook    ', 'kYk ooooooooook     ', 'kwkooooooooook      ',
        'kkooooooooook       ', 'kkkkkkkkkkkk        '])
    return p


def pic_save():
    p = Pic()
    p.art(3, 1, [
        'kkkkkkkkkkkkkkkk', 'kokwwwwwwwwwwkok', 'kokwwwwwwwwwwkkk', 'kokwwwwwwwwwwkok', 'kokwwwwwwwwwwkok',
        'kokwwwwwwwwwwkok', 'kookkkkkkkkkkook', 'kooooooooooooook', 'kooookkkkkkkkook', 'kooookkkkkk..kok',
        'kooookkkkkk..kok', 'kooookkkkkk..kok', ' kookkkkkkkkkkok', '  kkkkkkkkkkkkkk'])
    return p


def pic_print():
    p = Pic()
    page(p, 6, 1, 10, 7, fold=False)
    lines_on_page(p, 8, 3, 6, 2, 'k')
    p.art(2, 8, [
        '   kkkkkkkkkkkkkkk', '  k.............kk', ' kkkkkkkkkkkkkkkk.k', ' k..............k.k',
        ' k..........GG..kk ', ' kkkkkkkkkkkkkkkkk ', ' k.wwwwwwwwwwww.k  ', '  kkkkkkkkkkkkkk   '])
    return p


def pic_info():
    p = Pic()
    p.art(4, 1, [
        '    kkkkkk    ', '  kkBBBBBBkk  ', ' kBBBBwwBBBBk ', ' kBBBBwwBBBBk ', 'kBBBBBBBBBBBBk',
        'kBBBBwwwBBBBBk', 'kBBBBBwwBBBBBk', 'kBBBBBwwBBBBBk', 'kBBBBBwwBBBBBk', 'kBBBBBwwBBBBBk',
        ' kBBBwwwwBBBk ', ' kBBBBBBBBBBk ', '  kkBBBBBBkk  ', '    kkkkkk    '])
    return p


def staff_lines(p, x0, x1, y0, gap=2, n=5, c='k'):
    for i in range(n):
        p.hline(x0, x1, y0 + i * gap, c)


def pic_audit_score():
    p = Pic()
    page(p, 2, 1, 13, 16)
    staff_lines(p, 4, 12, 5, 2, 5, 'd')
    p.art(9, 6, [
        '          gg', '         gg ', '        gg  ', '  g    gg   ', '  gg  gg    ', '   gggg     ',
        '    gg      '])
    return p


def pic_score_builder():
    p = Pic()
    page(p, 2, 1, 13, 16)
    staff_lines(p, 4, 12, 4, 2, 5, 'd')
    p.art(4, 5, ['kkk', 'kkk'])
    p.vline(6, 1, 5)
    # the builder's hammer
    p.art(11, 6, [
        '   kkkkk', '   kdddk', '   kkkkk', '    kk  ', '    kk  ', '    kk  ', '    kk  ', '    kk  ',
        '    kk  ', '    kk  '], )
    return p


def pic_cut():
    p = Pic()
    p.art(5, 1, [
        ' k     k ', ' k     k ', ' kk   kk ', '  k   k  ', '  kk kk  ', '   k k   ', '   kkk   ',
        '    k    ', '   nkn   ', '  nn nn  ', ' nnn nnn ', 'n  n n  n', 'n  n n  n', 'n  n n  n',
        ' nn   nn '])
    return p


def pic_copy():
    p = Pic()
    page(p, 2, 1, 10, 12)
    lines_on_page(p, 4, 5, 6, 3, 'n')
    page(p, 9, 5, 10, 12)
    lines_on_page(p, 11, 9, 6, 3, 'n')
    return p


def pic_paste():
    p = Pic()
    p.art(2, 1, [
        '    kkkkk     ', ' kkkk...kkkk  ', 'koook...kooook ', 'kookkkkkkkook  ', 'koooooooooook  ',
        'koooooooooook  ', 'kooooo         ', 'kooooo         ', 'kooooo         ', 'kooooo         ',
        'kooooo         ', 'kooooo         ', 'kooooo         ', ' kkkkk         '])
    page(p, 8, 6, 11, 12)
    lines_on_page(p, 10, 10, 7, 3, 'n')
    return p


def pic_undo():
    p = Pic()
    p.art(2, 3, [
        '   k              ', '  kk              ', ' kkkkkkkkkkkk     ', 'kkkkkkkkkkkkkk    ',
        ' kkkkkkkkkkkkkk   ', '  kk         kkk  ', '   k          kk  ', '              kk  ',
        '              kk  ', '             kk   ', '            kk    '])
    return p


def pic_redo():
    p = Pic()
    undo = pic_undo()
    for y in range(H):
        p.px[y] = list(reversed(undo.px[y]))
    return p


def pic_play():
    p = Pic()
    for i in range(7):
        p.vline(7 + i, 2 + i, 15 - i, 'g')
    for i in range(7):
        p.set(7 + i, 2 + i)
        p.set(7 + i, 15 - i)
    p.vline(7, 2, 15)
    return p


def pic_stop():
    p = Pic()
    p.box(5, 3, 16, 14, 'k', 'R')
    return p


def magnifier(p, sign):
    p.art(2, 1, [
        '   kkkkk   ', '  kwwwwwk  ', ' kwwwwwwwk ', 'kwwwwwwwwwk', 'kwwwwwwwwwk', 'kwwwwwwwwwk',
        'kwwwwwwwwwk', 'kwwwwwwwwwk', ' kwwwwwwwk ', '  kwwwwwk  ', '   kkkkkk  '])
    p.art(11, 10, ['kk     ', 'kkk    ', ' kkk   ', '  kkk  ', '   kkk ', '    kkk', '     kk'])
    if sign in '+-':
        p.hline(5, 9, 6)
    if sign == '+':
        p.vline(7, 4, 8)
    if sign == '%':
        p.art(4, 4, ['k   k', '   k ', '  k  ', ' k   ', 'k   k'])


def pic_zoom(sign):
    p = Pic()
    magnifier(p, sign)
    return p


def window(p, x, y, w, h):
    p.box(x, y, x + w - 1, y + h - 1, 'k', 'w')
    p.hline(x + 1, x + w - 2, y + 1, 'n')
    p.hline(x + 1, x + w - 2, y + 2, 'n')


def pic_cascade():
    p = Pic()
    window(p, 2, 1, 12, 10)
    window(p, 5, 4, 12, 10)
    window(p, 8, 7, 12, 10)
    return p


def pic_tile():
    p = Pic()
    window(p, 1, 2, 10, 14)
    window(p, 11, 2, 10, 14)
    return p


BUTTONS = {
    # "File"
    1: pic_new, 2: pic_open, 3: pic_save, 11: pic_print, 10: pic_info, 69: pic_audit_score,
    64: pic_score_builder, 32: pic_cut, 33: pic_copy, 34: pic_paste, 40: pic_undo, 41: pic_redo, 80: pic_play,
    81: pic_stop, 50: lambda: pic_zoom('%'), 48: lambda: pic_zoom('+'), 49: lambda: pic_zoom('-'),
    24361: pic_cascade, 24363: pic_tile,
    # "Notes"
    96: pic_natural, 98: pic_flat, 97: pic_sharp, 99: pic_double_sharp, 100: pic_double_flat,
    101: pic_whole, 102: lambda: pic_value(0, filled=False), 103: lambda: pic_value(0), 104: lambda: pic_value(1),
    105: lambda: pic_value(2), 106: lambda: pic_value(3), 107: pic_sixty_fourth, 119: lambda: pic_dotted(1),
    120: lambda: pic_dotted(2), 114: pic_slur, 121: pic_tie, 117: pic_staccato, 118: pic_tenuto, 116: pic_accent,
    113: pic_beam, 115: pic_triplet, 111: lambda: pic_stem(True), 112: lambda: pic_stem(False),
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'resources', 'bitmaps')
    os.makedirs(root, exist_ok=True)
    for ident, make in BUTTONS.items():
        with open(os.path.join(root, '%d.xpm' % ident), 'w') as f:
            f.write(make().xpm('button_%d' % ident))
    with open(os.path.join(root, 'bitmaps.qrc'), 'w') as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/bitmaps">\n')
        for ident in sorted(BUTTONS):
            f.write('  <file>%d.xpm</file>\n' % ident)
        f.write('</qresource>\n</RCC>\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
