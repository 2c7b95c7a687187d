# Read by CPack before each generator: the RPM installs Fedora's licence file in place of
# Debian's copyright file and changelog (cmake/rpm.cmake names the components).
if(CPACK_GENERATOR STREQUAL "RPM")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_MINTID_RPM_PROJECTS}")
endif()
