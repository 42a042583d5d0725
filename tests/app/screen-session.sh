# Sourced by the programs' screen tests, with the X tools the test needs as arguments: skips the test
# (status 77) when one is missing, makes a work folder with a private settings folder (QV_CONFIG_DIR) and
# DDE runtime folder, starts a private X server and exports its DISPLAY. At exit the program whose process
# id the test puts in `pid` and the server end and the work folder goes. `fail MESSAGE` ends the test.
#   source screen-session.sh TOOL...
for tool in Xvfb "$@"; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb=0 pid=0
cleanup() {
  [ "$pid" -ne 0 ] && kill "$pid" 2>/dev/null
  [ "$xvfb" -ne 0 ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A display number of its own, chosen by the server, so that parallel runs never meet.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "the X server did not start"
export DISPLAY=":$(head -n1 "$work/display")"

export QV_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$QV_CONFIG_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
