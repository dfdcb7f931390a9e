# Release packages from the same build: a .deb on Linux (cpack -G DEB), a
# .zip on Windows (cpack -G ZIP). Both hold the two programs; the .deb adds
# the manual pages and the example board as documentation, the .zip the
# example board and the README beside the programs.

if(WIN32)
  set(DAYSCAN_DOC_DIR .)
else()
  set(DAYSCAN_DOC_DIR share/doc/dayscan)
  # Debian keeps its manual pages compressed.
  find_program(DAYSCAN_GZIP gzip)
  foreach(page dayscan bbsview)
    set(source ${CMAKE_SOURCE_DIR}/doc/${page}.1)
    if(DAYSCAN_GZIP)
      add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page}.1.gz
        COMMAND ${DAYSCAN_GZIP} -9 -n -c ${source} > ${page}.1.gz
        DEPENDS ${source}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        VERBATIM)
      list(APPEND DAYSCAN_MAN_PAGES ${CMAKE_BINARY_DIR}/${page}.1.gz)
    else()
      list(APPEND DAYSCAN_MAN_PAGES ${source})
    endif()
  endforeach()
  if(DAYSCAN_GZIP)
    add_custom_target(man_pages ALL DEPENDS ${DAYSCAN_MAN_PAGES})
  endif()
  install(FILES ${DAYSCAN_MAN_PAGES} DESTINATION share/man/man1)
endif()

# The example board as it is kept: its logs are templates whose dates the
# demo writes in, and its empty DISPLAY directory takes the bulletins.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/example DESTINATION ${DAYSCAN_DOC_DIR}
  PATTERN .keep EXCLUDE)
if(EXISTS ${CMAKE_SOURCE_DIR}/README.md)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${DAYSCAN_DOC_DIR})
endif()

set(CPACK_PACKAGE_NAME dayscan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "DAYSCAN")
set(CPACK_PACKAGE_CONTACT "DAYSCAN maintainers <dayscan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "today's callers bulletin from WILDCAT! BBS activity logs")
set(CPACK_PACKAGE_DESCRIPTION
    "DAYSCAN reads the activity log of every node of a WILDCAT! v3.5+ bulletin
board, picks out the caller records of today and writes a bulletin of
today's callers, with a RIP version when there is a template. bbsview shows
a bulletin as a caller of the board sees it, and makes a web page and a
picture of it for the board's web site.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_PACKAGE_FILE_NAME dayscan-${PROJECT_VERSION}-win64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  find_program(DAYSCAN_SHLIBDEPS dpkg-shlibdeps)
  if(DAYSCAN_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
    # bbsview draws its pictures with libansilove when it was found.
    if(DAYSCAN_PICTURES)
      string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libansilove1")
    endif()
  endif()
endif()

include(CPack)
