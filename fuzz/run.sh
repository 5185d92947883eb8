#!/usr/bin/env bash
# run.sh BUILD SECONDS [TARGET...]: runs the fuzz targets side by side. Corpora, logs and the inputs
# that failed are kept in BUILD/work/TARGET; `BUILD/bin/TARGET_fuzzer INPUT` repeats a failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
targets=("${@:3}")
if ((${#targets[@]} == 0)); then
  for source in "$here"/*_fuzzer.cpp; do targets+=("$(basename "$source" _fuzzer.cpp)"); done
fi

# In memory, because every save waits for its disk. A target that crashes leaves its files behind.
TMPDIR=$(mktemp -d /dev/shm/verdiq-fuzz-XXXXXX)
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

export UBSAN_OPTIONS=print_stacktrace=1
export ASAN_OPTIONS=quarantine_size_mb=16
# The stack of a Windows thread. Threads also start faster with it.
ulimit -s 1024

fuzz() {
  local work=$build/work/$1 options=() seeds=()
  mkdir -p "$work/corpus"
  [[ ! -f $here/dictionaries/$1.dict ]] || options+=("-dict=$here/dictionaries/$1.dict")
  [[ ! -d $here/seeds/$1 ]] || seeds+=("$here/seeds/$1")
  [[ $1 != image ]] || seeds+=("$here/../tests/frames/images")
  exec "$build/bin/$1_fuzzer" "-max_total_time=$seconds" -max_len=4096 -len_control=0 -entropic=0 \
    -timeout=30 -malloc_limit_mb=256 -rss_limit_mb=1536 -print_final_stats=1 \
    "-artifact_prefix=$work/" "${options[@]}" "$work/corpus" "${seeds[@]}" >"$work/log" 2>&1
}

declare -A running
trap 'kill "${running[@]}" 2>/dev/null' INT TERM
for target in "${targets[@]}"; do
  fuzz "$target" &
  running[$target]=$!
done

status=0
for target in "${targets[@]}"; do
  log=$build/work/$target/log
  verdict=ok
  wait "${running[$target]}" || verdict=FAILED
  printf '%-10s %10s executions  %s\n' "$target" \
    "$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")" "$verdict"
  if [[ $verdict != ok ]]; then
    grep -av '^#[0-9]' "$log" | tail -n 120 >&2
    status=1
  fi
done
exit $status
