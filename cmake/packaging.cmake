# Release packages from the same build: a .deb on Linux (cpack -G DEB), a
# .zip on Windows (cpack -G ZIP). Both hold the three programs; the .deb adds
# the manual pages, the copyright file, the changelog and the README, the
# .zip the README beside the programs. The example board travels inside
# dayscan-example, which sets it up with its logs dated today.

set(DAYSCAN_MAINTAINER "DAYSCAN Maintainers <maintainers@dayscan.dev>" CACHE STRING
    "Who maintains the package: the Maintainer of the .deb")

if(WIN32)
  set(DAYSCAN_DOC_DIR .)
else()
  set(DAYSCAN_DOC_DIR share/doc/dayscan)
  set(debian ${CMAKE_SOURCE_DIR}/doc/debian)
  configure_file(${debian}/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
  configure_file(${debian}/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/debian/copyright DESTINATION ${DAYSCAN_DOC_DIR})
  install(FILES ${debian}/lintian-overrides DESTINATION share/lintian/overrides
          RENAME dayscan)
  # Debian keeps its manual pages and changelogs compressed.
  find_program(DAYSCAN_GZIP gzip)
  set(compressed "")
  foreach(source ${CMAKE_SOURCE_DIR}/doc/dayscan.1 ${CMAKE_SOURCE_DIR}/doc/bbsview.1
                 ${CMAKE_SOURCE_DIR}/doc/dayscan-example.1 ${CMAKE_BINARY_DIR}/debian/changelog)
    get_filename_component(name ${source} NAME)
    if(DAYSCAN_GZIP)
      add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.gz
        COMMAND ${DAYSCAN_GZIP} -9 -n -c ${source} > ${name}.gz
        DEPENDS ${source}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        VERBATIM)
      list(APPEND compressed ${CMAKE_BINARY_DIR}/${name}.gz)
      set(installed ${CMAKE_BINARY_DIR}/${name}.gz)
    else()
      set(installed ${source})
    endif()
    if(name STREQUAL "changelog")
      install(FILES ${installed} DESTINATION ${DAYSCAN_DOC_DIR})
    else()
      install(FILES ${installed} DESTINATION share/man/man1)
    endif()
  endforeach()
  if(DAYSCAN_GZIP)
    add_custom_target(compressed_docs ALL DEPENDS ${compressed})
  endif()
  # A stripped program carries no compiler notes either.
  if(CMAKE_STRIP)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        foreach(program dayscan bbsview dayscan-example)
          execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
            --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\"
            COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
      endif()")
  endif()
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/README.md)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${DAYSCAN_DOC_DIR})
endif()

set(CPACK_PACKAGE_NAME dayscan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "DAYSCAN")
set(CPACK_PACKAGE_CONTACT "${DAYSCAN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "today's callers bulletin from WILDCAT! BBS activity logs")
set(CPACK_PACKAGE_DESCRIPTION
    "DAYSCAN reads the activity log of every node of a WILDCAT! v3.5+ bulletin
board, picks out the caller records of today and writes a bulletin of
today's callers, with a RIP version when there is a template. bbsview shows
a bulletin as a caller of the board sees it, and makes a web page and a
picture of it for the board's web site. dayscan-example sets up an example
board to try them on.")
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
