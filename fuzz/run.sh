#!/usr/bin/env bash
# Builds the fuzz preset and runs one fuzz target.
#   fuzz/run.sh TARGET [RUNS [WORKERS]] [-- LIBFUZZER_FLAGS...]
# RUNS executions in all (default 1000000; -1 for no limit, with a
# -max_total_time flag), spread over WORKERS processes (default 1). The working corpus is build/fuzz/corpus/TARGET, seeded from
# the kept inputs in fuzz/corpus/TARGET; what the fuzzer finds lands in
# build/fuzz/findings/TARGET, and each worker's log in build/fuzz/logs/.
# The targets over tag files use the dictionary fuzz/tags.dict.
#   fuzz/run.sh --merge TARGET   minimizes the working corpus into
#                                fuzz/corpus/TARGET (-merge=1).
#   fuzz/run.sh --replay TARGET  runs the kept inputs once under the
#                                sanitizers and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=fuzz
case ${1:-} in
  --merge) mode=merge; shift ;;
  --replay) mode=replay; shift ;;
esac
target=${1:?usage: fuzz/run.sh [--merge | --replay] TARGET [RUNS [WORKERS]] [-- FLAGS...]}
shift
runs=1000000
workers=1
if [[ $# -gt 0 && $1 != -- ]]; then runs=$1; shift; fi
if [[ $# -gt 0 && $1 != -- ]]; then workers=$1; shift; fi
[[ ${1:-} == -- ]] && shift

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j8 --target "$target"

root=$(pwd)
program=$root/build/fuzz/bin/$target
kept=$root/fuzz/corpus/$target
work=$root/build/fuzz/corpus/$target
findings=$root/build/fuzz/findings/$target
logs=$root/build/fuzz/logs/$target
mkdir -p "$kept" "$work" "$findings" "$logs"

flags=(-artifact_prefix="$findings/")
case $target in
  tag_reader | tag_files | preferences_file | ping_response) flags+=(-dict="$root/fuzz/tags.dict") ;;
  # Longer than the text stream's read-ahead of 4096 bytes.
  text_file) flags+=(-max_len=12000) ;;
esac

if [[ $mode == merge ]]; then
  # The kept inputs stay (found faults among them); the working corpus
  # adds only what reaches more edges (hit counts left out, so the kept
  # corpus stays a few dozen files).
  exec "$program" "${flags[@]}" -merge=1 -use_counters=0 "$kept" "$work" "$@"
fi
if [[ $mode == replay ]]; then
  exec "$program" "${flags[@]}" -runs=0 "$@" "$kept"
fi

# Workers write their logs (fuzz-N.log) into the folder they start in.
cd "$logs"
if [[ $workers -le 1 ]]; then
  exec "$program" "${flags[@]}" -runs="$runs" -print_final_stats=1 "$@" "$work" "$kept"
fi
# libFuzzer's -runs counts per job: each job gets an equal share.
per=-1
[[ $runs -ge 0 ]] && per=$(( (runs + workers - 1) / workers ))
exec "$program" "${flags[@]}" -jobs="$workers" -workers="$workers" -runs="$per" -print_final_stats=1 "$@" \
  "$work" "$kept"
