#!/usr/bin/env bash
# Holds the direction of includes between the rooms of src/, and keeps conditionals on the system
# inside src/platform.
set -euo pipefail
cd "$(dirname "$0")/.."

base='verdiq platform foundation primitives pixels'
declare -A may_include=(
  [include/verdiq]='verdiq'
  [examples]='verdiq'
  [src/platform]='verdiq platform'
  [src/foundation]='verdiq platform foundation'
  [src/primitives]='verdiq platform foundation primitives'
  [src/pixels]="$base"
  [src/keying]="$base keying"
  [src/imaging]="$base imaging"
  [src/audio]="$base audio"
  [src/text]="$base text"
  [src/frames]="$base keying imaging audio text frames"
  [src/server]="$base keying imaging audio text frames server"
  [src/host]="$base frames host"
)

faults=$(
  for folder in "${!may_include[@]}"; do
    grep -rsnE '^\s*#\s*include "[^"]*/' "$folder" |
      grep -vE "include \"(${may_include[$folder]// /|})/[^.]" || true
  done
  grep -rnE '^\s*#\s*(if|elif).*(_WIN32|__linux__)' src --exclude-dir=platform || true
)
if [[ -n $faults ]]; then
  printf 'These lines do not belong in their folder:\n%s\n' "$faults" >&2
  exit 1
fi
