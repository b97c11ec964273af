#pragma once
// Reading ramps back from the display in the X11 tests.

#include "core/display.h"
#include "engine/gamma_ramp.h"
#include "platform/x11/display_x11.h"

#include <chrono>
#include <optional>
#include <thread>

namespace glazolad::testing {

// Whether every CRTC that offers gamma reads back ramp, resampled to its size
// (and there is at least one such CRTC).
inline bool everyCrtcHolds(Display& display, const GammaRamp& ramp) {
    bool any = false;
    for (const CrtcInfo& crtc : display.crtcs()) {
        if (crtc.gammaSize == 0) {
            continue;
        }
        any = true;
        if (crtc.red != resampleChannel(&ramp[0], crtc.gammaSize) ||
            crtc.green != resampleChannel(&ramp[256], crtc.gammaSize) ||
            crtc.blue != resampleChannel(&ramp[512], crtc.gammaSize)) {
            return false;
        }
    }
    return any;
}

// Asks done() every millisecond until it is true or cap has passed; the time
// it took, or nothing when it never came true. For waiting on another process
// or the X server, which no test can drive by hand.
template <class Done>
std::optional<std::chrono::microseconds>
pollUntil(Done done, std::chrono::milliseconds cap = std::chrono::milliseconds(2000)) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (done()) {
            return std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
        }
        if (std::chrono::steady_clock::now() - start > cap) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace glazolad::testing
