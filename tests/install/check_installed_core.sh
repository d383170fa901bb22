#!/usr/bin/env bash
# Installs the core's development files alone (`cmake --install --component
# Development --prefix TMP`) and uses them as a user's program would: every
# public header compiles on its own with only the prefix on the include
# path, and examples/ is configured and built OUTSIDE the build tree with
# find_package(quadloc) against that prefix, then run and its output
# compared with the worked examples' texts.  Run by CTest (test
# installed_core), which passes the build's facts as CHECK_* variables.
set -uo pipefail

. "$(dirname "$0")/checks.sh"
require_check_variables CHECK_BUILD_DIR CHECK_SOURCE_DIR CHECK_CMAKE CHECK_GENERATOR CHECK_CXX CHECK_INCLUDEDIR \
         CHECK_LIBDIR CHECK_VERSION CHECK_HEADERS

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quadloc-core.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' INT TERM HUP

prefix=$tmp/prefix
if ! "$CHECK_CMAKE" --install "$CHECK_BUILD_DIR" --component Development --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  fail "cmake --install --component Development failed"
  exit 1
fi
pass "cmake --install --component Development --prefix $prefix"

# ---- what the component holds, and nothing else --------------------------------
include=$prefix/$CHECK_INCLUDEDIR/quadloc
package=$prefix/$CHECK_LIBDIR/cmake/quadloc
expected_files=$tmp/expected-files
{
  for h in $CHECK_HEADERS; do echo "$CHECK_INCLUDEDIR/quadloc/$(basename "$h")"; done
  echo "$CHECK_LIBDIR/libquadloc.a"
  echo "$CHECK_LIBDIR/libquadloc_services.a"
  for f in quadlocConfig.cmake quadlocConfigVersion.cmake quadlocTargets.cmake quadlocTargets-*.cmake; do
    echo "$CHECK_LIBDIR/cmake/quadloc/$f"
  done
  # The Debian package's own documents, when the build makes that package.
  if [ -n "${CHECK_DEV_DOCDIR:-}" ]; then
    echo "$CHECK_DEV_DOCDIR/copyright"
    echo "$CHECK_DEV_DOCDIR/changelog"
  fi
} | sort >"$expected_files"
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$tmp/installed-files"
# The per-configuration targets file is named after the build type.
unexpected=$(grep -v -x -F -f "$expected_files" "$tmp/installed-files" |
             grep -v -x -E "$CHECK_LIBDIR/cmake/quadloc/quadlocTargets-[a-z]+\.cmake" || true)
missing=$(grep -v -F 'quadlocTargets-*' "$expected_files" | grep -v -x -F -f "$tmp/installed-files" || true)
[ -z "$unexpected" ] || fail "the Development component installs more than the core: $unexpected"
[ -z "$missing" ] || fail "the Development component lacks: $missing"
[ -z "$unexpected$missing" ] && pass "headers, libquadloc.a, libquadloc_services.a and the package files, nothing else ($(wc -l <"$tmp/installed-files") files)"

# No installed file may point back into the source or build tree.
if leaked=$(grep -l -r -F -e "$CHECK_BUILD_DIR" -e "$CHECK_SOURCE_DIR/" "$include" "$package" 2>/dev/null); then
  fail "installed files name the build or source tree: $leaked"
else
  pass "no installed header or package file names the build or source tree"
fi

# ---- which versions a program may ask for ------------------------------------
# A program written for 2.0 builds against any 2.x; 1.x programs read the
# windows' texts from the core and 3.0 would be another grid or other
# numbers, and neither must be taken for this one.
printf 'include("%s/quadlocConfigVersion.cmake")\nmessage("${PACKAGE_VERSION_COMPATIBLE}")\n' "$package" \
  >"$tmp/version.cmake"
version_answers=""
for asked in 1.0 2.0 "$CHECK_VERSION" 3.0; do
  answer=$("$CHECK_CMAKE" -DPACKAGE_FIND_VERSION="$asked" -DPACKAGE_FIND_VERSION_MAJOR="${asked%%.*}" \
           -P "$tmp/version.cmake" 2>&1)
  version_answers+="$asked:${answer:-none} "
done
if [ "$version_answers" = "1.0:FALSE 2.0:TRUE $CHECK_VERSION:TRUE 3.0:FALSE " ]; then
  pass "the package takes requests for 2.0 and $CHECK_VERSION and refuses 1.0 and 3.0"
else
  fail "the package's version file answered $version_answers(expected 2.0 and $CHECK_VERSION compatible, 1.0 and 3.0 not)"
fi

# ---- each public header on its own ----------------------------------------------
read -r -a extra_flags <<<"${CHECK_EXTRA_FLAGS:-}"
header_failures=0
for h in $CHECK_HEADERS; do
  name=$(basename "$h")
  printf '#include <quadloc/%s>\n#include <quadloc/%s>\n' "$name" "$name" >"$tmp/one.cpp"
  if ! "$CHECK_CXX" -std=c++20 -Wall -Wextra -Wpedantic -Werror -fsyntax-only "${extra_flags[@]}" \
       -I "$prefix/$CHECK_INCLUDEDIR" "$tmp/one.cpp" >"$tmp/header.log" 2>&1; then
    fail "<quadloc/$name> does not compile on its own: $(head -c 600 "$tmp/header.log")"
    header_failures=$((header_failures + 1))
  fi
done
[ "$header_failures" -eq 0 ] && pass "every installed header compiles alone, included twice, with -Wpedantic -Werror"

