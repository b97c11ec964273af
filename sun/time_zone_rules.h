#pragma once
// The two ways the settings window fills its time-zone field other than by
// typing: from the system's time-zone bias, and as an estimate from a city's
// longitude.

#include "core/failure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glazolad {

// The zone text for a time-zone bias in minutes such that UTC = local time +
// bias (−180 for three hours east of UTC): the hours east of UTC, −bias / 60,
// in their shortest regional form, with "+" in front when they round (halves
// to even) to more than 0. −180 → "+3", 300 → "-5", 0 → "0", −330 → "+5,5".
std::string zoneTextFromBias(std::int32_t biasMinutes);

// The whole hours east of UTC that a longitude (degrees east) suggests: the
// longitude rounded to whole degrees (halves to even), then to the nearest
// multiple of 15 degrees, a remainder of 8 degrees or more counting as the
// next hour away from 0. nullopt when the rounded longitude does not fit in
// 32 bits.
std::optional<std::int32_t> zoneEstimate(double longitude);

// The estimate for the text of the longitude field ("37,62" → "+3",
// "-73,94" → "-5", "-0,1" → "0"): a whole number, "+" in front when above 0.
// It is the fifth statement of List_cities_Click, and its failures say so:
// a text that is not a number fails with type mismatch, a longitude too large
// to round with overflow, both naming List_cities_Click at line 5.
Outcome<std::string> zoneEstimateText(std::string_view longitude);

} // namespace glazolad
