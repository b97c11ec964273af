// win32_window_tool.exe: what the packages' test does to the program's
// windows under Wine, as the user's close box would.
//
//   win32_window_tool close TITLE TIMEOUT_MS
//     waits until a shown, enabled top-level window titled TITLE exists,
//     sends it WM_CLOSE (what the close box sends) and waits until it is
//     gone. Prints "closed", or what it saw instead; exit code 0 when the
//     window went, 1 when none came or it stayed, 2 for bad arguments.
//   win32_window_tool rect TITLE CONTROL TIMEOUT_MS
//     waits for that window as above and prints the screen rectangle of its
//     control whose text is CONTROL, or of the Nth control (from 1, in the
//     window's order) of the class CLASS for "#CLASS:N", as "X Y WIDTH
//     HEIGHT" in pixels: where the journeys point the mouse.
//   win32_window_tool add-printer NAME PORT
//     a printer of Wine's PostScript driver that prints to the file PORT,
//     made the default: the printer dialog then opens on it. Prints
//     "added"; exit code 1 when Wine took none.
//   win32_window_tool taskbar-created
//     what a restarted Explorer does to the program: its icon (window class
//     GlazoladNotificationArea, icon 1) taken out of the notification area,
//     as a new task bar holds none, then the registered "TaskbarCreated"
//     broadcast. Prints "sent", or "no icon" when the shell held none.

#include "file_printer.h"

#include <shellapi.h>
#include <windows.h>

#include <winspool.h>

#include <fstream>
#include <iostream>
#include <string>

namespace {

// The shown, enabled top-level window titled title; null when none is.
HWND findShown(const std::wstring& title) {
    struct Search {
        const std::wstring* title;
        HWND found = nullptr;
    } search{&title};
    ::EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t text[512];
            const int length = ::GetWindowTextW(hwnd, text, 512);
            if (::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd) &&
                std::wstring(text, length) == *s.title) {
                s.found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The window's descendant whose text is control, or the Nth of a class for
// "#CLASS:N"; null when it has none.
HWND findControl(HWND window, const std::wstring& control) {
    struct Search {
        std::wstring text;
        std::wstring className;
        int wanted = 0;
        int seen = 0;
        HWND found = nullptr;
    } search;
    if (control.size() > 1 && control[0] == L'#' && control.find(L':') != std::wstring::npos) {
        const auto colon = control.rfind(L':');
        search.className = control.substr(1, colon - 1);
        search.wanted = static_cast<int>(std::wcstol(control.c_str() + colon + 1, nullptr, 10));
    } else {
        search.text = control;
    }
    ::EnumChildWindows(
        window,
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t text[512];
            if (!s.className.empty()) {
                const int length = ::GetClassNameW(hwnd, text, 512);
                if (_wcsicmp(std::wstring(text, length).c_str(), s.className.c_str()) == 0 &&
                    ++s.seen == s.wanted) {
                    s.found = hwnd;
                    return FALSE;
                }
                return TRUE;
            }
            const int length = ::GetWindowTextW(hwnd, text, 512);
            if (::IsWindowVisible(hwnd) && std::wstring(text, length) == s.text) {
                s.found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND waitForShown(const std::wstring& title, ULONGLONG end) {
    HWND window = nullptr;
    while (!(window = findShown(title)) && ::GetTickCount64() < end) {
        ::Sleep(20);
    }
    return window;
}

int printRect(const std::wstring& title, const std::wstring& control, DWORD timeoutMs) {
    HWND window = waitForShown(title, ::GetTickCount64() + timeoutMs);
    if (!window) {
        std::cout << "no window" << std::endl;
        return 1;
    }
    HWND hwnd = findControl(window, control);
    RECT rect{};
    if (!hwnd || !::GetWindowRect(hwnd, &rect)) {
        std::cout << "no control" << std::endl;
        return 1;
    }
    std::cout << rect.left << ' ' << rect.top << ' ' << (rect.right - rect.left) << ' '
              << (rect.bottom - rect.top) << std::endl;
    return 0;
}

int closeWindow(const std::wstring& title, DWORD timeoutMs) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    HWND window = waitForShown(title, end);
    if (!window) {
        std::cout << "no window" << std::endl;
        return 1;
    }
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    while (::IsWindow(window) && ::IsWindowVisible(window)) {
        if (::GetTickCount64() >= end) {
            std::cout << "still open" << std::endl;
            return 1;
        }
        ::Sleep(20);
    }
    std::cout << "closed" << std::endl;
    return 0;
}

int taskbarCreated() {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = ::FindWindowW(L"GlazoladNotificationArea", nullptr);
    data.uID = 1;
    if (!data.hWnd || !::Shell_NotifyIconW(NIM_DELETE, &data)) {
        std::cout << "no icon" << std::endl;
        return 1;
    }
    ::Sleep(300);
    ::PostMessageW(HWND_BROADCAST, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    std::cout << "sent" << std::endl;
    return 0;
}

} // namespace

int main() {
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    const std::wstring command = argv && count > 1 ? argv[1] : L"";
    if (command == L"close" && count == 4) {
        const std::wstring title = argv[2];
        const auto timeout = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
        ::LocalFree(argv);
        return closeWindow(title, timeout);
    }
    if (command == L"rect" && count == 5) {
        const std::wstring title = argv[2];
        const std::wstring control = argv[3];
        const auto timeout = static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10));
        ::LocalFree(argv);
        return printRect(title, control, timeout);
    }
    if (command == L"add-printer" && count == 4) {
        const std::wstring name = argv[2];
        const std::wstring port = argv[3];
        ::LocalFree(argv);
        const bool added =
            glazolad::testing::addFilePrinter(name, port) && ::SetDefaultPrinterW(name.c_str());
        std::cout << (added ? "added" : "no printer") << std::endl;
        return added ? 0 : 1;
    }
    if (command == L"taskbar-created" && count == 2) {
        ::LocalFree(argv);
        return taskbarCreated();
    }
    std::cerr << "usage: win32_window_tool close TITLE TIMEOUT_MS\n"
                 "       win32_window_tool rect TITLE CONTROL|#CLASS:N TIMEOUT_MS\n"
                 "       win32_window_tool taskbar-created"
              << std::endl;
    return 2;
}
