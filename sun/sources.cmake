# Sources of the sun/ folder in the pure core.
target_sources(glazolad_core PRIVATE
  sun/day_schedule.cpp
  sun/period_of_day.cpp
  sun/sun_times.cpp
  sun/time_zone_rules.cpp
)
