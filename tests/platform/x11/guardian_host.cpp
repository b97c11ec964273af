// Stands in for the program in the guardian's tests: starts the guardian from
// the path given as its argument, loads the ramp of brightness 50 / contrast
// 50, says "ready PID" (the guardian's process id) on stdout and then obeys
// one command a line on stdin:
//   segv    crash with SIGSEGV
//   abort   abort()
//   exit    end normally without telling the guardian (an exit after a lost
//           X connection, with no unload step)
//   finish  tell the guardian the unload is done and end normally, leaving
//           the 50/50 ramp in place (so the guardian's restraint shows)
// The end of stdin counts as "exit". Killing it is the test's business.

#include "engine/gamma_ramp.h"
#include "platform/linux/guardian.h"
#include "platform/x11/display_x11.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using namespace glazolad;
    if (argc != 2) {
        std::cerr << "usage: guardian_host GUARDIAN\n";
        return 2;
    }
    Guardian guardian = startGuardian(argv[1]);
    if (!guardian.running()) {
        std::cout << "no guardian" << std::endl;
        return 3;
    }
    X11Display display;
    if (!display.setRamp(computeRamp(50, 50).value)) {
        std::cout << "no ramp" << std::endl;
        return 4;
    }
    std::cout << "ready " << guardian.pid() << std::endl;

    std::string command;
    while (std::getline(std::cin, command)) {
        if (command == "segv") {
            std::raise(SIGSEGV);
        } else if (command == "abort") {
            std::abort();
        } else if (command == "exit") {
            return 0;
        } else if (command == "finish") {
            guardian.finished();
            std::cout << "finished" << std::endl;
            return 0;
        }
    }
    return 0;
}
