#!/usr/bin/python3
"""Makes the music font QVRV13 (qvrv13.ttf) from LilyPond's Emmentaler.

Every glyph stands where the drawing code puts it: the drawing writes each character with its baseline at
the y of a staff position (plus a small fixed adjustment for a few glyphs), so the outlines here are moved
so that clefs sit on their lines, note heads are centred on the baseline, flags join the stem ends, rests
and time-signature digits stand in their places.

Units: 1 em = 5 staff spaces. Emmentaler's 20-point design has a staff space of 250 units in a 1000-unit
em, so the outlines keep their size and the em becomes 1250 units. Every glyph but the time-signature digits has
left side bearing 0 and an advance equal to its ink width. Emmentaler's outlines are cubic (CFF); they are converted to TrueType
quadratics with fontTools' cu2qu.

Run by the build with the system's Python 3 (the one that has fontTools):
  make_music_font.py --source emmentaler-20.otf --output qvrv13.ttf --licence qvrv13-OFL.txt
"""

import argparse
import glob
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

SPACE = 250  # one staff space, in font units
EM = 5 * SPACE
FACE = "QVRV13"
LICENCE_SOURCE = "/usr/share/doc/lilypond-fonts/copyright"

# Time-signature digits carry a side bearing on each side, so that the digits of "12" or "16" stand apart
# and the measured width of a number is the width it is drawn at.
DIGIT_BEARING = 0.1 * SPACE

# Tempo-mark notes are drawn smaller than staff notes, to stand beside the bold text.
TEMPO_SCALE = 0.6


def part(name, dx=0.0, dy=0.0, scale=1.0):
    """One source glyph, scaled about its origin and then moved."""
    return ("glyph", name, (scale, 0, 0, scale, dx, dy))


def rect(x0, y0, x1, y1):
    """A filled rectangle drawn by the script."""
    return ("rect", (x0, y0, x1, y1))


def frame(x0, y0, x1, y1, stroke):
    """A rectangular outline drawn by the script."""
    return ("frame", (x0, y0, x1, y1, stroke))


def tempo_note(head, flag):
    """A small note with an up stem, its head standing on the baseline."""
    k = TEMPO_SCALE
    head_width = {"noteheads.s1": 344, "noteheads.s2": 326}[head]
    stem = 20  # stem thickness, in source units before scaling
    centre = 136 * k  # the head's half height: its lowest point on the baseline
    top = centre + 2.75 * SPACE * k  # a short stem, about as high as the capitals beside it
    right = head_width * k
    parts = [part(head, 0, centre, k), rect(right - stem * k, centre + 20 * k, right, top)]
    if flag:
        parts.append(part(flag, right - stem * k, top, k))
    return parts


