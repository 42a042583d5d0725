#!/bin/sh
# The tool bars on a real X screen: starts Xvfb (with openbox when it is installed), runs the frame with the
# two bars, drags the "Notes" bar into the client area with Ctrl held (it floats), quits, starts again (it
# floats where it was), double-clicks its caption (it docks back under "File") and quits; each step leaves a
# screenshot to look at and the settings file is checked after each run.
#   tests/shell/screen/toolbars.sh BUILD_DIR [DISPLAY] [OUT_DIR]
set -eu
build=${1:?build directory}
display=${2:-:11}
out=${3:-$build/test-output/toolbar-screen}
stub=$build/bin/qv_toolbar_screen_stub
mkdir -p "$out"
config=$(mktemp -d)
here=$(cd "$(dirname "$0")" && pwd)
export QV_CONFIG_DIR="$config" QT_QPA_PLATFORM=xcb DISPLAY="$display"
export LSAN_OPTIONS="suppressions=$here/../../lsan.supp"

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$config"
}
trap cleanup EXIT
sleep 1
if command -v openbox >/dev/null 2>&1; then
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
fi

# PNG with ImageMagick when it is installed, else the X window dump itself.
shot() {
  if [ -x /usr/bin/convert ] && /usr/bin/convert -version >/dev/null 2>&1; then
    xwd -root -silent | /usr/bin/convert xwd:- "$out/$1.png"
  else
    xwd -root -silent -out "$out/$1.xwd"
  fi
}
style() { sed -n "/^\[Toolbars\\\\$1\]/,/^\[/s/^Style=//p" "$config/QVR.INI"; }
start() {
  "$stub" &
  stub_pid=$!
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    window=$(xdotool search --onlyvisible --name "^Tool bars$" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.5
  done
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y: the frame's client area on the screen
}
quit() {
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key ctrl+q
  wait "$stub_pid"
}

# 1. First start: both bars docked at the top.
start
shot 1-docked
# 2. Drag "Notes" by its empty left end (below the "File" line) into the client area.
grab_x=$((X + 3)); grab_y=$((Y + 34 + 2))
xdotool mousemove "$grab_x" "$grab_y" mousedown 1
xdotool keydown ctrl
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((grab_x + step * 25)) $((grab_y + step * 30))
  sleep 0.1
done
shot 2-dragging
xdotool mouseup 1 keyup ctrl
sleep 0.5
shot 3-floating
# 3. Its left border dragged inward: one shape narrower (two rows), the right edge kept.
notes=$(xdotool search --onlyvisible --name "^Notes$" | head -1)
eval "$(xdotool getwindowgeometry --shell "$notes")"
right=$((X + WIDTH))
xdotool mousemove $((X + 1)) $((Y + 25)) mousedown 1
xdotool mousemove $((X + 30)) $((Y + 25))
sleep 0.1
xdotool mousemove $((X + 60)) $((Y + 25)) mouseup 1
sleep 0.5
shot 4-narrower
eval "$(xdotool getwindowgeometry --shell "$notes")"
[ $((X + WIDTH)) = "$right" ] || { echo "the right edge should have stayed at $right: $((X + WIDTH))"; exit 1; }
quit
[ "$(style Notes)" = 10384 ] || { echo "Notes should have been stored floating: $(style Notes)"; exit 1; }
size=$(sed -n '/^\[Toolbars\\Notes\]/,/^\[/s/^FloatingSize=//p' "$config/QVR.INI")
[ "$size" = 1 ] || { echo "Notes should have been stored with its second shape: $size"; exit 1; }
[ "$(style File)" = 10368 ] || { echo "File should have stayed docked: $(style File)"; exit 1; }

# 4. Second start: "Notes" floats where it was; a double click on its caption docks it back.
start
shot 5-restarted
fx=$(sed -n '/^\[Toolbars\\Notes\]/,/^\[/s/^XFramePosition=//p' "$config/QVR.INI")
fy=$(sed -n '/^\[Toolbars\\Notes\]/,/^\[/s/^YFramePosition=//p' "$config/QVR.INI")
xdotool mousemove $((fx + 20)) $((fy + 8)) click --repeat 2 --delay 80 1
sleep 0.5
shot 6-docked-again
quit
[ "$(style Notes)" = 10368 ] || { echo "Notes should have been stored docked: $(style Notes)"; exit 1; }
echo "screenshots in $out"
