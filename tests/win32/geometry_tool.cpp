// win32_geometry_tool.exe: reads a shown window of the program under Wine
// as the user sees it: its controls, where they are, and whether each is
// whole.
//
//   win32_geometry_tool check TITLE TIMEOUT_MS
//     the window's geometry, checked inside the program's process by
//     win32_geometry_hook.dll (beside this tool; see geometry_hook.cpp):
//     prints "ok N controls", or one line per fault.
//   win32_geometry_tool list TITLE TIMEOUT_MS
//     one line per child window, in z-order under each parent: depth,
//     class, caption, its rectangle on the screen (left top right bottom),
//     "hidden"/"disabled" when so, its font's height and its text's size.
//   win32_geometry_tool frame TITLE TIMEOUT_MS
//     the window's rectangle on the screen with its frame: "X Y WIDTH HEIGHT".
//   win32_geometry_tool where TITLE CAPTION TIMEOUT_MS
//     the screen point at the middle of the shown, enabled control with
//     that caption ("X Y"), for xdotool to click.
//   win32_geometry_tool tray
//     the middle of the first icon of the notification area on Wine's
//     task bar (its virtual desktop with the shell): "X Y".
//
// TITLE is the window's caption, exactly; the tool waits up to TIMEOUT_MS
// for a shown top-level window with it. Exit code 0 for a sound window (or
// a list, a point), 1 for a fault or no window, 2 for bad arguments.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string narrow(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                          nullptr, nullptr);
    return out;
}

std::wstring textOf(HWND hwnd) {
    wchar_t text[4096];
    const int length = ::GetWindowTextW(hwnd, text, 4096);
    return std::wstring(text, static_cast<std::size_t>(std::max(length, 0)));
}

// The shown top-level window titled title, waited for; null when none came.
HWND waitForWindow(const std::wstring& title, DWORD timeoutMs) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        struct Search {
            const std::wstring* title;
            HWND found = nullptr;
        } search{&title};
        ::EnumWindows(
            [](HWND hwnd, LPARAM data) -> BOOL {
                auto& s = *reinterpret_cast<Search*>(data);
                if (::IsWindowVisible(hwnd) && textOf(hwnd) == *s.title) {
                    s.found = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found || ::GetTickCount64() >= end) {
            return search.found;
        }
        ::Sleep(20);
    }
}

std::vector<HWND> childrenOf(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

// The report of win32_geometry_hook.dll on window, run inside the program's
// process on its window thread (the fonts its controls draw with are only
// readable there): the hook set on that thread alone, the request posted to
// the window, the answer taken in a WM_COPYDATA. lParam 0: the check, 1:
// the list, 2: a pop-up menu's commands. Empty when no answer came in time.
std::string askHook(HWND window, LPARAM what, DWORD timeoutMs) {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dll(path, length);
    dll = dll.substr(0, dll.find_last_of(L"\\/") + 1) + L"win32_geometry_hook.dll";
    HMODULE module = ::LoadLibraryW(dll.c_str());
    const auto hook =
        module ? reinterpret_cast<HOOKPROC>(
                     reinterpret_cast<void*>(::GetProcAddress(module, "GeometryHook")))
               : nullptr;
    if (!hook) {
        std::cout << "no hook library " << narrow(dll) << std::endl;
        return {};
    }
    struct Answer {
        std::string text;
        bool came = false;
    } answer;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam,
                                 LPARAM lParam) -> LRESULT {
        if (message == WM_COPYDATA) {
            auto* a = reinterpret_cast<Answer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (a && data && data->dwData == 1) {
                a->text.assign(static_cast<const char*>(data->lpData), data->cbData);
                a->came = true;
            }
            return TRUE;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    };
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"GlazoladGeometryTool";
    ::RegisterClassW(&windowClass);
    const HWND self = ::CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0,
                                        nullptr, nullptr, windowClass.hInstance, nullptr);
    ::SetWindowLongPtrW(self, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&answer));
    const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
    HHOOK installed = ::SetWindowsHookExW(WH_GETMESSAGE, hook, module, thread);
    if (!installed) {
        std::cout << "hook refused: " << ::GetLastError() << std::endl;
        return {};
    }
    ::PostMessageW(window, ::RegisterWindowMessageW(L"GlazoladGeometryRequest"),
                   reinterpret_cast<WPARAM>(self), what);
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (!answer.came && ::GetTickCount64() < end) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&msg);
        }
    }
    ::UnhookWindowsHookEx(installed);
    ::DestroyWindow(self);
    if (!answer.came) {
        std::cout << "no answer from the window" << std::endl;
    }
    return answer.text;
}

