// glazolad-cli.exe: see app/cli.h. The ramp goes to every display attached
// to the desktop.

#include "app/cli.h"
#include "platform/win32/display_win32.h"
#include "platform/win32/single_instance_win32.h"
#include "platform/win32/speaker_win32.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <shellapi.h>

#include <iostream>
#include <optional>
#include <string>

namespace {

// How long the running program may take to answer, ms (its event loop may
// be busy for a moment).
constexpr int kHandOffWaitMs = 5000;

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
    glazolad::CliSession session;
    session.open = [&display](std::string&) -> glazolad::Display* { return &display; };
    // set and reset go to the running program first, which then knows the
    // ramp it holds; without one, to the displays.
    session.handOff = [](const std::string& line) -> std::optional<std::string> {
        std::string whyNot;
        const std::wstring channel = glazolad::win32::instanceChannelName(whyNot);
        if (channel.empty()) {
            return std::nullopt;
        }
        std::string answer;
        switch (glazolad::win32::askRunningInstance(channel, line, answer, kHandOffWaitMs)) {
        case glazolad::InstanceAsk::Answered:
            return answer;
        case glazolad::InstanceAsk::NoAnswer:
            return "failed Глазолад запущен, но не ответил.";
        case glazolad::InstanceAsk::NoInstance:
            break;
        }
        return std::nullopt;
    };
    const int status =
        glazolad::runCli(arguments(), session, speaker, messages, std::cout, std::cerr);
    if (const auto report = display.takeRefusalReport()) {
        std::cerr << "glazolad-cli: " << *report << "\n";
    }
    return status;
}