# Character code -> what it is made of. Positions are in font units above the baseline.
def glyph_table():
    return {
        0: [],  # measured, never drawn
        ord("a"): [part("clefs.G", dy=SPACE)],  # treble clef: drawn on the bottom line, curls round the G line
        ord("b"): [part("clefs.F", dy=3 * SPACE)],  # bass clef: drawn on the bottom line, dots round the F line
        ord("c"): [part("clefs.C", dy=2 * SPACE)],  # C clef: drawn on its line minus 2 spaces
        ord("i"): [part("noteheads.s0")],
        ord("j"): [part("noteheads.s1")],
        ord("k"): [part("noteheads.s2")],
        ord("f"): [part("accidentals.flat")],
        ord("d"): [part("accidentals.sharp")],
        ord("e"): [part("accidentals.natural")],
        # A down stem's flag hangs up from the stem's lower end, which is the baseline.
        ord("t"): [part("flags.d3")],
        # An up stem's flag is drawn 2 spaces below the stem's upper end.
        ord("s"): [part("flags.u3", dy=2 * SPACE)],
        # The drawing raises a dot a quarter space above its position; the glyph is lowered as much, so a
        # dot drawn at a space sits in the middle of it, clear of the lines.
        ord("z"): [part("dots.dot", dy=-SPACE / 4)],
        # Rests, drawn at the positions the notes use for them: the whole rest hangs from the fourth line
        # and the half rest sits on the middle line, each drawn on its line; the quarter stands on the
        # middle line; the 8th and 16th at the space above it, the 32nd at the space below and the 64th
        # at the bottom line, each moved so that its ink stands as engraving places it in the staff.
        ord("l"): [part("rests.0")],
        ord("m"): [part("rests.1")],
        ord("n"): [part("rests.2")],
        ord("o"): [part("rests.3", dy=-SPACE / 2)],
        ord("p"): [part("rests.4", dy=-SPACE / 2)],
        ord("q"): [part("rests.5", dy=SPACE)],
        ord("r"): [part("rests.6", dy=1.5 * SPACE)],
        ord("H"): tempo_note("noteheads.s2", "flags.u3"),
        ord("G"): tempo_note("noteheads.s2", None),
        ord("F"): tempo_note("noteheads.s1", None),
        # Repeat dots: drawn at the middle line, one dot in each of the two middle spaces.
        ord("J"): [part("dots.dot", dy=SPACE / 2), part("dots.dot", dy=-SPACE / 2)],
        # Pedal marks hang below their position, sharing one baseline, so that a mark at the space below
        # the staff stays clear of the bottom line.
        ord("u"): [part("pedal.Ped", dy=-2 * SPACE)],
        ord("v"): [part("pedal.*", dy=-2 * SPACE)],
        ord("x"): [part("scripts.segno", dy=375)],  # standing on the baseline
        ord("w"): [part("scripts.coda", dy=353)],
        ord("K"): [],
        ord("y"): [part("scripts.ufermata", dy=19)],
        ord("I"): [part("scripts.rcomma", dy=93)],
        # Common time and alla breve: drawn on the second line, centred on the middle line.
        ord("D"): [part("timesig.C44", dy=SPACE)],
        ord("E"): [part("timesig.C22", dy=SPACE)],
        ord("g"): [part("accidentals.doublesharp")],
        # The double flat is condensed to 4/5 of its width, to fit the accidental column (a double sharp and
        # a quarter) with a gap before the head.
        ord("h"): [("glyph", "accidentals.flatflat", (0.8, 0, 0, 1, 0, 0))],
        ord("A"): [],
        ord("B"): [],
        ord("C"): [],
        # The editor's placeholder: a small open box standing on the baseline.
        ord("L"): [frame(0, 0, 200, 200, 30)],
        # The octave "8" of a clef: a small digit standing on the baseline.
        ord("M"): [part("eight", scale=0.5)],
        # Time-signature digits, two spaces high, standing on the baseline.
        **{ord(str(d)): [part(name)] for d, name in enumerate(
            ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"])},
    }


def glyph_name(code):
    if code == 0:
        return "uni0000"
    return "uni%04X" % code


def draw_parts(parts, glyph_set, pen, shift_x):
    for item in parts:
        if item[0] == "glyph":
            _, name, (a, b, c, d, e, f) = item
            glyph_set[name].draw(TransformPen(pen, (a, b, c, d, e + shift_x, f)))
        elif item[0] == "rect":
            x0, y0, x1, y1 = item[1]
            box(pen, x0 + shift_x, y0, x1 + shift_x, y1)
        elif item[0] == "frame":
            x0, y0, x1, y1, s = item[1]
            x0 += shift_x
            x1 += shift_x
            # Outer contour clockwise, inner counterclockwise, in TrueType's sense.
            box(pen, x0, y0, x1, y1)
            box(pen, x0 + s, y0 + s, x1 - s, y1 - s, reverse=True)


def box(pen, x0, y0, x1, y1, reverse=False):
    points = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]  # clockwise with y up
    if reverse:
        points.reverse()
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()


def build(source_path, output_path):
    source = TTFont(source_path)
    if source["head"].unitsPerEm != 1000:
        sys.exit("make_music_font: expected a 1000-unit em in %s" % source_path)
    glyph_set = source.getGlyphSet()
    table = glyph_table()

    order = [".notdef"] + [glyph_name(c) for c in sorted(table)]
    cmap = {c: glyph_name(c) for c in sorted(table)}
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (0, 0)}
    for code, parts in sorted(table.items()):
        name = glyph_name(code)
        bounds_pen = BoundsPen(glyph_set)
        draw_parts(parts, glyph_set, bounds_pen, 0)
        if bounds_pen.bounds is None:
            glyphs[name] = TTGlyphPen(None).glyph()
            metrics[name] = (0, 0)
            continue
        x_min = bounds_pen.bounds[0]
        tt_pen = TTGlyphPen(None)
        # Source outlines are cubic and wound counterclockwise; the script's boxes are already clockwise.
        sourced = [p for p in parts if p[0] == "glyph"]
        drawn = [p for p in parts if p[0] != "glyph"]
        draw_parts(sourced, glyph_set, Cu2QuPen(tt_pen, max_err=1.0, reverse_direction=True), -x_min)
        draw_parts(drawn, glyph_set, tt_pen, -x_min)
        glyph = tt_pen.glyph()
        # The quadratic control points can reach a unit past the cubic outline's extremes; the glyph box
        # counts them, so the glyph is moved once more to keep its left side bearing at 0.
        glyph.recalcBounds(None)
        if glyph.xMin != 0:
            glyph.coordinates.translate((-glyph.xMin, 0))
            glyph.recalcBounds(None)
        bearing = DIGIT_BEARING if ord("0") <= code <= ord("9") else 0
        if bearing:
            glyph.coordinates.translate((bearing, 0))
            glyph.recalcBounds(None)
        glyphs[name] = glyph
        metrics[name] = (int(glyph.xMax + bearing), 0)

    builder = FontBuilder(EM, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    glyf = builder.font["glyf"]
    hmtx = {}
    for name in order:
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        lsb = getattr(glyph, "xMin", 0) if glyph.numberOfContours else 0
        hmtx[name] = (metrics[name][0], lsb)
    builder.setupHorizontalMetrics(hmtx)
    ascent, descent = 6 * SPACE, -4 * SPACE
    builder.setupHorizontalHeader(ascent=ascent, descent=descent)
    builder.setupNameTable({
        "familyName": FACE,
        "styleName": "Regular",
        "uniqueFontIdentifier": FACE + " Regular",
        "fullName": FACE,
        "psName": FACE,
        "version": "Version 1.0",
        "copyright": "Outlines from Emmentaler, (c) 1996-2017 The LilyPond authors; SIL Open Font License 1.1",
        "licenseDescription": "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
    })
    builder.setupOS2(sTypoAscender=ascent, sTypoDescender=descent, sTypoLineGap=0, usWinAscent=ascent,
                     usWinDescent=-descent, achVendID="QVMK", fsType=0)
    builder.setupPost()
    builder.save(output_path)


def write_licence(path):
    """The OFL text that the Debian package of the source font carries, with the source's copyright."""
    try:
        lines = open(LICENCE_SOURCE, encoding="utf-8").read().splitlines()
    except OSError as error:
        sys.exit("make_music_font: cannot read the licence text: %s" % error)
    start = None
    for i, line in enumerate(lines):
        if line.strip() == "License: OFL-1.1" and i + 1 < len(lines) and lines[i + 1].startswith(" "):
            start = i + 1
    if start is None:
        sys.exit("make_music_font: no OFL text in %s" % LICENCE_SOURCE)
    body = []
    for line in lines[start:]:
        if not line.startswith(" "):
            break
        text = line[1:]
        body.append("" if text == "." else text)
    header = [
        "The music font QVRV13 (qvrv13.ttf) is made from the Emmentaler font of GNU LilyPond.",
        "Copyright (c) 1996-2017 The LilyPond authors (lilypond.org),",
        "with Reserved Font Names \"Emmentaler\" and \"Feta\".",
        "",
    ]
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(header + body) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", help="Emmentaler 20 OTF file (found under /usr/share/lilypond when left out)")
    parser.add_argument("--output", required=True)
    parser.add_argument("--licence", required=True)
    args = parser.parse_args()
    source = args.source
    if not source:
        found = sorted(glob.glob("/usr/share/lilypond/*/fonts/otf/emmentaler-20.otf"))
        if not found:
            sys.exit("make_music_font: Emmentaler not found; install lilypond-fonts")
        source = found[-1]
    build(source, args.output)
    write_licence(args.licence)


if __name__ == "__main__":
    main()
