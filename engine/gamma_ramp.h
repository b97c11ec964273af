#pragma once
// The gamma ramp the program loads for the whole screen, computed from a
// brightness and a contrast percentage. Pure arithmetic: no display here.

#include "core/failure.h"
#include "core/ramp.h"

#include <array>
#include <cstdint>

namespace glazolad {

// Contrast at or below which the warning tone sounds, percent.
inline constexpr std::int16_t kToneContrast = 10;

// The two low-order bytes of value, bit for bit (65535 -> -1, 32768 -> -32768).
std::int16_t Lng2Int(const std::int32_t& value);

// The ramp of brightness and contrast (percent; 100/100 is neutral). On
// overflow of the 16-bit arithmetic the failure names SetBrightAndCont and the
// ramp is not to be loaded.
Outcome<GammaRamp> computeRamp(std::int16_t brightness, std::int16_t contrast);

// Whether a ramp loaded at this contrast sounds the warning tone.
inline bool rampSoundsTone(std::int16_t contrast) {
    return contrast <= kToneContrast;
}

} // namespace glazolad
