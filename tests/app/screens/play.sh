#!/usr/bin/env bash
# Play with the built-in synthesizer rendering into a WAV file: a MIDI file made by mido is opened and a click
# on the first note of bar 3 puts the caret there; Play (F5) on the fresh profile asks for a device, the
# synthesizer is chosen for play back on the Midi page of the options it opens, and the play starts from
# that bar with the play highlight moving along the staff; Stop (F6) ends it. The WAV holds the two half notes of bars 3 and 4 (G4 and A4),
# two seconds apart, and nothing of bars 1 and 2 (their notes come one second apart) nor after the Stop.
. "$(dirname "$0")/lib.sh"
python=/usr/bin/python3
"$python" -c 'import mido' 2>/dev/null || { echo "skipped: python3-mido is not installed"; exit 77; }
[ -r /usr/share/sounds/sf2/TimGM6mb.sf2 ] || [ -n "${QV_SYNTH_SOUNDFONT:-}" ] ||
  { echo "skipped: no SoundFont"; exit 77; }

"$python" "$here/make_song.py" play "$work/bars.mid" || fail "mido could not write the song"
export QV_SYNTH_WAV="$work/play.wav"

start_program "$work/bars.mid"
sleep 1
shot opened
# The score window's client area: below its caption, inside the frame's client.
read -r top bottom staff_left bar2 bar3 bar4 _ < <("$python" "$here/staff_bars.py" "$out/opened.png" 2 128 620 300) ||
  fail "no staff found on the screen"
[ -n "${bar4:-}" ] || fail "fewer than 4 bar lines on the staff: $top $bottom $staff_left ${bar2:-} ${bar3:-}"
# Bar 3 runs from its bar line to the next; its note stands a quarter of the way in.
xdotool mousemove $((bar3 + (bar4 - bar3) / 4)) $(((top + bottom) / 2)) click 1
sleep 0.5
keys F5
# A fresh profile plays on no device: the program offers to configure one, Yes opens the options on their
# Midi page, where the synthesizer moves from the available devices to those used by play back; OK, and
# the play goes on.
wait_window '^No MIDI Play Devices$' >/dev/null || fail "Play on a fresh profile did not ask for a device"
sleep 0.3
shot no-devices
keys alt+y
wait_window '^Quavermark Composer Options$' >/dev/null || fail "Yes did not open the options"
sleep 0.3
keys alt+a
type_text F
keys alt+greater
sleep 0.3
shot midi-options
keys Return
wait_no_window '^Quavermark Composer Options$' || fail "the options dialog stayed open"
grep -qx '0=FluidSynth GM Synthesizer' "$QV_CONFIG_DIR/QVR.INI" || fail "the options did not keep the synthesizer"
sleep 0.7
shot playing-1
sleep 1.5
shot playing-2
wait_for 5 test -s "$QV_SYNTH_WAV" || fail "the synthesizer made no WAV file"
sleep 0.8 # the second note, two seconds after the first, has sounded; the song would end 2 seconds later
keys F6
# The device closes at Stop and the file's header gets its length (0 while it renders).
wait_for 10 sh -c "soxi -D '$QV_SYNTH_WAV' 2>/dev/null | awk '{ exit !(\$1 > 1) }'" ||
  fail "the WAV file was not finished at Stop"
sleep 0.5
shot stopped

# The highlight moved: the score's look changed between the two moments of playing.
changed=$(compare -metric AE "$out/playing-1.png" "$out/playing-2.png" -crop 620x120+2+128 null: 2>&1 | cut -d' ' -f1)
[ "${changed%.*}" -gt 20 ] || fail "the play highlight did not move ($changed pixels changed)"

"$python" "$here/wav_onsets.py" "$QV_SYNTH_WAV" >"$work/notes.txt" || fail "the WAV file cannot be read"
cp "$work/notes.txt" "$out/notes.txt"
mapfile -t onsets < <(cut -d' ' -f1 "$work/notes.txt")
mapfile -t heard < <(cut -d' ' -f2 "$work/notes.txt")
echo "notes start at: ${onsets[*]}, keys ${heard[*]}"
[ "${#onsets[@]}" -eq 2 ] || fail "the WAV holds ${#onsets[@]} notes, not the 2 of bars 3 and 4: ${onsets[*]}"
# G4 and A4, the half notes of bars 3 and 4.
[ "${heard[*]}" = "67 69" ] || fail "the WAV holds the keys ${heard[*]}, not 67 and 69"
apart=$(awk -v a="${onsets[0]}" -v b="${onsets[1]}" 'BEGIN { print (b - a > 1.9 && b - a < 2.1) ? "yes" : "no" }')
[ "$apart" = yes ] || fail "the notes are not 2 seconds apart: ${onsets[*]}"
# Stopped before the song's end: the file ends less than 2 seconds after the second note.
length=$(soxi -D "$QV_SYNTH_WAV")
awk -v end="$length" -v b="${onsets[1]}" 'BEGIN { exit !(end - b < 1.9) }' ||
  fail "the WAV runs $length seconds: Stop did not end the play"
quit_program
echo "ok: notes at ${onsets[*]} in $length seconds"
