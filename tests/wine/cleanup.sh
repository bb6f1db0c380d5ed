#!/usr/bin/env bash
# The end of a win32 CTest run: stops the servers kept for reused prefixes
# and removes every prefix but the template.
# Usage: cleanup.sh WINE_DIR
set -uo pipefail
source "$(dirname "$0")/prefix.sh"
kem_clear_prefixes "$1"
