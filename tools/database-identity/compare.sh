#!/bin/bash
# compare.sh OLD_BIN NEW_BIN WORK: runs the machine of make_machine.py
# through the kemhost of two builds (their bin folders) and compares what
# kemhost printed and the whole drive tree afterwards, every file byte for
# byte but for the clock lines of the logs. Exit status 0 when they agree.
set -e
here=$(cd "$(dirname "$0")" && pwd)
run() {
  local bin=$1 out=$2
  rm -rf "$out"; mkdir -p "$out/root"
  python3 "$here/make_machine.py" "$out/root" "$out/script.vrb"
  "$bin/kemhost" --root "$out/root" --keep-root "$out/script.vrb" > "$out/stdout.txt" 2> "$out/stderr.txt" || echo "exit $?" >> "$out/stdout.txt"
  (cd "$out/root" && find . -printf '%y %p %s\n' | sort > "$out/tree.txt")
  (cd "$out/root" && find . -type f -print0 | sort -z | while IFS= read -r -d '' f; do
     echo "== $f"
     grep -a -v -E '^[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]{2} [0-9:]{8} [0-9]{4}' "$f" | md5sum
   done > "$out/files.txt")
}
run "$1" "$3/old"
run "$2" "$3/new"
status=0
for part in stdout.txt stderr.txt tree.txt files.txt; do
  if cmp -s "$3/old/$part" "$3/new/$part"; then echo "same: $part"; else echo "DIFFERENT: $part"; status=1; fi
done
echo "kemhost printed $(wc -c < "$3/old/stdout.txt") bytes; $(grep -c '' "$3/old/tree.txt") entries in the tree"
exit $status
