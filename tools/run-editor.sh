#!/usr/bin/env bash
# Installs what is missing, builds the program and starts the editor with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target qvr95
exec build/release/bin/qvr95 "$@"
