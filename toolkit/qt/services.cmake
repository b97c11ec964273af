# Sources of toolkit/qt/ for the services built on Qt (message boxes, the
# shell, printing, the single-instance notifier, Qt's texts in Russian).
target_sources(glazolad_qtservices PRIVATE
  toolkit/qt/message_service_qt.cpp
  toolkit/qt/printer_functions_qt.cpp
  toolkit/qt/russian_qt_texts.cpp
  toolkit/qt/shell_qt.cpp
  toolkit/qt/single_instance_qt.cpp
)
