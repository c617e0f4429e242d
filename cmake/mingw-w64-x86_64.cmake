# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64,
# posix threads). Libraries come from the MinGW tree (libz-mingw-w64-dev) and
# from MEROVIN_WINDOWS_DEPS, the prefix that scripts/windows.sh fills with
# GoogleTest built by this same compiler and the header-only CLI11 and
# nlohmann-json.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MEROVIN_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MEROVIN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MEROVIN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${MEROVIN_MINGW}-windres)

set(MEROVIN_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps" CACHE PATH
  "Prefix with GoogleTest and the header-only libraries built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${MEROVIN_MINGW} ${MEROVIN_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that run on a bare Windows: the C and C++ runtimes, winpthread and
# zlib linked in, so that no MinGW DLL has to travel with them.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Tests run under Wine: wine64 runs the programs, ctest through it.
find_program(MEROVIN_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(MEROVIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MEROVIN_WINE})
endif()
