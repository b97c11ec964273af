// glazolad-cli.exe: see app/cli.h. The ramp goes to every display attached
// to the desktop.

#include "app/cli.h"
#include "platform/win32/display_win32.h"
#include "platform/win32/speaker_win32.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include <iostream>

namespace {

// A console has no message boxes: the standard message goes to stderr.
class StderrMessages final : public glazolad::MessageService {
public:
    void show(const std::string& text) override { std::cerr << "glazolad-cli: " << text << "\n"; }
};

// The arguments after the program's name, in UTF-8.
std::vector<std::string> arguments() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) {
        return args;
    }
    for (int i = 1; i < count; ++i) {
        args.push_back(glazolad::win32::narrow(wide[i]));
    }
    ::LocalFree(wide);
    return args;
}

} // namespace

int main() {
    // The messages are UTF-8; a console shows them so only in that code page.
    ::SetConsoleOutputCP(CP_UTF8);
    glazolad::win32::Win32Display display;
    glazolad::win32::Win32Speaker speaker;
    StderrMessages messages;
    const int status =
        glazolad::runCli(arguments(), &display, speaker, messages, std::cout, std::cerr);
    if (const auto report = display.takeRefusalReport()) {
        std::cerr << "glazolad-cli: " << *report << "\n";
    }
    return status;
}
