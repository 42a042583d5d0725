#!/bin/sh
# Builds the release tree build/release, makes the benchmark inputs there and runs every benchmark figure.
# The figure lines go to the terminal and to build/release/bench-results.txt; the lines of the run before
# are kept in bench-results.prev.txt beside it for comparison.
#   tools/bench/run-benchmarks.sh [--runs N] [FIGURE...]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j8 --target qv_model_bench qv_bench_inputs
mkdir -p "$build/bench-output"
results="$build/bench-results.txt"
[ -f "$results" ] && mv "$results" "$build/bench-results.prev.txt"
status=0
"$build/bin/qv_model_bench" --inputs "$build/bench-inputs" --output "$build/bench-output" "$@" \
  | tee "$results" || status=$?
if [ -f "$build/bench-results.prev.txt" ]; then
  echo "# previous run (median_ms, peak_mb):"
  awk 'NR == FNR { if ($1 !~ /^#/) { ms[$1] = $2; mb[$1] = $3 }; next }
       $1 !~ /^#/ && ($1 in ms) { printf "%-20s %10s -> %-10s %7s -> %s\n", $1, ms[$1], $2, mb[$1], $3 }' \
    "$build/bench-results.prev.txt" "$results"
fi
exit $status
