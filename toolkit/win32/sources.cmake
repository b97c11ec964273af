# The Win32 native layer of the window toolkit, for the Windows build:
# glazolad_toolkit_win32 (the layer) and glazolad_win32_manifest (the
# manifest every executable that draws with it links: common controls 6,
# per-monitor DPI awareness).
enable_language(RC)
add_library(glazolad_toolkit_win32 STATIC
  toolkit/win32/native_win32.cpp
  toolkit/win32/native_win32.h
  toolkit/win32/notification_area_win32.cpp
  toolkit/win32/notification_area_win32.h
  toolkit/win32/print_layout.cpp
  toolkit/win32/print_layout.h
  toolkit/win32/printer_functions_win32.cpp
  toolkit/win32/printer_functions_win32.h
  toolkit/win32/resource_ids.h
)
# No comdlg32: the printer dialog's library is loaded when the user prints
# (printer_functions_win32.h says why).
target_link_libraries(glazolad_toolkit_win32 PUBLIC glazolad_toolkit_model
  user32 gdi32 comctl32 uxtheme ws2_32 shell32)
target_compile_definitions(glazolad_toolkit_win32 PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)

add_library(glazolad_win32_manifest OBJECT toolkit/win32/manifest.rc)
