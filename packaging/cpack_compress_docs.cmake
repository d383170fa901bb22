# Run by CPack on the staged tree, before the package is made: Debian keeps
# manual pages and the change log gzip-compressed, without time stamps.
find_program(gzip_program gzip REQUIRED)
file(GLOB_RECURSE staged_docs LIST_DIRECTORIES false
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/*/changelog")
foreach(doc IN LISTS staged_docs)
  if(NOT doc MATCHES "\\.gz$")
    execute_process(COMMAND ${gzip_program} -9n "${doc}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot compress ${doc}")
    endif()
  endif()
endforeach()
