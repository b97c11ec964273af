#pragma once
// A connection of a service's own to the X display, and its screen's root.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

struct xcb_connection_t;

namespace glazolad {

struct XcbScreen {
    xcb_connection_t* connection = nullptr; // null when the display cannot be reached
    std::uint32_t root = 0;                 // the root window of the chosen screen
};

// Connects to displayName (empty: $DISPLAY); the caller disconnects.
XcbScreen connectToDisplay(const std::string& displayName);

// A reply of the X server, which xcb allocates with malloc(): owned, and
// given back with free().
template <class T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

} // namespace glazolad
