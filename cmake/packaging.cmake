# Install rules and packages. Linux: mintid, mintid-parse and mintid-gen with their manuals, shell
# completions, copyright and changelog in the GNU layout, packed as a .deb and an RPM
# (cmake/rpm.cmake), or, for the fully static build, as a tarball for any Linux with README
# and licence at its top. Windows: the programs with README and licence in a .zip. Every
# package is reproducible: archive and file times come from SOURCE_DATE_EPOCH, which dist.sh
# sets from the last commit.
include(GNUInstallDirs)

set(MINTID_PACKAGE_MAINTAINER "The mintid developers <mintid@example.org>"
  CACHE STRING "Maintainer named in the packages")

# Debian's name for the target architecture: the cross toolchain files set it, a native
# build works it out from the processor.
if(NOT MINTID_DEB_ARCHITECTURE)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(MINTID_DEB_ARCHITECTURE amd64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(MINTID_DEB_ARCHITECTURE arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
    set(MINTID_DEB_ARCHITECTURE armhf)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
    set(MINTID_DEB_ARCHITECTURE i386)
  else()
    set(MINTID_DEB_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
  endif()
endif()

set(mintid_programs mintid mintid-parse mintid-gen)

# The web page (mintid-parse.html), built by the web preset: dist.sh passes its path so that
# every package holds it too, beside the manuals (in the .zip, beside the programs).
set(MINTID_WEB_PAGE "" CACHE FILEPATH "mintid-parse.html to install with the programs, if any")

if(WIN32)
  install(TARGETS ${mintid_programs} RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  if(MINTID_WEB_PAGE)
    install(FILES ${MINTID_WEB_PAGE} DESTINATION .)
  endif()
  set(CPACK_GENERATOR ZIP)
else()
  # Component "programs" is what every Linux package holds; "debian_docs" is Debian's
  # copyright file and changelog, which the RPM replaces with its own (cmake/rpm.cmake).
  install(TARGETS ${mintid_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)

  # Manuals and changelog compressed as Debian wants them: gzip -9 with no name or time
  # inside, so the bytes depend on the text alone.
  configure_file(docs/changelog.in docs/changelog @ONLY)
  set(compressed_docs "")
  foreach(doc docs/mintid.1 docs/mintid-parse.1 docs/mintid-gen.1 ${PROJECT_BINARY_DIR}/docs/changelog)
    get_filename_component(name ${doc} NAME)
    get_filename_component(source ${doc} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
    set(copy ${PROJECT_BINARY_DIR}/compressed/${name})
    add_custom_command(OUTPUT ${copy}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
      COMMAND gzip -9nf ${copy}
      DEPENDS ${source}
      COMMENT "Compressing ${name}"
      VERBATIM)
    list(APPEND compressed_docs ${copy}.gz)
  endforeach()
  add_custom_target(mintid_compressed_docs ALL DEPENDS ${compressed_docs})
  foreach(program ${mintid_programs})
    install(FILES ${PROJECT_BINARY_DIR}/compressed/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
      COMPONENT programs)
    install(FILES docs/completions/${program}.bash
      DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program} COMPONENT programs)
    install(FILES docs/completions/_${program} DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions
      COMPONENT programs)
    install(FILES docs/completions/${program}.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
      COMPONENT programs)
  endforeach()
  install(FILES docs/copyright ${PROJECT_BINARY_DIR}/compressed/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT debian_docs)
  if(MINTID_WEB_PAGE)
    install(FILES ${MINTID_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
  endif()

  if(MINTID_STATIC)
    # The static programs run on any Linux of their architecture: a tarball, not a .deb.
    install(FILES README.md LICENSE DESTINATION . COMPONENT programs)
    set(CPACK_GENERATOR TGZ)
    set(CPACK_PACKAGE_FILE_NAME mintid-${PROJECT_VERSION}-linux-${MINTID_DEB_ARCHITECTURE})
  else()
    set(CPACK_GENERATOR DEB RPM)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    include(cmake/rpm.cmake)
  endif()
endif()

set(CPACK_PACKAGE_NAME mintid)
set(CPACK_PACKAGE_VENDOR "The mintid developers")
set(CPACK_PACKAGE_CONTACT "${MINTID_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-file-times.cmake)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MINTID_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${MINTID_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends is worked out from the program's shared libraries (libc) by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary becomes the synopsis line; this is the extended description below it, in
# lines that stay within 80 columns once dpkg indents them. The RPM has the same.
set(CPACK_PACKAGE_DESCRIPTION "mintid prints one identifier per call, for people and scripts:
random (version 4) and time-ordered (version 7) UUIDs, the local
date and time in seven fixed layouts, and version strings of the
current year and month with a fixed last part or a short, sortable
tag of the day and time. mintid-parse reads any of them back, and
the other time-bearing identifiers of logs (UUIDs, ULIDs, KSUIDs,
ObjectIds, xids, TIDs, TSIDs, push IDs, CUIDs, SCRU128s, trace ids,
Snowflakes), and tells the kind and the span of time each stands
for. mintid-gen makes every one of those families, in order, now or
at a time given.")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")

# The release of the PostgreSQL extension is a .deb of its own, named as Debian names
# extensions of a server version (postgresql-15-...), holding that component alone with its
# own copyright file and changelog.
set(MINTID_PACKAGE programs CACHE STRING "What the build packs: programs, or postgresql (the extension's .deb)")
if(MINTID_PACKAGE STREQUAL "postgresql")
  if(NOT MINTID_POSTGRESQL)
    message(FATAL_ERROR "MINTID_PACKAGE=postgresql needs MINTID_POSTGRESQL=ON")
  endif()
  set(CPACK_PACKAGE_NAME postgresql-${MINTID_PG_MAJOR}-mintid)
  install(FILES docs/copyright ${PROJECT_BINARY_DIR}/compressed/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME} COMPONENT postgresql)
  set(CPACK_GENERATOR DEB)
  set(CPACK_INSTALL_CMAKE_PROJECTS ${PROJECT_BINARY_DIR} ${PROJECT_NAME} postgresql /)
  set(CPACK_DEBIAN_PACKAGE_SECTION database)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS postgresql-${MINTID_PG_MAJOR})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Read and make time-ordered identifiers in PostgreSQL ${MINTID_PG_MAJOR}")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The mintid extension reads identifiers where they are stored,
with the reader of mintid-parse: UUIDs of every version, ULIDs,
TypeIDs, KSUIDs, MongoDB ObjectIds, xids, TIDs, TSIDs, push IDs,
CUIDs, SCRU128s, trace ids, Snowflakes and mintid's own time stamps
and version strings. mintid_kind, mintid_time,
mintid_until, mintid_span and mintid_parse tell the kind and the
span of time of an identifier; mintid_lowest gives the bound of a
time window that a primary key's index serves. Each is immutable,
strict and parallel safe. mintid_new, mintid_uuid7 and
mintid_new_snowflake make new identifiers, each greater than the one
before in the session: CREATE EXTENSION mintid.")
endif()

include(CPack)
