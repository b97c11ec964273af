#include "sun/period_of_day.h"

namespace glazolad {

std::int16_t Period_of_day(const std::int32_t& sunrise, const std::int32_t& sunset,
                           std::int32_t nowSeconds) {
    // Everything in seconds, 64 bits wide: a boundary may lie before midnight
    // or after the next one and must compare as such, never overflow.
    const std::int64_t now = nowSeconds;
    const std::int64_t half = std::int64_t{kPeriodWindowMinutes} / 2 * 60;
    const std::int64_t r = std::int64_t{sunrise} * 60;
    const std::int64_t s = std::int64_t{sunset} * 60;

    std::int16_t code = kPeriodNone;
    if (now < r - half) {
        code = kPeriodNight;
    }
    if (r - half < now && now < r + half) {
        code = kPeriodMorning;
    }
    if (r + half < now && now < s - half) {
        code = kPeriodDay;
    }
    if (s - half < now && now < s + half) {
        code = kPeriodEvening;
    }
    if (now > s + half) {
        code = kPeriodNight;
    }
    if (sunrise == sunset) {
        code = kPeriodEqual;
    }
    return code;
}

} // namespace glazolad
