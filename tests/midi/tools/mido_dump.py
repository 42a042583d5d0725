"""Prints a standard MIDI file as mido reads it, one line per message with its absolute tick.

Used by the export tests as a reader that shares no code with the program.
"""
import sys

try:
    import mido
except ImportError:
    sys.exit(77)  # the tests skip when mido is missing

FIELDS = {
    "note_on": ("channel", "note", "velocity"),
    "note_off": ("channel", "note", "velocity"),
    "control_change": ("channel", "control", "value"),
    "program_change": ("channel", "program"),
    "set_tempo": ("tempo",),
    "time_signature": ("numerator", "denominator"),
    "key_signature": ("key",),
    "midi_port": ("port",),
    "text": ("text",),
    "copyright": ("text",),
    "track_name": ("name",),
    "instrument_name": ("name",),
}

midi = mido.MidiFile(sys.argv[1])
print("type %d tracks %d division %d" % (midi.type, len(midi.tracks), midi.ticks_per_beat))
for number, track in enumerate(midi.tracks):
    print("track %d" % number)
    tick = 0
    for message in track:
        tick += message.time
        values = [repr(getattr(message, f)) if isinstance(getattr(message, f), str) else str(getattr(message, f))
                  for f in FIELDS.get(message.type, ())]
        print(" ".join([str(tick), message.type] + values))
