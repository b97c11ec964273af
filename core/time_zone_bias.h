#pragma once
// The system's time-zone bias: what "Системная временная зона" takes.

#include <optional>

namespace glazolad {

class TimeZoneBias {
public:
    virtual ~TimeZoneBias() = default;

    // The bias in force now, daylight saving included, in whole minutes such
    // that UTC = local time + bias (-180 three hours east of UTC, 300 five
    // hours west); nullopt when it cannot be read.
    virtual std::optional<int> currentBias() const = 0;
};

} // namespace glazolad
