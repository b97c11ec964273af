#include "engine/gamma_ramp.h"

#include "core/numbers.h"

#include <algorithm>
#include <cmath>

namespace glazolad {

std::int16_t Lng2Int(const std::int32_t& value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

namespace {

// Statement numbers of the ramp computation, as the failure message gives them.
constexpr int kLineOffset = 1; // the brightness offset
constexpr int kLineLevel = 4;  // a contrast-scaled level
constexpr int kLineShift = 5;  // level + offset

// The contrast-scaled level of input level i, before its conversion to 16 bits.
inline double scaledLevel(double contrastFactor, int i) {
    return contrastFactor * static_cast<double>(i - 127) + 127.0;
}

inline std::uint16_t clampedWord(std::int32_t v) {
    std::int32_t w = v * 255;
    if (w > 65535) {
        w = 65535;
    }
    if (w < 0) {
        w = 0;
    }
    return static_cast<std::uint16_t>(Lng2Int(w));
}

// Entry by entry, stopping at the first entry that overflows 16 bits, as the
// failure message must tell where the computation stopped.
Outcome<GammaRamp> checkedRamp(std::int16_t offset, double contrastFactor) {
    Outcome<GammaRamp> out;
    for (int i = 0; i < 256; ++i) {
        const auto level = toInt16(scaledLevel(contrastFactor, i));
        if (!level) {
            out.failure = Failure::make("SetBrightAndCont", ErrorNumber::Overflow, kLineLevel);
            return out;
        }
        const auto v = narrowInt16(static_cast<std::int32_t>(*level) + offset);
        if (!v) {
            out.failure = Failure::make("SetBrightAndCont", ErrorNumber::Overflow, kLineShift);
            return out;
        }
        out.value[i] = clampedWord(*v);
    }
    return out;
}

// The red block of a ramp none of whose entries can overflow: the same steps
// in doubles, which hold every integer here exactly, written so that the
// compiler vectorises the loop (roundHalfEven spelled out, as every level is
// far below 2^52 in magnitude, then v * 255 clamped to 0..65535).
void fillUncheckedBlock(std::uint16_t* block, std::int16_t offset, double contrastFactor) {
    constexpr double kTwo52 = 4503599627370496.0;
    const double shiftBy = offset;
    for (int i = 0; i < 256; ++i) {
        const double x = scaledLevel(contrastFactor, i);
        const double shift = std::copysign(kTwo52, x);
        const double level = (x + shift) - shift;
        double w = (level + shiftBy) * 255.0;
        w = w > 65535.0 ? 65535.0 : w;
        w = w < 0.0 ? 0.0 : w;
        block[i] = static_cast<std::uint16_t>(static_cast<std::int32_t>(w));
    }
}

} // namespace

Outcome<GammaRamp> computeRamp(std::int16_t brightness, std::int16_t contrast) {
    // Each percentage point of brightness shifts the curve by 1.28 levels.
    const auto offset = toInt16(std::floor(static_cast<double>(brightness) * 1.28) - 127.0);
    if (!offset) {
        Outcome<GammaRamp> out;
        out.failure = Failure::make("SetBrightAndCont", ErrorNumber::Overflow, kLineOffset);
        return out;
    }
    // Contrast scales the curve about input level 127: level = contrast * 0.01
    // * t + 127 with t = i - 127, each operation rounded to double in that
    // order, then rounded to an integer with halves to even.
    const double contrastFactor = static_cast<double>(contrast) * 0.01;

    // The level is monotonic in i, so its two ends bound every entry: when
    // neither end overflows, no entry does, and the loop needs no checks.
    const auto first = toInt16(scaledLevel(contrastFactor, 0));
    const auto last = toInt16(scaledLevel(contrastFactor, 255));
    Outcome<GammaRamp> out;
    if (first && last && narrowInt16(std::int32_t{*first} + *offset) &&
        narrowInt16(std::int32_t{*last} + *offset)) {
        fillUncheckedBlock(out.value.data(), *offset, contrastFactor);
    } else {
        out = checkedRamp(*offset, contrastFactor);
        if (!out.ok()) {
            return out;
        }
    }
    // All three channels are equal: no colour cast.
    std::copy_n(out.value.begin(), 256, out.value.begin() + 256);
    std::copy_n(out.value.begin(), 256, out.value.begin() + 512);
    return out;
}

} // namespace glazolad
