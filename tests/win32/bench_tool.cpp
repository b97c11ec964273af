// The Windows side of the Wine bench: each command drives one service the
// way the program does, and prints what it saw on one line.
//   hold B C GUARDIAN   load the ramp of (B, C), start the guardian, print
//                       "ready", then wait for ever (the bench kills it)
//   finish B C GUARDIAN as hold, then the unload step's last word to the
//                       guardian (finished()), and exit at once
//   watch B C MS        load the ramp of (B, C), print "ready", then take the
//                       display's messages until a change made it load the
//                       ramp again ("reloaded"), or MS pass (exit 1)
//   bias                the time-zone bias in minutes
//   autostart enable PATH | autostart disable
//   keys MS             a focused window; "chord" when ESC + D or ESC +
//                       keypad 4 is pressed, exit 1 after MS without one
//   idle MS [timer]     the raw keyboard registered, "ready", then this
//                       thread idle in its message loop for MS ("wakeups N":
//                       the times the loop woke), with a 1 ms timer running
//                       for "timer"; the bench counts the thread's context
//                       switches from outside meanwhile
//   mode W H            change the primary display's mode through Windows
//   stay                a hidden window and its message loop, for ever: it
//                       keeps Wine's desktop up between the bench's programs
//   shell ADDRESS       hand ADDRESS to the program's shell service
//   shell-direct ADDRESS  hand ADDRESS straight to ShellExecuteW

#include "engine/gamma_ramp.h"
#include "platform/win32/autostart_win32.h"
#include "platform/win32/display_win32.h"
#include "platform/win32/guardian_win32.h"
#include "platform/win32/keyboard_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/time_zone_bias_win32.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace glazolad;
using namespace glazolad::win32;

namespace {

std::vector<std::string> arguments() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) {
        args.push_back(narrow(wide[i]));
    }
    ::LocalFree(wide);
    return args;
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool loadPair(Win32Display& display, const std::string& b, const std::string& c) {
    const auto ramp = computeRamp(static_cast<std::int16_t>(std::atoi(b.c_str())),
                                  static_cast<std::int16_t>(std::atoi(c.c_str())));
    return ramp.ok() && display.setRamp(ramp.value);
}

// Takes the thread's messages until done() or ms pass; the times it woke.
template <class Done>
int pumpFor(DWORD ms, Done done) {
    const ULONGLONG end = ::GetTickCount64() + ms;
    int wakeups = 0;
    while (!done()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end) {
            break;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        ++wakeups;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return wakeups;
}

LRESULT CALLBACK plainWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND showFocusedWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = plainWindow;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"GlazoladBenchWindow";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ::RegisterClassExW(&windowClass);
    HWND hwnd = ::CreateWindowExW(0, windowClass.lpszClassName, L"Глазолад: клавиши",
                                  WS_OVERLAPPEDWINDOW, 100, 100, 320, 200, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
    ::SetForegroundWindow(hwnd);
    ::SetFocus(hwnd);
    return hwnd;
}

int usage() {
    std::fprintf(stderr, "win32_bench_tool: see its source for the commands\n");
    return 2;
}

} // namespace

int main() {
    const auto args = arguments();
    if (args.empty()) {
        return usage();
    }
    const std::string& command = args[0];
    if (command == "hold" && args.size() == 4) {
        Win32Display display;
        if (!loadPair(display, args[1], args[2])) {
            say("refused");
            return 1;
        }
        Guardian guardian = startGuardian(args[3]);
        if (!guardian.running()) {
            say("no guardian");
            return 1;
        }
        say("ready");
        pumpFor(INFINITE, [] { return false; });
        return 0;
    }
    if (command == "finish" && args.size() == 4) {
        Win32Display display;
        if (!loadPair(display, args[1], args[2])) {
            say("refused");
            return 1;
        }
        Guardian guardian = startGuardian(args[3]);
        if (!guardian.running()) {
            say("no guardian");
            return 1;
        }
        guardian.finished();
        say("finished");
        return 0;
    }
    if (command == "watch" && args.size() == 4) {
        Win32Display display;
        if (!loadPair(display, args[1], args[2])) {
            say("refused");
            return 1;
        }
        say("ready");
        const DWORD ms = static_cast<DWORD>(std::atol(args[3].c_str()));
        pumpFor(ms, [&] { return display.reloads() > 0; });
        say(display.reloads() > 0 ? "reloaded" : "not reloaded");
        return display.reloads() > 0 ? 0 : 1;
    }
    if (command == "bias" && args.size() == 1) {
        const auto bias = Win32TimeZoneBias().currentBias();
        say(bias ? std::to_string(*bias) : "unknown");
        return bias ? 0 : 1;
    }
    if (command == "autostart" && args.size() == 3 && args[1] == "enable") {
        return Win32Autostart().enable(args[2]) ? 0 : 1;
    }
    if (command == "autostart" && args.size() == 2 && args[1] == "disable") {
        return Win32Autostart().disable() ? 0 : 1;
    }
    if (command == "keys" && args.size() == 2) {
        Win32Keyboard keyboard;
        bool chord = false;
        RestoreChord restore([&] { chord = true; });
        keyboard.setListener([&](int key, bool down) { restore.key(key, down); });
        if (!keyboard.registered()) {
            say("not registered");
            return 1;
        }
        showFocusedWindow();
        say("ready");
        pumpFor(static_cast<DWORD>(std::atol(args[1].c_str())), [&] { return chord; });
        say(chord ? "chord" : "no chord");
        return chord ? 0 : 1;
    }
    if (command == "idle" && (args.size() == 2 || (args.size() == 3 && args[2] == "timer"))) {
        Win32Keyboard keyboard;
        if (!keyboard.registered()) {
            say("not registered");
            return 1;
        }
        if (args.size() == 3) {
            ::SetTimer(nullptr, 0, 1, nullptr);
        }
        say("ready");
        const int wakeups =
            pumpFor(static_cast<DWORD>(std::atol(args[1].c_str())), [] { return false; });
        say("wakeups " + std::to_string(wakeups));
        return 0;
    }
    if (command == "mode" && args.size() == 3) {
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        mode.dmPelsWidth = static_cast<DWORD>(std::atol(args[1].c_str()));
        mode.dmPelsHeight = static_cast<DWORD>(std::atol(args[2].c_str()));
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        const LONG changed = ::ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
        say(changed == DISP_CHANGE_SUCCESSFUL ? "changed" : "refused " + std::to_string(changed));
        return changed == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
    }
    if (command == "stay" && args.size() == 1) {
        Win32Display display; // its hidden window
        say("ready");
        pumpFor(INFINITE, [] { return false; });
        return 0;
    }
    if (command == "shell" && args.size() == 2) {
        Win32Shell().open(args[1]);
        return 0;
    }
    if (command == "shell-direct" && args.size() == 2) {
        const auto wide = widen(args[1]);
        const auto result = reinterpret_cast<INT_PTR>(
            ::ShellExecuteW(nullptr, L"open", wide ? wide->c_str() : L"", nullptr, nullptr, SW_HIDE));
        say(result > 32 ? "opened" : "failed " + std::to_string(result));
        return 0;
    }
    return usage();
}
