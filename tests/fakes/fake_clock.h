#pragma once
// A clock that stands where the test puts it.

#include "core/clock.h"

namespace glazolad::testing {

class FakeClock final : public Clock {
public:
    LocalDateTime time;
    LocalDateTime now() const override { return time; }
};

} // namespace glazolad::testing
