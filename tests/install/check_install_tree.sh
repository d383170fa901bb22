#!/usr/bin/env bash
# Installs the build with `cmake --install` into a temporary root (DESTDIR,
# so nothing can land outside it) and checks the tree a user would get.
# Run by CTest (test install_tree), which passes the build's facts as
# CHECK_* variables.  Every check runs; the test fails if any one does.
set -uo pipefail

. "$(dirname "$0")/checks.sh"
require_check_variables CHECK_BUILD_DIR CHECK_CMAKE CHECK_PREFIX CHECK_BINDIR CHECK_DATADIR CHECK_MANDIR \
         CHECK_DOCDIR CHECK_VERSION CHECK_APP_ID CHECK_ICON_NAME CHECK_ICON_SIZES CHECK_PROGRAMS \
         CHECK_QUAD_DATABASE

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quadloc-install.XXXXXX") || exit 1
program_pid=""
cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill -KILL "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

stage=$tmp/stage
if ! DESTDIR=$stage "$CHECK_CMAKE" --install "$CHECK_BUILD_DIR" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  fail "cmake --install failed"
  exit 1
fi
pass "cmake --install into $stage"

root=$stage$CHECK_PREFIX
bin=$root/$CHECK_BINDIR
share=$root/$CHECK_DATADIR
man1=$root/$CHECK_MANDIR/man1
database=$stage$CHECK_QUAD_DATABASE

# ---- the tree holds nothing outside the prefix but the database ------------
outside=$(cd "$stage" && find . -type f | sed 's|^\.||' |
          grep -v -F -e "$CHECK_PREFIX/" | grep -v -x -F -e "$CHECK_QUAD_DATABASE" || true)
if [ -n "$outside" ]; then
  fail "files installed outside $CHECK_PREFIX: $outside"
else
  pass "every file is below $CHECK_PREFIX"
fi

# ---- programs, manual pages, no path back into the build tree --------------
for p in $CHECK_PROGRAMS; do
  if [ ! -x "$bin/$p" ]; then
    fail "$CHECK_BINDIR/$p is missing or not executable"
    continue
  fi
  [ -f "$man1/$p.1" ] || fail "no manual page $CHECK_MANDIR/man1/$p.1"
  if command -v readelf >/dev/null 2>&1; then
    if readelf -d "$bin/$p" 2>/dev/null | grep -E 'R(UN)?PATH' | grep -q -F "$CHECK_BUILD_DIR"; then
      fail "$p still looks for libraries in the build tree: $(readelf -d "$bin/$p" | grep -E 'R(UN)?PATH')"
    fi
  fi
done
pass "programs and manual pages checked: $CHECK_PROGRAMS"
# The program starts its database reader from its own directory.
if [ -x "$bin/quadloc" ] && [ -x "$bin/quadloc-mdb-reader" ]; then
  pass "quadloc-mdb-reader is installed beside quadloc"
else
  fail "quadloc and quadloc-mdb-reader are not both in $CHECK_BINDIR"
fi
[ -f "$root/$CHECK_DOCDIR/copyright" ] || fail "no $CHECK_DOCDIR/copyright"

# ---- the command-line tools, and the installed reader on a file they wrote --
for tool in quadsdb quadconv; do
  case " $CHECK_PROGRAMS " in *" $tool "*) ;; *) continue ;; esac
  version=$("$bin/$tool" --version 2>&1)
  if [ "$version" = "$tool $CHECK_VERSION" ]; then
    pass "$tool --version: $version"
  else
    fail "$tool --version said '$version', expected '$tool $CHECK_VERSION'"
  fi
