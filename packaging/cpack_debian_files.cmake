# Run by CPack on the staged tree, before the package is made, to give the
# files the form Debian expects: programs stripped of symbols and of the
# compiler's .comment notes, static libraries of their debugging sections,
# manual pages and the change logs compressed with gzip, without time stamps.
find_program(strip_program strip REQUIRED)
find_program(gzip_program gzip REQUIRED)
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")

# Matched on the whole path, so any prefix depth (/usr, /usr/local, /opt/x)
# is handled alike.
file(GLOB_RECURSE staged_files LIST_DIRECTORIES false "${staged}/*")
set(staged_programs "${staged_files}")
list(FILTER staged_programs INCLUDE REGEX "/bin/[^/]+$")
# Python extension modules and quadconv's modules (<libdir>/quadloc),
# stripped as Debian strips shared objects.
set(staged_modules "${staged_files}")
list(FILTER staged_modules INCLUDE REGEX "/dist-packages/.+\\.so$|/quadloc/[^/]+\\.so$")
foreach(module IN LISTS staged_modules)
  execute_process(COMMAND ${strip_program} --strip-unneeded --remove-section=.comment --remove-section=.note
                          "${module}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot strip ${module}")
  endif()
endforeach()
set(staged_docs "${staged_files}")
list(FILTER staged_docs INCLUDE REGEX "/share/man/man[^/]+/[^/]+$|/share/doc/[^/]+/changelog$")

foreach(program IN LISTS staged_programs)
  file(READ "${program}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND ${strip_program} --remove-section=.comment --remove-section=.note "${program}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot strip ${program}")
    endif()
  endif()
endforeach()

# Static libraries keep their symbols but lose the debugging sections and
# the compiler's notes, as Debian's own -dev packages are stripped (the
# .note.GNU-stack marks stay: without them a program would get an
# executable stack).
set(staged_archives "${staged_files}")
list(FILTER staged_archives INCLUDE REGEX "/lib/([^/]+/)?[^/]+\\.a$")
foreach(archive IN LISTS staged_archives)
  execute_process(COMMAND ${strip_program} --strip-debug --enable-deterministic-archives
                          --remove-section=.comment --remove-section=.note "${archive}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot strip ${archive}")
  endif()
endforeach()

foreach(doc IN LISTS staged_docs)
  if(NOT doc MATCHES "\\.gz$")
    execute_process(COMMAND ${gzip_program} -9n "${doc}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot compress ${doc}")
    endif()
  endif()
endforeach()
