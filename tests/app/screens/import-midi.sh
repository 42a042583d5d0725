#!/usr/bin/env bash
# A MIDI file made by another program (mido): File, Import reads it into a score window of two staves; the
# Score Builder gives the bass staff the patch "Acoustic Bass"; File, Export writes it to a new MIDI file.
# Read back with mido, the file holds every note at its key, channel and start (in quarters), each
# sounding for most of its written length, and the bass track's program change to patch 32.
. "$(dirname "$0")/lib.sh"
python=/usr/bin/python3
"$python" -c 'import mido' 2>/dev/null || { echo "skipped: python3-mido is not installed"; exit 77; }

"$python" "$here/make_song.py" import "$work/tune.mid" || fail "mido could not write the song"
start_program

keys alt+f i
wait_window '^Import Midi File$' >/dev/null || fail "no Import Midi File dialog"
sleep 0.3
keys ctrl+a
type_text "$work/tune.mid"
keys Return
wait_no_window '^Import Midi File$' || fail "the import dialog stayed open"
sleep 1
shot imported

keys alt+t s
wait_window '^Score Builder$' >/dev/null || fail "no Score Builder"
sleep 0.3
keys Down alt+e
wait_window '^Staff Specification$' >/dev/null || fail "Edit gave no Staff Specification dialog"
sleep 0.3
keys alt+i
wait_window '^Sound \(Instrument\) Patch$' >/dev/null || fail "Instrument gave no patch dialog"
sleep 0.3
keys Tab Tab
type_text "Acoustic B" # the list finds the patch by its name
sleep 0.3
shot patch
keys Return
wait_no_window '^Sound \(Instrument\) Patch$' || fail "the patch dialog stayed open"
keys Return
wait_no_window '^Staff Specification$' || fail "the staff dialog stayed open"
shot builder
keys Return
wait_no_window '^Score Builder$' || fail "the Score Builder stayed open"

export_midi "$work/exported.mid"
sleep 0.5
shot exported
cp "$work/exported.mid" "$out/"

# Each note: its channel, key and start as written; it sounds for more than half its length and no longer.
"$python" "$here/make_song.py" notes "$work/tune.mid" >"$work/written.txt"
"$python" "$here/make_song.py" notes "$work/exported.mid" >"$work/read-back.txt" || fail "mido cannot read the export"
paste -d' ' "$work/written.txt" "$work/read-back.txt" >"$work/pairs.txt"
[ "$(wc -l <"$work/written.txt")" -eq "$(wc -l <"$work/read-back.txt")" ] ||
  fail "the export holds $(wc -l <"$work/read-back.txt") notes, not $(wc -l <"$work/written.txt")"
awk '$1 != $5 || $2 != $6 || $3 != $7 || $8 > $4 || $8 <= $4 / 2 { print "note changed:", $0; bad = 1 }
     END { exit bad }' "$work/pairs.txt" || fail "the exported notes differ from the imported ones"
program=$("$python" -c 'import mido, sys
print(" ".join("%d:%d" % (m.channel, m.program) for t in mido.MidiFile(sys.argv[1]).tracks for m in t
               if m.type == "program_change"))' "$work/exported.mid")
[[ " $program " == *" 1:32 "* ]] || fail "the bass's channel has no program change to Acoustic Bass: $program"
quit_program --discard
echo "ok: $(wc -l <"$work/written.txt") notes kept, program changes $program"
