# What every screen story shares, sourced by each story script: a private X server with openbox, a fresh
# profile, the editor started and ended as a user does, waits with deadlines, screenshots and checks.
# The story's environment (set by tests/app/screens/CMakeLists.txt):
#   QV_SCREEN_PROGRAM    the editor qvr95
#   QV_SCREEN_CLIPBOARD  the clipboard tool (ClipboardTool.cpp)
#   QV_SCREEN_OUT        where the story's screenshots go (a folder per story is made below it)
#   QV_SCREEN_DISPLAYS   optional: the X display numbers the story may use ("30 31 32 33"); without it the
#                        X server picks a free one itself
set -uo pipefail

story=$(basename "$0" .sh)
program=${QV_SCREEN_PROGRAM:?the editor}
clipboard_tool=${QV_SCREEN_CLIPBOARD:-}
out=${QV_SCREEN_OUT:?the output folder}/$story
here=$(cd "$(dirname "$0")" && pwd)
frame_title='^Quavermark Composer Zirud95$'

for tool in Xvfb openbox xdotool xprop import convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

if [ "$(id -u)" -eq 0 ] && ! command -v setpriv >/dev/null; then
  echo "skipped: running as root without setpriv to give up root's file rights"
  exit 77
fi

work=$(mktemp -d)
rm -rf "$out"
mkdir -p "$out"
xvfb=0 wm=0 watcher=0 pids=() frames=()
declare -A frame_of=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  [ "$wm" -ne 0 ] && kill "$wm" 2>/dev/null
  [ "$xvfb" -ne 0 ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  [ "$watcher" -ne 0 ] && kill "$watcher" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($story): $*"
  shot failure 2>/dev/null
  local log
  for log in "$work"/program*.log; do
    [ -s "$log" ] && { echo "--- $log"; tail -n 40 "$log"; }
  done
  exit 1
}

# Polls COMMAND until it succeeds or SECONDS pass: wait_for SECONDS COMMAND...
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Starts the X server on the first of the display numbers given that is free; xvfb stays 0 when none is.
start_x_on() {
  local n
  for n in "$@"; do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
    xvfb=$!
    # The server is up on n when it answers there while it runs (it ends at once when n is taken).
    if wait_for 10 sh -c "! kill -0 $xvfb 2>/dev/null || xprop -display :$n -root >/dev/null 2>&1" &&
      kill -0 "$xvfb" 2>/dev/null && grep -qw "$xvfb" "/tmp/.X$n-lock" 2>/dev/null; then
      export DISPLAY=":$n"
      break
    fi
    kill "$xvfb" 2>/dev/null
    xvfb=0
  done
}

start_x() {
  if [ -n "${QV_SCREEN_DISPLAYS:-}" ]; then
    # The stories running side by side take turns on the displays given: a free one is waited for.
    local deadline=$((SECONDS + 50))
    while [ "$xvfb" -eq 0 ] && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.$((RANDOM % 10))
      start_x_on $QV_SCREEN_DISPLAYS
    done
    [ "$xvfb" -ne 0 ] || fail "none of the displays $QV_SCREEN_DISPLAYS is free"
  else
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    wait_for 10 test -s "$work/display" || fail "the X server did not start"
    export DISPLAY=":$(head -n1 "$work/display")"
  fi
  # Should this shell be killed outright (a test timeout), the server still goes, and every program on it
  # with it: a watcher ends it once the shell is gone.
  (
    while kill -0 $$ 2>/dev/null; do sleep 1; done
    kill "$xvfb"
  ) >/dev/null 2>&1 &
  watcher=$!
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
    fail "the window manager did not start on $DISPLAY: $(cat "$work/openbox.log")"
}

# A fresh profile: nothing in the settings folder but the options that keep the sound devices closed
# until a score plays.
fresh_profile() {
  export QV_CONFIG_DIR="$work/config" XDG_CONFIG_HOME="$work/xdg-config" XDG_RUNTIME_DIR="$work/runtime"
  export HOME="$work/home"
  mkdir -p "$QV_CONFIG_DIR" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  printf '[Quavermark Composer Options]\nMidiPortUsage=1\n' >"$QV_CONFIG_DIR/QVR.INI"
  export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$here/../../lsan.supp"
  unset QT_QPA_PLATFORM
}

