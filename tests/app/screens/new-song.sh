#!/usr/bin/env bash
# A new song: File, New asks for the song's title and author and opens the Score Builder, which makes a
# piano grand staff (an upper and a lower grand staff, each with the patch "Acoustic Grand Piano") and a
# violin staff with the patch "Violin". A melody is typed into the upper staff from the keyboard and the
# item dialogs (a tempo mark, a dynamic, notes with accidentals, a chord, a rest, a tie, a triplet, bar
# lines, two lines of lyrics); exported, it plays the notes typed. Every step undone gives the song as it
# was built, byte for byte; every step redone the one typed. Saved, the program quit and started again with
# the file, the score reopens with its look and its staves, channels and patches, and a second save of it
# is byte for byte the first.
. "$(dirname "$0")/lib.sh"

# Undo reaches back over every step typed below (the default keeps 16).
printf 'UndoLevels=40\n' >>"$QV_CONFIG_DIR/QVR.INI"
start_program
keys alt+f n
wait_window '^Song Author Info$' >/dev/null || fail "File, New asked for no song information"
sleep 0.3
type_text "Evening Song"
keys Tab
type_text "A. Composer"
keys Return
wait_no_window '^Song Author Info$' || fail "the Song Author Info dialog stayed open"
# A new song opens the Score Builder by itself.
wait_window '^Score Builder$' >/dev/null || fail "a new song did not open the Score Builder"
sleep 0.3
# staff_spec NAME STYLE-STEPS PATCH: fills the open Staff Specification dialog: its name, its style (the
# steps down the list from "Standard": 1 upper, 2 lower grand staff) and, through Instrument, its patch
# found by the start of its name in the list.
staff_spec() {
  wait_window '^Staff Specification$' >/dev/null || fail "no Staff Specification dialog for $1"
  sleep 0.3
  keys alt+n ctrl+a
  type_text "$1"
  keys alt+s
  local step
  for ((step = 0; step < $2; ++step)); do keys Down; done
  keys alt+i
  wait_window '^Sound \(Instrument\) Patch$' >/dev/null || fail "no patch dialog for $1"
  sleep 0.3
  keys Tab Tab
  type_text "$3"
  sleep 0.3
  keys Return
  wait_no_window '^Sound \(Instrument\) Patch$' || fail "the patch dialog stayed open"
  shot "staff-$1"
  keys Return
  wait_no_window '^Staff Specification$' || fail "the staff dialog for $1 stayed open"
}
keys alt+e # the new song's one staff becomes the piano's upper staff
staff_spec "Piano RH" 1 "Acoustic G"
keys alt+n
staff_spec "Piano LH" 2 "Acoustic G"
keys alt+n
staff_spec "Violin" 0 "Violin"
shot builder
keys Return
wait_no_window '^Score Builder$' || fail "the Score Builder stayed open"
sleep 0.5
shot built

save_as "$work/built.qvr"
wait_no_window '^Save As$' || fail "the Save As dialog stayed open"
wait_for 10 test -s "$work/built.qvr" || fail "nothing was saved"

# The melody, on the piano's upper staff, from the keyboard and the item dialogs: a tempo mark of 90
# quarters a minute and a dynamic mezzo forte; quarter notes B4, A-flat 4 and the chord C5-A4, a quarter
# rest, a bar line; a half note A4 tied to the next, a bar line; three eighths A4 B4 C5 made a triplet, a
# quarter C-sharp 5 after them, a bar line; then two lines of lyrics. That is 18 steps of undo.
steps=18
keys t
wait_window '^Tempo$' >/dev/null || fail "T gave no Tempo dialog"
sleep 0.3
keys alt+t ctrl+a
type_text 90
keys Return
wait_no_window '^Tempo$' || fail "the Tempo dialog stayed open"
keys d
wait_window '^Dynamics$' >/dev/null || fail "D gave no Dynamics dialog"
sleep 0.3
keys alt+e Down Return # from mezzo piano to mezzo forte
wait_no_window '^Dynamics$' || fail "the Dynamics dialog stayed open"
keys 3 Return Down 8 Return Up Up Return Down Down ctrl+Return space Tab
keys 2 slash Return Return Tab
keys 4 Return Up Return Up Return shift+Left shift+Left shift+Left ctrl+t End
keys 3 9 Return Tab
keys ctrl+l
lyrics=$(wait_window '^Staff Lyrics$') || fail "Ctrl+L gave no Staff Lyrics dialog"
sleep 0.3
keys alt+n Down Down # two lines
# The tabs and the text boxes are clicked, as a user does.
xdotool mousemove --window "$lyrics" 105 20 click 1
sleep 0.3
xdotool mousemove --window "$lyrics" 200 140 click 1
type_text "Now the day is o-ver"
keys alt+2
xdotool mousemove --window "$lyrics" 200 140 click 1
type_text "Night is draw-ing nigh"
shot lyrics
xdotool mousemove --window "$lyrics" 196 269 click 1 # OK
wait_no_window '^Staff Lyrics$' || fail "the Staff Lyrics dialog stayed open"
sleep 0.5
shot typed
save_as "$work/typed.qvr"
wait_for 10 test -s "$work/typed.qvr" || fail "the typed song was not saved"
cp "$work/typed.qvr" "$out/"
wait_no_window '^Save As$' || fail "the Save As dialog stayed open"

