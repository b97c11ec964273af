# Sources of platform/x11/: the services of an X11 display (RandR gamma, the
# XInput 2 keyboard, the bell), without Qt.
target_sources(glazolad_platform PRIVATE
  platform/x11/display_x11.cpp
  platform/x11/xcb_connection.cpp
  platform/x11/speaker_x11.cpp
  platform/x11/keyboard_x11.cpp
)

# The keyboard watches raw key events of the XInput 2 extension.
pkg_check_modules(XCB_XINPUT REQUIRED IMPORTED_TARGET xcb-xinput)
target_link_libraries(glazolad_platform PRIVATE PkgConfig::XCB_XINPUT)
