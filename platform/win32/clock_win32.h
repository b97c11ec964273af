#pragma once
// The system's clock in local time, as Windows keeps it.

#include "core/clock.h"

namespace glazolad::win32 {

class Win32Clock final : public Clock {
public:
    LocalDateTime now() const override;
};

} // namespace glazolad::win32
