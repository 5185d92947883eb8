#!/usr/bin/env bash
# check_bench.sh BENCH runs the benchmark on a few workloads, as a user narrows it down.
set -euo pipefail
bench=$1

# One short round of a copy and a clone: the first section has a row, the second none.
output=$("$bench" --benchmark_filter='^copy|^clone UYVY' --benchmark_repetitions=1)
echo "$output"
grep -q '^At 1080p on one thread' <<<"$output"
grep -q '^  clone UYVY to ARGB32 ' <<<"$output"
if grep -q '^At 2160p' <<<"$output"; then exit 1; fi
grep -q '^  threads started after 8 frames ' <<<"$output"
