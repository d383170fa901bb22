# Writes the quadrangle test databases with quadsdb, each beside the CSV it
# was made from:
#   quads-0, -1, -10, -two-same-code, -cell-ids   from the CSV files in DATA_DIR
#   quads-empty                        an empty table (same CSV as quads-0)
#   quads-9801                         every code of a 99 x 99 grid, shuffled
#   quads-1089                         the region's real list, REGION_CSV
# Usage: cmake -DQUADSDB=<exe> -DDATA_DIR=<dir> -DOUT_DIR=<dir>
#              -DREGION_CSV=<csv> -P make_quads_fixtures.cmake
foreach(var QUADSDB DATA_DIR OUT_DIR REGION_CSV)
  if(NOT ${var})
    message(FATAL_ERROR "make_quads_fixtures: ${var} is not set")
  endif()
endforeach()
file(MAKE_DIRECTORY "${OUT_DIR}")

# Leaves a file alone when its content is unchanged, so builds stay quiet.
function(write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

foreach(name 0 1 10 two-same-code cell-ids)
  configure_file("${DATA_DIR}/quads-${name}.csv" "${OUT_DIR}/quads-${name}.csv" COPYONLY)
endforeach()
configure_file("${DATA_DIR}/quads-0.csv" "${OUT_DIR}/quads-empty.csv" COPYONLY)

# The 99 x 99 grid: code = 100 x row + column, rows 1..99, columns 1..99.
# Records go in a shuffled order (step 4967, coprime to 9801) so that index
# order differs from storage order. Some names are Greek, Japanese or
# accented, and a few are 255 characters long.
string(REPEAT "x" 245 long_tail)
set(grid "code,quadrangle\n")
foreach(i RANGE 0 9800)
  math(EXPR j "(${i} * 4967) % 9801")
  math(EXPR r "${j} / 99 + 1")
  math(EXPR c "${j} % 99 + 1")
  math(EXPR code "${r} * 100 + ${c}")
  math(EXPR m7 "${j} % 7")
  math(EXPR m11 "${j} % 11")
  math(EXPR m13 "${j} % 13")
  math(EXPR m997 "${j} % 997")
  string(LENGTH "${code}" n)
  if(m997 EQUAL 0)
    # "Long " + code + " " + padding = exactly 255 characters.
    math(EXPR pad "255 - 6 - ${n}")
    string(SUBSTRING "${long_tail}${long_tail}" 0 ${pad} tail)
    set(name "Long ${code} ${tail}")
  elseif(m7 EQUAL 0)
    set(name "Τετράγωνο ${code}")
  elseif(m11 EQUAL 0)
    set(name "地形図 ${code}")
  elseif(m13 EQUAL 0)
    set(name "Île-Ménard ${code}")
  else()
    set(name "Quad ${r}-${c}")
  endif()
  string(APPEND grid "${code},${name}\n")
endforeach()
write_if_changed("${OUT_DIR}/quads-9801.csv" "${grid}")

set(builds 0 1 10 two-same-code cell-ids empty 9801 1089)

# A fixed creation date, so the same CSV always gives the same bytes.
set(ENV{SOURCE_DATE_EPOCH} 1700000000)
foreach(name IN LISTS builds)
  set(csv "${OUT_DIR}/quads-${name}.csv")
  if(name STREQUAL "1089")
    set(csv "${REGION_CSV}")
  endif()
  execute_process(
    COMMAND "${QUADSDB}" --force "${csv}" "${OUT_DIR}/quads-${name}.mdb"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "quadsdb failed for ${csv}:\n${out}${err}")
  endif()
endforeach()
