# Sources of ui/: the windows and the tray icon.
target_sources(glazolad_ui PRIVATE
  ui/program.cpp
  ui/main_form.cpp
  ui/opening.cpp
  ui/tray_icon.cpp
  ui/window_state.cpp
  ui/slider_functions.cpp
  ui/help_text.cpp
  ui/help_form.cpp
  ui/about_form.cpp
  ui/settings_form.cpp
  ui/correct_form.cpp
  ui/choose_city_form.cpp
)
