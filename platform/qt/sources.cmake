# Sources of platform/qt/: services built on Qt.
target_sources(glazolad_qtservices PRIVATE
  platform/qt/message_service_qt.cpp
  platform/qt/printer_functions_qt.cpp
  platform/qt/shell_qt.cpp
  platform/qt/single_instance_qt.cpp
)
