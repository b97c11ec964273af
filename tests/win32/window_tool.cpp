// win32_window_tool.exe: what the packages' test does to the program's
// windows under Wine, as the user's close box would.
//
//   win32_window_tool close TITLE TIMEOUT_MS
//     waits until a shown, enabled top-level window titled TITLE exists,
//     sends it WM_CLOSE (what the close box sends) and waits until it is
//     gone. Prints "closed", or what it saw instead; exit code 0 when the
//     window went, 1 when none came or it stayed, 2 for bad arguments.

#include <windows.h>
#include <shellapi.h>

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

int closeWindow(const std::wstring& title, DWORD timeoutMs) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    HWND window = nullptr;
    while (!(window = findShown(title))) {
        if (::GetTickCount64() >= end) {
            std::cout << "no window" << std::endl;
            return 1;
        }
        ::Sleep(20);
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

} // namespace

int main() {
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!argv || count != 4 || std::wstring(argv[1]) != L"close") {
        std::cerr << "usage: win32_window_tool close TITLE TIMEOUT_MS" << std::endl;
        return 2;
    }
    const std::wstring title = argv[2];
    const DWORD timeout = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
    ::LocalFree(argv);
    return closeWindow(title, timeout);
}
