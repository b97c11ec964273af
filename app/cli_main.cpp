// glazolad-cli: see app/cli.h.

#include "app/cli.h"
#include "core/single_instance.h"
#include "platform/linux/display_choice.h"
#include "platform/linux/ramp_holder.h"
#include "platform/x11/speaker_x11.h"

#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

// A terminal has no message boxes: the standard message goes to stderr.
class StderrMessages final : public glazolad::MessageService {
public:
    void show(const std::string& text) override { std::cerr << "glazolad-cli: " << text << "\n"; }
};

// How long the running program may take to answer, ms (its event loop may
// be busy for a moment).
constexpr int kHandOffWaitMs = 5000;

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    glazolad::X11Speaker speaker;
    StderrMessages messages;

    std::unique_ptr<glazolad::Display> display;
    glazolad::CliSession session;
    session.open = [&display](std::string& backend) -> glazolad::Display* {
        glazolad::DisplayChoice choice;
        display = glazolad::openDisplay(&choice);
        backend = choice.description;
        return choice.reachable ? display.get() : nullptr;
    };
    session.handOff = [](const std::string& line) -> std::optional<std::string> {
        // The running program first, then a holder left by an earlier set.
        std::string whyNot;
        const std::string folder = glazolad::instanceFolder(whyNot);
        if (!folder.empty()) {
            std::string answer;
            const auto asked = glazolad::askRunningInstance(
                folder, glazolad::instanceKeyOfSession(), line, answer, kHandOffWaitMs);
            if (asked == glazolad::InstanceAsk::Answered) {
                return answer;
            }
            if (asked == glazolad::InstanceAsk::NoAnswer) {
                return "failed Глазолад запущен, но не ответил.";
            }
        }
        const std::string path = glazolad::holderSocketForSession();
        return path.empty() ? std::nullopt : glazolad::askOverSocket(path, line);
    };
    session.hold = [&display](glazolad::Display& held,
                              std::function<std::string(const std::string&)> answer) -> long {
        const std::string path = glazolad::holderSocketForSession();
        const int listening = path.empty() ? -1 : glazolad::listenOnSocket(path);
        if (listening < 0) {
            return -1;
        }
        const long pid = glazolad::holdInBackground(listening, path, held, answer);
        if (pid <= 0) {
            ::close(listening);
            return -1;
        }
        // The connection is the holder's now: this process must not end it
        // with requests of its own as it exits.
        (void)display.release();
        return pid;
    };
    return glazolad::runCli(args, session, speaker, messages, std::cout, std::cerr);
}
