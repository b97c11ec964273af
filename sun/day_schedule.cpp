/*
 * Turns the settings window's place texts and a date into the times and captions of one tick.
 * daySchedule asks GetSunRiseSet twice, rounds through tickMinutes, and has to run correctHalfDay
 * before timeOfDayText, because the captions show the corrected values. A failure does not stop
 * it: failures collect in the result, sunrise's first.
 */
#include "sun/day_schedule.h"

#include "core/numbers.h"
#include "sun/sun_times.h"

#include <cstdio>

namespace glazolad {

namespace {

// One sunrise or sunset as the tick uses it. GetSunRiseSet yields a whole
// number of four clock digits at most (60 × 99 + 99), so the 32-bit
// conversion cannot overflow.
std::int32_t tickMinutes(const Outcome<OptionalMinutes>& computed, std::vector<Failure>& failures) {
    if (computed.failure) {
        failures.push_back(*computed.failure);
    }
    if (!computed.value) {
        return 0;
    }
    return static_cast<std::int32_t>(roundHalfEven(*computed.value));
}

} // namespace

std::string timeOfDayText(std::int32_t minutes) {
    std::int32_t m = minutes % kMinutesPerDay;
    // The remainder keeps the sign of the dividend, so -75 stays -75 here and needs a day added:
    // 1365, written "22:45:00".
    if (m < 0) {
        m += kMinutesPerDay;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d:00", static_cast<int>(m / 60),
                  static_cast<int>(m % 60));
    return buf;
}

void correctHalfDay(std::int32_t& sunrise, std::int32_t& sunset) {
    if (sunrise <= sunset) {
        return;
    }
    // With 945 and 558, sunrise becomes 225 (3:45) and sunset -162, which wraps to 1278 (21:18).
    sunrise = sunrise - kHalfDayMinutes;
    if (sunrise < 0) {
        sunrise = sunrise + kMinutesPerDay;
    }
    sunset = sunset - kHalfDayMinutes;
    if (sunset < 0) {
        sunset = sunset + kMinutesPerDay;
    }
}

DaySchedule daySchedule(std::string_view latitude, std::string_view longitude,
                        std::string_view zone, int year, int month, int day) {
    DaySchedule out;
    out.sunrise =
        tickMinutes(GetSunRiseSet(latitude, longitude, zone, "R", year, month, day), out.failures);
    out.sunset =
        tickMinutes(GetSunRiseSet(latitude, longitude, zone, "S", year, month, day), out.failures);
    correctHalfDay(out.sunrise, out.sunset);
    out.morningCaption = "Утро (" + timeOfDayText(out.sunrise) + ")";
    out.eveningCaption = "Вечер (" + timeOfDayText(out.sunset) + ")";
    return out;
}

} // namespace glazolad
