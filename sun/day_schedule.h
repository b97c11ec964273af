#pragma once
// The sunrise and sunset that one tick of the automatic scheduler works with,
// and the captions it writes on the main window's morning and evening buttons.

#include "core/failure.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glazolad {

// Minutes in a day, and half of it: the twelve-hour correction's shift.
inline constexpr std::int32_t kMinutesPerDay = 1440;
inline constexpr std::int32_t kHalfDayMinutes = 720;

// One tick's pair and what the tick shows.
struct DaySchedule {
    std::int32_t sunrise = 0;   // minutes after local midnight, after the correction
    std::int32_t sunset = 0;    // minutes after local midnight, after the correction
    std::string morningCaption; // "Утро (3:45:00)"
    std::string eveningCaption; // "Вечер (21:18:00)"
    // The messages the tick shows, in order: the sunrise computation's, then
    // the sunset computation's (none, one or two).
    std::vector<Failure> failures;
};

// A minute count as the program writes a time of day: H:mm:ss, the hour
// without a leading zero, the seconds always 00 ("6:05:00"). The count is
// taken within the day, so 1440 (midnight at the end of the day) is written
// "0:00:00" as a clock shows it.
std::string timeOfDayText(std::int32_t minutes);

// The twelve-hour correction: when sunrise is later than sunset (the passes of
// a day longer than twelve hours settle half a day away from both events),
// each moves 720 minutes back, a negative result wrapping forward by a day.
// Equal values and a sunrise before the sunset are left alone.
void correctHalfDay(std::int32_t& sunrise, std::int32_t& sunset);

// The scheduler's pair for the place texts of the settings window (latitude,
// longitude, zone, as typed) on the local date year-month-day: sunrise and
// sunset from GetSunRiseSet rounded to whole minutes (halves to even; a failed
// computation counts as 0 and its message is kept), the twelve-hour
// correction, and the two captions.
DaySchedule daySchedule(std::string_view latitude, std::string_view longitude,
                        std::string_view zone, int year, int month, int day);

} // namespace glazolad