done
case " $CHECK_PROGRAMS " in
  *" quadsdb "*)
    printf 'code,quadrangle\n105,Install Check North\n2417,Install Check South\n' >"$tmp/quads.csv"
    if "$bin/quadsdb" "$tmp/quads.csv" "$tmp/quads.mdb" >"$tmp/quadsdb.log" 2>&1; then
      if "$bin/quadloc-mdb-reader" "$tmp/quads.mdb" Quads >"$tmp/reader.out" 2>"$tmp/reader.err" &&
         grep -a -q -F "Install Check South" "$tmp/reader.out"; then
        pass "the installed reader reads a database made by the installed quadsdb"
      else
        fail "the installed reader could not read $tmp/quads.mdb: $(head -c 300 "$tmp/reader.err")"
      fi
      # The programs start the reader from their own directory, not from the
      # build tree: 42°08'00" N 80°00'36" W lies in quad 105.
      case " $CHECK_PROGRAMS " in
        *" quadconv "*)
          if looked_up=$("$bin/quadconv" --quads "$tmp/quads.mdb" latlong 42 8 0 80 0 36 2>&1) &&
             [ "$(printf '%s' "$looked_up" | cut -f2,6)" = "$(printf '105\tInstall Check North')" ]; then
            pass "the installed quadconv finds the reader beside it: $looked_up"
          else
            fail "the installed quadconv could not look up quad 105: $looked_up"
          fi
          ;;
      esac
    else
      fail "the installed quadsdb could not write a database: $(cat "$tmp/quadsdb.log")"
    fi
    ;;
esac

# ---- the program stays up, with no display at all ---------------------------
if [ -x "$bin/quadloc" ]; then
  mkdir -p "$tmp/run" "$tmp/home" && chmod 700 "$tmp/run"
  # timeout is only a backstop against a stray process if this script is
  # killed; the program is ended below long before it.
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
      XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp/home" \
      timeout --kill-after=5 120 "$bin/quadloc" </dev/null >"$tmp/quadloc.out" 2>"$tmp/quadloc.err" &
  program_pid=$!
  sleep 2
  if kill -0 "$program_pid" 2>/dev/null; then
    kill -TERM "$program_pid"
    wait "$program_pid"
    status=$?
    program_pid=""
    if [ "$status" -eq 143 ] || [ "$status" -eq 0 ]; then
      pass "quadloc ran for two seconds and ended on SIGTERM (status $status)"
    else
      fail "quadloc ended with status $status after SIGTERM"
    fi
  else
    wait "$program_pid"
    status=$?
    program_pid=""
    fail "quadloc ended by itself within two seconds (status $status)"
  fi
  if grep -i -E 'error|fatal|could not|cannot|failed|sanitizer|abort' "$tmp/quadloc.err" "$tmp/quadloc.out" >/dev/null; then
    fail "quadloc reported a problem: $(cat "$tmp/quadloc.err" "$tmp/quadloc.out")"
  else
    pass "quadloc printed no error"
  fi
fi

# ---- the menu entry -----------------------------------------------------------
desktop=$share/applications/$CHECK_APP_ID.desktop
if [ ! -f "$desktop" ]; then
  fail "no menu entry $CHECK_DATADIR/applications/$CHECK_APP_ID.desktop"
else
  if ! command -v desktop-file-validate >/dev/null 2>&1; then
    fail "desktop-file-validate is not installed (Debian package desktop-file-utils)"
  elif report=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$report" ]; then
    pass "desktop-file-validate accepts the menu entry"
  else
    fail "desktop-file-validate: $report"
  fi
  # The entry starts the installed program with no arguments, under the
  # icon that is installed.
  grep -q -x 'Exec=quadloc' "$desktop" || fail "the menu entry's Exec is not 'quadloc' alone"
  [ -x "$bin/quadloc" ] || fail "the menu entry's program is not installed"
  grep -q -x "Icon=$CHECK_ICON_NAME" "$desktop" || fail "the menu entry's Icon is not $CHECK_ICON_NAME"
  grep -q -x 'Terminal=false' "$desktop" || fail "the menu entry does not say Terminal=false"
fi