# What was typed, as the song plays it: exported and read back with mido.
export_midi "$work/typed.mid"
/usr/bin/python3 "$here/make_song.py" notes "$work/typed.mid" | awk '$1 == 0' >"$work/typed-notes.txt" ||
  fail "mido cannot read the export"
cp "$work/typed-notes.txt" "$out/"
# Key and start (in quarters) of each note of the upper staff; the tied half notes sound as one. The flat
# before the second note holds to the end of its bar, so the chord's A sounds A-flat.
awk '{ printf "%d %.3f\n", $2, $3 }' "$work/typed-notes.txt" >"$work/heard.txt"
printf '%s\n' "71 0.000" "68 1.000" "68 2.000" "72 2.000" "69 4.000" "69 8.000" "71 8.333" "72 8.667" "73 9.000" |
  sort >"$work/wanted.txt"
sort "$work/heard.txt" | diff "$work/wanted.txt" - >"$work/notes.diff" ||
  { cat "$work/notes.diff"; fail "the exported melody is not the one typed"; }
awk '$2 == 69 && $3 == 4 && $4 <= 2 { exit 1 }' "$work/typed-notes.txt" || fail "the tie did not hold the half note over"
tempo=$(/usr/bin/python3 -c 'import mido, sys
print(" ".join(str(m.tempo) for t in mido.MidiFile(sys.argv[1]).tracks for m in t if m.type == "set_tempo"))' \
  "$work/typed.mid")
[[ " $tempo " == *" 666666 "* || " $tempo " == *" 666667 "* ]] || fail "no tempo of 90 in the export: $tempo"

# Every step undone gives the song as it was built; every step redone the one typed.
for ((i = 0; i < steps; ++i)); do keys ctrl+z; done
sleep 0.5
shot undone
save_as "$work/undone.qvr"
wait_for 10 test -s "$work/undone.qvr" || fail "the undone song was not saved"
wait_no_window '^Save As$' || fail "the Save As dialog stayed open"
same_bytes "$work/built.qvr" "$work/undone.qvr" "the song with every step undone"
for ((i = 0; i < steps; ++i)); do keys ctrl+y; done
sleep 0.5
shot redone
save_as "$work/first.qvr"
wait_no_window '^Save As$' || fail "the Save As dialog stayed open"
wait_for 10 test -s "$work/first.qvr" || fail "nothing was saved"
quit_program

start_program "$work/first.qvr"
sleep 1
shot reopened
# The reopened score has the look of the one saved, but for the caret (at the end there, at the start here).
changed=$(compare -metric AE -crop 620x360+2+128 "$out/redone.png" "$out/reopened.png" null: 2>&1 | cut -d' ' -f1)
[ "${changed%.*}" -le 300 ] || fail "the reopened score looks different ($changed pixels)"
# The Score Builder lists the same staves with their channels and patches.
keys alt+t s
wait_window '^Score Builder$' >/dev/null || fail "no Score Builder after the reopening"
sleep 0.5
shot builder-reopened
keys Return
wait_no_window '^Score Builder$' || fail "the Score Builder stayed open"
changed=$(compare -metric AE -crop 380x190+276+305 "$out/builder.png" "$out/builder-reopened.png" null: 2>&1 |
  cut -d' ' -f1)
[ "${changed%.*}" -eq 0 ] || fail "the Score Builder lists other staves after the reopening ($changed pixels)"
save_as "$work/second.qvr"
wait_for 10 test -s "$work/second.qvr" || fail "the second save saved nothing"
same_bytes "$work/typed.qvr" "$work/first.qvr" "the song with every step redone"
same_bytes "$work/first.qvr" "$work/second.qvr" "the second save"
for name in "Piano RH" "Piano LH" "Violin" "Evening Song" "A. Composer" "Night" "-ver"; do
  grep -qaF "$name" "$work/second.qvr" || fail "the saved score lacks \"$name\""
done
cp "$work/first.qvr" "$out/"
quit_program
echo "ok: $out/first.qvr"
