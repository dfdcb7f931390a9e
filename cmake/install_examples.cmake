# Run by cmake --install and by CPack: the schedule examples with the
# programs' absolute paths under the prefix being installed to (/usr/bin in
# the .deb, /usr/local/bin after an install into /usr/local), since neither
# cron's PATH nor a service names a program otherwise.
# DAYSCAN_EXAMPLES, DAYSCAN_EXAMPLES_STAGE, DAYSCAN_BINDIR and
# DAYSCAN_DOC_DIR (the last two relative to the prefix) are set by the
# install code before it.
set(bindir "${CMAKE_INSTALL_PREFIX}/${DAYSCAN_BINDIR}")
foreach(template dayscan.crontab.in dayscan.service.in)
  string(REGEX REPLACE "\\.in$" "" name ${template})
  file(READ ${DAYSCAN_EXAMPLES}/${template} text)
  string(REPLACE "@BINDIR@" "${bindir}" text "${text}")
  file(WRITE ${DAYSCAN_EXAMPLES_STAGE}/${name} "${text}")
endforeach()
file(INSTALL ${DAYSCAN_EXAMPLES_STAGE}/dayscan.crontab ${DAYSCAN_EXAMPLES_STAGE}/dayscan.service
     ${DAYSCAN_EXAMPLES}/dayscan.timer
     DESTINATION "${CMAKE_INSTALL_PREFIX}/${DAYSCAN_DOC_DIR}/examples"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