# ---- the icons ----------------------------------------------------------------
# Width and height of a PNG: the first chunk after the signature is IHDR.
png_size() {
  local sig ihdr
  sig=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  ihdr=$(od -An -tx1 -j12 -N12 "$1" | tr -d ' \n')
  [ "$sig" = "89504e470d0a1a0a" ] && [ "${ihdr:0:8}" = "49484452" ] || { echo "not-png"; return; }
  echo "$((16#${ihdr:8:8}))x$((16#${ihdr:16:8}))"
}
for size in $CHECK_ICON_SIZES; do
  png=$share/icons/hicolor/${size}x${size}/apps/$CHECK_ICON_NAME.png
  if [ ! -f "$png" ]; then
    fail "no ${size}x${size} icon"
  elif [ "$(png_size "$png")" != "${size}x${size}" ]; then
    fail "the ${size}x${size} icon is $(png_size "$png")"
  fi
done
svg=$share/icons/hicolor/scalable/apps/$CHECK_ICON_NAME.svg
if [ -f "$svg" ] && grep -q '<svg' "$svg"; then
  pass "icons: ${CHECK_ICON_SIZES// /, } pixels and scalable"
else
  fail "no scalable icon $svg"
fi

# ---- the AppStream data -------------------------------------------------------
metainfo=$share/metainfo/$CHECK_APP_ID.metainfo.xml
if [ ! -f "$metainfo" ]; then
  fail "no AppStream data $CHECK_DATADIR/metainfo/$CHECK_APP_ID.metainfo.xml"
elif ! command -v appstreamcli >/dev/null 2>&1; then
  fail "appstreamcli is not installed (Debian package appstream)"
else
  if report=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
    pass "appstreamcli validate accepts the AppStream data"
  else
    fail "appstreamcli validate: $report"
  fi
  # The same with the menu entry and icons it refers to, as a software
  # centre would read the installed tree.
  if report=$(appstreamcli validate-tree --no-net "$root" 2>&1); then
    pass "appstreamcli validate-tree accepts the installed tree"
  else
    fail "appstreamcli validate-tree: $report"
  fi
  grep -q -F "<launchable type=\"desktop-id\">$CHECK_APP_ID.desktop</launchable>" "$metainfo" ||
    fail "the AppStream data does not launch $CHECK_APP_ID.desktop"
  grep -q -F "<release version=\"$CHECK_VERSION\"" "$metainfo" ||
    fail "the AppStream data has no release $CHECK_VERSION"
fi

# ---- the quadrangle database --------------------------------------------------
if [ -n "${CHECK_INSTALLED_DATABASE:-}" ]; then
  # A name from the list, one that needs no CSV quoting to be read here.
  first_name=$(awk -F, 'NR > 1 && $2 != "" && $2 !~ /"/ { print $2; exit }' "$CHECK_DATABASE_CSV")
  if [ ! -f "$database" ]; then
    fail "no quadrangle database at $CHECK_QUAD_DATABASE"
  elif "$bin/quadloc-mdb-reader" "$database" Quads >"$tmp/db.out" 2>/dev/null &&
       grep -a -q -F "$first_name" "$tmp/db.out"; then
    pass "the quadrangle database at $CHECK_QUAD_DATABASE holds '$first_name'"
  else
    fail "the installed reader could not read '$first_name' from $CHECK_QUAD_DATABASE"
  fi
  # A list with the column usgs_cell_id gives a database that keeps them.
  first_cell_id=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) { h = tolower($i); gsub(/^[ \t]+|[ \t\r]+$/, "", h);
                                                              if (h == "usgs_cell_id") col = i } next }
                           col && $col ~ /^[0-9A-Za-z-]+$/ { print $col; exit }' "$CHECK_DATABASE_CSV")
  if [ -n "$first_cell_id" ] && [ -f "$database" ]; then
    if grep -a -q -F "UsgsCellId" "$tmp/db.out" && grep -a -q -F "$first_cell_id" "$tmp/db.out"; then
      pass "the quadrangle database keeps the USGS cell ids ('$first_cell_id')"
    else
      fail "the quadrangle database at $CHECK_QUAD_DATABASE does not hold the cell id '$first_cell_id'"
    fi
  fi
elif [ -e "$database" ]; then
  fail "a quadrangle database was installed at $CHECK_QUAD_DATABASE though none was asked for"
else
  pass "no quadrangle database installed (none asked for)"
fi

check_finish "the installed tree is complete"
