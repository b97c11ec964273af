#pragma once
// The warning tone through Beep().

#include "core/speaker.h"

namespace glazolad::win32 {

class Win32Speaker final : public Speaker {
public:
    // Beep() holds its caller for the whole tone: it sounds on a thread of
    // its own, so that the caller goes on at once.
    void beep(int hz, int durationMs) override;
};

} // namespace glazolad::win32
