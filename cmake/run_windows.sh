#!/usr/bin/env bash
# run_windows.sh PROGRAM [ARGUMENT...] runs a Windows program under Wine, in a prefix and on a
# display of the build's own. With --with it runs a Linux command, whose Windows programs then
# share one display and one server.
set -euo pipefail

if [[ -z ${VERDIQ_WINE_READY:-} ]]; then
  root=$(cd "$(dirname "$0")/.." && pwd)
  export WINEPREFIX=$root/build/windows/wine WINEDEBUG=-all WINEARCH=win64 LC_ALL=C.UTF-8
  # No offers to download add-ons, no entries in the user's menus, no debugger waiting on a crash.
  export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
  export XDG_CACHE_HOME=$root/build/windows/cache
  mkdir -p "$WINEPREFIX"

  exec {display_pipe}< <(exec Xvfb -displayfd 1 -nolisten tcp 2>/dev/null)
  display_server=$!
  trap 'wineserver -k || true; kill $display_server' EXIT
  read -r -u "$display_pipe" display
  export DISPLAY=:$display VERDIQ_WINE_READY=1

  # Wine's services would hold the output of the first program open, so they are started apart.
  {
    wineserver -p
    wineboot
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f
  } </dev/null >"$WINEPREFIX.log" 2>&1 || { cat "$WINEPREFIX.log" >&2; exit 1; }
fi

if [[ $1 == --with ]]; then "${@:2}"; else wine "$@"; fi
