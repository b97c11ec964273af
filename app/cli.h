#pragma once
// glazolad-cli: the program's ramp from a terminal or a script.
//
//   glazolad-cli set BRIGHTNESS CONTRAST   load that ramp (percent)
//   glazolad-cli reset                     load the neutral ramp
//   glazolad-cli show                      tell each CRTC's ramp

#include "platform/display.h"
#include "platform/message_service.h"
#include "platform/speaker.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace glazolad {

// Exit codes.
inline constexpr int kCliOk = 0;
inline constexpr int kCliFailed = 1; // the display refused or could not be reached
inline constexpr int kCliUsage = 2;  // bad arguments

// What a CRTC's ramp is, in words: "нейтральная (100/100)", "яркость B,
// контрастность C", or that it matches no pair of the sliders' ranges.
std::string describeRamp(const CrtcInfo& crtc);

// Runs one command. display is null when no X display could be reached;
// waylandSession says whether the X display is Xwayland's.
int runCli(const std::vector<std::string>& args, Display* display, Speaker& speaker,
           MessageService& messages, std::ostream& out, std::ostream& err,
           bool waylandSession = false);

} // namespace glazolad
