# Install rules and packages: mintid and mintid-parse with their manuals and shell
# completions on Linux (GNU layout, .deb), the programs with README and licence on Windows (.zip).
include(GNUInstallDirs)

set(MINTID_PACKAGE_MAINTAINER "The mintid developers <mintid@example.org>"
  CACHE STRING "Maintainer named in the packages")

if(WIN32)
  install(TARGETS mintid mintid-parse RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  set(CPACK_GENERATOR ZIP)
else()
  install(TARGETS mintid mintid-parse RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  foreach(program mintid mintid-parse)
    install(FILES docs/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES docs/completions/${program}.bash
      DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
    install(FILES docs/completions/_${program} DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
    install(FILES docs/completions/${program}.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
  endforeach()
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()

set(CPACK_PACKAGE_NAME mintid)
set(CPACK_PACKAGE_VENDOR "The mintid developers")
set(CPACK_PACKAGE_CONTACT "${MINTID_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MINTID_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# A cross build names its target, not the machine that runs CPack (dpkg's default).
if(MINTID_DEB_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${MINTID_DEB_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends is worked out from the program's shared libraries (libc) by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary becomes the synopsis line; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "mintid prints one identifier per call, for people and scripts: random (version 4)
and time-ordered (version 7) UUIDs, the local date and time in seven fixed layouts,
and version strings of the current year and month with a fixed last part or a
short, sortable tag of the day and time. mintid-parse reads any of them, and
any UUID, back and tells the kind and the span of time each stands for.")

include(CPack)
