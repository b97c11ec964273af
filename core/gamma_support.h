#pragma once
// Whether the display lets the program change the screen's gamma at all, told
// to the user once at start (and by glazolad-cli show), never per ramp.

#include "core/display.h"

#include <optional>
#include <string>
#include <vector>

namespace glazolad {

// Why no ramp can change the picture, in Russian; nullopt when it can: the
// display does not refuse ramps as a whole (refusal, see
// Display::refusal(), is empty) and at least one active CRTC offers gamma.
std::optional<std::string> gammaUnavailableReason(const std::vector<CrtcInfo>& crtcs,
                                                  const std::string& refusal = {});

// The same for a display, from its CRTCs and its refusal.
std::optional<std::string> gammaUnavailableReason(Display& display);

} // namespace glazolad
