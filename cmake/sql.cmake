# The SQL extensions: the reader compiled once more for shared objects (position-independent,
# only the C entry points visible, each noexcept: the reader throws nothing, and were it to,
# the process would stop rather than unwind through a database's C frames),
# the SQLite extension (built where sqlite3ext.h is), and the PostgreSQL extension (built
# with PGXS by the postgresql preset).

# Built only for an extension that links it.
add_library(mintid_sql_core STATIC EXCLUDE_FROM_ALL ${MINTID_C_FACE_SOURCES} ${MINTID_READER_SOURCES})
target_include_directories(mintid_sql_core PUBLIC src)
# The programs' stand-in for _dl_find_object, linked as an object (an archive member would
# come too late for the unwinder that needs it).
add_library(mintid_sql_find_object OBJECT EXCLUDE_FROM_ALL src/platform/find_object_linux.c)
target_include_directories(mintid_sql_find_object PRIVATE src)
set_target_properties(mintid_sql_core mintid_sql_find_object PROPERTIES POSITION_INDEPENDENT_CODE ON
  C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
# Last on the line, after the -fPIE that a hardened static build gives everything.
foreach(target mintid_sql_core mintid_sql_find_object)
  target_compile_options(${target} PRIVATE -fPIC)
endforeach()

# Debian keeps loadable modules of libraries in the multiarch library folder; the extension
# goes in a folder of its own there (/usr/lib/x86_64-linux-gnu/sqlite3/mintid.so), which
# also keeps CPack from adding ldconfig calls that a module does not need. The tarballs,
# for any Linux, keep it in lib/sqlite3.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT MINTID_STATIC)
  set(MINTID_SQLITE_EXTENSION_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/sqlite3)
else()
  set(MINTID_SQLITE_EXTENSION_DIR lib/sqlite3)
endif()

# The header is the same on every architecture, and the extension links to no SQLite
# library: a cross build takes the build machine's. The test presets of other
# architectures leave it out (their release presets build it).
option(MINTID_SQLITE "Build the SQLite extension where sqlite3ext.h is found" ON)
if(MINTID_SQLITE)
  find_path(MINTID_SQLITE3EXT_INCLUDE_DIR sqlite3ext.h NO_CMAKE_FIND_ROOT_PATH)
endif()
if(MINTID_SQLITE AND MINTID_SQLITE3EXT_INCLUDE_DIR)
  add_library(mintid_sqlite MODULE src/sql/sqlite/mintid_sqlite.c $<TARGET_OBJECTS:mintid_sql_find_object>)
  set_target_properties(mintid_sqlite PROPERTIES OUTPUT_NAME mintid PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/sqlite C_VISIBILITY_PRESET hidden)
  # Copies of the two headers, so that a cross build does not search the build machine's
  # whole include folder.
  file(COPY ${MINTID_SQLITE3EXT_INCLUDE_DIR}/sqlite3ext.h ${MINTID_SQLITE3EXT_INCLUDE_DIR}/sqlite3.h
    DESTINATION ${PROJECT_BINARY_DIR}/sqlite-include)
  target_include_directories(mintid_sqlite PRIVATE ${PROJECT_BINARY_DIR}/sqlite-include src)
  target_link_libraries(mintid_sqlite PRIVATE mintid_sql_core m)
  target_compile_options(mintid_sqlite PRIVATE -fPIC)
  # The C++ runtime goes inside, hidden, as in the programs (with their stand-in for
  # _dl_find_object): the extension loads into any sqlite3 on glibc 2.34 or later, and
  # exports its entry point alone.
  target_link_options(mintid_sqlite PRIVATE -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  # Its own component: the .deb and the tarballs carry it, the RPM does not.
  install(TARGETS mintid_sqlite LIBRARY DESTINATION ${MINTID_SQLITE_EXTENSION_DIR} COMPONENT sqlite_extension)
elseif(MINTID_SQLITE)
  message(STATUS "SQLite extension: skipped (Debian libsqlite3-dev brings it)")
endif()

# The PostgreSQL extension, built by PGXS (PostgreSQL ships no CMake package) in a folder
# of the build tree, linking the reader library above. Its files install where pg_config
# says, under the prefix.
option(MINTID_POSTGRESQL "Build the PostgreSQL extension with PGXS (needs postgresql-server-dev)" OFF)
if(MINTID_POSTGRESQL)
  find_program(MINTID_PG_CONFIG pg_config PATHS /usr/lib/postgresql/15/bin NO_DEFAULT_PATH)
  find_program(MINTID_PG_CONFIG pg_config)
  if(NOT MINTID_PG_CONFIG)
    message(FATAL_ERROR "PostgreSQL extension: pg_config not found (Debian postgresql-server-dev-15 brings it)")
  endif()
  foreach(setting bindir pkglibdir sharedir)
    execute_process(COMMAND ${MINTID_PG_CONFIG} --${setting} OUTPUT_VARIABLE pg_${setting}
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  execute_process(COMMAND ${MINTID_PG_CONFIG} --version OUTPUT_VARIABLE pg_version OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "[0-9]+" MINTID_PG_MAJOR "${pg_version}")
  set(MINTID_PG_BINDIR ${pg_bindir})

  set(pg_build ${PROJECT_BINARY_DIR}/postgresql)
  set(MINTID_SQL_CORE_FILE $<TARGET_FILE:mintid_sql_core>)
  set(MINTID_SQL_FIND_OBJECT $<TARGET_OBJECTS:mintid_sql_find_object>)
  configure_file(src/sql/postgres/Makefile.in ${pg_build}/Makefile.in @ONLY)
  file(GENERATE OUTPUT ${pg_build}/Makefile INPUT ${pg_build}/Makefile.in)
  configure_file(src/sql/postgres/mintid_postgres.c ${pg_build}/mintid_postgres.c COPYONLY)
  configure_file(src/sql/postgres/mintid.control.in ${pg_build}/mintid.control @ONLY)
  configure_file(src/sql/postgres/mintid.sql.in ${pg_build}/mintid--${PROJECT_VERSION}.sql COPYONLY)
  # No LLVM bitcode for the JIT: the functions are called, not inlined. The PGXS makefile
  # cannot name the reader library or the C face's header as prerequisites (their paths may
  # hold a space), so the object and the extension are removed first: a changed reader is
  # always linked in again, and a changed header (the records the reader fills) compiled in
  # again, or the extension would write past them.
  add_custom_command(OUTPUT ${pg_build}/mintid.so
    COMMAND ${CMAKE_COMMAND} -E rm -f ${pg_build}/mintid.so ${pg_build}/mintid_postgres.o
    COMMAND $(MAKE) -C ${pg_build} with_llvm=no
    DEPENDS mintid_sql_core mintid_sql_find_object ${pg_build}/mintid_postgres.c src/sql/sql_reader.h src/sql/sql_maker.h
      ${pg_build}/Makefile
    COMMENT "Building the PostgreSQL extension with PGXS"
    VERBATIM)
  # What installs is a stripped copy: CPack strips only what install(TARGETS) installs.
  add_custom_command(OUTPUT ${pg_build}/stripped/mintid.so
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pg_build}/stripped
    COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${pg_build}/stripped/mintid.so ${pg_build}/mintid.so
    DEPENDS ${pg_build}/mintid.so
    VERBATIM)
  add_custom_target(mintid_postgresql ALL DEPENDS ${pg_build}/mintid.so ${pg_build}/stripped/mintid.so)

  # pg_config's folders, under the prefix the package installs to.
  foreach(dir pkglibdir sharedir)
    string(REGEX REPLACE "^/usr/" "" pg_${dir}_relative "${pg_${dir}}")
  endforeach()
  install(FILES ${pg_build}/stripped/mintid.so DESTINATION ${pg_pkglibdir_relative} COMPONENT postgresql)
  install(FILES ${pg_build}/mintid.control ${pg_build}/mintid--${PROJECT_VERSION}.sql
    DESTINATION ${pg_sharedir_relative}/extension COMPONENT postgresql)
elseif(NOT CMAKE_CROSSCOMPILING AND NOT MINTID_STATIC)
  message(STATUS "PostgreSQL extension: not in this build (cmake --workflow --preset postgresql builds and "
    "tests it, with Debian postgresql-15 and postgresql-server-dev-15)")
endif()

include(cmake/duckdb.cmake)
