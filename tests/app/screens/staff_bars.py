"""Finds the staves and bar lines on a screenshot, so that a story clicks into a bar as a user aims at it.
    staff_bars.py SHOT.png LEFT TOP WIDTH HEIGHT
reads the region with ImageMagick's convert and prints, in screen coordinates, one line per staff:
    TOP-LINE-Y BOTTOM-LINE-Y BAR-X BAR-X ...
A staff line is a row more than half of whose pixels are dark; five lines in a row make a staff; a bar line
is a column dark on every pixel from the staff's top line to its bottom line.
"""
import subprocess
import sys


def read_ppm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    return width, height, pixels


def main(shot, left, top, width, height):
    region = "%dx%d+%d+%d" % (width, height, left, top)
    data = subprocess.run(["convert", shot, "-crop", region, "+repage", "-depth", "8", "ppm:-"],
                          check=True, stdout=subprocess.PIPE).stdout
    w, h, pixels = read_ppm(data)

    def dark(x, y):
        i = (y * w + x) * 3
        return pixels[i] + pixels[i + 1] + pixels[i + 2] < 384

    lines = [y for y in range(h) if sum(dark(x, y) for x in range(w)) > w // 2]
    # Neighbouring rows of one thick line count once.
    merged = [y for i, y in enumerate(lines) if i == 0 or lines[i - 1] != y - 1]
    staves, i = [], 0
    while i + 4 < len(merged):
        group = merged[i:i + 5]
        gaps = [b - a for a, b in zip(group, group[1:])]
        if max(gaps) - min(gaps) <= 2:
            staves.append((group[0], group[4]))
            i += 5
        else:
            i += 1
    for first, last in staves:
        bars = [x for x in range(w) if all(dark(x, y) for y in range(first, last + 1))]
        bars = [x for j, x in enumerate(bars) if j == 0 or bars[j - 1] != x - 1]
        print(" ".join(str(v) for v in [first + top, last + top] + [x + left for x in bars]))


if __name__ == "__main__":
    main(sys.argv[1], *(int(a) for a in sys.argv[2:6]))
