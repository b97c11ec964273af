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

# The guardian lives in the install's libexec folder: no user runs it.
include(GNUInstallDirs)
file(RELATIVE_PATH glazolad_guardian_from_bindir ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/glazolad)
set_property(SOURCE platform/guardian.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  GLAZOLAD_GUARDIAN_LIBEXECDIR="${CMAKE_INSTALL_FULL_LIBEXECDIR}/glazolad"
  GLAZOLAD_GUARDIAN_FROM_BINDIR="${glazolad_guardian_from_bindir}")

# Wayland compositors with the wlroots gamma control protocol. The protocol's
# glue is generated from its XML at build time.
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
set(GLAZOLAD_WLR_GAMMA_XML ${PROJECT_SOURCE_DIR}/platform/wayland/protocols/wlr-gamma-control-unstable-v1.xml)
set(GLAZOLAD_PROTOCOL_DIR ${PROJECT_BINARY_DIR}/generated/protocols)
file(MAKE_DIRECTORY ${GLAZOLAD_PROTOCOL_DIR})
foreach(side client server)
  add_custom_command(
    OUTPUT ${GLAZOLAD_PROTOCOL_DIR}/wlr-gamma-control-unstable-v1-${side}-protocol.h
    COMMAND ${WAYLAND_SCANNER} ${side}-header ${GLAZOLAD_WLR_GAMMA_XML}
            ${GLAZOLAD_PROTOCOL_DIR}/wlr-gamma-control-unstable-v1-${side}-protocol.h
    DEPENDS ${GLAZOLAD_WLR_GAMMA_XML} VERBATIM)
endforeach()
add_custom_command(
  OUTPUT ${GLAZOLAD_PROTOCOL_DIR}/wlr-gamma-control-unstable-v1-protocol.c
  COMMAND ${WAYLAND_SCANNER} private-code ${GLAZOLAD_WLR_GAMMA_XML}
          ${GLAZOLAD_PROTOCOL_DIR}/wlr-gamma-control-unstable-v1-protocol.c
  DEPENDS ${GLAZOLAD_WLR_GAMMA_XML} VERBATIM)
enable_language(C)
# The interface tables, shared by the backend and the test compositor.
add_library(glazolad_wlr_protocol STATIC ${GLAZOLAD_PROTOCOL_DIR}/wlr-gamma-control-unstable-v1-protocol.c
  ${GLAZOLAD_PROTOCOL_DIR}/wlr-gamma-control-unstable-v1-client-protocol.h
  ${GLAZOLAD_PROTOCOL_DIR}/wlr-gamma-control-unstable-v1-server-protocol.h)
set_target_properties(glazolad_wlr_protocol PROPERTIES LINKER_LANGUAGE C)
target_include_directories(glazolad_wlr_protocol PUBLIC ${GLAZOLAD_PROTOCOL_DIR})
target_sources(glazolad_platform PRIVATE
  platform/wayland/display_wlr.cpp
  platform/wayland/wayland_probe.cpp
  platform/display_choice.cpp
  platform/ramp_holder_linux.cpp)
target_link_libraries(glazolad_platform PRIVATE glazolad_wlr_protocol PkgConfig::WAYLAND_CLIENT)

# GNOME's compositor over the D-Bus session bus (libdbus-1, no Qt), also
# what the guardian and the shortcut portal talk through.
pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)
target_sources(glazolad_platform PRIVATE
  platform/linux/dbus_session.cpp
  platform/linux/shortcut_portal.cpp
  platform/wayland/display_mutter.cpp
)
target_link_libraries(glazolad_platform PUBLIC PkgConfig::DBUS)
