#pragma once
// A connection of a service's own to the X display, and its screen's root.

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace glazolad {

struct XcbScreen {
    xcb_connection_t* connection = nullptr; // null when the display cannot be reached
    std::uint32_t root = 0;                 // the root window of the chosen screen
};

// Connects to displayName (empty: $DISPLAY); the caller disconnects.
XcbScreen connectToDisplay(const std::string& displayName);

} // namespace glazolad
