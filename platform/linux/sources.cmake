# Sources of platform/linux/: the services of a Linux session whatever its
# display (files, autostart, clock, time zone, the single instance, the
# guardian, the session bus), and the choice of display backend at run time.
target_sources(glazolad_platform PRIVATE
  platform/linux/guardian.cpp
  platform/linux/gamma_support_linux.cpp
  platform/linux/settings_location_linux.cpp
  platform/linux/autostart_linux.cpp
  platform/linux/time_zone_bias_linux.cpp
  platform/linux/clock_linux.cpp
  platform/linux/single_instance_linux.cpp
  platform/linux/display_choice.cpp
  platform/linux/ramp_holder_linux.cpp
)

# The guardian lives in the install's libexec folder: no user runs it.
include(GNUInstallDirs)
file(RELATIVE_PATH glazolad_guardian_from_bindir ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/glazolad)
set_property(SOURCE platform/linux/guardian.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  GLAZOLAD_GUARDIAN_LIBEXECDIR="${CMAKE_INSTALL_FULL_LIBEXECDIR}/glazolad"
  GLAZOLAD_GUARDIAN_FROM_BINDIR="${glazolad_guardian_from_bindir}")

# The session bus (libdbus-1, no Qt): what GNOME's display service, the
# guardian and the shortcut portal talk through.
pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)
target_sources(glazolad_platform PRIVATE
  platform/linux/dbus_session.cpp
  platform/linux/shortcut_portal.cpp
)
target_link_libraries(glazolad_platform PUBLIC PkgConfig::DBUS)
