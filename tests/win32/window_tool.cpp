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
//   win32_window_tool text TITLE NAME TIMEOUT_MS
//     waits for that window as above and prints the text of its field,
//     combo box or list (its selected item) that a screen reader names NAME
//     (the control just after the hidden static text NAME among its
//     siblings, as the program names them), or of the Nth control of the
//     class CLASS for "#CLASS:N": what the user reads there. Exit code 1
//     when there is no such control or it did not answer within 5 s.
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
#include <optional>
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

// The control a screen reader names name: the one just after the hidden
// static of that text among its siblings (a visible label may have the
// same caption: the location panel's heading names its city field).
HWND findNamed(HWND window, const std::wstring& name) {
    struct Search {
        const std::wstring* name;
        HWND found = nullptr;
    } search{&name};
    ::EnumChildWindows(
        window,
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t text[512];
            int length = ::GetClassNameW(hwnd, text, 512);
            if (_wcsicmp(std::wstring(text, length).c_str(), L"Static") != 0 ||
                (::GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE)) {
                return TRUE;
            }
            length = ::GetWindowTextW(hwnd, text, 512);
            const HWND next = ::GetWindow(hwnd, GW_HWNDNEXT);
            if (std::wstring(text, length) != *s.name || !next) {
                return TRUE;
            }
            s.found = next;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Sends a message to a control of another process; false when it did not
// answer within 5 s (the program may be busy with input queued before).
bool ask(HWND hwnd, UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(hwnd, message, w, l, SMTO_ABORTIFHUNG, 5000, &answer)) {
        return false;
    }
    result = static_cast<LRESULT>(answer);
    return true;
}

// A control's text as its own window procedure gives it (an edit's or a
// combo box's text is not its window's title; a list's is its selected
// item's, empty when none is); none when the control did not answer.
std::optional<std::wstring> textOf(HWND hwnd) {
    wchar_t name[64];
    const int nameLength = ::GetClassNameW(hwnd, name, 64);
    const bool list = _wcsicmp(std::wstring(name, nameLength).c_str(), L"ListBox") == 0;
    LRESULT selected = 0;
    LRESULT length = 0;
    if (list) {
        if (!ask(hwnd, LB_GETCURSEL, 0, 0, selected)) {
            return std::nullopt;
        }
        if (selected == LB_ERR) {
            return std::wstring();
        }
    }
    if (!(list ? ask(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0, length)
               : ask(hwnd, WM_GETTEXTLENGTH, 0, 0, length)) ||
        length < 0) {
        return std::nullopt;
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT copied = 0;
    const auto buffer = reinterpret_cast<LPARAM>(text.data());
    if (!(list ? ask(hwnd, LB_GETTEXT, static_cast<WPARAM>(selected), buffer, copied)
               : ask(hwnd, WM_GETTEXT, text.size(), buffer, copied)) ||
        copied < 0) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(copied));
    return text;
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

int printText(const std::wstring& title, const std::wstring& name, DWORD timeoutMs) {
    HWND window = waitForShown(title, ::GetTickCount64() + timeoutMs);
    if (!window) {
        std::cout << "no window" << std::endl;
        return 1;
    }
    const bool byClass = name.size() > 1 && name[0] == L'#';
    HWND hwnd = byClass ? findControl(window, name) : findNamed(window, name);
    if (!hwnd) {
        std::cout << "no control" << std::endl;
        return 1;
    }
    const std::optional<std::wstring> answer = textOf(hwnd);
    if (!answer) {
        std::cout << "no answer" << std::endl;
        return 1;
    }
    const std::wstring& text = *answer;
    // UTF-8, as the journeys' shell reads it.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                          nullptr, nullptr);
    std::cout << utf8 << std::endl;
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
    if (command == L"text" && count == 5) {
        const std::wstring title = argv[2];
        const std::wstring name = argv[3];
        const auto timeout = static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10));
        ::LocalFree(argv);
        return printText(title, name, timeout);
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
                 "       win32_window_tool text TITLE NAME|#CLASS:N TIMEOUT_MS\n"
                 "       win32_window_tool add-printer NAME PORT\n"
                 "       win32_window_tool taskbar-created"
              << std::endl;
    return 2;
}
