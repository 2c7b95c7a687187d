# mintid-parse.html: one self-contained page, its markup, styles, script and the reader's (and
# the maker's) WebAssembly in one file (src/web/). Emscripten compiles the reader into a module whose
# script holds the WebAssembly as base64; cmake/inline-page.cmake puts it and the page's
# own script and styles into the page's markup.
add_executable(mintid_page_reader src/web/page_reader.cpp src/javascript/js_maker.cpp src/sql/sql_maker.cpp)
target_link_libraries(mintid_page_reader PRIVATE mintid_core)
set_target_properties(mintid_page_reader PROPERTIES SUFFIX .js)
target_link_options(mintid_page_reader PRIVATE
  -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=createPageReader -sENVIRONMENT=web,worker
  -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1 -sSTRICT=1 --no-entry
  "-sEXPORTED_FUNCTIONS=_mintid_page_alloc,_mintid_page_read,_mintid_page_convert,_mintid_page_rows_size,_mintid_page_utf16,_mintid_page_records,_mintid_page_lines,_mintid_page_invalid_count,_mintid_page_timeline,_mintid_page_shown_rows,_mintid_page_columns,_mintid_page_id_sizes,_mintid_page_row_count,_mintid_page_block_lines,_mintid_page_nul_offset,_mintid_page_reserve,_mintid_js_new,_free")

set(page_sources src/web/page.html src/web/page.css src/web/page_worker.js src/web/page.js)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/mintid-parse.html
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src/web
    -DMODULE=$<TARGET_FILE:mintid_page_reader> -DVERSION=${PROJECT_VERSION}
    -DOUTPUT=${PROJECT_BINARY_DIR}/mintid-parse.html -P ${PROJECT_SOURCE_DIR}/cmake/inline-page.cmake
  DEPENDS mintid_page_reader ${page_sources} ${PROJECT_SOURCE_DIR}/cmake/inline-page.cmake
  COMMENT "Putting mintid-parse.html together"
  VERBATIM)
add_custom_target(mintid_parse_page ALL DEPENDS ${PROJECT_BINARY_DIR}/mintid-parse.html)

include(cmake/javascript-package.cmake)
