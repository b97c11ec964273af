#pragma once
// What a Wayland display offers, learnt without taking anything from it.

#include <string>

namespace glazolad {

struct WaylandOffer {
    bool reachable = false;    // a compositor answered on the socket
    bool gammaControl = false; // it lists zwlr_gamma_control_manager_v1
    std::string socket;        // the socket asked ("wayland-0" when the default)
};

// Connects to socketName (empty: $WAYLAND_DISPLAY, else wayland-0, as
// libwayland does), reads the list of globals once and disconnects.
WaylandOffer probeWayland(const std::string& socketName);

} // namespace glazolad
