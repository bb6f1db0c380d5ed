#!/usr/bin/env bash
# Checks Keplex's files with software written elsewhere: ImageMagick's
# identify and compare, libjpeg-turbo's djpeg.
#   outside_tools.sh KEMHOST SCRIPT
# The source picture is made by ImageMagick, read into a member by kemhost,
# exported by Keplex, and the exports are compared with it.
set -euo pipefail
kemhost=$1
script=$2
identify=/usr/bin/identify
compare=/usr/bin/compare
convert=/usr/bin/convert
for tool in "$identify" "$compare" "$convert" djpeg; do
  command -v "$tool" >/dev/null || { echo "outside_tools: $tool is missing" >&2; exit 1; }
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# kemhost gives a root it makes the Windows folders; this one is made here.
mkdir -p "$root/drive_c/src" "$root/drive_c/windows/temp"
# A rotated gradient with a disc on it: smooth areas and sharp edges.
"$convert" -size 96x72 gradient:'#204080'-'#e0c060' -rotate 30 -resize '96x72!' \
  -fill '#c02030' -draw 'circle 48,36 60,44' -type TrueColor "BMP3:$root/drive_c/src/source.bmp"
# A larger one whose rows need padding (322 x 3 bytes) and fill the BMP
# writer's buffer several times over.
"$convert" -size 322x240 gradient:'#e0c060'-'#204080' -rotate 30 -resize '322x240!' \
  -fill '#30c020' -draw 'circle 160,120 200,160' -type TrueColor "BMP3:$root/drive_c/src/large.bmp"
"$kemhost" --quiet --root "$root" "$script"
out="$root/drive_c/windows/VuZeduvi Modlet Cache/zkpMedia/noSave"
src="$root/drive_c/src/source.bmp"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() {  # what, got, wanted
  if [[ "$2" == "$3" ]]; then echo "ok: $1 ($2)"; else fail "$1: got '$2', expected '$3'"; fi
}
pixels_differing() { "$compare" -metric AE "$1" "$2" null: 2>&1 || true; }

# 24 bits: the member's pixels exactly.
expect "24-bit BMP format" "$("$identify" -format '%m %w %h %z %r' "$out/deep.bmp")" "BMP3 96 72 8 DirectClass sRGB "
expect "24-bit BMP pixels differing" "$(pixels_differing "$src" "$out/deep.bmp")" "0"
expect "large 24-bit BMP format" "$("$identify" -format '%m %w %h %z' "$out/large.bmp")" "BMP3 322 240 8"
expect "large 24-bit BMP pixels differing" "$(pixels_differing "$root/drive_c/src/large.bmp" "$out/large.bmp")" "0"
expect "large quality 90 JPEG" "$("$identify" -format '%m %w %h %Q' "$out/large.jpg")" "JPEG 322 240 90"

# 8 bits: a palette file whose colour at each pixel is web216's colour of
# the member's index there, (215 x + 31) / 63 for column x.
expect "8-bit BMP format" "$("$identify" -format '%m %w %h %z %r' "$out/indexed.bmp")" "BMP3 64 16 8 PseudoClass sRGB "
wrong=$("$convert" "$out/indexed.bmp" -depth 8 txt:- | awk -F'[,:() ]+' '
  NR > 1 {
    x = $1; i = int((215 * x + 31) / 63)
    r = 255 - 51 * int(i / 36); g = 255 - 51 * (int(i / 6) % 6); b = 255 - 51 * (i % 6)
    if ($3 != r || $4 != g || $5 != b) bad++
  }
  END { print bad + 0 }')
expect "8-bit BMP pixels not web216[index]" "$wrong" "0"

# Run-length rows decode to the same picture as the uncompressed file.
expect "run-length BMP compression" "$("$identify" -format '%C %z' "$out/indexed-rle.bmp")" "RLE 8"
expect "run-length BMP pixels differing" "$(pixels_differing "$out/indexed.bmp" "$out/indexed-rle.bmp")" "0"

# The default BMP: 8 bits with the web216 palette (the dithered picture
# uses web216's colours only).
expect "default BMP format" "$("$identify" -format '%m %z %r' "$out/default.bmp")" "BMP3 8 PseudoClass sRGB "
offpalette=$("$convert" "$out/default.bmp" -depth 8 txt:- | awk -F'[,:() ]+' '
  NR > 1 { if ($3 % 51 || $4 % 51 || $5 % 51) bad++ } END { print bad + 0 }')
expect "default BMP colours outside web216" "$offpalette" "0"

# JPEG: the quality the file's tables say, and the error at quality 90.
expect "default JPEG" "$("$identify" -format '%m %w %h %Q' "$out/default.jpg")" "JPEG 96 72 50"
expect "quality 90 JPEG" "$("$identify" -format '%m %w %h %Q' "$out/q90.jpg")" "JPEG 96 72 90"
djpeg -bmp -outfile "$root/q90.bmp" "$out/q90.jpg"
djpeg -bmp -outfile "$root/q90opt.bmp" "$out/q90opt.jpg"
# Optimized coding changes only the Huffman tables: the same pixels.
expect "optimized coding pixels differing" "$(pixels_differing "$root/q90.bmp" "$root/q90opt.bmp")" "0"
# The mean absolute error over all samples, in levels of 255: at most 4
# (1.6 %). Quality 90 scales the standard tables to a fifth (steps of 2 to
# about 20), and 2 x 2 chroma subsampling blurs the disc's red edge; the
# smooth gradient costs almost nothing.
mae=$("$compare" -metric MAE "$src" "$root/q90.bmp" null: 2>&1 | sed -e 's/.*(\(.*\)).*/\1/' || true)
levels=$(awk -v m="$mae" 'BEGIN { printf "%.3f", m * 255 }')
echo "quality 90 JPEG mean absolute error: $levels levels"
awk -v l="$levels" 'BEGIN { exit !(l <= 4.0) }' || fail "quality 90 mean absolute error $levels > 4 levels"

if ((failures > 0)); then
  echo "$failures failed"
  exit 1
fi
echo "all outside checks passed"
