// The other program of the single-instance tests, in a process of its own:
//   win32_instance_tool start NAME LINE   a second start: prints "first",
//                                         "second ANSWER" or "unavailable WHY"
//   win32_instance_tool serve NAME        holds the channel, answers each line
//                                         with "heard LINE" ("quit" ends it);
//                                         prints "ready" once it listens
// NAME is the channel's name (UTF-8); output in UTF-8, one line.

#include "platform/win32/single_instance_win32.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cstdio>
#include <string>

using namespace glazolad;

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    const std::string command = argv[1];
    const std::wstring name = win32::widen(argv[2]).value_or(L"");
    if (command == "start" && argc == 4) {
        win32::Win32InstanceStart start = win32::startOrHandOver(name, argv[3], 3000);
        switch (start.role) {
        case InstanceRole::First:
            std::printf("first\n");
            break;
        case InstanceRole::Second:
            std::printf("second %s\n", start.answer.c_str());
            break;
        case InstanceRole::Unavailable:
            std::printf("unavailable %s\n", start.whyNot.c_str());
            break;
        }
        return 0;
    }
    if (command == "serve") {
        win32::Win32InstanceClaim claim = win32::claimInstance(name);
        if (claim.role != InstanceRole::First || !claim.server.listening()) {
            std::printf("not first\n");
            return 1;
        }
        bool done = false;
        claim.server.setHandler([&done](const std::string& line) {
            done = line == "quit";
            return "heard " + line;
        });
        std::printf("ready\n");
        std::fflush(stdout);
        MSG msg;
        while (!done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageW(&msg);
        }
        return 0;
    }
    return 2;
}
