# The DuckDB extension (linux amd64), built where DuckDB's extension header is given:
# -DMINTID_DUCKDB_INCLUDE_DIR=<folder of duckdb_extension.h>, from the npm registry's duckdb
# package (src/duckdb/src/include), as any development header. Against the stable C API
# only, it loads in every DuckDB from 1.2 on; DuckDB takes its name and entry point from the
# file name up to the first dot, so the file is mintid.duckdb_extension, in a folder that
# names the platform.
# The tests' npm packages (tests/sql/duckdb, installed by .ci/run) hold that header, and
# the engines the tests load the extension in.
set(MINTID_DUCKDB_TEST_MODULES ${PROJECT_SOURCE_DIR}/tests/sql/duckdb)
# Empty in the cache unless given: the npm packages' header is looked for on every configure,
# so that fetching it and configuring again builds the extension.
set(MINTID_DUCKDB_INCLUDE_DIR "" CACHE PATH
  "Folder of duckdb_extension.h, to build the DuckDB extension (default: tests/sql/duckdb's npm packages)")
set(duckdb_include_dir "${MINTID_DUCKDB_INCLUDE_DIR}")
if(NOT duckdb_include_dir)
  set(duckdb_include_dir ${MINTID_DUCKDB_TEST_MODULES}/node_modules/duckdb/src/duckdb/src/include)
endif()
set(MINTID_DUCKDB_PLATFORM linux_amd64)
# linux amd64 only, as the platform in its footer says; the fully static builds' programs
# load nothing.
set(duckdb_platform_built OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$" AND NOT CMAKE_CROSSCOMPILING AND NOT MINTID_STATIC)
  set(duckdb_platform_built ON)
endif()
if(duckdb_platform_built AND EXISTS ${duckdb_include_dir}/duckdb_extension.h)
  set(MINTID_DUCKDB_EXTENSION_DIR ${PROJECT_BINARY_DIR}/duckdb/${MINTID_DUCKDB_PLATFORM})
  add_library(mintid_duckdb MODULE src/sql/duckdb/mintid_duckdb.c $<TARGET_OBJECTS:mintid_sql_find_object>)
  set_target_properties(mintid_duckdb PROPERTIES OUTPUT_NAME mintid PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/duckdb-build C_VISIBILITY_PRESET hidden)
  target_include_directories(mintid_duckdb PRIVATE src ${duckdb_include_dir})
  target_link_libraries(mintid_duckdb PRIVATE mintid_sql_core m)
  target_compile_options(mintid_duckdb PRIVATE -fPIC)
  # As the SQLite extension: the C++ runtime inside and hidden, the entry point alone exported.
  target_link_options(mintid_duckdb PRIVATE -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  # The footer DuckDB reads before it loads a file: platform, C API version, ABI type.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(TARGET mintid_duckdb POST_BUILD
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/duckdb_footer.py $<TARGET_FILE:mintid_duckdb>
      ${MINTID_DUCKDB_EXTENSION_DIR}/mintid.duckdb_extension ${MINTID_DUCKDB_PLATFORM} v1.2.0 v${PROJECT_VERSION}
    COMMENT "Writing duckdb/${MINTID_DUCKDB_PLATFORM}/mintid.duckdb_extension")
elseif(duckdb_platform_built)
  message(STATUS "DuckDB extension: skipped (bash tests/sql/duckdb/install.sh fetches its header, duckdb_extension.h)")
endif()
