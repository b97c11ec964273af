#include "platform/linux/time_zone_bias_linux.h"

#include "core/numbers.h"

#include <utility>

namespace glazolad {

std::optional<int> timeZoneBiasAt(std::time_t instant) {
    if (instant == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    // localtime_r need not read TZ again by itself; tzset makes a change of
    // the zone while the program runs count.
    ::tzset();
    std::tm local{};
    if (!::localtime_r(&instant, &local)) {
        return std::nullopt;
    }
    // tm_gmtoff is seconds east of UTC: the bias has the other sign.
    const double minutes = -static_cast<double>(local.tm_gmtoff) / 60.0;
    return static_cast<int>(roundHalfEven(minutes));
}

LocalTimeZoneBias::LocalTimeZoneBias() : m_now([] { return std::time(nullptr); }) {}

LocalTimeZoneBias::LocalTimeZoneBias(Now now) : m_now(std::move(now)) {}

std::optional<int> LocalTimeZoneBias::currentBias() const {
    return timeZoneBiasAt(m_now());
}

} // namespace glazolad
