#!/usr/bin/env bash
# check_demo.sh COMMAND... runs the example host as a user would.
set -euo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
export VERDIQ_REGISTRY_DIR=$folder/settings
demo=("$@")

refuses() {
  local message=$1 output
  if output=$("${demo[@]}" "${@:2}" --out refused 2>&1); then return 1; fi
  echo "$output"
  [[ $output == *"$message"* && $output != *$'\n'* && ! -e refused ]]
}

"${demo[@]}" --out own
grep -q "keys='1'.*color_cancel='true'" own/key.xml

# From its file, the scene gives the same key and the same picture.
"${demo[@]}" own/scene.png --out file --background Red
cmp own/key.xml file/key.xml
cmp own/keyed.png file/keyed.png
if cmp -s own/preview.png file/preview.png; then exit 1; fi

"${demo[@]}" own/scene.png --out point --point 200,300 --background own/scene.png
grep -q "delta='0x0A0A0A0A'" point/key.xml

# Over an earlier run of its own, the demo leaves only what this run wrote, and others' files.
"${demo[@]}" --out again
touch again/notes.txt
"${demo[@]}" own/scene.png --out again
[[ ! -e again/scene.png && -e again/keyed.png && -e again/notes.txt ]]
# A picture that lies among the outputs is kept.
"${demo[@]}" again/../own/scene.png --out own
test -s own/scene.png

help=$("${demo[@]}" --help)
for word in PICTURE --out --background --point 'hue 95' '--point X,Y'; do
  [[ $help == *"$word"* ]]
done

# Frames live in shared memory: a folder for it that is missing, full or cannot be written is named.
# Where the system lets a user mount in a namespace of its own, /dev/shm is made so there.
in_namespace() { unshare -rm sh -c "$1"' && exec "$@"' sh "${@:2}"; }
if [[ ${#demo[@]} == 1 ]] && in_namespace true true 2>/dev/null; then
  names_shm() {
    local output
    if output=$(in_namespace "$1" "${demo[@]}" --out shm 2>&1); then return 1; fi
    echo "$output"
    [[ $output == *"$2" && ! -e shm ]]
  }
  names_shm 'mount -t tmpfs -o ro none /dev/shm' '(0x80070005), as /dev/shm cannot be written'
  # A /dev of its own, as /dev/shm itself cannot be taken away.
  names_shm 'mount -t tmpfs none /dev' '(0x80070002), as there is no /dev/shm'
  names_shm 'mount -t tmpfs -o size=1m none /dev/shm && { cat /dev/zero >/dev/shm/all 2>&-; true; }' \
    '(0x8007000E), with 0 KB free in /dev/shm'
fi

refuses 'cannot read the picture' own/key.xml
refuses 'cannot read the picture' red
refuses 'no green or blue screen' file/preview.png
refuses 'usage' --point 5
