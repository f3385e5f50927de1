# Cross-builds mbrgrid.exe for 64-bit Windows with Debian's mingw-w64
# (apt-get install g++-mingw-w64-x86-64):
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# Every executable is linked statically, so mbrgrid.exe and the test programs
# run without any DLL beside them. When wine is installed, ctest runs the test
# programs under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MBRGRID_MINGW_TRIPLE x86_64-w64-mingw32)

# Debian ships two variants; the posix one has the full C++ thread support.
find_program(MBRGRID_MINGW_CXX NAMES ${MBRGRID_MINGW_TRIPLE}-g++-posix ${MBRGRID_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(MBRGRID_MINGW_CC NAMES ${MBRGRID_MINGW_TRIPLE}-gcc-posix ${MBRGRID_MINGW_TRIPLE}-gcc
             REQUIRED)
set(CMAKE_CXX_COMPILER ${MBRGRID_MINGW_CXX})
set(CMAKE_C_COMPILER ${MBRGRID_MINGW_CC})
find_program(CMAKE_RC_COMPILER NAMES ${MBRGRID_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MBRGRID_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(MBRGRID_WINE NAMES wine wine64)
if(MBRGRID_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MBRGRID_WINE})
endif()
