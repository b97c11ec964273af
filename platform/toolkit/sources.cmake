# Sources of platform/toolkit/: the window helpers over Qt widgets.
target_sources(glazolad_toolkit PRIVATE
  platform/toolkit/after_first_paint.cpp
  platform/toolkit/after_first_paint.h
  platform/toolkit/buttons.cpp
  platform/toolkit/buttons.h
  platform/toolkit/combo_box.cpp
  platform/toolkit/combo_box.h
  platform/toolkit/cursor_blink.cpp
  platform/toolkit/cursor_blink.h
  platform/toolkit/control.cpp
  platform/toolkit/control.h
  platform/toolkit/form.cpp
  platform/toolkit/form.h
  platform/toolkit/form_ref.h
  platform/toolkit/keyboard_access.cpp
  platform/toolkit/keyboard_access.h
  platform/toolkit/label_frame.cpp
  platform/toolkit/label_frame.h
  platform/toolkit/list_box.cpp
  platform/toolkit/list_box.h
  platform/toolkit/placement.cpp
  platform/toolkit/placement.h
  platform/toolkit/slider.cpp
  platform/toolkit/slider.h
  platform/toolkit/text_box.cpp
  platform/toolkit/text_box.h
  platform/toolkit/timer.cpp
  platform/toolkit/timer.h
  platform/toolkit/twips.cpp
  platform/toolkit/twips.h
  platform/toolkit/window_manager_hints.h
  platform/toolkit/window_manager_hints_x11.cpp
)
# The window manager's hints of X11 go straight to Qt's own X connection.
if(TARGET PkgConfig::XCB)
  target_link_libraries(glazolad_toolkit PRIVATE PkgConfig::XCB)
endif()
