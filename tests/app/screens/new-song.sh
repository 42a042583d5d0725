#!/usr/bin/env bash
# A new song: File, New asks for the song's title and author; the Score Builder makes a piano grand staff
# (an upper and a lower grand staff, each with the patch "Acoustic Grand Piano") and a violin staff with the
# patch "Violin"; File, Save As saves it. The program is quit and started again with the file; the score
# reopens with its staves, their channels and patches, and a second save of it is byte for byte the first.
. "$(dirname "$0")/lib.sh"

start_program
keys alt+f n
wait_window '^Song Author Info$' >/dev/null || fail "File, New asked for no song information"
sleep 0.3
type_text "Evening Song"
keys Tab
type_text "A. Composer"
keys Return
wait_no_window '^Song Author Info$' || fail "the Song Author Info dialog stayed open"
sleep 0.5

keys alt+t s
wait_window '^Score Builder$' >/dev/null || fail "no Score Builder"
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

save_as "$work/first.qvr"
wait_no_window '^Save As$' || fail "the Save As dialog stayed open"
wait_for 10 test -s "$work/first.qvr" || fail "nothing was saved"
quit_program

start_program "$work/first.qvr"
sleep 1
shot reopened
# The reopened score has the same look as the one saved.
changed=$(compare -metric AE -crop 620x360+2+128 "$out/built.png" "$out/reopened.png" null: 2>&1 | cut -d' ' -f1)
[ "${changed%.*}" -le 150 ] || fail "the reopened score looks different ($changed pixels)"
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
same_bytes "$work/first.qvr" "$work/second.qvr" "the second save"
for name in "Piano RH" "Piano LH" "Violin" "Evening Song" "A. Composer"; do
  grep -qaF "$name" "$work/second.qvr" || fail "the saved score lacks \"$name\""
done
cp "$work/first.qvr" "$out/"
quit_program
echo "ok: $out/first.qvr"
