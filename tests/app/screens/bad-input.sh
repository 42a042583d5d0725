#!/usr/bin/env bash
# Bad input as a user meets it, with a score open from a read-only folder: a damaged score file (File, Open)
# and a damaged MIDI file (File, Import) each give their message boxes and leave the first score as it was
# (the import opens what it could read in a window of its own, closed with File, Close); a damaged clip
# offered on the clipboard by another program gives "Paste Error" at Ctrl+V and no note of it stays; the
# score's title changed in File, Info and File, Save into the read-only folder gives the "Backup Failed"
# box and, saved anyway, the "File Save" box, leaves the file there as it was and no other file beside it,
# and File, Save As into a writable folder then saves the changed score.
. "$(dirname "$0")/lib.sh"
fixtures=$here/../../fixtures

mkdir -p "$work/read-only"
cp "$fixtures/scores/all-kinds.qvr" "$work/read-only/song.qvr"
chmod 555 "$work/read-only"
cp "$fixtures/scores/truncated-in-items.qvr" "$work/damaged.qvr"
cp "$fixtures/midi/bad-track-tag.mid" "$work/damaged.mid"

start_program "$work/read-only/song.qvr"
sleep 1
shot before
# The score window and what is around it in the client area; the status bar is left out (it tells what
# was tried).
score_area=1024x640+0+104
# SHOT: the client area is as it was before, but for the blinking caret (a bar of some 6 by 13 pixels); a
# window more or a changed staff changes thousands.
unchanged() {
  local changed
  changed=$(compare -metric AE -crop "$score_area" "$out/before.png" "$out/$1.png" null: 2>&1 | cut -d' ' -f1)
  [ "${changed%.*}" -le 150 ] || fail "$1: $changed pixels of the client area changed"
}
# Waits for the box named TITLE, keeps its screenshot as SHOT, answers it with Return.
answer_box() {
  wait_window "^$1\$" 10 >/dev/null || fail "no \"$1\" box"
  sleep 0.5
  shot "$2"
  keys Return
  wait_no_window "^$1\$" || fail "the \"$1\" box stayed open"
}

keys alt+f o
wait_window '^Open$' >/dev/null || fail "no Open dialog"
sleep 0.3
keys ctrl+a
type_text "$work/damaged.qvr"
keys Return
wait_no_window '^Open$' || fail "the Open dialog stayed open"
answer_box "File Open" damaged-score
sleep 0.5
shot after-damaged-score
unchanged after-damaged-score

keys alt+f i
wait_window '^Import Midi File$' >/dev/null || fail "no Import Midi File dialog"
sleep 0.3
keys ctrl+a
type_text "$work/damaged.mid"
keys Return
wait_no_window '^Import Midi File$' || fail "the import dialog stayed open"
answer_box "SMF Error Reported" damaged-midi
answer_box "MIDI File Error" damaged-midi-2
# What the import could read stays in a window of its own (here an empty staff: the first track's tag is
# already wrong); closed, it leaves the first score as it was.
sleep 0.5
shot damaged-midi-read
keys alt+f c
sleep 0.5
no_window '^Save Confirmation$' || fail "closing the unchanged import asks to save it"
shot after-damaged-midi
unchanged after-damaged-midi

# A damaged clip on the clipboard (three good notes, then an item of an unknown kind), offered by another
# program under the score clip type: Paste gives the "Paste Error" box and no note of it stays.
"$clipboard_tool" offer application/x-quavermark-composer-v1 "$fixtures/clips/partial-damage.clip" >"$work/offer.log" 2>&1 &
offer=$!
pids+=("$offer")
wait_for 10 grep -q ready "$work/offer.log" || fail "the clipboard tool did not take the clipboard"
xdotool windowactivate --sync "$frame" 2>/dev/null
keys ctrl+v
answer_box "Paste Error" damaged-clip
sleep 0.5
shot after-damaged-clip
unchanged after-damaged-clip

keys alt+f f
wait_window '^Song Author Info$' >/dev/null || fail "no Song Author Info dialog"
keys ctrl+a
type_text "Changed Title"
keys Return
wait_no_window '^Song Author Info$' || fail "the Song Author Info dialog stayed open"
keys alt+f s
# The ".BAK" copy cannot be made there either: "Save anyway?" Yes, and the save itself fails.
answer_box "Backup Failed" read-only-backup
answer_box "File Save" read-only-save
same_bytes "$work/read-only/song.qvr" "$fixtures/scores/all-kinds.qvr" "the score in the read-only folder"
[ "$(ls -A "$work/read-only")" = song.qvr ] || fail "the failed save left files: $(ls -A "$work/read-only")"

save_as "$work/saved.qvr"
wait_for 10 test -s "$work/saved.qvr" || fail "Save As into a writable folder saved nothing"
wait_no_window '^Save As$' || fail "the Save As dialog stayed open"
grep -qaF "Changed Title" "$work/saved.qvr" || fail "the saved score lost its changed title"
quit_program
echo "ok: $out"
