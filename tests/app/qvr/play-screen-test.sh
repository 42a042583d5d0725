#!/usr/bin/env bash
# The 16-bit editor plays a score through its player library: on a private X server it opens a MIDI file,
# the Play button of the "File" tool bar starts it on the software synthesizer (rendering into a WAV file
# instead of a sound device), the player library libqvmidi.so is the one loaded, and when the song has
# ended the file holds sound. The screenshot while playing is kept as test-output/qvr-playing.png.
#   play-screen-test.sh PROGRAM MIDI-FILE OUTPUT-DIR
set -uo pipefail
program=$1 song=$2 out=$3

source "$(dirname "$0")/../screen-session.sh" xdotool import sox
export QV_SYNTH_WAV="$work/play.wav"
fail() { echo "FAIL: $*"; cat "$work/program.log" 2>/dev/null; exit 1; }

# The ports open only while playing, port 0 on the synthesizer.
printf '[Quavermark Composer Options]\nMidiPortUsage=1\n[MIDI Out Ports]\n0=FluidSynth GM Synthesizer\n' \
  >"$QV_CONFIG_DIR/QVR.INI"
cp "$song" "$work/song.mid"

"$program" "$work/song.mid" >"$work/program.log" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quavermark Composer$' | head -n1)
[ -n "$window" ] || fail "the frame did not appear"
sleep 2 # the start-up continuation imports the file and paints

grep -q '/libqvmidi\.so$' "/proc/$pid/maps" || fail "libqvmidi.so is not loaded"
! grep -q '/libqvmidi95\.so$' "/proc/$pid/maps" || fail "the 32-bit player library is loaded"

# Play is the eleventh button of the "File" tool bar, below the menu bar.
xdotool mousemove 329 36 click 1
sleep 1
mkdir -p "$out"
import -window root "$out/qvr-playing.png" || fail "no screenshot"
# The synthesizer closes when the song ends (the ports are open only while playing), which finishes the file.
length=0
for _ in $(seq 60); do
  length=$(sox "$QV_SYNTH_WAV" -n stat 2>&1 | awk '/^Length/ {print $3}')
  [ -n "$length" ] && [ "${length%%.*}" -ge 1 ] && break
  sleep 0.5
done
[ -n "$length" ] && [ "${length%%.*}" -ge 1 ] || fail "nothing was played (length ${length:-none})"
peak=$(sox "$QV_SYNTH_WAV" -n stat 2>&1 | awk '/^Maximum amplitude/ {print $3}')
awk -v p="$peak" 'BEGIN { exit !(p > 0.01) }' || fail "the song is silent (peak $peak)"
kill -0 "$pid" 2>/dev/null || fail "the editor ended while playing"
echo "ok: ${length} s played, peak $peak; screenshot $out/qvr-playing.png"
