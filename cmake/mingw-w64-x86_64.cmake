# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix threads
# flavour, for std::thread and std::mutex):
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The executables carry their whole runtime (no libstdc++ or winpthread DLL
# beside them), enter through the UTF-16 interfaces of Windows and need
# Windows 10 or later. With Wine installed, CMake runs the tests under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 10.0)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GLAZOLAD_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GLAZOLAD_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLAZOLAD_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${GLAZOLAD_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GLAZOLAD_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# 0x0A00: Windows 10. UNICODE picks the W functions for the bare names.
set(CMAKE_CXX_FLAGS_INIT "-DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -DNTDDI_VERSION=0x0A000000 -ffp-contract=off")
set(CMAKE_C_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT}")
# -O2 for Release: GCC 12's -O3 raises a false -Wrestrict inside libstdc++'s
# std::string here.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a Release build")
# Sections aligned in the file as in memory (a page): Wine maps such an
# image from the file; with the linker's 512 bytes it copies each section
# into private pages, a megabyte of glazolad.exe's memory.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--file-alignment=4096")

find_program(GLAZOLAD_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(GLAZOLAD_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GLAZOLAD_WINE})
endif()
