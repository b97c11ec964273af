#include "sun/time_zone_rules.h"

#include "core/numbers.h"

#include <cstdlib>

namespace glazolad {

namespace {

// The statement of List_cities_Click that estimates the zone.
constexpr int kEstimateLine = 5;

// GCC 12 at -O2 and above takes this concatenation for an overlapping copy
// (GCC bug 105329, a false alarm of -Wrestrict).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::string signedWhole(std::int32_t zone) {
    return (zone > 0 ? "+" : "") + std::to_string(zone);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

} // namespace

std::string zoneTextFromBias(std::int32_t biasMinutes) {
    const double zone = -static_cast<double>(biasMinutes) / 60.0;
    std::string text = formatRegional(zone);
    // The sign follows the rounded value: half an hour east stays "0,5".
    if (roundHalfEven(zone) > 0.0) {
        text = "+" + text;
    }
    return text;
}

std::optional<std::int32_t> zoneEstimate(double longitude) {
    const auto whole = toInt32(longitude);
    if (!whole) {
        return std::nullopt;
    }
    const std::int32_t l = *whole;
    const std::int32_t q = l / 15;
    const std::int32_t r = l % 15; // the sign of l
    // 8 is 7.5 degrees, half an hour's turn, rounded half to even.
    const std::int32_t away = std::abs(r) >= 8 ? 1 : 0;
    const std::int32_t sign = longitude > 0.0 ? 1 : (longitude < 0.0 ? -1 : 0);
    return q + sign * away;
}

Outcome<std::string> zoneEstimateText(std::string_view longitude) {
    Outcome<std::string> out;
    const auto degrees = parseRegional(longitude);
    if (!degrees) {
        out.failure = Failure::make("List_cities_Click", ErrorNumber::TypeMismatch, kEstimateLine);
        return out;
    }
    const auto zone = zoneEstimate(*degrees);
    if (!zone) {
        out.failure = Failure::make("List_cities_Click", ErrorNumber::Overflow, kEstimateLine);
        return out;
    }
    out.value = signedWhole(*zone);
    return out;
}

} // namespace glazolad
