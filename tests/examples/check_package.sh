#!/usr/bin/env bash
# check_package.sh BUILD [RUNNER] installs a build, builds the examples against the installed copy
# alone, and runs them. With a RUNNER the build is the Windows one.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
runner=("${@:2}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export VERDIQ_REGISTRY_DIR=$work/settings

cmake --install "$build" --prefix "$work/prefix" >/dev/null
options=(-DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$work/prefix/bin")
suffix=
if ((${#runner[@]})); then
  options+=(--toolchain "$root/cmake/windows.cmake")
  suffix=.exe
  # Whatever the DLLs import must come with Windows.
  system='advapi32|d2d1|dwrite|gdi32|gdiplus|kernel32|msvcrt|ole32|oleaut32|user32|version'
  imports=$(x86_64-w64-mingw32-objdump -p prefix/bin/*.dll | grep 'DLL Name')
  if grep -viE "Name: ($system)\.dll" <<<"$imports"; then exit 1; fi
fi
cmake -S "$root/examples" -B examples -G Ninja "${options[@]}"
ninja -C examples

"${runner[@]}" prefix/bin/verdiq-demo$suffix --out .
mv keyed.png demo.png
"${runner[@]}" prefix/bin/verdiq-minimal$suffix
test -s keyed.png
