/*
 * Finds out what a Wayland compositor offers: probeWayland() opens a short-lived connection,
 * onGlobal() marks the caller's result while the globals are listed, and the connection is closed
 * again before returning.
 */
#include "platform/wayland/wayland_probe.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

namespace glazolad {

namespace {

void onGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, "zwlr_gamma_control_manager_v1") == 0) {
        static_cast<WaylandOffer*>(data)->gammaControl = true;
    }
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

} // namespace

WaylandOffer probeWayland(const std::string& socketName) {
    WaylandOffer offer;
    const char* named = std::getenv("WAYLAND_DISPLAY");
    // Only a label for the result: with an empty socketName the connection below gets null, and
    // libwayland picks the socket itself.
    offer.socket = !socketName.empty()   ? socketName
                   : (named && named[0]) ? std::string(named)
                                         : std::string("wayland-0");
    wl_display* display = wl_display_connect(socketName.empty() ? nullptr : socketName.c_str());
    if (!display) {
        return offer;
    }
    static const wl_registry_listener listener{onGlobal, onGlobalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offer);
    // The listener must be attached first, since its callbacks run inside this roundtrip; a
    // negative result leaves reachable false.
    offer.reachable = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offer;
}

} // namespace glazolad
