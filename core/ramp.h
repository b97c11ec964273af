#pragma once
// The gamma ramp as the display services take it: a value, with the ramp
// that changes nothing. How a ramp is computed from brightness and contrast
// is the engine's (engine/gamma_ramp.h).

#include <array>
#include <cstdint>

namespace glazolad {

// 768 output levels: red block (256 words), then green, then blue; word i of a
// block is the output for input level i. All three blocks are always equal.
using GammaRamp = std::array<std::uint16_t, 768>;

// The ramp of 100/100: word i is (i + 1) * 255.
const GammaRamp& neutralRamp();

} // namespace glazolad
