#!/usr/bin/env bash
# Runs one win32 test program under Wine on a fresh copy of the template
# prefix, so that no test sees another's files, registry or named objects.
# Usage: run.sh WINE_DIR PROGRAM [ARGS...]; arguments that are absolute
# Unix paths reach the program as Windows paths on drive Z:.
set -uo pipefail
wine_dir=$(cd "$1" && pwd) || exit 2
shift
template=$wine_dir/template
prefix=$(mktemp -d "$wine_dir/run.XXXXXX") || exit 2
trap 'WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1; rm -rf "$prefix"' EXIT

# Hard links keep the copy cheap; the registry files are rewritten by the
# server, so they get copies of their own.
cp -al "$template/." "$prefix/" || exit 2
for reg in "$template"/*.reg; do
  cp --remove-destination "$reg" "$prefix/" || exit 2
done

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX=$prefix
# KEM_WINE_DISPLAY=1 keeps the display (a test run under Xvfb on purpose).
if [[ -z ${KEM_WINE_DISPLAY:-} ]]; then
  unset DISPLAY WAYLAND_DISPLAY
fi

program=$1
shift
args=()
for arg in "$@"; do
  if [[ $arg == /* && -e $arg ]]; then
    arg="Z:${arg//\//\\}"
  fi
  args+=("$arg")
done
wine "$program" "${args[@]}"
