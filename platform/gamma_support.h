#pragma once
// Whether the display lets the program change the screen's gamma at all, told
// to the user once at start (and by glazolad-cli show), never per ramp.

#include "platform/display.h"

#include <optional>
#include <string>
#include <vector>

namespace glazolad {

// Why no ramp can change the picture, in Russian; nullopt when it can: at
// least one active CRTC offers gamma and the session is not a Wayland one
// (there an X client's ramp reaches no screen).
std::optional<std::string> gammaUnavailableReason(const std::vector<CrtcInfo>& crtcs,
                                                  bool waylandSession);

// Whether the program runs in a Wayland session (through Xwayland), by the
// session's environment.
bool isWaylandSession();

} // namespace glazolad
