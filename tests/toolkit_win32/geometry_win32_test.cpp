// The main window's table realised by the Win32 layer at the resolution
// this process runs at (the test command runs it at 96, 144, 168 and 192
// dots per inch): every native control where the layout put it, at least as
// large as its caption in the font it really draws with, no two siblings
// overlapping, the table's order kept; and laid out again when the window
// moves to a monitor of another resolution.

#include "main_window_table.h"
#include "win32_driver.h"

#include "toolkit/model/toolkit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace glazolad::toolkit::model {
namespace {

struct MainOnWin32 {
    win32::Win32Driver driver;
    Toolkit toolkit{driver.native()};
    Form form{toolkit, "Main_form"};
    Table table = mainWindowTable(form);

    MainOnWin32() {
        form.setCaption("Глазолад v.1.2 FINAL");
        form.setLayout(table);
        driver.show(form);
    }
    HWND hwnd(const Control& c) { return driver.layer.handleOf(c); }
    // The native window's rectangle in its parent's client area.
    Rect nativeRect(const Control& c) {
        RECT r{};
        GetWindowRect(hwnd(c), &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(hwnd(c)), reinterpret_cast<POINT*>(&r), 2);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    // The caption's size in the font the control draws with.
    Size drawnCaption(const Control& c) {
        const HWND h = hwnd(c);
        const std::wstring text = [&] {
            std::wstring t(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
            t.resize(static_cast<std::size_t>(GetWindowTextW(h, t.data(), static_cast<int>(t.size()))));
            return t;
        }();
        HDC dc = GetDC(h);
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
        RECT r{};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
        ReleaseDC(h, dc);
        return {r.right - r.left, r.bottom - r.top};
    }
    void checkRealised(double scale) {
        const layout::Geometry g = layout::compute(table, driver.layer, scale);
        checkGeometry(table, g, driver.layer, scale);
        RECT client{};
        GetClientRect(driver.layer.windowOf(form), &client);
        EXPECT_EQ((Size{client.right, client.bottom}), g.client);
        EXPECT_EQ(form.clientSize(), g.client);
        for (const Entry& e : table) {
            const Control& c = *e.control;
            SCOPED_TRACE(c.name());
            const Rect native = nativeRect(c);
            EXPECT_EQ(native, rectOf(g, c));
            const Chrome frame = driver.layer.chrome(c, scale);
            if (c.kind() != ControlKind::Frame && c.kind() != ControlKind::Slider) {
                const Size text = drawnCaption(c);
                EXPECT_GE(native.width, frame.left + text.width + frame.right);
                EXPECT_GE(native.height, frame.top + text.height + frame.bottom);
            }
        }
    }
};

TEST(Win32Geometry, TheRealisedWindowAtThisResolution) {
    const UINT dpi = GetDpiForSystem();
    // The runner's resolution really took: a run meant for 192 dpi that the
    // system gave 96 would prove nothing.
    if (const char* expected = std::getenv("GLAZOLAD_EXPECT_DPI")) {
        ASSERT_EQ(dpi, static_cast<UINT>(std::atoi(expected)));
    }
    MainOnWin32 w;
    EXPECT_EQ(w.form.dotsPerInch(), dpi);
    // The message font at this resolution.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi));
    LOGFONTW used{};
    GetObjectW(reinterpret_cast<HFONT>(
                   SendMessageW(w.hwnd(*w.form.find("Command_day")), WM_GETFONT, 0, 0)),
               sizeof used, &used);
    EXPECT_EQ(used.lfHeight, metrics.lfMessageFont.lfHeight);
    EXPECT_STREQ(used.lfFaceName, metrics.lfMessageFont.lfFaceName);
    w.checkRealised(dpi / 96.0);
}

TEST(Win32Geometry, AMonitorOfAnotherResolutionLaysTheWindowOutAgain) {
    MainOnWin32 w;
    const UINT from = GetDpiForSystem();
    const UINT to = from == 192 ? 120 : 192;
    const HWND window = w.driver.layer.windowOf(w.form);
    const Size before = w.form.clientSize();
    RECT suggested{40, 30, 40 + 800, 30 + 600};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    w.driver.settle();
    EXPECT_EQ(w.form.dotsPerInch(), to);
    EXPECT_EQ(w.form.framePosition(), (Point{40, 30}));
    LOGFONTW used{};
    GetObjectW(reinterpret_cast<HFONT>(
                   SendMessageW(w.hwnd(*w.form.find("Label_brightness")), WM_GETFONT, 0, 0)),
               sizeof used, &used);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, to);
    EXPECT_EQ(used.lfHeight, metrics.lfMessageFont.lfHeight);
    EXPECT_NE(w.form.clientSize(), before);
    w.checkRealised(to / 96.0);
}

} // namespace
} // namespace glazolad::toolkit::model
