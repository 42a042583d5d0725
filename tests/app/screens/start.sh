#!/usr/bin/env bash
# A first start on a fresh profile, as the README's run command gives it: the frame fills the screen with
# its menu bar, the "File" and "Notes" tool bars and the status bar, nothing else is shown (no error box),
# and File, Exit ends the program with status 0, having written its options.
. "$(dirname "$0")/lib.sh"

start_program
sleep 1 # the first paint of the bars
shot start
[ "$(xdotool search --onlyvisible --name . 2>/dev/null | wc -l)" -eq 1 ] ||
  fail "a window besides the frame is shown: $(xdotool search --onlyvisible --name . getwindowname %@ | tr '\n' ',')"
eval "$(xdotool getwindowgeometry --shell "$frame")"
[ "$WIDTH" -eq 1024 ] && [ "$HEIGHT" -ge 700 ] || fail "the frame is ${WIDTH}x${HEIGHT}, not the screen"

# How many colours a band of the screenshot holds: a band across a tool bar shows its buttons' many colours,
# the free client area one grey.
colours() { convert "$out/start.png" -crop "$1" +repage -format %k info:; }
client=$(colours 400x200+500+300)
file_bar=$(colours 480x20+5+46)
notes_bar=$(colours 590x20+5+78)
status_bar=$(colours 200x16+0+750)
[ "$client" -eq 1 ] || fail "the empty client area is not one colour ($client)"
[ "$file_bar" -ge 4 ] || fail "no File tool bar below the menu bar ($file_bar colours)"
[ "$notes_bar" -ge 4 ] || fail "no Notes tool bar below the File bar ($notes_bar colours)"
[ "$status_bar" -ge 2 ] || fail "no status bar text at the bottom ($status_bar colours)"
[ "$(pixel 500 760 start)" != "$(pixel 700 400 start)" ] || fail "the status bar has the client area's colour"

quit_program
grep -q '^StatusBarEnabled=1' "$QV_CONFIG_DIR/QVR.INI" || fail "the options were not written at exit"
echo "ok: $out/start.png"
