# The RPM of a Linux build (Fedora, RHEL and its rebuilds, openSUSE): the same programs,
# manuals and completions as the .deb, the licence where Fedora keeps licences, and the
# changelog in the package's own header, made from Debian's changelog so that the two
# never disagree. Reproducible like the .deb: build time and file times from
# SOURCE_DATE_EPOCH, and no build host name. The staged files take that time
# (cmake/cpack-file-times.cmake); rpmbuild clamps the times of what it makes itself.

# RPM's names for the architectures.
set(rpm_architectures amd64=x86_64 arm64=aarch64 armhf=armv7hl i386=i686)
foreach(pair ${rpm_architectures})
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 deb_name)
  if(deb_name STREQUAL MINTID_DEB_ARCHITECTURE)
    list(GET pair 1 CPACK_RPM_PACKAGE_ARCHITECTURE)
  endif()
endforeach()
if(NOT CPACK_RPM_PACKAGE_ARCHITECTURE)
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
endif()

install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/licenses/${PROJECT_NAME}
  COMPONENT rpm_docs EXCLUDE_FROM_ALL)
# cmake/cpack-per-generator.cmake picks these two components for the RPM.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-per-generator.cmake)
set(CPACK_MINTID_RPM_PROJECTS
  ${PROJECT_BINARY_DIR} ${PROJECT_NAME} programs /
  ${PROJECT_BINARY_DIR} ${PROJECT_NAME} rpm_docs /)

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/System")
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_USER_FILELIST "%license %{_datadir}/licenses/${PROJECT_NAME}/LICENSE")
# The package owns the completion folders, up to /usr/share: it requires none of the shells
# that would own them, and erasing it leaves none of them behind. The folders of the file
# system layout belong to the system's own package.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/licenses /usr/share/man /usr/share/man/man1)

# No links from build ids to the programs: there is no debug package for them to serve.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${MINTID_PACKAGE_MAINTAINER}
%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")

# RPM's changelog, from Debian's: each entry's header line, its bullets as RPM's dashes.
file(STRINGS ${PROJECT_BINARY_DIR}/docs/changelog debian_changelog)
set(rpm_changelog "")
set(entry "")
foreach(line IN LISTS debian_changelog)
  if(line MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
    set(version ${CMAKE_MATCH_1})
  elseif(line MATCHES "^  \\* (.*)")
    string(APPEND entry "- ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^    (.*)")
    string(APPEND entry "  ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^ -- (.+)  ([A-Z][a-z][a-z]), +([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    string(APPEND rpm_changelog "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5}"
      " ${CMAKE_MATCH_1} - ${version}-${CPACK_RPM_PACKAGE_RELEASE}\n${entry}\n")
    set(entry "")
  endif()
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/rpm/changelog "${rpm_changelog}")
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/rpm/changelog)
