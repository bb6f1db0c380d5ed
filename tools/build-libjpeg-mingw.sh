#!/usr/bin/env bash
# Cross-builds libjpeg-turbo's static library with its release-6b interface
# (JPEG_LIB_VERSION 62) for the win32 build, from Debian's source package of
# the same version the native build links (libjpeg62-turbo-dev), into
#   build/deps/libjpeg-turbo-mingw/{include,lib}   (or the folder given as $1)
# which cmake/libjpeg.cmake finds. Does nothing when that folder already
# holds a build of the native library's version. Adds a deb-src entry for
# apt when there is none (as root, or through sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

prefix=${1:-$root/build/deps/libjpeg-turbo-mingw}
stamp=$prefix/.complete
# The version of the native build's library, so both builds read JPEG alike.
version=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo-dev 2>/dev/null || true)
[[ -f $stamp && $(<"$stamp") == "$version" ]] && exit 0

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

have_deb_src() {
  grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -qsE '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}

# A deb-src entry beside every deb one, in a file of its own.
add_deb_src() {
  local entries
  entries=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
    /(^|\n)Types:[^\n]* deb( |\n|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
    /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [[ -n ${entries//[[:space:]]/} ]]; then
    printf '%s\n' "$entries" | as_root tee /etc/apt/sources.list.d/kem-deb-src.sources >/dev/null
  fi
  entries=$(grep -hsE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
    sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true)
  if [[ -n $entries ]]; then
    printf '%s\n' "$entries" | as_root tee /etc/apt/sources.list.d/kem-deb-src.list >/dev/null
  fi
  as_root apt-get update -qq
}

started=$(date +%s)
work=$root/build/deps/libjpeg-turbo-work
rm -rf "$work"
mkdir -p "$work"
cd "$work"

command -v dpkg-source >/dev/null ||
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends dpkg-dev >/dev/null
have_deb_src || add_deb_src

echo "== fetching libjpeg-turbo ${version:-(newest)} sources"
apt-get source -qq --download-only "libjpeg-turbo${version:+=$version}" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true
dsc=$(ls libjpeg-turbo_*.dsc)
# apt has checked the files against the signed archive index.
dpkg-source -x "$dsc" src >build.log 2>&1 || { cat build.log >&2; exit 1; }

echo "== cross-building libjpeg-turbo for win32"
cmake -S src -B build -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DWITH_SIMD=0 -DENABLE_SHARED=0 -DWITH_TURBOJPEG=0 -Wno-dev >>build.log
cmake --build build -j "${KEM_JOBS:-8}" >>build.log
rm -rf "$prefix"
cmake --install build >>build.log

grep -q '^#define JPEG_LIB_VERSION  *62$' "$prefix/include/jconfig.h" ||
  { echo "libjpeg-turbo was built without the 6b interface" >&2; exit 1; }
echo "$version" >"$stamp"
cd "$root"
rm -rf "$work"
echo "== libjpeg-turbo for win32 in $prefix ($(( $(date +%s) - started )) s)"
