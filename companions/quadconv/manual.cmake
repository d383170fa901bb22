# Makes quadconv's manual page or its help from the one text of both,
# docs/quadconv.md, with pandoc:
#   cmake -DPANDOC=pandoc -DSOURCE=docs/quadconv.md -DFILTER=manual-headings.lua
#         -DFORMAT=man|plain -DOUTPUT=FILE [-DVERSION=2.0.0] -P manual.cmake
# man: the manual page.  plain: ManualText.cpp, the text wrapped to 78
# columns as the C++ string --help prints.  The page's title heading
# becomes the page's title (--shift-heading-level-by=-1), so its sections
# are the manual's; tabs are kept (the examples' output is tab-separated),
# and quotes and dots stay ASCII (-smart), as the program writes them.
foreach(v PANDOC SOURCE FILTER FORMAT OUTPUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "manual.cmake: ${v} is not set")
  endif()
endforeach()
set(common -f markdown-smart --preserve-tabs --shift-heading-level-by=-1 --lua-filter=${FILTER})
if(FORMAT STREQUAL "man")
  execute_process(
    COMMAND ${PANDOC} ${common} -s -t man -V title=QUADCONV -V section=1 -V "header=User Commands"
            -V "footer=quadloc ${VERSION}" -o ${OUTPUT} ${SOURCE}
    RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "pandoc could not make the manual page from ${SOURCE}: ${errors}")
  endif()
  return()
endif()

execute_process(COMMAND ${PANDOC} ${common} -t plain --columns=78 ${SOURCE}
                RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pandoc could not make the help from ${SOURCE}: ${errors}")
endif()
set(delimiter "QUADCONV_MANUAL")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${SOURCE} holds the raw string's end, )${delimiter}\"")
endif()
file(WRITE ${OUTPUT}.new
  "// Made from docs/quadconv.md by pandoc (companions/quadconv/manual.cmake).\n"
  "#include \"Manual.hpp\"\n\n"
  "namespace quadloc::quadconv {\n\n"
  "std::string_view manualText() noexcept {\n"
  "  static constexpr std::string_view kText = R\"${delimiter}(${text})${delimiter}\";\n"
  "  return kText;\n"
  "}\n\n"
  "}  // namespace quadloc::quadconv\n")
# Unchanged text, unchanged file: nothing to recompile.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
