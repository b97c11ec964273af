# Sources of platform/ for the Linux desktop: services without Qt, one folder
# per system. The Windows build lists its own in platform/win32/build.cmake.
target_sources(glazolad_platform PRIVATE
  # Shared by every system's display service.
  platform/gamma_resample.cpp
  platform/gamma_support.cpp
)
include(platform/x11/sources.cmake)
include(platform/linux/sources.cmake)
include(platform/wayland/sources.cmake)
