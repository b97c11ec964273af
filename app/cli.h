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

#include "core/display.h"
#include "core/message_service.h"
#include "core/speaker.h"

#include <functional>
#include <iosfwd>
#include <optional>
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

// What the CLI reaches beyond the display itself.
struct CliSession {
    // Opens the display the session offers (null when none could be
    // reached; it stays the provider's) and sets backend to its name in
    // words. Called at most once, and only once nobody took the command
    // through handOff.
    std::function<Display*(std::string& backend)> open;
    // Hands a command line ("set B C", "reset") to whoever keeps the user's
    // ramp: the running program, or a holder left by an earlier set. Their
    // answer ("ok", "failed <sentence>", ...), or nullopt when nobody listens.
    std::function<std::optional<std::string>(const std::string& line)> handOff;
    // Keeps display, whose ramp has just been loaded, in a background
    // process that answers later commands with answer. The process id, or
    // -1 when none could start. On success display belongs to that process:
    // this one neither uses nor destroys it any more.
    std::function<long(Display& display, std::function<std::string(const std::string&)> answer)>
        hold;
};

// Runs one command. set and reset go first to session.handOff; when nobody
// takes them, to the display, and a ramp that a display lets go with its
// client (rampEndsWithClient()) is then kept by session.hold.
int runCli(const std::vector<std::string>& args, CliSession& session, Speaker& speaker,
           MessageService& messages, std::ostream& out, std::ostream& err);

// Runs one command on an open display (null: none could be reached), with
// nobody to hand it to and no holder.
int runCli(const std::vector<std::string>& args, Display* display, Speaker& speaker,
           MessageService& messages, std::ostream& out, std::ostream& err);

} // namespace glazolad
