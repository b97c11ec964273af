#pragma once
// The system's time-zone bias from GetTimeZoneInformation().

#include "core/time_zone_bias.h"

#include <windows.h>

#include <optional>

namespace glazolad::win32 {

// The bias in force for GetTimeZoneInformation()'s answer: Bias plus
// DaylightBias in daylight time, plus StandardBias in standard time, Bias
// alone when the zone has no daylight time; nullopt when the call failed.
std::optional<int> activeBias(DWORD zoneId, const TIME_ZONE_INFORMATION& zone);

class Win32TimeZoneBias final : public TimeZoneBias {
public:
    std::optional<int> currentBias() const override;
};

} // namespace glazolad::win32
