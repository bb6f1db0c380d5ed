#!/usr/bin/env bash
# Makes the Wine prefix that every win32 test copies: once per CTest run.
# Usage: template.sh WINE_DIR
set -euo pipefail
wine_dir=$1
template=$wine_dir/template
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX=$template
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$template" "$wine_dir"/run.*
mkdir -p "$wine_dir"
wineboot -i >/dev/null 2>&1
# The registry files are written when the server goes down.
wineserver -w
test -f "$template/system.reg"
