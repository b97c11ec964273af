/*
 * Sounds the bell over an xcb connection of its own, opened at construction, shared by the later
 * beeps and closed at destruction. When the display cannot be reached the object still exists, and
 * its beeps do nothing.
 */
#include "platform/x11/speaker_x11.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace glazolad {

X11Speaker::X11Speaker(const std::string& displayName) {
    xcb_connection_t* c = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        // xcb_connect() hands back an object even when it fails, and that object still has to be
        // released.
        xcb_disconnect(c);
        return;
    }
    m_connection = c;
}

X11Speaker::~X11Speaker() {
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

void X11Speaker::beep(int hz, int durationMs) {
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        return;
    }
    xcb_connection_t* c = m_connection;
    xcb_get_keyboard_control_reply_t* saved =
        xcb_get_keyboard_control_reply(c, xcb_get_keyboard_control(c), nullptr);
    const std::uint32_t tone[] = {static_cast<std::uint32_t>(hz),
                                  static_cast<std::uint32_t>(durationMs)};
    xcb_change_keyboard_control(c, XCB_KB_BELL_PITCH | XCB_KB_BELL_DURATION, tone);
    xcb_bell(c, 0);
    // Without a reply there are no earlier settings to put back.
    if (saved) {
        const std::uint32_t user[] = {saved->bell_pitch, saved->bell_duration};
        xcb_change_keyboard_control(c, XCB_KB_BELL_PITCH | XCB_KB_BELL_DURATION, user);
        std::free(saved);
    }
    // xcb only queues requests; unflushed, the bell could wait in the client's buffer.
    xcb_flush(c);
}

} // namespace glazolad
