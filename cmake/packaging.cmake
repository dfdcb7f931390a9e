# Release packages from the same build: a .deb on Linux (cpack -G DEB), a
# .zip on Windows (cpack -G ZIP). Both hold the three programs, the README
# and the copyright file; the .deb adds the manual pages, the changelog, the
# schedule examples for cron and systemd and its lintian overrides, the .zip
# the manual pages as text and a batch file for the board's event scheduler,
# every text file with CR LF line ends. The example board travels inside
# dayscan-example, which sets it up with its logs dated today.

set(DAYSCAN_MAINTAINER "DAYSCAN Maintainers <maintainers@dayscan.dev>" CACHE STRING
    "Who maintains the package: the Maintainer of the .deb")

set(debian ${CMAKE_SOURCE_DIR}/doc/debian)
configure_file(${debian}/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
set(manual_pages ${CMAKE_SOURCE_DIR}/doc/dayscan.1 ${CMAKE_SOURCE_DIR}/doc/bbsview.1
                 ${CMAKE_SOURCE_DIR}/doc/dayscan-example.1)

if(WIN32)
  # Beside bin\ at the top of the .zip, each text file with CR LF line
  # ends, named as Windows opens it: README.TXT, COPYRIGHT.TXT, the manual
  # pages rendered as plain text (DAYSCAN.TXT and the others), and the batch
  # file for the board's event scheduler.
  set(DAYSCAN_DOC_DIR .)
  set(text_dir ${CMAKE_BINARY_DIR}/zip-text)
  set(zip_texts "")
  foreach(pair "${CMAKE_SOURCE_DIR}/README.md|README.TXT"
               "${CMAKE_BINARY_DIR}/debian/copyright|COPYRIGHT.TXT"
               "${CMAKE_SOURCE_DIR}/doc/examples/dayscan-event.bat|DAYSCAN-EVENT.BAT")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 name)
    add_custom_command(OUTPUT ${text_dir}/${name}
      COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${text_dir}/${name}
              -P ${CMAKE_SOURCE_DIR}/cmake/crlf.cmake
      DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/crlf.cmake
      VERBATIM)
    list(APPEND zip_texts ${text_dir}/${name})
  endforeach()
  # The pages are rendered on the build machine, which has groff where the
  # cross build runs; plain ASCII without overstriking or hyphenation.
  find_program(DAYSCAN_GROFF groff)
  if(DAYSCAN_GROFF)
    foreach(page ${manual_pages})
      get_filename_component(name ${page} NAME_WE)
      string(TOUPPER ${name}.TXT text_name)
      add_custom_command(OUTPUT ${text_dir}/${text_name}
        COMMAND ${DAYSCAN_GROFF} -t -man -Tascii -P-cbou -rHY=0 ${page} > ${text_name}.lf
        COMMAND ${CMAKE_COMMAND} -DIN=${text_name}.lf -DOUT=${text_name}
                -P ${CMAKE_SOURCE_DIR}/cmake/crlf.cmake
        DEPENDS ${page} ${CMAKE_SOURCE_DIR}/cmake/crlf.cmake
        WORKING_DIRECTORY ${text_dir}
        VERBATIM)
      list(APPEND zip_texts ${text_dir}/${text_name})
    endforeach()
  else()
    message(WARNING "groff not found: the .zip will hold no text copies of the manual pages")
  endif()
  file(MAKE_DIRECTORY ${text_dir})
  add_custom_target(zip_texts ALL DEPENDS ${zip_texts})
  install(FILES ${zip_texts} DESTINATION .)
else()
  set(DAYSCAN_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
  configure_file(${debian}/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/debian/copyright DESTINATION ${DAYSCAN_DOC_DIR})
  # Only for the .deb: a component that a plain cmake --install leaves out
  # and that CPack is told to add below.
  install(FILES ${debian}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME dayscan COMPONENT debian EXCLUDE_FROM_ALL)
  install(CODE "set(DAYSCAN_EXAMPLES \"${CMAKE_SOURCE_DIR}/doc/examples\")
    set(DAYSCAN_EXAMPLES_STAGE \"${CMAKE_BINARY_DIR}/examples\")
    set(DAYSCAN_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(DAYSCAN_DOC_DIR \"${CMAKE_INSTALL_DOCDIR}\")")
  install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_examples.cmake)
  # Debian keeps its manual pages and changelogs compressed.
  find_program(DAYSCAN_GZIP gzip)
  set(compressed "")
  foreach(source ${manual_pages} ${CMAKE_BINARY_DIR}/debian/changelog)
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
      install(FILES ${installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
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
            --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
            COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
      endif()")
  endif()
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/README.md AND NOT WIN32)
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
  # Everything a plain install has, and the lintian overrides.
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${CMAKE_BINARY_DIR};dayscan;ALL;/;${CMAKE_BINARY_DIR};dayscan;debian;/")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # bbsview draws its pictures with libansilove when it was found; it loads
  # the library only for a picture, so no program links it and
  # dpkg-shlibdeps, which reads what they link, cannot name it: it is named
  # here, and CPack adds what dpkg-shlibdeps finds.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
  if(DAYSCAN_PICTURES)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${DAYSCAN_PICTURE_DEPENDS}")
  endif()
  find_program(DAYSCAN_SHLIBDEPS dpkg-shlibdeps)
  if(DAYSCAN_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    list(PREPEND CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
    list(JOIN CPACK_DEBIAN_PACKAGE_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
  endif()
endif()

include(CPack)
