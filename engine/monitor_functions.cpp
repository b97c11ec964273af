#include "engine/monitor_functions.h"

namespace glazolad {

bool MonitorFunctions::SetBrightAndCont(const std::int16_t& brightness,
                                        const std::int16_t& contrast) {
    auto built = computeRamp(brightness, contrast);
    if (!built.ok()) {
        m_messages.report(*built.failure);
        return false;
    }
    m_ramp = built.value;
    const bool loaded = m_display.setRamp(m_ramp);
    // The tone warns that the picture is about to vanish, loaded or not.
    if (rampSoundsTone(contrast)) {
        m_speaker.beep(500, 100);
    }
    return loaded;
}

} // namespace glazolad
