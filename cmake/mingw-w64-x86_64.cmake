# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads variant):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# scripts/windows-build does this and installs what is missing.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRIMTAL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRIMTAL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRIMTAL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${BRIMTAL_MINGW_PREFIX}-windres)
# Libraries and headers only from the Windows side; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${BRIMTAL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
