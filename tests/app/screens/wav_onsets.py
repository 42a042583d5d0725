"""Prints the notes of a 16-bit PCM WAV file, one a line: the time (seconds, 3 decimals) at which each
starts and the MIDI key nearest to its pitch.

A note starts where the sound's level, taken over 5 ms windows, rises above a threshold after at least
100 ms below it: the screen stories play notes separated by rests, so each note is one rise. Its pitch is
the strongest period of the autocorrelation of 60 ms of sound from 30 ms after the start, between 110 and
1000 Hz.
    wav_onsets.py FILE.wav
"""
import array
import math
import sys
import wave

WINDOW = 0.005
QUIET = 0.100


def key_of(mono, rate, start):
    first = int((start + 0.030) * rate)
    piece = mono[first:first + int(0.060 * rate)]
    best, best_lag = 0.0, 0
    for lag in range(int(rate / 1000), int(rate / 110) + 1):
        total = sum(a * b for a, b in zip(piece, piece[lag:]))
        if total > best:
            best, best_lag = total, lag
    if best_lag == 0:
        return -1
    return round(69 + 12 * math.log2(rate / best_lag / 440))


def main(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            sys.exit("wav_onsets: %s is not 16-bit PCM" % path)
        rate, channels = w.getframerate(), w.getnchannels()
        samples = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    mono = samples[::channels]
    step = int(rate * WINDOW) * channels
    levels = [max((abs(s) for s in samples[i:i + step]), default=0) for i in range(0, len(samples), step)]
    loudest = max(levels, default=0)
    if loudest == 0:
        return
    threshold = loudest * 0.2
    quiet_needed = int(QUIET / WINDOW)
    quiet = quiet_needed
    for index, level in enumerate(levels):
        if level >= threshold:
            if quiet >= quiet_needed:
                start = index * WINDOW
                print("%.3f %d" % (start, key_of(mono, rate, start)))
            quiet = 0
        else:
            quiet += 1


if __name__ == "__main__":
    main(sys.argv[1])
