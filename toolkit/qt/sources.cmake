# Sources of toolkit/qt/: the window toolkit's native layer on Qt Widgets.
add_library(glazolad_toolkit_qt STATIC)
target_link_libraries(glazolad_toolkit_qt PUBLIC glazolad_toolkit_model Qt6::Widgets)
target_sources(glazolad_toolkit_qt PRIVATE
  toolkit/qt/qt_native.cpp
  toolkit/qt/qt_native.h
  toolkit/qt/widgets.h
)
