/*
 * Opens an xcb connection and finds the root window of the screen that the display name selects.
 */
#include "platform/x11/xcb_connection.h"

#include <xcb/xcb.h>

namespace glazolad {

XcbScreen connectToDisplay(const std::string& displayName) {
    int screenNumber = 0;
    xcb_connection_t* c =
        xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return {};
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The screens form a list without indexing: for ":0.1" screenNumber is 1, so the iterator
    // steps once.
    for (int i = 0; i < screenNumber && it.rem; ++i) {
        xcb_screen_next(&it);
    }
    return {c, it.data->root};
}

} // namespace glazolad
