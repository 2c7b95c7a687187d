# Puts the npm package together (cmake -P): mintid.mjs is the reader's module, load.mjs and
# the package's functions; mintid.cjs the reader's module built to compile synchronously,
# load.cjs and the same functions, exported as CommonJS; then npm pack, whose tarball is the
# same for the same files.
set(package_sources ${SOURCE_DIR}/src/javascript/package)
set(head "// mintid: mintid-parse's reader for JavaScript. Generated; see src/javascript.\n")
file(READ ${READER} reader)
file(READ ${READER_SYNC} reader_sync)
file(READ ${package_sources}/api.mjs api)
file(READ ${package_sources}/load.mjs load_module)
file(READ ${package_sources}/load.cjs load_common)
file(WRITE ${PACKAGE_DIR}/mintid.mjs "${head}${reader}\n${load_module}${api}")
string(REGEX MATCHALL "\nexport function [A-Za-z]+" exported "${api}")
list(TRANSFORM exported REPLACE "\nexport function " "")
list(JOIN exported ", " exported)
string(REPLACE "\nexport function " "\nfunction " common_api "${api}")
file(WRITE ${PACKAGE_DIR}/mintid.cjs
  "${head}\"use strict\";\n${reader_sync}\n${load_common}${common_api}\nmodule.exports = { ${exported} };\n")
configure_file(${package_sources}/mintid.d.ts ${PACKAGE_DIR}/mintid.d.ts COPYONLY)
# The same declarations describe the CommonJS module's exports.
configure_file(${package_sources}/mintid.d.ts ${PACKAGE_DIR}/mintid.d.cts COPYONLY)
configure_file(${package_sources}/README.md ${PACKAGE_DIR}/README.md COPYONLY)
configure_file(${SOURCE_DIR}/LICENSE ${PACKAGE_DIR}/LICENSE COPYONLY)
execute_process(COMMAND ${NPM} pack --silent --pack-destination ${OUTPUT_DIR} ${PACKAGE_DIR}
  RESULT_VARIABLE packed OUTPUT_QUIET)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "npm pack failed")
endif()
