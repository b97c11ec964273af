# Sources of platform/wayland/: the display services of Wayland desktops.
# Included after platform/linux/sources.cmake (GNOME's service needs its
# session bus).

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
  platform/wayland/wayland_probe.cpp)
target_link_libraries(glazolad_platform PRIVATE glazolad_wlr_protocol PkgConfig::WAYLAND_CLIENT)

# GNOME's compositor over the D-Bus session bus.
target_sources(glazolad_platform PRIVATE platform/wayland/display_mutter.cpp)
