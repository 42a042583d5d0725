#!/bin/sh
# Builds a release tree of its own, build/bench, makes the benchmark inputs there and runs every benchmark
# figure, each in a process of its own. The figure lines go to the terminal and to build/bench/bench-results.txt;
# the lines of the run before are kept in bench-results.prev.txt beside it and compared with the new ones.
#   tools/bench/run-benchmarks.sh [--runs N] [FIGURE...]
# The figures come from four programs (qv_model_bench, qv_layout_bench, qv_scorewin_bench, qv_print_bench); each runs the named ones it has.
# Exits with 1 when a figure failed (a missed target is reported in its line, not as a failure).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${QV_JOBS:-4}" --target qv_model_bench qv_layout_bench qv_scorewin_bench qv_print_bench qv_bench_inputs
mkdir -p "$build/bench-output"
results="$build/bench-results.txt"
if [ -f "$results" ]; then
  mv "$results" "$build/bench-results.prev.txt"
fi
status_file="$build/bench-output/status"
{
  status=0
  header=""
  for program in qv_model_bench qv_layout_bench qv_scorewin_bench qv_print_bench; do
    # Each program runs the named figures it has, or all of its figures when none are named.
    options=""
    figures=""
    named=0
    skip=0
    for arg in "$@"; do
      if [ "$skip" -eq 1 ]; then options="$options $arg"; skip=0; continue; fi
      case "$arg" in
      --runs) options="$options $arg"; skip=1 ;;
      -*) options="$options $arg" ;;
      *) if "$build/bin/$program" --list | grep -qx "$arg"; then figures="$figures $arg"; fi; named=2 ;;
      esac
    done
    if [ "$named" -eq 2 ] && [ -z "$figures" ]; then continue; fi
    # shellcheck disable=SC2086
    "$build/bin/$program" --inputs "$build/bench-inputs" --output "$build/bench-output" $header $options $figures ||
      status=$?
    header="--no-header"
  done
  echo "$status" >"$status_file"
} | tee "$results"
if [ -f "$build/bench-results.prev.txt" ]; then
  echo "# against the run before: median_ms, peak_mb"
  awk 'NR == FNR { if ($1 !~ /^#/) { ms[$1] = $2; mb[$1] = $3 }; next }
       $1 !~ /^#/ && ($1 in ms) { printf "%-20s %10s -> %-10s %7s -> %s\n", $1, ms[$1], $2, mb[$1], $3 }' \
    "$build/bench-results.prev.txt" "$results"
fi
exit "$(cat "$status_file")"