// The shown, enabled control captioned caption under parent, or null.
HWND findControl(HWND parent, const std::wstring& caption) {
    for (HWND child : childrenOf(parent)) {
        if (::IsWindowVisible(child) && ::IsWindowEnabled(child) && textOf(child) == caption) {
            return child;
        }
        if (HWND found = findControl(child, caption)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

int main() {
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::wstring> args(argv, argv + count);
    ::LocalFree(argv);
    if (count == 2 && args[1] == L"tray") {
        // Wine's task bar draws the notification area's icons itself, from
        // its right end, each a small icon with a border of 2 px.
        const HWND bar = ::FindWindowW(L"Shell_TrayWnd", nullptr);
        RECT r{};
        if (!bar || !::GetWindowRect(bar, &r)) {
            std::cout << "no task bar" << std::endl;
            return 1;
        }
        const int icon = ::GetSystemMetricsForDpi(SM_CXSMICON, ::GetDpiForSystem()) + 4;
        std::cout << r.right - icon / 2 << " " << (r.top + r.bottom) / 2 << std::endl;
        return 0;
    }
    if (count == 2 && (args[1] == L"menu" || args[1] == L"menu-items")) {
        // The shown pop-up menu: its rectangle, or its commands.
        HWND menu = nullptr;
        for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
            wchar_t name[64];
            ::GetClassNameW(w, name, 64);
            if (std::wstring(name) == L"#32768" && ::IsWindowVisible(w)) {
                menu = w;
                break;
            }
        }
        if (!menu) {
            std::cout << "no menu" << std::endl;
            return 1;
        }
        if (args[1] == L"menu") {
            RECT r{};
            ::GetWindowRect(menu, &r);
            std::cout << r.left << " " << r.top << " " << r.right - r.left << " "
                      << r.bottom - r.top << std::endl;
            return 0;
        }
        // A menu's items are readable in its own process only.
        const std::string items = askHook(menu, 2, 5000);
        std::cout << items << std::endl;
        return items.empty() ? 1 : 0;
    }
    const bool where = count == 5 && args[1] == L"where";
    if (!where &&
        (count != 4 || (args[1] != L"list" && args[1] != L"check" && args[1] != L"frame"))) {
        std::cerr << "usage: win32_geometry_tool list|check|frame TITLE TIMEOUT_MS\n"
                     "       win32_geometry_tool where TITLE CAPTION TIMEOUT_MS\n"
                     "       win32_geometry_tool tray\n";
        return 2;
    }
    const HWND window =
        waitForWindow(args[2], static_cast<DWORD>(std::wcstoul(args.back().c_str(), nullptr, 10)));
    if (!window) {
        std::cout << "no window" << std::endl;
        return 1;
    }
    if (args[1] == L"frame") {
        RECT r{};
        ::GetWindowRect(window, &r);
        std::cout << r.left << " " << r.top << " " << r.right - r.left << " " << r.bottom - r.top
                  << std::endl;
        return 0;
    }
    if (args[1] == L"list") {
        const std::string report = askHook(window, 1, 10000);
        std::cout << report << std::flush;
        return report.empty() ? 1 : 0;
    }
    if (where) {
        const HWND control = findControl(window, args[3]);
        if (!control) {
            std::cout << "no control" << std::endl;
            return 1;
        }
        RECT r{};
        ::GetWindowRect(control, &r);
        std::cout << (r.left + r.right) / 2 << " " << (r.top + r.bottom) / 2 << std::endl;
        return 0;
    }
    const std::string report = askHook(window, 0, 10000);
    std::cout << report << std::flush;
    return report.rfind("ok ", 0) == 0 ? 0 : 1;
}
