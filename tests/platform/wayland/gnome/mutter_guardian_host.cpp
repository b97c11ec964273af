// Stands in for the program in the guardian's tests on GNOME's display
// service: starts the guardian from the path given as its argument, loads the
// ramp of brightness 50 / contrast 100 through Mutter on the session bus, says
// "ready PID" (the guardian's process id) on stdout and then obeys one
// command a line on stdin:
//   finish  tell the guardian the unload is done and end, leaving the ramp
// The end of stdin ends it without telling the guardian. Killing it is the
// test's business.

#include "engine/gamma_ramp.h"
#include "platform/linux/guardian.h"
#include "platform/wayland/display_mutter.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using namespace glazolad;
    if (argc != 2) {
        std::cerr << "usage: mutter_guardian_host GUARDIAN\n";
        return 2;
    }
    Guardian guardian = startGuardian(argv[1]);
    if (!guardian.running()) {
        std::cout << "no guardian" << std::endl;
        return 3;
    }
    std::string why;
    auto display = openMutterDisplay(why);
    if (!display || !display->setRamp(computeRamp(50, 100).value)) {
        std::cout << "no ramp " << why << std::endl;
        return 4;
    }
    std::cout << "ready " << guardian.pid() << std::endl;
    std::string command;
    while (std::getline(std::cin, command)) {
        if (command == "finish") {
            guardian.finished();
            std::cout << "finished" << std::endl;
            return 0;
        }
    }
    return 0;
}
