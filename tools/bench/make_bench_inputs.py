#!/usr/bin/python3
"""Writes the inputs of the benchmarks into a folder (normally the build folder, never the sources).

Run with the system Python: /usr/bin/python3 tools/bench/make_bench_inputs.py OUT_DIR

  bench-score.qvr  a current score file of 16 staves of 12000 items each: notes, chords, rests, bar
                   lines, ties, slurs, beams, key and time signature changes, dynamics and two lyric
                   lines per staff. Every staff opens and closes with a bar line, every bar adds up to
                   its time signature and every tie out is followed by the tied note at its position.
  bench-song.mid   a format 1 standard MIDI file of 16 tracks, each 1000 bars of eighth notes in 4/4
                   (128,000 notes), division 480; the first track also holds the tempo, time and key
                   signature. Every track fits on a staff with its bar lines, so every pass of the
                   import does its work.
  bench-song-overflow.mid 8 tracks of 2000 bars each (128,000 notes): every track is longer than a
                   staff holds (12000 items), so the import fills every staff to the limit.
  bench-track-BARS.mid one track of BARS bars of eighth notes, for the import's cost per note from
                   about 1000 to 11000 items on the staff.
  bench-loops.qvr  a score file of 16 staves whose play order never ends: half of them hold two Local
                   Repeat Closes after one Local Repeat Open, half a Local Repeat Close that jumps back
                   to a Section Open at item 1 ahead of a Master Repeat Close; a volume sweep sits inside
                   every loop.

The records come from the fixture generators (tools/fixtures), which write the layouts field by field;
nothing here knows the layouts again. The output is the same on every run, so figures of two runs are
comparable; a file is rewritten only when its bytes change, so the build does not redo work.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Keep the source tree free of byte-code caches of the imported generators.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "fixtures"))

from qvrbytes import (A_DOT, A_SLUR_IN, A_SLUR_OUT, A_TIE_IN, A_TIE_OUT, CHORD, CLEF,  # noqa: E402
                      CONTROL, DYNAMIC, KEY, TIMESIG, Bar, Member, Note, Rest, chord_record,
                      clef_record, control_record, dynamic_record, item, key_record, timesig_record)
from make_score_fixtures import (lyric_line_record, lyrics_record, score_file,  # noqa: E402
                                 staff_record)
from make_midi_fixtures import eot, keysig, name, off, on, smf, tempo, timesig  # noqa: E402

STAVES = 16
ITEMS_PER_STAFF = 12000
# A lyric line's capacity is stored in a short; stay well below it.
LYRIC_BUDGET = 30000

MIDI_TRACKS = 16
MIDI_BARS = 1000
OVERFLOW_TRACKS = 8
OVERFLOW_BARS = 2000
# One-track files: about 9 items a bar (eight notes and the bar line), so 1000 to 11000 items.
TRACK_BARS = [112, 336, 560, 784, 1008, 1216]
MIDI_DIVISION = 480

LOOP_STAVES = 16
LOOP_SEGMENT_BARS = 250

# Duration codes and their ticks.
WHOLE, HALF, QUARTER, EIGHTH, SIXTEENTH = 0, 1, 2, 3, 4
TICKS = {WHOLE: 768, HALF: 384, QUARTER: 192, EIGHTH: 96, SIXTEENTH: 48}
BAR_44 = 768
BAR_34 = 576

# Letter masks (bit n for letter n, A = 0 ... G = 6).
F_SHARP, C_SHARP = 1 << 5, 1 << 2
B_FLAT, E_FLAT = 1 << 1, 1 << 4


class Bars:
    """Builds one staff bar by bar and keeps the bar arithmetic honest."""

    def __init__(self, shift):
        self.shift = shift  # moves every pitch of the staff, so staves differ
        self.items = []
        self.onsets = 0  # notes and chords that take a lyric syllable
        self.pos = 0
        self.bar_ticks = BAR_44

    def pitch(self, step):
        # staff positions stay within -7..7 (inside the staff and just beyond)
        return (step + self.shift) % 15 - 7

    def put(self, record, ticks=0, onset=False):
        self.items.append((record, ticks))
        if onset:
            self.onsets += 1

    def note(self, duration, attrs=0, step=None, **kw):
        p = self.pitch(self.pos if step is None else step)
        self.pos += 1
        ticks = TICKS[duration] * (3 if attrs & A_DOT else 2) // 2
        self.put(Note(p, duration, attrs, **kw), ticks, onset=not attrs & (A_TIE_IN | A_SLUR_IN))
        return p

    def chord(self, duration, size):
        top = self.pitch(self.pos)
        self.pos += 1
        members = [Member(top - 2 * k, duration) for k in range(size)]
        self.put(item(CHORD, chord_record(top, duration, members)), TICKS[duration], onset=True)

    def rest(self, duration):
        self.put(Rest(duration), TICKS[duration])

    def eighths(self, count):
        # beamed in pairs: first, last
        for k in range(count):
            self.note(EIGHTH, beam=1 if k % 2 == 0 else 3)

    def end_bar(self, start, closing=False):
        got = sum(t for _, t in self.items[start:])
        assert got == self.bar_ticks, (got, self.bar_ticks, len(self.items))
        self.put(Bar(3) if closing else Bar(0))


# Bars of 4/4 by the number of items they hold, used to end a staff at exactly its item count.
def filler(b, size):
    if size == 1:
        b.note(WHOLE)
    elif size == 2:
        b.note(HALF, A_SLUR_OUT)
        b.note(HALF, A_SLUR_IN)
    elif size == 3:
        b.note(HALF)
        b.note(QUARTER)
        b.rest(QUARTER)
    elif size == 4:
        for _ in range(4):
            b.note(QUARTER)
    elif size == 5:
        b.chord(HALF, 3)
        b.note(QUARTER)
        b.eighths(2)
    elif size == 6:
        b.note(QUARTER)
        b.note(QUARTER)
        b.eighths(4)
    elif size == 7:
        b.note(QUARTER)
        b.eighths(6)
    else:
        assert size == 8
        b.eighths(8)


def pattern(b, n):
    """The n-th group of bars of the repeating body; each ends with its bar line. Returns nothing;
    the body cycles through ten shapes so every kind appears thousands of times per staff."""
    kind = n % 10
    start = len(b.items)
    if kind == 0:
        b.put(item(DYNAMIC, dynamic_record(-8, 2 + (n // 10) % 5)))
        b.note(QUARTER, A_SLUR_OUT)
        b.note(QUARTER, A_SLUR_IN)
        b.note(QUARTER)
        b.rest(QUARTER)
        b.end_bar(start)
    elif kind == 1:
        b.eighths(8)
        b.end_bar(start)
    elif kind == 2:
        b.chord(HALF, 3)
        b.chord(QUARTER, 2)
        b.rest(QUARTER)
        b.end_bar(start)
    elif kind == 3:
        # a tie over the bar line: the tied note sits at the same position in the next bar
        b.note(HALF)
        b.note(QUARTER)
        p = b.note(QUARTER, A_TIE_OUT)
        b.end_bar(start)
        start = len(b.items)
        b.put(Note(p, QUARTER, A_TIE_IN), TICKS[QUARTER])
        b.note(QUARTER)
        b.rest(HALF)
        b.end_bar(start)
    elif kind == 4:
        b.note(QUARTER)
        b.eighths(6)
        b.end_bar(start)
    elif kind == 5:
        # a key change at the head of a bar, with written accidentals under it
        keys = [(0, F_SHARP), (0, F_SHARP | C_SHARP), (B_FLAT, 0), (B_FLAT | E_FLAT, 0), (0, 0)]
        flats, sharps = keys[(n // 10) % len(keys)]
        b.put(item(KEY, key_record(flats, sharps)))
        b.note(QUARTER, accidental=0)
        b.note(QUARTER, accidental=2)
        b.note(QUARTER, accidental=1)
        b.note(QUARTER)
        b.end_bar(start)
    elif kind == 6:
        # two bars of 3/4, then back to 4/4
        b.put(item(TIMESIG, timesig_record(3, 2)))
        b.bar_ticks = BAR_34
        b.note(QUARTER)
        b.note(QUARTER)
        b.note(QUARTER)
        b.end_bar(start)
        start = len(b.items)
        b.note(HALF, A_DOT)
        b.end_bar(start)
        start = len(b.items)
        b.put(item(TIMESIG, timesig_record(4, 2)))
        b.bar_ticks = BAR_44
        b.note(HALF)
        b.rest(HALF)
        b.end_bar(start)
    elif kind == 7:
        for k in range(4):
            b.note(SIXTEENTH, beam=(1, 2, 2, 3)[k])
        b.note(QUARTER)
        b.note(HALF)
        b.end_bar(start)
    elif kind == 8:
        b.rest(WHOLE)
        b.end_bar(start)
    else:
        b.note(HALF, A_DOT)
        b.note(QUARTER)
        b.end_bar(start)


def lyric_line(count, verse):
    """Up to `count` syllables, as many as the budget holds: words of two syllables joined by a hyphen."""
    syllables, used = [], 1
    for k in range(count):
        text = ("la", "lo", "da", "di")[(k + verse) % 4] if k % 2 == 0 else "ba"
        sep = 1 if k == 0 else (45 if k % 2 else 32)
        if used + len(text) + 2 > LYRIC_BUDGET:
            break
        syllables.append((sep, text))
        used += len(text) + 2
    return lyric_line_record(syllables)


def bench_staff(index):
    b = Bars(shift=index * 3)
    b.put(Bar(0))
    b.put(item(CLEF, clef_record(1 if index % 4 == 3 else 0)))
    b.put(item(KEY, key_record(0, 0)))
    b.put(item(TIMESIG, timesig_record(4, 2)))
    b.put(item(DYNAMIC, dynamic_record(-8, 4)))
    n = 0
    # The longest group of the body is 14 items (three bars of kind 6); stop while a filler bar of
    # 1 to 8 items can still end the staff at exactly its item count.
    while ITEMS_PER_STAFF - len(b.items) > 14 + 8 + 1:
        pattern(b, n)
        n += 1
    left = ITEMS_PER_STAFF - len(b.items)  # filler bars and the closing bar line
    while left > 9:
        start = len(b.items)
        filler(b, 8)
        b.end_bar(start)
        left = ITEMS_PER_STAFF - len(b.items)
    start = len(b.items)
    filler(b, left - 1)
    b.end_bar(start, closing=True)
    assert len(b.items) == ITEMS_PER_STAFF
    lyrics = lyrics_record([lyric_line(b.onsets, 0), lyric_line(b.onsets, 1)])
    return staff_record([r for r, _ in b.items], name="Staff %02d" % (index + 1),
                        partition="Bench", channel=index % 16, patch=1 + (index * 7) % 128,
                        volume=100, pan=(index * 8) % 128, lyrics=lyrics)


def bench_score():
    staves = [bench_staff(i) for i in range(STAVES)]
    return score_file(staves, title="Benchmark Score", author="Benchmark")


def bench_song(tracks_count=MIDI_TRACKS, bars=MIDI_BARS):
    """Tracks of eighth notes in 4/4; each note sounds for most of its eighth."""
    eighth = MIDI_DIVISION // 2
    gate = eighth * 7 // 8
    tracks = []
    for t in range(tracks_count):
        evs = [name(0, "Track %d" % (t + 1))]
        if t == 0:
            evs += [tempo(0, 500000), timesig(0, 4, 2), keysig(0, 0)]
        base = 48 + (6 if tracks_count <= 8 else 3) * t
        scale = [0, 2, 4, 5, 7, 9, 11, 12, 11, 9, 7, 5, 4, 2]
        rest = 0
        for k in range(bars * 8):
            key = base + scale[(k + t) % len(scale)]
            evs.append(on(rest, t, key, 60 + (k % 8) * 8))
            evs.append(off(gate, t, key))
            rest = eighth - gate
        evs.append(eot(rest))
        tracks.append(evs)
    return smf(1, MIDI_DIVISION, tracks)


def loop_staff(index):
    """A staff whose play order loops for ever, with a volume sweep inside the loop."""
    sweep = item(CONTROL, control_record(1, 1, 0, 1, [(1, 0, 0), (1, 4, 127), (1, 4, 0), (1, 4, 127)]))
    b = Bars(shift=index * 5)

    def segment():
        for _ in range(LOOP_SEGMENT_BARS):
            start = len(b.items)
            for _ in range(4):
                b.note(QUARTER)
            b.end_bar(start)

    b.put(Bar(0))
    if index % 2 == 0:
        # Two Local Repeat Closes after one open: the first, done with its passes, sets the pass back so
        # that the second always jumps back past it.
        b.put(item(CLEF, clef_record(0)))
        b.put(item(TIMESIG, timesig_record(4, 2)))
        b.put(Bar(4))
        b.put(sweep)
        segment()
        b.put(Bar(5, 2))
        segment()
        b.put(Bar(5, 3))
    else:
        # A Local Repeat Close without an open jumps back to the Section Open at item 1, which sets the
        # master pass back, so the Master Repeat Close after it never reaches its count.
        b.put(Bar(2))
        b.put(item(CLEF, clef_record(0)))
        b.put(item(TIMESIG, timesig_record(4, 2)))
        b.put(sweep)
        segment()
        b.put(Bar(5, 3))
        segment()
        b.put(Bar(7))
    segment()
    b.items[-1] = (Bar(3), 0)
    return staff_record([r for r, _ in b.items], name="Loop %02d" % (index + 1), partition="Bench",
                        channel=index % 16, patch=1, volume=100, pan=64)


def bench_loops():
    return score_file([loop_staff(i) for i in range(LOOP_STAVES)], title="Looping Score", author="Benchmark")


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_bench_inputs.py OUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_if_changed(os.path.join(out, "bench-score.qvr"), bench_score())
    write_if_changed(os.path.join(out, "bench-song.mid"), bench_song())
    write_if_changed(os.path.join(out, "bench-song-overflow.mid"), bench_song(OVERFLOW_TRACKS, OVERFLOW_BARS))
    for bars in TRACK_BARS:
        write_if_changed(os.path.join(out, "bench-track-%d.mid" % bars), bench_song(1, bars))
    write_if_changed(os.path.join(out, "bench-loops.qvr"), bench_loops())


if __name__ == "__main__":
    main()
