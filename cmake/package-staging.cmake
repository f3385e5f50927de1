# Run by CPack (CPACK_PRE_BUILD_SCRIPTS, set in cmake/packaging.cmake) once the
# tool is installed in the staging directory and before the package is made:
# adds the files that only the Debian package has.
#
#   DEB  the manual page compressed (gzip -9n), the copyright file in the
#        Debian format, the changelog compressed, the lintian overrides; the
#        programs lose the .comment section, as Debian's dh_strip does

function(run_or_fail)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${status}\n${errors}")
  endif()
endfunction()

# gzip -9n: the best compression and no name or time stamp in the file, so
# the same input gives the same bytes.
function(compress file)
  file(REMOVE ${file}.gz)
  run_or_fail(gzip -9n ${file})
endfunction()

# From LICENSE: the holders of the copyright ("2026 the MBRGRID authors") and
# the licence text from "Permission is ..." on, in the form of a field of a
# Debian control file: every line indented, empty lines as ".".
function(read_licence holders_out licence_out)
  file(READ ${CPACK_MBRGRID_LICENSE} text)
  if(NOT text MATCHES "Copyright \\(c\\) ([^\n]+)")
    message(FATAL_ERROR "${CPACK_MBRGRID_LICENSE}: no copyright line found")
  endif()
  set(${holders_out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  string(FIND "${text}" "Permission is hereby granted" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${CPACK_MBRGRID_LICENSE}: no permission notice found")
  endif()
  string(SUBSTRING "${text}" ${start} -1 text)
  string(STRIP "${text}" text)
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${licence_out} " ${text}" PARENT_SCOPE)
endfunction()

if(CPACK_GENERATOR STREQUAL "DEB")
  set(stage ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
  file(GLOB programs ${stage}/${CPACK_MBRGRID_BINDIR}/*)
  foreach(program IN LISTS programs)
    run_or_fail(${CPACK_MBRGRID_STRIP} --remove-section=.comment ${program})
  endforeach()

  file(GLOB pages ${stage}/${CPACK_MBRGRID_MANDIR}/man1/*.1)
  if(NOT pages)
    message(FATAL_ERROR "no manual page in ${stage}/${CPACK_MBRGRID_MANDIR}/man1")
  endif()
  foreach(page IN LISTS pages)
    compress(${page})
  endforeach()

  set(docdir ${stage}/${CPACK_MBRGRID_DOCDIR})
  file(MAKE_DIRECTORY ${docdir})
  read_licence(holders licence)
  file(WRITE ${docdir}/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: ${CPACK_PACKAGE_NAME}\n"
       "\n"
       "Files: *\n"
       "Copyright: ${holders}\n"
       "License: Expat\n"
       "Comment: the MIT licence, as in the file LICENSE of the sources\n"
       "\n"
       "License: Expat\n"
       "${licence}\n")
  file(WRITE ${docdir}/changelog
       "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
       "\n"
       "  * First release of mbrgrid, the COBOL copy member usage matrix.\n"
       "\n"
       " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${CPACK_MBRGRID_CHANGELOG_DATE}\n")
  compress(${docdir}/changelog)

  # The program is built with
  # -D_FORTIFY_SOURCE (scripts/package checks that every flag of
  # dpkg-buildflags reached it), but each call of a function glibc could
  # fortify (read, readlink) either has a length the compiler proves safe or
  # a buffer of unknown size: there is nothing left to check at run time, so
  # no checked function is called, which lintian takes for missing flags.
  set(override_lines "${CPACK_PACKAGE_NAME}: hardening-no-fortify-functions [usr/bin/mbrgrid]\n")
  # Machine code may hold pieces of words that lintian reads as misspelt
  # ("mor" of " more", "optio" of "option"), depending on how the compiler
  # lays it out, and the spelling of the established lines stands as a word
  # only where the compiler keeps it whole: an override for each word the
  # program holds, so that none is left unused.
  set(pieces mor more optio option Occure Occur Serach Search)
  while(pieces)
    list(POP_FRONT pieces piece word)
    # A word as lintian reads it: between spaces, trailing punctuation
    # and parentheses aside.
    file(STRINGS ${stage}/${CPACK_MBRGRID_BINDIR}/mbrgrid found
         REGEX "(^|[ \t(])${piece}[.,;:?!)]*([ \t]|$)")
    if(found)
      list(APPEND override_lines
           "${CPACK_PACKAGE_NAME}: spelling-error-in-binary ${piece} ${word} [usr/bin/mbrgrid]\n")
    endif()
  endwhile()
  set(overrides ${stage}/share/lintian/overrides)
  file(MAKE_DIRECTORY ${overrides})
  string(CONCAT override_text ${override_lines})
  file(WRITE ${overrides}/${CPACK_PACKAGE_NAME} "${override_text}")
  # Whatever the umask of the build, files are rw-r--r--.
  file(GLOB_RECURSE staged ${stage}/share/*)
  foreach(path IN LISTS staged)
    file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
endif()
