#pragma once
// Which part of the day it is, from today's sunrise and sunset and the time
// of day now.

#include <cstdint>

namespace glazolad {

// Period codes.
inline constexpr std::int16_t kPeriodNone = 0;    // now lies exactly on a window boundary
inline constexpr std::int16_t kPeriodMorning = 1; // within 10 minutes of sunrise
inline constexpr std::int16_t kPeriodDay = 2;     // between the morning and evening windows
inline constexpr std::int16_t kPeriodEvening = 3; // within 10 minutes of sunset
inline constexpr std::int16_t kPeriodNight = 4;   // before the morning or after the evening window
inline constexpr std::int16_t kPeriodEqual = 5;   // sunrise equals sunset (morning values)

// Width of the morning and of the evening window, minutes, centred on the event.
inline constexpr std::int32_t kPeriodWindowMinutes = 20;

// The period code for sunrise and sunset (minutes after local midnight, as the
// scheduler has corrected them) at the local time of day nowSeconds (seconds
// after midnight, 0..86399, as the clock reads it). Every comparison is strict
// at one-second resolution, so an instant exactly on a window boundary gives
// kPeriodNone; the boundaries are not wrapped around midnight; where windows
// overlap the later test wins (evening over morning and day, night after the
// sunset over all), and equal sunrise and sunset give kPeriodEqual whatever
// the time.
std::int16_t Period_of_day(const std::int32_t& sunrise, const std::int32_t& sunset,
                           std::int32_t nowSeconds);

} // namespace glazolad
