"""Prints the times (seconds, 3 decimals) at which notes start in a 16-bit PCM WAV file, one a line.

A note starts where the sound's level, taken over 5 ms windows, rises above a threshold after at least
100 ms below it: the screen stories play notes separated by rests, so each note is one rise.
    wav_onsets.py FILE.wav
"""
import array
import sys
import wave

WINDOW = 0.005
QUIET = 0.100


def main(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            sys.exit("wav_onsets: %s is not 16-bit PCM" % path)
        rate, channels = w.getframerate(), w.getnchannels()
        samples = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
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
                print("%.3f" % (index * WINDOW))
            quiet = 0
        else:
            quiet += 1


if __name__ == "__main__":
    main(sys.argv[1])
