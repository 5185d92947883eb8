#!/usr/bin/env bash
# check_exports.sh LIBRARY SYMBOL... fails unless the library exports exactly these symbols.
set -euo pipefail

exports() {
  if [[ $1 == *.dll ]]; then
    x86_64-w64-mingw32-objdump -p "$1" | sed -n '/Name Pointer\] Table/,/^$/s/^\s*\[.*[0-9]\] //p'
  else
    nm --dynamic --defined-only --format=just-symbols "$1"
  fi
}

diff <(printf '%s\n' "${@:2}" | sort) <(exports "$1" | sort)
