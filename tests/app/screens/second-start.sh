#!/usr/bin/env bash
# A second start with a file, as a file manager gives it: the editor runs with one score; "qvr95 FILE" hands
# FILE to it and ends at once with status 0; the running editor shows FILE in a window in front, and its
# File, Save As saves that score.
. "$(dirname "$0")/lib.sh"
fixtures=$here/../../fixtures

cp "$fixtures/scores/minimal.qvr" "$work/first.qvr"
cp "$fixtures/scores/all-kinds.qvr" "$work/handed.qvr"
start_program "$work/first.qvr"
first=$pid
sleep 1
shot first

timeout 30 "$program" "$work/handed.qvr" >"$work/program-second.log" 2>&1 ||
  fail "the second start did not hand its file over (status $?)"
kill -0 "$first" 2>/dev/null || fail "the editor ended when a second start handed it a file"
sleep 1.5
shot handed-over
changed=$(compare -metric AE -crop 1024x640+0+104 "$out/first.png" "$out/handed-over.png" null: 2>&1 | cut -d' ' -f1)
[ "${changed%.*}" -gt 20000 ] || fail "no window for the handed-over file ($changed pixels changed)"

# The window in front holds the handed-over score.
save_as "$work/saved.qvr"
wait_for 10 test -s "$work/saved.qvr" || fail "Save As saved nothing"
grep -qaF "Fixture Song" "$work/saved.qvr" || fail "the window in front is not the handed-over score"
quit_program "$first"
echo "ok: $out/handed-over.png"
