#include "platform/linux/clock_linux.h"

#include <algorithm>

namespace glazolad {

LocalDateTime localDateTimeAt(std::time_t instant) {
    // Read TZ again, so that a change of the zone while the program runs counts.
    ::tzset();
    std::tm local{};
    if (instant == static_cast<std::time_t>(-1) || !::localtime_r(&instant, &local)) {
        return {};
    }
    LocalDateTime result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    result.second = std::min(local.tm_sec, 59);
    return result;
}

LocalDateTime SystemClock::now() const {
    return localDateTimeAt(std::time(nullptr));
}

} // namespace glazolad
