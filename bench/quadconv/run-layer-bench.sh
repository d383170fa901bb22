#!/usr/bin/env bash
# Map layers: quadconv grid --sections (9,900 quads and their 89,100
# sections, 99,000 polygon features) written in each format, beside GDAL's
# ogr2ogr converting the same layer into the same format from a layer on
# that format's datum (the GeoPackage quadconv wrote on NAD 1927, its
# GeoJSON on WGS 84), so that it only converts; medians of N turns taken by
# turns, and quadconv's time over ogr2ogr's.  GDAL 3.6's ogr2ogr has not
# finished the layer as KML in 20 minutes: its turns are cut at two minutes.
# A plain `latlong` is timed as well, to show that GDAL is not loaded for a
# conversion.
#
#   run-layer-bench.sh [N]
set -euo pipefail

runs=${1:-5}
here=$(cd "$(dirname "$0")" && pwd)
quadconv="$here/quadconv"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# ogr2ogr's sources, on the datum of the format it writes, so that it only
# converts: the GeoPackage on the map datum, the GeoJSON on WGS 84.
"$quadconv" grid --sections -o "$work/source.gpkg" 2>/dev/null
"$quadconv" grid --sections -o "$work/source.geojson" 2>/dev/null
printf '%-10s %12s %12s %8s\n' format quadconv_ms ogr2ogr_ms ratio
for format in gpkg shp fgb geojson kml; do
  declare -a ours=() theirs=()
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out"* && mkdir -p "$work/out"
    start=$(now)
    "$quadconv" grid --sections -o "$work/out/q.$format" 2>/dev/null
    ours+=($(( ($(now) - start) / 1000000 )))
    start=$(now)
    source="$work/source.gpkg"
    case $format in geojson | kml) source="$work/source.geojson" ;; esac
    # GDAL 3.6's ogr2ogr to KML has not finished this layer in 20 minutes:
    # it is given two, and a turn cut short shows as "cut".
    if timeout 120 ogr2ogr "$work/out/o.$format" "$source" 2>/dev/null; then
      theirs+=($(( ($(now) - start) / 1000000 )))
    else
      theirs+=(cut)
    fi
  done
  q=$(printf '%s\n' "${ours[@]}" | median)
  o=$(printf '%s\n' "${theirs[@]}" | median)
  if [ "$o" = cut ]; then
    printf '%-10s %12s %12s %8s\n' "$format" "$q" "> 120000" "< $(awk -v q="$q" 'BEGIN {printf "%.3fx", q / 120000}')"
  else
    printf '%-10s %12s %12s %8s\n' "$format" "$q" "$o" "$(awk -v q="$q" -v o="$o" 'BEGIN {printf "%.2fx", q / o}')"
  fi
done
# The hand-written GeoJSON writer on standard output, for comparison.
declare -a stdout=()
for ((i = 0; i < runs; i++)); do
  start=$(now)
  "$quadconv" grid --sections >"$work/stdout.geojson" 2>/dev/null
  stdout+=($(( ($(now) - start) / 1000000 )))
done
printf '%-10s %12s %12s\n' "geojson(stdout)" "$(printf '%s\n' "${stdout[@]}" | median)" "-"

declare -a plain=()
for ((i = 0; i < 50; i++)); do
  start=$(now)
  "$quadconv" latlong 41 52 40 77 4 50 >/dev/null
  plain+=($(( ($(now) - start) / 1000 )))
done
echo "latlong start-up (median of 50): $(printf '%s\n' "${plain[@]}" | median) us; GDAL mapped by latlong: $(
  if ldd "$quadconv" | grep -q libgdal; then echo yes; else echo no; fi)"
