// The notification area of Windows under Wine: the icon added, changed and
// taken out as the shell reads it back, the private callback message turned
// into the mouse messages, the "TaskbarCreated" broadcast, and the tool tip's
// cut.

#include "toolkit/win32/notification_area_win32.h"

#include "toolkit/win32/native_win32.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace glazolad::toolkit::win32 {
namespace {

// Delivers the messages that are there, and those that come within ms.
void pump(DWORD ms = 50) {
    const DWORD until = GetTickCount() + ms;
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount() < until);
}

// Whether the shell holds the icon: it changes only an icon it has.
bool shellHolds(const Win32NotificationArea& area) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = area.window();
    data.uID = Win32NotificationArea::kIconId;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// Wine's desktop makes the shell's tray window a moment after the desktop
// itself, and a fresh prefix's first start takes seconds: the tests wait
// for it, ten seconds at most.
bool shellTrayIsUp() {
    const DWORD until = GetTickCount() + 10000;
    while (!FindWindowW(L"Shell_TrayWnd", nullptr)) {
        if (static_cast<LONG>(GetTickCount() - until) >= 0) {
            return false;
        }
        pump(100);
    }
    return true;
}

struct NotificationAreaTest : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(shellTrayIsUp()) << "no Shell_TrayWnd in 10 s"; }

    Win32NotificationArea area;
    std::vector<int> mouse;
    int recreated = 0;

    NotificationAreaTest() {
        area.onMouse = [this](int message) { mouse.push_back(message); };
        area.onRecreated = [this] { ++recreated; };
    }
};

TEST_F(NotificationAreaTest, TheShellHoldsTheIconFromAddToRemove) {
    ASSERT_NE(area.window(), nullptr);
    EXPECT_FALSE(area.added());
    area.modify("Глазолад");
    EXPECT_FALSE(shellHolds(area)) << "modify() added an icon that was not there";

    ASSERT_TRUE(area.add("Глазолад v.1.2 FINAL"));
    EXPECT_TRUE(area.added());
    EXPECT_TRUE(shellHolds(area));
    EXPECT_FALSE(area.waitingForShell()) << "a shell that is there is not waited for";
    // Added again: the icon there takes the new tip, no second icon.
    EXPECT_TRUE(area.add("Глазолад"));
    area.modify("Глазолад v.1.2 FINAL");
    EXPECT_TRUE(shellHolds(area));

    area.remove();
    EXPECT_FALSE(area.added());
    EXPECT_FALSE(shellHolds(area));
    area.remove(); // nothing there: nothing happens
    EXPECT_FALSE(shellHolds(area));
}

TEST_F(NotificationAreaTest, TheIconGoesWithTheObject) {
    HWND window = nullptr;
    {
        Win32NotificationArea other;
        ASSERT_TRUE(other.add("Глазолад"));
        window = other.window();
    }
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = Win32NotificationArea::kIconId;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(NotificationAreaTest, TheCallbackMessageGivesTheMouseMessages) {
    ASSERT_TRUE(area.add("Глазолад"));
    const HWND w = area.window();
    std::vector<int> sent;
    for (int message = WM_MOUSEMOVE; message <= WM_MBUTTONDBLCLK; ++message) {
        PostMessageW(w, Win32NotificationArea::kCallbackMessage, Win32NotificationArea::kIconId,
                     message);
        sent.push_back(message);
    }
    // Not the icon's, no mouse message (a balloon's notice), and the
    // window's own mouse move: none is a report.
    PostMessageW(w, Win32NotificationArea::kCallbackMessage, Win32NotificationArea::kIconId + 1,
                 WM_LBUTTONUP);
    PostMessageW(w, Win32NotificationArea::kCallbackMessage, Win32NotificationArea::kIconId,
                 WM_USER + 2);
    PostMessageW(w, Win32NotificationArea::kCallbackMessage, Win32NotificationArea::kIconId,
                 WM_KEYDOWN);
    PostMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(0x202, 0));
    pump();
    EXPECT_EQ(mouse, sent);
    EXPECT_EQ(mouse.front(), 0x200);
    EXPECT_EQ(mouse.back(), 0x209);
    EXPECT_NE(Win32NotificationArea::kCallbackMessage, static_cast<UINT>(WM_MOUSEMOVE));
}

TEST_F(NotificationAreaTest, ABroadcastTaskbarCreatedAsksForTheIconAgain) {
    ASSERT_TRUE(area.add("Глазолад"));
    const UINT created = RegisterWindowMessageW(L"TaskbarCreated");
    ASSERT_EQ(area.taskbarCreatedMessage(), created);
    ASSERT_TRUE(PostMessageW(HWND_BROADCAST, created, 0, 0));
    pump(200);
    EXPECT_EQ(recreated, 1);
    EXPECT_FALSE(area.added());
    // The program adds it again; the shell holds one icon of it.
    area.onRecreated = [this] { area.add("Глазолад v.1.2 FINAL"); };
    PostMessageW(HWND_BROADCAST, created, 0, 0);
    pump(200);
    EXPECT_TRUE(area.added());
    EXPECT_TRUE(shellHolds(area));
    EXPECT_TRUE(mouse.empty());
}

// The colour in the middle of an icon, and its width.
std::pair<COLORREF, int> middleOf(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) {
        return {CLR_INVALID, 0};
    }
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, info.hbmColor);
    const COLORREF middle = GetPixel(dc, bitmap.bmWidth / 2, bitmap.bmHeight / 2);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return {middle, bitmap.bmWidth};
}

TEST_F(NotificationAreaTest, TheIconIsTheProgramsOwnAtTheSmallIconSize) {
    // This test's program carries an icon of one colour as IDI_PROGRAM.
    const auto [colour, width] = middleOf(area.icon());
    EXPECT_EQ(colour, RGB(0x20, 0xA0, 0x40));
    EXPECT_EQ(width, GetSystemMetrics(SM_CXSMICON));
    // The windows' title bars and task bar buttons show it too.
    Win32Native native;
    WNDCLASSEXW windows{};
    windows.cbSize = sizeof windows;
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"GlazoladWindow", &windows));
    EXPECT_EQ(middleOf(windows.hIcon).first, RGB(0x20, 0xA0, 0x40));
    EXPECT_EQ(middleOf(windows.hIconSm),
              std::make_pair(RGB(0x20, 0xA0, 0x40), GetSystemMetrics(SM_CXSMICON)));
}

TEST(ToolTipCut, AtTheLimitAndNeverInsideAPair) {
    const std::wstring pair = L"\U0001F31E"; // two units
    struct Case {
        std::wstring tip;
        int limit;
        std::wstring cut;
    };
    const std::vector<Case> cases = {
        {L"Глазолад v.1.2 FINAL", 63, L"Глазолад v.1.2 FINAL"},
        {std::wstring(63, L'я'), 63, std::wstring(63, L'я')},
        {std::wstring(70, L'я'), 63, std::wstring(63, L'я')},
        {std::wstring(62, L'a') + pair, 63, std::wstring(62, L'a')},
        {std::wstring(61, L'a') + pair + L"b", 63, std::wstring(61, L'a') + pair},
        {L"", 63, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cutToolTip(c.tip, c.limit), c.cut) << c.tip.size() << " units";
    }
}

} // namespace
} // namespace glazolad::toolkit::win32
