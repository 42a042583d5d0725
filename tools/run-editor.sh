#!/usr/bin/env bash
# Installs what is missing, builds the program and starts the editor with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"

if [ ! -x build/release/bin/qvr95 ]; then
  echo "The editor program is not built yet: so far there are the notation model, score and MIDI files, the" >&2
  echo "player libraries, the MIDI ports, score layout and drawing, the window framework, the shell's settings," >&2
  echo "controls, dialogs and status bar, the editing core, and the installation's cores, with their tests" >&2
  echo "(tools/run-tests.sh)." >&2
  exit 1
fi
exec build/release/bin/qvr95 "$@"
