# Puts the npm package together (cmake -P): mintid.mjs is the reader's module followed by the
# package's functions; then npm pack, whose tarball is the same for the same files.
file(READ ${READER} reader)
file(READ ${SOURCE_DIR}/src/javascript/package/api.mjs api)
file(WRITE ${PACKAGE_DIR}/mintid.mjs "// mintid: mintid-parse's reader for JavaScript. Generated; see src/javascript.\n${reader}\n${api}")
foreach(name mintid.d.ts README.md)
  configure_file(${SOURCE_DIR}/src/javascript/package/${name} ${PACKAGE_DIR}/${name} COPYONLY)
endforeach()
configure_file(${SOURCE_DIR}/LICENSE ${PACKAGE_DIR}/LICENSE COPYONLY)
execute_process(COMMAND ${NPM} pack --silent --pack-destination ${OUTPUT_DIR} ${PACKAGE_DIR}
  RESULT_VARIABLE packed OUTPUT_QUIET)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "npm pack failed")
endif()
