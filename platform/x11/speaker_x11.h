#pragma once
// The warning tone as the X server's keyboard bell.

#include "core/speaker.h"

#include <string>

struct xcb_connection_t;

namespace glazolad {

class X11Speaker final : public Speaker {
public:
    explicit X11Speaker(const std::string& displayName = {});
    ~X11Speaker() override;
    X11Speaker(const X11Speaker&) = delete;
    X11Speaker& operator=(const X11Speaker&) = delete;

    // Rings the bell at hz for durationMs, then puts the user's own bell pitch
    // and duration back. The server handles the requests in order, so the bell
    // rings with the tone asked for and the user's settings hold afterwards.
    void beep(int hz, int durationMs) override;

private:
    xcb_connection_t* m_connection = nullptr;
};

} // namespace glazolad
