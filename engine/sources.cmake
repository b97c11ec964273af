# Sources of the engine/ folder in the pure core.
target_sources(glazolad_core PRIVATE
  engine/gamma_ramp.cpp
  engine/monitor_functions.cpp
  engine/monitor_rules.cpp
  engine/period_values.cpp
)
