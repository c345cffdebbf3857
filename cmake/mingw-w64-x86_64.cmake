# Cross build for 64-bit Windows with Debian's mingw-w64 compilers of the posix thread model
# (packages g++-mingw-w64-x86-64-posix; the win32 thread model has no std::thread in GCC 12).
# Programs are linked statically, so that they need no DLL beside them, and the tests run under
# wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(vagonum_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${vagonum_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${vagonum_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${vagonum_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${vagonum_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# The static zlib, not the import library of its DLL.
set(ZLIB_USE_STATIC_LIBS ON)

# Debian puts wine64 beside the other wine programs rather than on PATH.
find_program(VAGONUM_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VAGONUM_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VAGONUM_WINE64})
endif()
