#!/usr/bin/env bash
# Builds the fuzz preset and runs one fuzz target.
#   fuzz/run.sh TARGET [RUNS [WORKERS]] [-- LIBFUZZER_FLAGS...]
# RUNS executions in all (default 1000000), spread over WORKERS processes
# (default 1). The working corpus is build/fuzz/corpus/TARGET, seeded from
# the kept inputs in fuzz/corpus/TARGET; what the fuzzer finds lands in
# build/fuzz/findings/TARGET, and each worker's log in build/fuzz/logs/.
# The targets over tag files use the dictionary fuzz/tags.dict.
#   fuzz/run.sh --merge TARGET   minimizes the working corpus into
#                                fuzz/corpus/TARGET (-merge=1).
set -euo pipefail
cd "$(dirname "$0")/.."

merge=0
if [[ ${1:-} == --merge ]]; then
  merge=1
  shift
fi
target=${1:?usage: fuzz/run.sh [--merge] TARGET [RUNS [WORKERS]] [-- FLAGS...]}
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
  tag_reader | tag_files | preferences_file) flags+=(-dict="$root/fuzz/tags.dict") ;;
  # Longer than the text stream's read-ahead of 4096 bytes.
  text_file) flags+=(-max_len=12000) ;;
esac

if [[ $merge -eq 1 ]]; then
  # The kept inputs stay (found faults among them); the working corpus
  # adds only what covers more.
  exec "$program" "${flags[@]}" -merge=1 "$kept" "$work" "$@"
fi

# Workers write their logs (fuzz-N.log) into the folder they start in.
cd "$logs"
if [[ $workers -le 1 ]]; then
  exec "$program" "${flags[@]}" -runs="$runs" -print_final_stats=1 "$@" "$work" "$kept"
fi
# libFuzzer's -runs counts per job: each job gets an equal share.
per=$(( (runs + workers - 1) / workers ))
exec "$program" "${flags[@]}" -jobs="$workers" -workers="$workers" -runs="$per" -print_final_stats=1 "$@" \
  "$work" "$kept"