# ---- examples/ against the installed package, outside the build tree -----------
example=$tmp/example-build
if ! "$CHECK_CMAKE" -S "$CHECK_SOURCE_DIR/examples" -B "$example" -G "$CHECK_GENERATOR" \
     -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$CHECK_CXX" \
     -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror ${CHECK_EXTRA_FLAGS:-}" \
     -DCMAKE_EXE_LINKER_FLAGS="${CHECK_EXTRA_LINK_FLAGS:-}" \
     -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$tmp/configure.log" 2>&1; then
  cat "$tmp/configure.log"
  fail "the example does not configure against $prefix"
  exit 1
fi
found_at=$(sed -n 's/^quadloc_DIR:PATH=//p' "$example/CMakeCache.txt")
if [ "$found_at" = "$package" ]; then
  pass "find_package(quadloc) found the installed package: $found_at"
else
  fail "find_package(quadloc) found '$found_at', not the installed $package"
fi
if ! "$CHECK_CMAKE" --build "$example" >"$tmp/build.log" 2>&1; then
  cat "$tmp/build.log"
  fail "the example does not build against the installed package"
  exit 1
fi
pass "examples/ built against the installed package"

# The worked examples: feet and inches to 41 4 50.12 N 78 47 56.12 W, the
# point 41 52 40 N 77 4 50 W to WQ 1151, ZEM 329, section 8, 14171 and
# 10591 feet, ZEM 0100 to WQ 14, WQ 9152 to ZEM 2029, quad 329's sheet;
# refusals with their codes' names and words.
cat >"$tmp/expected.txt" <<'EXPECTED'
feet 1015 5 1000 2000: 41 4 50.12 N, 78 47 56.12 W
inches 1015 5 0.5 1: 41 4 50.12 N, 78 47 56.12 W
feet of numbers 1015 5 1000 2000: 41 4 50.12 N, 78 47 56.12 W
feet 1015, no section: refused (section missing): Section Number Must Be Entered
latlong 41 52 40 77 4 50: WQ 1151, ZEM 329, section 8, feet south 14171, feet west 10591
latlong of numbers 41 52 40 77 4 50: WQ 1151, ZEM 329, section 8, feet south 14171, feet west 10591
latlong 41 5o 40 77 4 50: refused (lat minutes not a number): Latitude Minutes must be a number.
ZEM 0100: WQ 14
WQ 9152: ZEM 2029
WQ 1005: refused (wq invalid last digit): Re-Enter (Invalid Last Digit)
zemToWq(4512) 22074, wqToZem(22074) 4512
point 41°52'40"N 77°4'50"W: 41.8777778 N 77.0805556 W, fields 41 52 40 77 4 50 -> ZEM 329, in the extent: yes
point 41.8778, 77.0806 E: refused (point not converted): Not converted: "77.0806 E" is an east longitude; only west longitudes convert.
quad 329 (WQ 1151, row 3, column 29): north 42.000000, south 41.875000, west 77.125000, east 77.000000
  section 8: north 41.916667, south 41.875000, west 77.083333, east 77.041667
quad 9999 in the extent: yes; quad 10000: refused (sheet zem outside): ZEM map code 10000 is outside the part of the grid where the codes name quads uniquely: ZEM map codes 100 to 9999 (quad rows 1 to 99, quad columns 0 to 99)
quad 329's USGS cell id: 41077-H1
EXPECTED
if ! "$example/convert_points" >"$tmp/output.txt" 2>"$tmp/stderr.txt"; then
  fail "the example failed: $(cat "$tmp/stderr.txt")"
elif report=$(diff -u "$tmp/expected.txt" "$tmp/output.txt"); then
  pass "the example prints the worked examples' values and refusals"
else
  fail "the example's output differs from the worked examples:"
  echo "$report"
fi

# The services: a WGS 84 point moved to NAD 1927 and placed, only where
# PROJ can be loaded (the example exits 77 without it): placed as quadconv
# --point-datum WGS84 places the same point, by the operation quadconv
# names on standard error, with the same accuracy.
if "$example/shift_point" >"$tmp/shift.txt" 2>"$tmp/stderr.txt"; then
  placed=$(tail -n 1 "$tmp/shift.txt")
  report=$(head -n 1 "$tmp/shift.txt")
  if [ -z "${CHECK_QUADCONV:-}" ]; then
    pass "the services' example shifts and places a WGS 84 point: $placed (no quadconv in this build to compare with)"
  elif expected=$("$CHECK_QUADCONV" --point-datum WGS84 point "41.877778, -77.080556" 2>"$tmp/quadconv-err.txt" |
                  awk -F'\t' '{printf "WQ %s, ZEM %s, section %s, feet south %s, feet west %s", $1, $2, $3, $4, $5}') &&
       [ "$placed" = "$expected" ] && [ "quadconv: datum: $report" = "$(cat "$tmp/quadconv-err.txt")" ]; then
    pass "the services' example places the WGS 84 point as quadconv --point-datum WGS84 point does: $placed; $report"
  else
    fail "the services' example placed the WGS 84 point at '$placed' ($report), quadconv at '$expected' ($(cat "$tmp/quadconv-err.txt"))"
    cat "$tmp/shift.txt"
  fi
else
  status=$?
  if [ "$status" -eq 77 ]; then
    pass "PROJ cannot be loaded here, as the services' example says: $(cat "$tmp/shift.txt")"
  else
    fail "the services' example failed (status $status): $(cat "$tmp/shift.txt" "$tmp/stderr.txt")"
  fi
fi

check_finish "the installed core and services work in a program of their own"
