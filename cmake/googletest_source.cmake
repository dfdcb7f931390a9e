# GoogleTest built from its sources, for systems without a packaged build
# (the Windows cross build above all). Debian's googletest package puts them
# in /usr/src/googletest.
set(DAYSCAN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
if(NOT EXISTS ${DAYSCAN_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${DAYSCAN_GOOGLETEST_SOURCE}")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${DAYSCAN_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL SYSTEM)
