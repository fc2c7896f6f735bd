# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the -posix compilers, for
# std::thread) and windres. TESSARIN_WIN_PREFIX, when set, is where
# scripts/windows/toolchain.sh installed Qt and the picture libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT TESSARIN_WIN_PREFIX AND DEFINED ENV{TESSARIN_WIN_PREFIX})
  set(TESSARIN_WIN_PREFIX "$ENV{TESSARIN_WIN_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${TESSARIN_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
