# The npm package mintid: the reader and the maker compiled to WebAssembly
# (src/javascript/js_reader.cpp and js_maker.cpp over the core's C face), its module holding the
# WebAssembly as base64, followed by the package's functions (src/javascript/package/api.mjs),
# as an ES module, mintid.mjs, and a CommonJS one, mintid.cjs; then `npm pack` makes
# mintid-VERSION.tgz. Built by the web preset, beside the page.
add_library(mintid_js_objects OBJECT src/javascript/js_maker.cpp src/javascript/js_reader.cpp ${MINTID_C_FACE_SOURCES})
target_link_libraries(mintid_js_objects PUBLIC mintid_core)
# WebAssembly's SIMD (Node 16.4, Chrome 91, Firefox 89, Safari 16.4 and later) in the package's
# own code, where the quick roads of the column functions check sixteen characters at once.
# The shared reader stays without: clang 14 does not finish uuid_reader.cpp with it.
target_compile_options(mintid_js_objects PRIVATE -msimd128)
# The same objects linked twice: for the ES module, compiled asynchronously as browsers want;
# for the CommonJS module, which require() loads at once, synchronously.
foreach(reader mintid_js_reader mintid_js_reader_sync)
  add_executable(${reader} $<TARGET_OBJECTS:mintid_js_objects>)
  target_link_libraries(${reader} PRIVATE mintid_core)
  set_target_properties(${reader} PROPERTIES SUFFIX .js)
  target_link_options(${reader} PRIVATE
    -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=createMintidReader -sENVIRONMENT=web,worker
    -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1 -sSTRICT=1 --no-entry
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString
    "-sEXPORTED_FUNCTIONS=_mintid_js_alloc,_mintid_js_answer_size,_mintid_js_message,_mintid_js_read,_mintid_js_times_ms,_mintid_js_kinds,_mintid_js_kind_names,_mintid_js_run,_mintid_js_lowest,_mintid_js_parse_time,_mintid_js_convert,_mintid_js_new,_free")
endforeach()
target_link_options(mintid_js_reader_sync PRIVATE -sWASM_ASYNC_COMPILATION=0)

find_program(MINTID_NPM npm)
if(NOT MINTID_NPM)
  message(STATUS "npm package: skipped (Debian npm, or Node.js with npm, brings it)")
  return()
endif()
set(js_package_dir ${PROJECT_BINARY_DIR}/npm/mintid)
set(js_package_sources src/javascript/package/api.mjs src/javascript/package/load.mjs
  src/javascript/package/load.cjs src/javascript/package/mintid.d.ts
  src/javascript/package/README.md src/javascript/package/package.json.in)
# The package's links, only where the release names them: no address is made up.
set(MINTID_HOMEPAGE_URL "" CACHE STRING "The project's home page, named in the npm package (none if empty)")
set(MINTID_REPOSITORY_URL "" CACHE STRING "The project's git repository, named in the npm package (none if empty)")
set(MINTID_NPM_LINKS "")
if(MINTID_HOMEPAGE_URL)
  string(APPEND MINTID_NPM_LINKS "  \"homepage\": \"${MINTID_HOMEPAGE_URL}\",\n")
endif()
if(MINTID_REPOSITORY_URL)
  string(APPEND MINTID_NPM_LINKS "  \"repository\": {\"type\": \"git\", \"url\": \"${MINTID_REPOSITORY_URL}\"},\n")
endif()
configure_file(src/javascript/package/package.json.in ${js_package_dir}/package.json @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/mintid-${PROJECT_VERSION}.tgz
  COMMAND ${CMAKE_COMMAND} -DREADER=$<TARGET_FILE:mintid_js_reader> -DREADER_SYNC=$<TARGET_FILE:mintid_js_reader_sync> -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DPACKAGE_DIR=${js_package_dir} -DOUTPUT_DIR=${PROJECT_BINARY_DIR} -DNPM=${MINTID_NPM} -P ${PROJECT_SOURCE_DIR}/cmake/pack-javascript.cmake
  DEPENDS mintid_js_reader mintid_js_reader_sync ${js_package_sources} ${PROJECT_SOURCE_DIR}/cmake/pack-javascript.cmake
  COMMENT "Packing the npm package mintid"
  VERBATIM)
add_custom_target(mintid_npm_package ALL DEPENDS ${PROJECT_BINARY_DIR}/mintid-${PROJECT_VERSION}.tgz)
