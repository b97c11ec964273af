#pragma once
// glazolad-cli: the program's ramp from a terminal or a script.
//
//   glazolad-cli set BRIGHTNESS CONTRAST   load that ramp (percent, 0..200 and 0..300)
//   glazolad-cli reset                     load the neutral ramp
//   glazolad-cli show                      tell each CRTC's ramp
//   glazolad-cli --version | --help
//
// Every message is a terminal line beginning "glazolad-cli: ", on standard
// error; the windows' message boxes are never shown.

#include "platform/display.h"
#include "platform/message_service.h"
#include "platform/speaker.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace glazolad {

// Exit codes.
inline constexpr int kCliOk = 0;
// the display could not be reached, or no ramp reached the screen (no CRTC
// took it, a Wayland session)
inline constexpr int kCliFailed = 1;
inline constexpr int kCliUsage = 2; // bad arguments, a number out of its range

// What a CRTC's ramp is, in words: "нейтральная (100/100)" for the program's
// neutral ramp, "нейтральная (исходная гамма X-сервера)" for the server's own
// straight line (i × 257 at 256 entries), "яркость B, контрастность C", or
// that it matches no pair of the sliders' ranges.
std::string describeRamp(const CrtcInfo& crtc);

// Runs one command. display is null when no X display could be reached;
// waylandSession says whether the X display is Xwayland's.
int runCli(const std::vector<std::string>& args, Display* display, Speaker& speaker,
           MessageService& messages, std::ostream& out, std::ostream& err,
           bool waylandSession = false);

} // namespace glazolad
