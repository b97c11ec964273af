/*
 * Turns the system's time-zone answer into one signed number of minutes, which added to local time
 * gives UTC, with the part for the season already in it.
 */
#include "platform/win32/time_zone_bias_win32.h"

namespace glazolad::win32 {

std::optional<int> activeBias(DWORD zoneId, const TIME_ZONE_INFORMATION& zone) {
    switch (zoneId) {
    case TIME_ZONE_ID_DAYLIGHT:
        return static_cast<int>(zone.Bias + zone.DaylightBias);
    case TIME_ZONE_ID_STANDARD:
        return static_cast<int>(zone.Bias + zone.StandardBias);
    case TIME_ZONE_ID_UNKNOWN:
        return static_cast<int>(zone.Bias);
    default:
        // TIME_ZONE_ID_INVALID lands here.
        return std::nullopt;
    }
}

std::optional<int> Win32TimeZoneBias::currentBias() const {
    TIME_ZONE_INFORMATION zone{};
    return activeBias(::GetTimeZoneInformation(&zone), zone);
}

} // namespace glazolad::win32
