# Sourced by the Wine runners: the environment every win32 test runs in and
# the prefixes under WINE_DIR (build/win32/wine):
#   template/        made once with wineboot, then only ever copied
#   run.XXXXXX/      a throw-away copy for one program run
#   slots/<name>.N/  a copy reused, one run at a time, by the runs that name
#                    the same slot (the cases of one test program), with a
#                    wine server kept alive between them
# A copy is cheap: hard links for everything the server never rewrites.

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# KEM_WINE_DISPLAY=1 keeps the display (a test run under Xvfb on purpose).
if [[ -z ${KEM_WINE_DISPLAY:-} ]]; then
  unset DISPLAY WAYLAND_DISPLAY
fi

# How long a slot's server outlives its last program, in seconds.
kem_slot_linger=30

# Makes $1/template unless a complete one made by this Wine is there. Safe
# to call from several runners at once (they queue on a lock).
kem_ensure_template() {
  local wine_dir=$1 version
  version=$(wine --version)
  mkdir -p "$wine_dir" || return 1
  (
    flock 8 || exit 1
    [[ -f $wine_dir/template.made && $(<"$wine_dir/template.made") == "$version" ]] && exit 0
    rm -rf "$wine_dir/template" "$wine_dir/template.made"
    WINEPREFIX=$wine_dir/template wineboot -i >/dev/null 2>&1 8>&-
    # The registry files are written when the server goes down.
    WINEPREFIX=$wine_dir/template wineserver -w 8>&-
    [[ -f $wine_dir/template/system.reg ]] || exit 1
    echo "$version" >"$wine_dir/template.made"
  ) 8>"$wine_dir/template.lock"
}

# Copies the template to the new folder $2.
kem_copy_template() {
  local template=$1/template prefix=$2 reg
  mkdir -p "$prefix" || return 1
  # The registry files are rewritten by the server, so they get copies of
  # their own.
  cp -al "$template/." "$prefix/" || return 1
  for reg in "$template"/*.reg; do
    cp --remove-destination "$reg" "$prefix/" || return 1
  done
}

# Stops the servers of every prefix under $1 but the template and removes
# those prefixes.
kem_clear_prefixes() {
  local wine_dir=$1 prefix
  # Each kill waits for its server to go (most of a second): all at once.
  for prefix in "$wine_dir"/run.* "$wine_dir"/slots/*/; do
    [[ -d $prefix ]] || continue
    WINEPREFIX=${prefix%/} wineserver -k >/dev/null 2>&1 &
  done
  wait
  rm -rf "$wine_dir"/run.* "$wine_dir"/slots
}
