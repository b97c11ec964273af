/*
 * Puts one icon into the notification area and turns what the shell sends back into calls of
 * onMouse and onRecreated. The constructor makes a hidden window and loads the icon; add(),
 * modify() and remove() then all go through notify(), which fills a fresh record and calls the
 * shell. Answers come to windowProc, which finds the object through the window's user data and
 * hands over to onMessage(). The flag m_calling links the two directions: what arrives while
 * notify() is inside the shell is posted back to the queue. After onRecreated nothing here puts
 * the icon back; that takes a new add().
 */
#include "toolkit/win32/notification_area_win32.h"

#include "toolkit/win32/native_win32.h"
#include "toolkit/win32/resource_ids.h"

#include <commctrl.h>
#include <shellapi.h>

namespace glazolad::toolkit::win32 {

namespace {

constexpr wchar_t kTrayClass[] = L"GlazoladNotificationArea";
constexpr UINT_PTR kShellWatchTimer = 1;

bool shellIsThere() {
    return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

// Lets through 0x200 to 0x209. The wheel (0x20A) and the balloon notices (from WM_USER + 2, 0x402)
// fall outside.
bool isMouseMessage(LPARAM lParam) {
    return lParam >= WM_MOUSEMOVE && lParam <= WM_MBUTTONDBLCLK;
}

} // namespace

std::wstring cutToolTip(const std::wstring& tip, int limit) {
    // A negative limit means no cut at all.
    if (limit < 0 || tip.size() <= static_cast<std::size_t>(limit)) {
        return tip;
    }
    auto end = static_cast<std::size_t>(limit);
    // With limit 3, two letters followed by a surrogate pair (4 units) would end on the pair's
    // first half, so end drops to 2 and only the letters stay. Limit 0 skips the look at tip[end -
    // 1] and gives an empty text.
    if (end > 0 && tip[end - 1] >= 0xD800 && tip[end - 1] < 0xDC00) {
        --end; // the first half of a pair whose second half is cut off
    }
    return tip.substr(0, end);
}

Win32NotificationArea::Win32NotificationArea() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // The class belongs to the process, not to this object: a second object finds it registered
    // and reuses it.
    if (!GetClassInfoExW(instance, kTrayClass, &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = instance;
        wc.lpszClassName = kTrayClass;
        RegisterClassExW(&wc);
    }
    m_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    // Passing this as the creation parameter is how windowProc learns the object, so the object
    // must not move while the window lives.
    m_window = CreateWindowExW(WS_EX_TOOLWINDOW, kTrayClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, instance, this);
    if (m_window) {
        // A program started with higher rights than Explorer would not hear
        // the broadcast otherwise.
        ChangeWindowMessageFilterEx(m_window, m_taskbarCreated, MSGFLT_ALLOW, nullptr);
    }
    // The small icon at the system's resolution, as the notification area
    // draws it.
    if (SUCCEEDED(LoadIconMetric(instance, MAKEINTRESOURCEW(IDI_PROGRAM), LIM_SMALL, &m_icon)) &&
        m_icon) {
        // An icon from LoadIconMetric has to be destroyed by its owner; the one from LoadIconW
        // below is shared and must not be.
        m_ownsIcon = true;
    } else {
        m_icon = LoadIconW(nullptr, IDI_APPLICATION);
    }
}

Win32NotificationArea::~Win32NotificationArea() {
    // The shell knows the icon by m_window and kIconId, so it is taken out while the window still
    // exists.
    remove();
    if (m_window) {
        DestroyWindow(m_window);
    }
    if (m_ownsIcon) {
        DestroyIcon(m_icon);
    }
}

bool Win32NotificationArea::notify(DWORD what, const std::string* toolTip) {
    if (!m_window) {
        return false;
    }
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = m_window;
    data.uID = kIconId;
    // The callback message is given on adding only; a later NIM_MODIFY without NIF_MESSAGE leaves
    // it as it was.
    if (what == NIM_ADD) {
        data.uFlags |= NIF_MESSAGE;
        data.uCallbackMessage = kCallbackMessage;
    }
    if (toolTip) {
        data.uFlags |= NIF_ICON | NIF_TIP;
        data.hIcon = m_icon;
        // One unit is kept for the terminator: 127 of the 128 in szTip. This second cut bounds the
        // copy even when toolTipLimit() is larger or negative.
        const int room = static_cast<int>(sizeof data.szTip / sizeof data.szTip[0]) - 1;
        const std::wstring tip = cutToolTip(cutToolTip(wide(*toolTip), toolTipLimit()), room);
        tip.copy(data.szTip, tip.size());
        data.szTip[tip.size()] = L'\0';
    }
    m_calling = true;
    const bool done = Shell_NotifyIconW(what, &data) != FALSE;
    m_calling = false;
    return done;
}

bool Win32NotificationArea::add(const std::string& toolTip) {
    // An icon the shell holds already (ours, from before a TaskbarCreated
    // that was no restart) takes the new tip instead: NIM_ADD refuses it.
    m_added = notify(NIM_ADD, &toolTip) || notify(NIM_MODIFY, &toolTip);
    // A failed add() starts the watch only when the shell's window is missing; a refusal by a
    // running shell just gives false. While a watch is counting, another failed add() doesn't
    // reset the count.
    if (m_added) {
        stopShellWatch();
    } else if (!shellIsThere() && m_shellWatchLeft == 0 && m_window &&
               SetTimer(m_window, kShellWatchTimer, kShellWatchMs, nullptr)) {
        m_shellWatchLeft = kShellWatchTicks;
    }
    return m_added;
}

void Win32NotificationArea::modify(const std::string& toolTip) {
    if (m_added) {
        notify(NIM_MODIFY, &toolTip);
    }
}

void Win32NotificationArea::stopShellWatch() {
    if (m_shellWatchLeft > 0) {
        KillTimer(m_window, kShellWatchTimer);
        m_shellWatchLeft = 0;
    }
}

void Win32NotificationArea::remove() {
    stopShellWatch(); // the icon is not wanted any more
    // The icon counts as gone whatever the shell answers, so a second remove() makes no shell
    // call.
    if (m_added) {
        notify(NIM_DELETE, nullptr);
        m_added = false;
    }
}

LRESULT CALLBACK Win32NotificationArea::windowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* area = reinterpret_cast<Win32NotificationArea*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // WM_NCCREATE must still reach DefWindowProcW, whose TRUE lets the creation go on. Messages
    // before it find no object yet, and those after WM_NCDESTROY find none any more.
    if (!area || message == WM_NCCREATE || message == WM_NCDESTROY) {
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return area->onMessage(hwnd, message, wParam, lParam);
}

LRESULT Win32NotificationArea::onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCallbackMessage) {
        if (wParam != kIconId || !isMouseMessage(lParam)) {
            return 0; // another icon's, or a notice of balloons and keys
        }
        // Posting delays the notice until notify() has returned, so onMouse can't start a second
        // shell call inside the first. The handler gets the bare message number, such as 0x202 for
        // the left button's release.
        if (m_calling) {
            PostMessageW(hwnd, message, wParam, lParam);
        } else if (onMouse) {
            onMouse(static_cast<int>(lParam));
        }
        return 0;
    }
    if (message == WM_TIMER && wParam == kShellWatchTimer) {
        const bool there = shellIsThere();
        if (there || --m_shellWatchLeft <= 0) {
            stopShellWatch();
        }
        if (there && onRecreated) {
            onRecreated(); // the late shell holds no icon of ours yet
        }
        return 0;
    }
    // Registration gives 0 when it fails, and 0 is also WM_NULL; without the second test every
    // WM_NULL would pass for a new task bar.
    if (message == m_taskbarCreated && m_taskbarCreated != 0) {
        if (m_calling) {
            PostMessageW(hwnd, message, wParam, lParam);
            return 0;
        }
        // The new task bar holds none of the icons of the old one.
        m_added = false;
        // With m_added already cleared, a handler has to call add(); modify() would do nothing.
        if (onRecreated) {
            onRecreated();
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace glazolad::toolkit::win32
