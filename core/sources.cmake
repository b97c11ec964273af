# Sources of the core/ folder: shared types of the program.
target_sources(glazolad_core PRIVATE
  core/failure.cpp
  core/numbers.cpp
  core/text.cpp
)
