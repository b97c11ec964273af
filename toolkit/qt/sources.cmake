# Sources of toolkit/qt/: the window toolkit's native layer on Qt Widgets.
add_library(glazolad_toolkit_qt STATIC)
target_link_libraries(glazolad_toolkit_qt PUBLIC glazolad_toolkit_model Qt6::Widgets Qt6::Svg)
target_sources(glazolad_toolkit_qt PRIVATE
  toolkit/qt/cursor_blink.cpp
  toolkit/qt/cursor_blink.h
  toolkit/qt/glazolad.qrc
  toolkit/qt/notification_area_qt.cpp
  toolkit/qt/notification_area_qt.h
  toolkit/qt/program_icon.cpp
  toolkit/qt/program_icon.h
  toolkit/qt/qt_native.cpp
  toolkit/qt/qt_native.h
  toolkit/qt/widgets.h
  toolkit/qt/window_manager_hints.h
  toolkit/qt/window_manager_hints_x11.cpp
)
# The window manager's hints of X11 go straight to Qt's own X connection.
if(TARGET PkgConfig::XCB)
  target_link_libraries(glazolad_toolkit_qt PRIVATE PkgConfig::XCB)
endif()
# The program's icon, compiled in as a Qt resource.
set_property(TARGET glazolad_toolkit_qt PROPERTY AUTORCC ON)
