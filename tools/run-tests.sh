#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and UndefinedBehaviorSanitizer) and the
# fuzz build (clang, libFuzzer), runs the fuzz targets side by side for QV_FUZZ_SECONDS each (30 by
# default: several targets still find new paths after their first seconds) on their seeds, then every test.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
tools/lint.sh

jobs=${QV_JOBS:-$(nproc)}
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON >/dev/null
cmake --build build/test -j "$jobs"

if command -v clang++ >/dev/null; then
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_FUZZ=ON -DQV_FUZZ_SECONDS="${QV_FUZZ_SECONDS:-30}" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build/fuzz -j "$jobs" --target qv_fuzzers
  echo "== fuzz targets =="
  (cd build/fuzz && ctest --output-on-failure -j "$jobs")
else
  echo "clang++ not found: fuzz targets not run" >&2
  exit 1
fi

# Tests whose suite name starts with RealTime measure real time (the timer thread, the synthesizer's audio):
# they run one at a time first, so that a loaded machine cannot make them late; then everything else runs
# in parallel.
cd build/test
echo "== real-time tests =="
ctest --output-on-failure -R '^RealTime'
echo "== tests =="
ctest --output-on-failure -j "$jobs" -E '^RealTime'

