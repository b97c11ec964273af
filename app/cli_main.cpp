// glazolad-cli: see app/cli.h.

#include "app/cli.h"
#include "platform/display_x11.h"
#include "platform/gamma_support.h"
#include "platform/speaker_x11.h"
#include "platform/wayland/display_mutter.h"

#include <iostream>

namespace {

// A terminal has no message boxes: the standard message goes to stderr.
class StderrMessages final : public glazolad::MessageService {
public:
    void show(const std::string& text) override { std::cerr << "glazolad-cli: " << text << "\n"; }
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    glazolad::X11Speaker speaker;
    StderrMessages messages;
    // GNOME's display service where it is on the session bus, the X display
    // otherwise.
    std::string whyNotMutter;
    if (auto mutter = glazolad::openMutterDisplay(whyNotMutter)) {
        return glazolad::runCli(args, mutter.get(), speaker, messages, std::cout, std::cerr, false);
    }
    glazolad::X11Display display;
    return glazolad::runCli(args, display.connected() ? &display : nullptr, speaker, messages,
                            std::cout, std::cerr, glazolad::isWaylandSession());
}
