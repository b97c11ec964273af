/*
 * Builds the neutral ramp on the first call and then shares it.
 */
#include "core/ramp.h"

namespace glazolad {

const GammaRamp& neutralRamp() {
    static const GammaRamp ramp = [] {
        GammaRamp r{};
        for (int i = 0; i < 256; ++i) {
            // The largest word is 256 * 255 = 65280, so the cast loses nothing.
            const auto word = static_cast<std::uint16_t>((i + 1) * 255);
            r[i] = r[256 + i] = r[512 + i] = word;
        }
        return r;
    }();
    return ramp;
}

} // namespace glazolad
