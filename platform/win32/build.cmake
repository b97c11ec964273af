# The Windows build, included by the top CMakeLists.txt after the cores: the
# services of this folder, glazolad-cli.exe and glazolad-guardian.exe, and,
# with the tests, the cores' own tests, the probe, the services' tests and
# the tools of the Wine bench (tests/win32/). Cross-built from Linux with
# cmake/mingw-w64-x86_64.cmake, or natively with MSYS2's mingw-w64 or MSVC.

# Unicode entry points, Windows 10 and later; the same whether the toolchain
# file or a native compiler builds it.
add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0A00 WINVER=0x0A00)
if(MINGW)
  # The executables carry their runtime: no libstdc++ or winpthread DLL beside them.
  add_link_options(-static -static-libgcc -static-libstdc++)
elseif(MSVC)
  # The sources are UTF-8 (the Russian texts); /fp:precise contracts no
  # a * b + c into one rounding (Visual Studio 2022 and later).
  add_compile_options(/utf-8 /fp:precise)
endif()

# The file primitives of the cores (core/sources.cmake) speak UTF-16 to Windows.
target_sources(glazolad_core PRIVATE platform/win32/wide_text.cpp)

add_library(glazolad_platform STATIC
  platform/gamma_resample.cpp
  platform/gamma_support.cpp
  platform/win32/display_win32.cpp
  platform/win32/speaker_win32.cpp
  platform/win32/keyboard_win32.cpp
  platform/win32/autostart_win32.cpp
  platform/win32/time_zone_bias_win32.cpp
  platform/win32/shell_win32.cpp
  platform/win32/clock_win32.cpp
  platform/win32/settings_location_win32.cpp
  platform/win32/gamma_support_win32.cpp
  platform/win32/guardian_win32.cpp
  platform/win32/single_instance_win32.cpp
)
target_link_libraries(glazolad_platform PUBLIC glazolad_core user32 gdi32 advapi32 shell32 wtsapi32)
target_compile_definitions(glazolad_platform PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)

add_executable(glazolad-cli app/cli_main_win32.cpp app/cli.cpp app/ramp_commands.cpp)
target_include_directories(glazolad-cli PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(glazolad-cli PRIVATE glazolad_platform)

# No console: it is started by the program and lives on its own.
add_executable(glazolad-guardian WIN32 app/guardian_main_win32.cpp)
target_link_libraries(glazolad-guardian PRIVATE glazolad_platform)
if(MINGW)
  # main() rather than WinMain() for a program without a console.
  target_link_options(glazolad-guardian PRIVATE -mwindows)
endif()

# The icon and the version resource of each program, glazolad.exe, the packages.
include(packaging/windows/windows.cmake)

if(GLAZOLAD_TESTS)
  enable_testing()
  # GoogleTest from its sources, built for Windows (Debian's libgtest-dev
  # carries them in /usr/src/googletest).
  set(GLAZOLAD_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources for the Windows build")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${GLAZOLAD_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

  # nlohmann's JSON is headers only: the Linux package's headers serve, seen
  # through a folder of their own so that no other Linux header is.
  find_path(GLAZOLAD_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(GLAZOLAD_JSON_INCLUDE)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/json-include)
    file(CREATE_LINK ${GLAZOLAD_JSON_INCLUDE}/nlohmann ${CMAKE_BINARY_DIR}/json-include/nlohmann SYMBOLIC)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/json-include)
  else()
    find_package(nlohmann_json REQUIRED)
  endif()

  add_subdirectory(tests)
  add_subdirectory(probe)
endif()
