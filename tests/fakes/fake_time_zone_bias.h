#pragma once
// A time-zone bias the test sets; nullopt stands for one that cannot be read.

#include "core/time_zone_bias.h"

#include <optional>

namespace glazolad::testing {

class FakeTimeZoneBias final : public TimeZoneBias {
public:
    std::optional<int> bias = -180; // minutes, UTC = local + bias (Moscow)
    mutable int reads = 0;

    std::optional<int> currentBias() const override {
        ++reads;
        return bias;
    }
};

} // namespace glazolad::testing
