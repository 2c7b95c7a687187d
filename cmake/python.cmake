# The Python package: a wheel built by Debian's setuptools through the standard build front
# end (python3 -m build, no isolation: nothing is fetched), from a copy of src/python in the
# build folder, over the same reader sources as the SQL extensions. One abi3 wheel for
# CPython 3.9 and later, tagged manylinux_2_34_x86_64: the C++ runtime inside, and no glibc
# symbol newer than 2.34 (.ci/release-check checks it). linux amd64 only.
option(MINTID_PYTHON_PACKAGE "Build the Python wheel (linux amd64)" ON)
set(MINTID_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that builds the wheel (Debian's, with python3-build)")
set(python_wheel_built OFF)
set(MINTID_PYTHON_TESTED OFF)
if(MINTID_PYTHON_PACKAGE AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$" AND NOT CMAKE_CROSSCOMPILING AND NOT MINTID_STATIC)
  # Probed away from the source tree, whose build/ folder would import as an empty namespace
  # package and pass for the build front end; probed again on every configure, so that what
  # is installed later is found.
  set(python_folder ${PROJECT_BINARY_DIR}/python)
  file(MAKE_DIRECTORY ${python_folder})
  set(python_build_missing 1)
  if(EXISTS ${MINTID_PYTHON})
    execute_process(COMMAND ${MINTID_PYTHON} -I -c "import build, setuptools, wheel"
      WORKING_DIRECTORY ${python_folder} RESULT_VARIABLE python_build_missing OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(python_build_missing EQUAL 0)
    set(python_wheel_built ON)
    # Its tests install it into a venv (Debian python3-venv) and run pytest there.
    execute_process(COMMAND ${MINTID_PYTHON} -I -c "import ensurepip, venv, pytest"
      WORKING_DIRECTORY ${python_folder} RESULT_VARIABLE python_test_missing OUTPUT_QUIET ERROR_QUIET)
    if(python_test_missing EQUAL 0)
      set(MINTID_PYTHON_TESTED ON)
    else()
      message(STATUS "Python wheel: built, not tested (Debian python3-venv python3-pytest bring its tests)")
    endif()
  else()
    message(STATUS "Python wheel: skipped (Debian python3-build python3-setuptools python3-wheel bring it)")
  endif()
endif()
if(NOT python_wheel_built)
  return()
endif()

set(MINTID_PYTHON_PLATFORM_TAG manylinux_2_34_x86_64)
set(MINTID_PYTHON_WHEEL
  ${PROJECT_BINARY_DIR}/python/mintid-${PROJECT_VERSION}-cp39-abi3-${MINTID_PYTHON_PLATFORM_TAG}.whl)
file(GLOB python_package_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/python/mintid/*
  ${PROJECT_SOURCE_DIR}/src/python/extension/*)
set(python_sources ${MINTID_C_FACE_SOURCES} ${MINTID_READER_SOURCES} src/platform/find_object_linux.c)
list(TRANSFORM python_sources PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE python_source_paths)
string(JOIN ":" python_sources_argument ${python_sources})
set(python_copy ${PROJECT_BINARY_DIR}/python/source)
add_custom_command(OUTPUT ${MINTID_PYTHON_WHEEL}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${python_copy}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/src/python ${python_copy}
  COMMAND ${CMAKE_COMMAND} -E env MINTID_SOURCE_DIR=${PROJECT_SOURCE_DIR} "MINTID_SOURCES=${python_sources_argument}"
    MINTID_VERSION=${PROJECT_VERSION} MINTID_PLATFORM_TAG=${MINTID_PYTHON_PLATFORM_TAG}
    ${MINTID_PYTHON} -I -m build --wheel --no-isolation --outdir ${PROJECT_BINARY_DIR}/python ${python_copy}
    > ${PROJECT_BINARY_DIR}/python/build.log
  WORKING_DIRECTORY ${python_folder}
  DEPENDS ${python_package_files}
    ${PROJECT_SOURCE_DIR}/src/python/setup.py ${PROJECT_SOURCE_DIR}/src/python/pyproject.toml ${python_source_paths}
  COMMENT "Building the Python wheel mintid-${PROJECT_VERSION}-cp39-abi3-${MINTID_PYTHON_PLATFORM_TAG}.whl"
  VERBATIM)
add_custom_target(mintid_python_wheel ALL DEPENDS ${MINTID_PYTHON_WHEEL})
