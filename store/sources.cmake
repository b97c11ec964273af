# Sources of the store/ folder in the pure core.
target_sources(glazolad_core PRIVATE
  store/contrast_ageing.cpp
  store/ini_file.cpp
  store/numeric.cpp
  store/window_state.cpp
)
