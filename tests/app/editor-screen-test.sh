#!/usr/bin/env bash
# The editor on a private X server: started with a score on its command line it shows its frame filling the
# screen, with the menu bar, the score's window and the status bar; a second start hands its file over and
# ends; the editor ends through File, Exit with status 0, having saved its options. The screenshots are kept
# as test-output/NAME-start.png and NAME-second-start.png, NAME the program's file name. TITLE is the
# frame's title (the 32-bit editor's by default).
#   editor-screen-test.sh PROGRAM SCORE OUTPUT-DIR [TITLE]
set -uo pipefail
program=$1 score=$2 out=$3 title_text=${4:-Quavermark Composer Zirud95}
name=$(basename "$program")

source "$(dirname "$0")/screen-session.sh" xdotool import convert compare

# The ports open only while playing: no sound device is touched.
printf '[Quavermark Composer Options]\nMidiPortUsage=1\n' >"$QV_CONFIG_DIR/QVR.INI"
cp "$score" "$work/song.qvr"

"$program" "$work/song.qvr" >"$work/program.log" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title_text}\$" | head -n1)
[ -n "$window" ] || { cat "$work/program.log"; fail "the frame did not appear"; }
sleep 2 # the start-up continuation opens the file and paints

mkdir -p "$out"
import -window root "$out/${name}-start.png" || fail "no screenshot"

# The frame fills the screen.
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 1024 ] && [ "$HEIGHT" -ge 700 ] || fail "the frame is ${WIDTH}x${HEIGHT}, not the screen"
# The score's window stands on the grey of the MDI client: its title bar is another colour than the
# client's free area.
pixel() { convert "${3:-$out/${name}-start.png}" -crop "1x1+$1+$2" -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-Fa-f]\{6\}'; }
# The first score window's caption runs below the menu bar and the "File" and "Notes" tool bars.
caption_y=96
title=$(pixel 150 $caption_y)
free=$(pixel 900 500)
[ "$title" != "$free" ] || fail "no score window: $title at its title bar, $free in the free area"
# The status bar along the bottom is lighter than the free area above it.
bar=$(pixel 500 760)
[ "$bar" != "$free" ] || fail "no status bar: $bar at the bottom"

# A second start hands its file to the editor that runs and ends at once.
cp "$score" "$work/second.qvr"
timeout 30 "$program" "$work/second.qvr" >"$work/second.log" 2>&1 || { cat "$work/second.log"; fail "the second start did not hand its file over"; }
kill -0 "$pid" 2>/dev/null || fail "the editor ended when a second start handed it a file"
sleep 1
import -window root "$out/${name}-second-start.png" || fail "no screenshot"
# The second score's window comes in front: the first one's title bar loses the active colour, and a
# window's worth of the screen (more than 300 by 200 pixels) has changed.
[ "$(pixel 150 $caption_y "$out/${name}-second-start.png")" != "$title" ] || fail "the handed-over file has no window in front"
changed=$(compare -metric AE "$out/${name}-start.png" "$out/${name}-second-start.png" null: 2>&1 | cut -d' ' -f1)
[ "${changed%.*}" -gt 60000 ] || fail "the handed-over file has no window ($changed pixels changed)"

# File, Exit: the menu is opened with the mouse (no window manager gives the frame the keyboard), then its
# mnemonic x chooses Exit.
xdotool mousemove 20 8 click 1
sleep 1
xdotool key x
status=-1
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    pid=0
    break
  fi
  sleep 0.1
done
[ "$status" -eq 0 ] || { cat "$work/program.log"; fail "the program did not end cleanly (status $status)"; }
grep -q '^StatusBarEnabled=1' "$QV_CONFIG_DIR/QVR.INI" || fail "the options were not saved at exit"
echo "ok: screenshot $out/${name}-start.png"
