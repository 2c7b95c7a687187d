# Run by CPack once the files are staged, before it packs them: with SOURCE_DATE_EPOCH set,
# every staged file takes that time, so that a package's bytes do not depend on when the
# sources were checked out (RPM by itself only lowers later times to it).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
if(staged)
  execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" -- ${staged} COMMAND_ERROR_IS_FATAL ANY)
endif()
