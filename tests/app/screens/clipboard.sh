#!/usr/bin/env bash
# The clipboard between two programs: two editors run side by side (each its own, so that the second does
# not hand its files to the first), the first with a song of two staves, the second with an empty score.
# In the first, the melody staff is selected from its start to its end (Home, Shift+End) and copied
# (Ctrl+C): the clipboard offers the score clip type. In the second, Ctrl+V pastes it into the empty staff.
# Both songs exported to MIDI files and read back with mido hold the same melody: every note at its key,
# start and length.
. "$(dirname "$0")/lib.sh"
python=/usr/bin/python3
"$python" -c 'import mido' 2>/dev/null || { echo "skipped: python3-mido is not installed"; exit 77; }
clip_type=application/x-quavermark-composer-v1

"$python" "$here/make_song.py" import "$work/tune.mid" || fail "mido could not write the song"
cp "$here/../../fixtures/scores/minimal.qvr" "$work/empty.qvr"

# The second program: a runtime folder of its own keeps it from finding the first one.
second_program() {
  XDG_RUNTIME_DIR="$work/runtime-2" start_program "$@"
}
mkdir -m 700 "$work/runtime-2"

start_program "$work/tune.mid"
first=$pid first_frame=$frame
sleep 1
keys Home shift+End
sleep 0.3
shot selected
keys ctrl+c
sleep 0.5
"$clipboard_tool" formats | grep -qx "$clip_type" || fail "the clipboard offers no score clip: $("$clipboard_tool" formats | tr '\n' ' ')"

second_program "$work/empty.qvr"
second=$pid second_frame=$frame
sleep 1
keys Home ctrl+v
sleep 1
shot pasted

export_midi "$work/pasted.mid"
quit_program --discard "$second"
xdotool windowactivate --sync "$first_frame" 2>/dev/null
wait_focus "$frame_title" || fail "the first program did not take the keyboard back"
export_midi "$work/copied.mid"
quit_program --discard "$first"

# Key, start and length of each note; the staves' channels may differ.
"$python" "$here/make_song.py" notes "$work/copied.mid" | awk '$1 == 0 { print $2, $3, $4 }' >"$work/copied.txt"
"$python" "$here/make_song.py" notes "$work/pasted.mid" | awk '{ print $2, $3, $4 }' >"$work/pasted.txt"
[ -s "$work/copied.txt" ] || fail "the first song's melody has no notes"
diff "$work/copied.txt" "$work/pasted.txt" >"$work/notes.diff" || { cat "$work/notes.diff"; fail "the pasted notes differ from the copied ones"; }
echo "ok: $(wc -l <"$work/pasted.txt") notes pasted"
