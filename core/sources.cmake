# Sources of the core/ folder: shared types of the program.
target_sources(glazolad_core PRIVATE
  core/failure.cpp
  core/numbers.cpp
  core/ramp.cpp
  core/text.cpp
)

# The file primitives of core/file_access.h, one implementation per system.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  target_sources(glazolad_core PRIVATE platform/win32/file_access_win32.cpp)
else()
  target_sources(glazolad_core PRIVATE platform/linux/file_access_posix.cpp)
endif()
