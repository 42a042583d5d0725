#!/usr/bin/env bash
# Installs what is missing, builds the program and starts the editor with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"

if [ ! -x build/release/bin/qvr95 ]; then
  echo "The editor is not built yet: only the notation model and its tests exist so far." >&2
  exit 1
fi
exec build/release/bin/qvr95 "$@"
