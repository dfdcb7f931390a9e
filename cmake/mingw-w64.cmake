# Cross build for 64-bit Windows with Debian's mingw-w64 (the -posix thread
# model, which GoogleTest needs for std::thread). Programs are linked
# statically, so dayscan.exe runs on a bare Windows host and under wine
# without DLLs beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DAYSCAN_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${DAYSCAN_MINGW_TRIPLE}-gcc-posix ${DAYSCAN_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${DAYSCAN_MINGW_TRIPLE}-g++-posix ${DAYSCAN_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${DAYSCAN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DAYSCAN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and test discovery run the .exe files under wine: quiet, with a
# UTF-8 locale so that console text outside ASCII comes through, and in a wine
# prefix of this build tree's own, so that no other wine user on the machine
# shares (or stops) its wine server.
find_program(DAYSCAN_ENV env)
find_program(DAYSCAN_WINE NAMES wine wine64)
set(DAYSCAN_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
if(DAYSCAN_ENV AND DAYSCAN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DAYSCAN_ENV} WINEDEBUG=-all LANG=C.UTF-8
      WINEPREFIX=${DAYSCAN_WINEPREFIX} ${DAYSCAN_WINE})
endif()
