#pragma once
// The time-zone bias from the C library's local time (TZ, else
// /etc/localtime), at an instant given by an injected source.

#include "core/time_zone_bias.h"

#include <ctime>
#include <functional>
#include <optional>

namespace glazolad {

// The bias in force at instant (seconds since the epoch), in minutes, UTC =
// local + bias; offsets with seconds (old local mean times) round to the
// nearest minute, halves to even. nullopt when the C library cannot convert
// the instant to local time.
std::optional<int> timeZoneBiasAt(std::time_t instant);

class LocalTimeZoneBias final : public TimeZoneBias {
public:
    // Where "now" comes from; returns (std::time_t)-1 when it is unknown.
    using Now = std::function<std::time_t()>;

    // The bias at the system's current time.
    LocalTimeZoneBias();
    explicit LocalTimeZoneBias(Now now);

    std::optional<int> currentBias() const override;

private:
    Now m_now;
};

} // namespace glazolad
