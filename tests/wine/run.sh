#!/usr/bin/env bash
# Runs one win32 test program under Wine.
# Usage: run.sh [--slot NAME] WINE_DIR PROGRAM [ARGS...]
# Without --slot the program runs on a fresh copy of the template prefix,
# removed afterwards, so that it sees no other run's files, registry or
# named objects (the host scripts need that). With --slot it runs on a
# prefix that only runs given the same NAME reuse, one at a time, with its
# server kept alive: a program start then costs a tenth. The cases of one
# test program share a slot name; they already name their files, keys and
# objects after themselves, because a whole test program once ran on one
# prefix.
# Arguments that are absolute Unix paths of existing files reach the
# program as Windows paths on drive Z:.
set -uo pipefail
source "$(dirname "$0")/prefix.sh"

slot=
if [[ ${1:-} == --slot ]]; then
  slot=$2
  shift 2
fi
mkdir -p "$1" && wine_dir=$(cd "$1" && pwd) || exit 2
shift
kem_ensure_template "$wine_dir" || exit 2

if [[ -z $slot ]]; then
  prefix=$(mktemp -d "$wine_dir/run.XXXXXX") || exit 2
  trap 'WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1; rm -rf "$prefix"' EXIT
  kem_copy_template "$wine_dir" "$prefix" || exit 2
else
  # The first slot of this name that no other run holds; the lock is held
  # on descriptor 9 until this script ends (Wine's processes never inherit
  # it).
  mkdir -p "$wine_dir/slots" || exit 2
  prefix=
  while [[ -z $prefix ]]; do
    for ((n = 0; n < 64; n++)); do
      exec 9>"$wine_dir/slots/$slot.$n.lock" || exit 2
      if flock -n 9; then
        prefix=$wine_dir/slots/$slot.$n
        break
      fi
      exec 9>&-
    done
    [[ -n $prefix ]] || sleep 0.2
  done
  if [[ ! -f $prefix/system.reg ]]; then
    rm -rf "$prefix"
    kem_copy_template "$wine_dir" "$prefix" || exit 2
  fi
  # A server of the slot's own, unless one is running (status 2). Wine's
  # own processes start with the first program and last as long as the
  # server: started here with no output of the test's to hold open (CTest
  # waits for every holder of a test's output before it ends the test).
  if WINEPREFIX=$prefix wineserver -p"$kem_slot_linger" >/dev/null 2>&1 9>&-; then
    WINEPREFIX=$prefix wineboot </dev/null >/dev/null 2>&1 9>&-
  fi
fi
export WINEPREFIX=$prefix

program=$1
shift
args=()
for arg in "$@"; do
  if [[ $arg == /* && -e $arg ]]; then
    arg="Z:${arg//\//\\}"
  fi
  args+=("$arg")
done
wine "$program" "${args[@]}" 9>&-
