#pragma once
// Monitor_Functions: the one operation that changes the screen.

#include "core/display.h"
#include "core/message_service.h"
#include "core/speaker.h"
#include "engine/gamma_ramp.h"

#include <cstdint>

namespace glazolad {

class MonitorFunctions {
public:
    MonitorFunctions(Display& display, Speaker& speaker, MessageService& messages)
        : m_display(display), m_speaker(speaker), m_messages(messages) {}

    // Builds the ramp of brightness/contrast (percent), loads it on the whole
    // screen and sounds the warning tone at contrast 10 or below. True when the
    // display took the ramp. An overflow shows the standard message naming
    // SetBrightAndCont and loads nothing, with no tone.
    bool SetBrightAndCont(const std::int16_t& brightness, const std::int16_t& contrast);

    // The last ramp built.
    const GammaRamp& ramp() const { return m_ramp; }

private:
    Display& m_display;
    Speaker& m_speaker;
    MessageService& m_messages;
    GammaRamp m_ramp{};
};

} // namespace glazolad
