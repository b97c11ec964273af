#pragma once
// glazolad-cli: the program's ramp from a terminal or a script.
//
//   glazolad-cli set BRIGHTNESS CONTRAST   load that ramp (percent)
//   glazolad-cli reset                     load the neutral ramp
//   glazolad-cli show                      tell each CRTC's ramp

#include "platform/display.h"
#include "platform/message_service.h"
#include "platform/speaker.h"

#include <functional>
#include <iosfwd>
#include <optional>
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
