# Puts mintid-parse.html together (cmake -P): page.html with its @STYLE@, @SCRIPT@,
# @READER@ and @VERSION@ replaced by page.css, page_worker.js and page.js, the reader's
# module and the version.
# Nothing in the result refers to another file.
cmake_minimum_required(VERSION 3.20)
file(READ ${SOURCE_DIR}/page.html page)
file(READ ${SOURCE_DIR}/page.css style)
file(READ ${SOURCE_DIR}/page_worker.js worker)
file(READ ${SOURCE_DIR}/page.js script)
string(PREPEND script "${worker}")
file(READ ${MODULE} reader)
foreach(text reader script)
  string(FIND "${${text}}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "the ${text} holds </script, which would end its element early")
  endif()
endforeach()
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@READER@" "${reader}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
# The size the README names, so that it is read off the build rather than guessed.
file(SIZE ${OUTPUT} bytes)
math(EXPR kilobytes "(${bytes} + 500) / 1000")
message(STATUS "mintid-parse.html: ${bytes} bytes (${kilobytes} KB)")
