"""Writes the standard MIDI files the screen stories import, with mido (an independent writer).
    make_song.py play FILE     one staff, 4 bars of 4/4 at 120 beats a minute (a bar lasts 2 seconds): bars 1
                               and 2 hold two quarter notes, on beats 1 and 3, each followed by a quarter
                               rest; bars 3 and 4 a half note followed by a half rest
    make_song.py import FILE   a tempo track and two note tracks ("Melody", "Bass"), 2 bars of 4/4 at 96
                               ticks a quarter, with a chord of three notes in the bass
    make_song.py long FILE     one staff of 48 bars of 4/4, each of four quarter notes running up and down
    make_song.py notes FILE    prints each note of FILE as "channel key start length" in quarters, one a line,
                               sorted
"""
import sys

import mido


def play(path):
    song = mido.MidiFile(type=0, ticks_per_beat=480)
    track = mido.MidiTrack()
    song.tracks.append(track)
    track.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))
    track.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
    track.append(mido.Message("program_change", program=0, time=0))
    wait = 0
    for key, length in ((60, 480), (62, 480), (64, 480), (65, 480), (67, 960), (69, 960)):
        track.append(mido.Message("note_on", note=key, velocity=100, time=wait))
        track.append(mido.Message("note_off", note=key, velocity=0, time=length))
        wait = length
    track.append(mido.MetaMessage("end_of_track", time=wait))
    song.save(path)


def import_song(path):
    song = mido.MidiFile(type=1, ticks_per_beat=96)
    tempo = mido.MidiTrack()
    tempo.append(mido.MetaMessage("set_tempo", tempo=600000, time=0))
    tempo.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
    melody = mido.MidiTrack()
    melody.append(mido.MetaMessage("track_name", name="Melody", time=0))
    for key in (72, 74, 76, 77, 79, 77, 76, 74):
        melody.append(mido.Message("note_on", channel=0, note=key, velocity=90, time=0))
        melody.append(mido.Message("note_off", channel=0, note=key, velocity=0, time=96))
    bass = mido.MidiTrack()
    bass.append(mido.MetaMessage("track_name", name="Bass", time=0))
    for chord in ((48, 52, 55), (43, 47, 50)):
        for key in chord:
            bass.append(mido.Message("note_on", channel=1, note=key, velocity=80, time=0))
        for i, key in enumerate(chord):
            bass.append(mido.Message("note_off", channel=1, note=key, velocity=0, time=384 if i == 0 else 0))
    song.tracks.extend([tempo, melody, bass])
    song.save(path)


def long_song(path):
    song = mido.MidiFile(type=0, ticks_per_beat=192)
    track = mido.MidiTrack()
    song.tracks.append(track)
    track.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
    for beat in range(48 * 4):
        key = 60 + abs(beat % 16 - 8)
        track.append(mido.Message("note_on", note=key, velocity=90, time=0))
        track.append(mido.Message("note_off", note=key, velocity=0, time=192))
    song.save(path)


def notes(path):
    song = mido.MidiFile(path)
    found = []
    for track in song.tracks:
        now, sounding = 0, {}
        for message in track:
            now += message.time
            if message.type == "note_on" and message.velocity > 0:
                sounding[(message.channel, message.note)] = now
            elif message.type in ("note_off", "note_on"):
                start = sounding.pop((message.channel, message.note), None)
                if start is not None:
                    found.append((message.channel, message.note, start / song.ticks_per_beat,
                                  (now - start) / song.ticks_per_beat))
    for channel, key, start, length in sorted(found):
        print("%d %d %g %g" % (channel, key, start, length))


if __name__ == "__main__":
    {"play": play, "import": import_song, "long": long_song, "notes": notes}[sys.argv[1]](sys.argv[2])
