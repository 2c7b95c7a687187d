# The SQL extensions: the reader compiled once more for shared objects (position-independent,
# only the C entry points visible, each noexcept: the reader throws nothing, and were it to,
# the process would stop rather than unwind through a database's C frames),
# the SQLite extension (built where sqlite3ext.h is), and the PostgreSQL extension (built
# with PGXS by the postgresql preset).
add_library(mintid_sql_core STATIC src/sql/sql_reader.cpp ${MINTID_READER_SOURCES})
target_include_directories(mintid_sql_core PUBLIC src)
set_target_properties(mintid_sql_core PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

# Debian keeps SQLite's loadable extensions in a folder of their own beside the libraries.
set(MINTID_SQLITE_EXTENSION_DIR ${CMAKE_INSTALL_LIBDIR}/sqlite3 CACHE STRING
  "Where the SQLite extension is installed, under the prefix")

# The header is the same on every architecture, and the extension links to no SQLite
# library: a cross build takes the build machine's.
find_path(MINTID_SQLITE3EXT_INCLUDE_DIR sqlite3ext.h NO_CMAKE_FIND_ROOT_PATH)
if(MINTID_SQLITE3EXT_INCLUDE_DIR)
  add_library(mintid_sqlite MODULE src/sql/sqlite/mintid_sqlite.c src/platform/find_object_linux.c)
  set_target_properties(mintid_sqlite PROPERTIES OUTPUT_NAME mintid PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/sqlite C_VISIBILITY_PRESET hidden)
  target_include_directories(mintid_sqlite PRIVATE ${MINTID_SQLITE3EXT_INCLUDE_DIR} src)
  target_link_libraries(mintid_sqlite PRIVATE mintid_sql_core m)
  # The C++ runtime goes inside, hidden, as in the programs (with their stand-in for
  # _dl_find_object): the extension loads into any sqlite3 on glibc 2.34 or later, and
  # exports its entry point alone.
  target_link_options(mintid_sqlite PRIVATE -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  install(TARGETS mintid_sqlite LIBRARY DESTINATION ${MINTID_SQLITE_EXTENSION_DIR} COMPONENT programs)
else()
  message(STATUS "sqlite3ext.h not found (Debian libsqlite3-dev): the SQLite extension is not built")
endif()
