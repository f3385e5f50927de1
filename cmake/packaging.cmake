# The packages, made by CPack from an install of the tool (bash scripts/package
# runs it):
#
#   native build (Release, CMAKE_INSTALL_PREFIX=/usr)   mbrgrid_<version>_<arch>.deb
#   mingw-w64 cross build                               mbrgrid-<version>-win64.zip
#
# The version is the project's. A plain `cmake --install` is not changed by
# this file: the Debian files (copyright, changelog, compressed manual page)
# are made in CPack's staging directory by cmake/package-staging.cmake, and
# the zip's files are installed only by CPack.

set(CPACK_PACKAGE_NAME mbrgrid)
set(CPACK_PACKAGE_VENDOR "the MBRGRID authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "which COBOL programs use which copy members")
# The long description of the Debian package, lines of at most 79 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "mbrgrid tells which COBOL programs use which copy members: if a copybook\n"
       "changes, which programs must be recompiled and retested?\n"
       "\n"
       "It reads the program sources and the copy members that match two wildcard\n"
       "patterns, recognises the COPY statements (of fixed-form source, or of\n"
       "variable and free form when asked), follows copy members that copy other\n"
       "members to any depth, and writes a comma-separated matrix: one row per\n"
       "program, one column per member that some program uses, each cell telling\n"
       "whether the program copies the member directly, only through other\n"
       "members, or both.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-staging.cmake)
set(CPACK_MBRGRID_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)  # read by cmake/package-staging.cmake

if(WIN32)
  # One folder's worth of files: the program, the README and the reference,
  # the licence and the manual as text (mbrgrid.txt), and nothing of the Unix
  # install layout.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL windows)
  set(CPACK_ARCHIVE_WINDOWS_FILE_NAME mbrgrid-${PROJECT_VERSION}-win64)
  install(TARGETS mbrgrid RUNTIME DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
  install(FILES README.md docs/reference.md LICENSE DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
  find_program(MBRGRID_GROFF groff)
  if(MBRGRID_GROFF)
    add_custom_command(
      OUTPUT mbrgrid.txt
      COMMAND ${CMAKE_COMMAND} -DMANUAL=${PROJECT_SOURCE_DIR}/docs/mbrgrid.1
              -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/mbrgrid.txt -DGROFF=${MBRGRID_GROFF}
              -P ${CMAKE_CURRENT_LIST_DIR}/manual-text.cmake
      DEPENDS docs/mbrgrid.1 ${CMAKE_CURRENT_LIST_DIR}/manual-text.cmake
      COMMENT "Rendering the manual page as text"
      VERBATIM)
    add_custom_target(manual_text ALL DEPENDS mbrgrid.txt)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/mbrgrid.txt DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
  else()
    message(STATUS "groff not found (Debian: groff-base): the zip is made without the manual as text")
  endif()
else()
  # Who made the package, as "Name <address>"; scripts/package fills it in
  # from DEBFULLNAME and DEBEMAIL, as Debian's own tools do, or from git.
  set(MBRGRID_PACKAGE_MAINTAINER "" CACHE STRING "Maintainer of the Debian package: Name <address>")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MBRGRID_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The entry of this version in /usr/share/doc/mbrgrid/changelog.gz.
  set(CPACK_MBRGRID_CHANGELOG_DATE "Tue, 22 Dec 2026 12:00:00 +0000")
  set(CPACK_MBRGRID_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/mbrgrid)
  set(CPACK_MBRGRID_MANDIR ${CMAKE_INSTALL_MANDIR})
  set(CPACK_MBRGRID_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(CPACK_MBRGRID_STRIP ${CMAKE_STRIP})
endif()

include(CPack)
