#!/usr/bin/env bash
# The set-up of a win32 CTest run: makes the template prefix when there is
# none made by this Wine, and clears the prefixes an earlier run left.
# Usage: template.sh WINE_DIR
set -uo pipefail
source "$(dirname "$0")/prefix.sh"
wine_dir=$1
kem_ensure_template "$wine_dir" || { echo "no Wine prefix could be made in $wine_dir" >&2; exit 1; }
kem_clear_prefixes "$wine_dir"
