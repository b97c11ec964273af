# Sources of the platform/ folder: services without Qt.
target_sources(glazolad_platform PRIVATE
  platform/display_x11.cpp
  platform/gamma_resample.cpp
  platform/xcb_connection.cpp
  platform/guardian.cpp
  platform/gamma_support_linux.cpp
  platform/settings_location_linux.cpp
  platform/speaker_x11.cpp
  platform/keyboard_x11.cpp
  platform/autostart_linux.cpp
  platform/time_zone_bias_linux.cpp
  platform/clock_linux.cpp
  platform/linux/single_instance_linux.cpp
)

# The keyboard watches raw key events of the XInput 2 extension.
pkg_check_modules(XCB_XINPUT REQUIRED IMPORTED_TARGET xcb-xinput)
target_link_libraries(glazolad_platform PRIVATE PkgConfig::XCB_XINPUT)

# An installed program keeps its settings in the user's configuration folder.
include(GNUInstallDirs)
set_property(SOURCE platform/settings_location_linux.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  GLAZOLAD_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}")
