#pragma once
// The system's clock in local time (TZ, else /etc/localtime).

#include "core/clock.h"

#include <ctime>

namespace glazolad {

// The local date and time of instant (seconds since the epoch); a leap
// second (:60) reads as :59. The default LocalDateTime when the C library
// cannot convert the instant.
LocalDateTime localDateTimeAt(std::time_t instant);

class SystemClock final : public Clock {
public:
    LocalDateTime now() const override;
};

} // namespace glazolad
