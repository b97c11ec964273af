#pragma once
// The program's icon in the Windows notification area, through
// Shell_NotifyIconW: the icon resource IDI_PROGRAM of the executable (the
// system's application icon when it has none), at the small icon size of the
// system's resolution; the tool tip cut to toolTipLimit() UTF-16 units.
//
// The shell tells of the mouse on the icon with a private message (WM_APP +
// n) to a hidden top-level window of this object, its lParam the mouse
// message (0x200..0x209, the shell's first way of telling, in which the keys
// on the icon come as the mouse's clicks); that goes to onMouse unchanged. A
// hidden window rather than a message-only one, because the shell announces
// a new task bar ("TaskbarCreated", after Explorer restarts) by a broadcast,
// which reaches top-level windows only: it goes to onRecreated, with the
// icon counted as gone. A shell that comes up after the program (its tray
// window not made yet when add() asked: Wine's desktop just started, or a
// session's Explorer late) is watched for, twice a second for a minute at
// most, and its arrival goes to onRecreated too.
//
// Made and used on the user-interface thread; the notices arrive through
// that thread's message loop (Win32Native's).

#include "toolkit/model/notification_area.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace glazolad::toolkit::win32 {

class Win32NotificationArea final : public model::NotificationArea {
public:
    // The message the shell sends for the icon's mouse notices.
    static constexpr UINT kCallbackMessage = WM_APP + 20;
    // The icon's identifier beside the window's handle.
    static constexpr UINT kIconId = 1;
    // How often, and how long, a shell not there yet is looked for.
    static constexpr UINT kShellWatchMs = 500;
    static constexpr int kShellWatchTicks = 120;

    Win32NotificationArea();
    ~Win32NotificationArea() override; // takes the icon out
    Win32NotificationArea(const Win32NotificationArea&) = delete;
    Win32NotificationArea& operator=(const Win32NotificationArea&) = delete;

    bool add(const std::string& toolTip) override;
    void modify(const std::string& toolTip) override;
    void remove() override;
    bool added() const override { return m_added; }

    // The window the shell sends the notices to (with kIconId, the icon's
    // key in the shell).
    HWND window() const { return m_window; }
    // The icon shown: the program's own, or the system's application icon.
    HICON icon() const { return m_icon; }
    // The registered number of the "TaskbarCreated" broadcast.
    UINT taskbarCreatedMessage() const { return m_taskbarCreated; }
    // Whether a failed add() waits for the shell's tray window to appear.
    bool waitingForShell() const { return m_shellWatchLeft > 0; }

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Shell_NotifyIconW with the icon's record; the tip and icon when given.
    bool notify(DWORD what, const std::string* toolTip);
    void stopShellWatch();

    HWND m_window = nullptr;
    HICON m_icon = nullptr;
    bool m_ownsIcon = false;
    UINT m_taskbarCreated = 0;
    bool m_added = false;
    // Ticks left of the watch for a shell that is not there yet; 0: none.
    int m_shellWatchLeft = 0;
    // Inside a call to the shell: a notice that arrives meanwhile (the
    // shell's sent messages are delivered inside it) waits for the loop.
    bool m_calling = false;
};

// tip cut to at most `limit` UTF-16 units, never between the two halves of
// a surrogate pair.
std::wstring cutToolTip(const std::wstring& tip, int limit);

} // namespace glazolad::toolkit::win32
