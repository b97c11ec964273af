#pragma once
// A short warning tone.

namespace glazolad {

class Speaker {
public:
    virtual ~Speaker() = default;
    // Sounds a tone of frequency hz for durationMs milliseconds; returns at once.
    virtual void beep(int hz, int durationMs) = 0;
};

} // namespace glazolad
