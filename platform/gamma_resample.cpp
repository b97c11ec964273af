/*
 * Stretches or shrinks a 256-entry gamma channel to another length, keeping both end entries exact
 * from size 2 up.
 */
#include "platform/gamma_resample.h"

#include <cmath>

namespace glazolad {

std::vector<std::uint16_t> resampleChannel(const std::uint16_t* channel256, int size) {
    std::vector<std::uint16_t> out(static_cast<std::size_t>(size > 0 ? size : 0));
    if (size == 256) {
        out.assign(channel256, channel256 + 256);
        return out;
    }
    // Handled apart: size - 1 would be a zero divisor below.
    if (size == 1) {
        out[0] = channel256[0];
        return out;
    }
    for (int j = 0; j < size; ++j) {
        // With size 511, j = 1 gives x = 0.5, halfway between entries 0 and 1.
        const double x = static_cast<double>(j) * 255.0 / static_cast<double>(size - 1);
        const int i = static_cast<int>(x);
        const double frac = x - i;
        const double a = channel256[i];
        const double b = channel256[i < 255 ? i + 1 : 255];
        out[static_cast<std::size_t>(j)] =
            static_cast<std::uint16_t>(std::lround(a + (b - a) * frac));
    }
    return out;
}

} // namespace glazolad