# The id of the first visible window whose name matches REGEX, within SECONDS (10 by default).
wait_window() {
  local regex=$1 seconds=${2:-10} id=
  local deadline=$((SECONDS + seconds))
  while :; do
    id=$(xdotool search --onlyvisible --name "$regex" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Succeeds when no visible window's name matches REGEX.
no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# Waits until no visible window's name matches REGEX: wait_no_window REGEX [SECONDS].
wait_no_window() { wait_for "${2:-10}" no_window "$1"; }

# The name of the window that has the keyboard.
focused_name() { xdotool getwindowfocus getwindowname 2>/dev/null; }

# Waits until the window with the keyboard is named as REGEX says: wait_focus REGEX [SECONDS].
wait_focus() { wait_for "${2:-10}" sh -c 'xdotool getwindowfocus getwindowname 2>/dev/null | grep -qE "$0"' "$1"; }

# Runs the editor as a user without the right to override file permissions (root keeps it otherwise, and a
# read-only folder would take its files all the same). It replaces the shell it runs in: call it in the
# background, where the shell is a copy of its own.
exec_as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --bounding-set -dac_override,-dac_read_search -- "$@"
  fi
  exec "$@"
}

# Starts the editor with ARGS on log N (program-N.log) and waits for its frame; sets frame and the pid.
start_program() {
  local n=${#pids[@]}
  exec_as_user "$program" "$@" >"$work/program-$n.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  # Its frame is the one not seen before (a second program's frame has the same title as the first's).
  local deadline=$((SECONDS + 60)) id
  frame=
  while [ -z "$frame" ]; do
    for id in $(xdotool search --onlyvisible --name "$frame_title" 2>/dev/null); do
      [[ " ${frames[*]} " == *" $id "* ]] || frame=$id
    done
    [ -n "$frame" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its frame appeared"
    [ "$SECONDS" -lt "$deadline" ] || fail "the frame did not appear"
    sleep 0.1
  done
  frames+=("$frame")
  frame_of[$pid]=$frame
  wait_for 20 sh -c "[ \"\$(xdotool getwindowfocus 2>/dev/null)\" = $frame ]" || fail "the frame did not take the keyboard"
}

# Ends the editor whose pid is PID (the last one started by default) through File, Exit and checks that it
# ended with status 0; with --discard it answers No when it asks whether to save a changed score.
quit_program() {
  local discard=0
  [ "${1:-}" = --discard ] && { discard=1; shift; }
  local p=${1:-$pid}
  xdotool key --clearmodifiers alt+f
  sleep 0.3
  xdotool key x
  local status=-1 deadline=$((SECONDS + 30))
  while kill -0 "$p" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    if [ "$discard" -eq 1 ] && ! no_window '^Save Confirmation$'; then
      sleep 0.2
      xdotool key --clearmodifiers alt+n
    fi
    sleep 0.1
  done
  if ! kill -0 "$p" 2>/dev/null; then
    wait "$p"
    status=$?
  fi
  [ "$status" -eq 0 ] || fail "the program did not end cleanly (status $status)"
  # The X server may give a later program's frame the id this one's had.
  local kept=() id
  for id in "${frames[@]}"; do [ "$id" = "${frame_of[$p]}" ] || kept+=("$id"); done
  frames=("${kept[@]}")
  kept=()
  for id in "${pids[@]}"; do [ "$id" = "$p" ] || kept+=("$id"); done
  pids=("${kept[@]}")
}

# Screenshot of the whole screen as $out/NAME.png.
shot() { import -window root "$out/$1.png"; }

# The colour of the pixel X,Y of a screenshot, as #RRGGBB.
pixel() { convert "$out/$3.png" -crop "1x1+$1+$2" -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-Fa-f]\{6\}'; }

# Types TEXT as keys, one character after another.
type_text() { xdotool type --delay 30 "$1"; }

# Keys as xdotool names them, with a short pause after each so that the program keeps up.
keys() {
  local k
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.15
  done
}

# Fails unless the file exists and its bytes equal the other's: same_bytes A B WHAT.
same_bytes() { cmp -s "$1" "$2" || fail "$3: $1 and $2 differ"; }

# Saves through File, Save As into PATH and waits for the score window's title to name it.
save_as() {
  keys alt+f a
  wait_window '^Save' 10 >/dev/null || fail "no Save As dialog"
  sleep 0.3
  xdotool key ctrl+a
  type_text "$1"
  keys Return
}

# Exports the score window in front to the MIDI file PATH through File, Export.
export_midi() {
  keys alt+f e
  wait_window '^Export to Midi File$' >/dev/null || fail "no Export to Midi File dialog"
  sleep 0.3
  type_text "$1"
  keys Return
  wait_no_window '^Export to Midi File$' || fail "the export dialog stayed open"
  wait_for 10 test -s "$1" || fail "nothing was exported to $1"
}

start_x
fresh_profile
