// The main window's table realised by the Win32 layer at the resolution
// this process runs at (the test command runs it at 96, 144, 168 and 192
// dots per inch): every native control where the layout put it, at least as
// large as its caption in the font it really draws with, no two siblings
// overlapping, the table's order kept; laid out again when the window
// moves to a monitor of another resolution; and the monitors' work areas.

#include "main_window_table.h"
#include "win32_driver.h"

#include "toolkit/model/list_box.h"
#include "toolkit/model/text_box.h"
#include "toolkit/model/toolkit.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>

namespace glazolad::toolkit::model {
namespace {

// The settings window's monitor panel: fields, a combo box, options and a
// check box in a bordered panel, a list below it.
Table monitorPanelTable(Form& form) {
    auto& monitor = form.create<Frame>("Monitor");
    monitor.setBorder(true);
    auto& heading = form.create<Label>("Label_monitor", &monitor);
    heading.setCaption("Монитор и его характеристики");
    Font bold;
    bold.bold = true;
    heading.setFont(bold);
    auto& lcd = form.create<OptionButton>("Option_monitor_lcd", &monitor);
    lcd.setCaption("ЖК");
    auto& crt = form.create<OptionButton>("Option_monitor_crt", &monitor);
    crt.setCaption("ЭЛТ");
    auto& label = form.create<Label>("Label_monitor_contrast", &monitor);
    label.setCaption("Статистическая контрастность:");
    auto& combo = form.create<ComboBox>("Combo_monitor_contrast_candel", &monitor);
    combo.setText("Контрастность");
    combo.addItem("1200:1");
    auto& unknown = form.create<CommandButton>("Command_contrast", &monitor);
    unknown.setCaption("Неизвестно");
    auto& ageing = form.create<CheckBox>("Check_monitor_up", &monitor);
    ageing.setCaption("Повышать контрастность каждые 3 месяца на:");
    auto& percent = form.create<TextBox>("Text_persent", &monitor);
    percent.setText("5");
    auto& cities = form.create<ListBox>("List_cities");
    cities.addItems({"Абакан 91,43 53,72", "Москва 37,62 55,75", "Санкт-Петербург 30,32 59,94"});
    return {
        {&monitor, 0, 0, 1, 1, Align::Fill},
        {&heading, 0, 0, 1, 3},
        {&lcd, 1, 0},
        {&crt, 1, 1},
        {&label, 2, 0},
        Entry(&combo, 2, 1, 1, 1, Align::Fill).withSample("Контрастность"),
        {&unknown, 2, 2},
        {&ageing, 3, 0, 1, 2},
        Entry(&percent, 3, 2).withSample("100"),
        Entry(&cities, 1, 0, 1, 1, Align::Fill).withLines(5),
    };
}

struct MainOnWin32 {
    win32::Win32Driver driver;
    Toolkit toolkit{driver.native()};
    Form form{toolkit, "Main_form"};
    Table table;

    explicit MainOnWin32(Table (*makeTable)(Form&) = mainWindowTable)
        : table(makeTable(form)) {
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
            if (c.kind() == ControlKind::Label || c.kind() == ControlKind::CommandButton ||
                c.kind() == ControlKind::CheckBox || c.kind() == ControlKind::OptionButton) {
                const Size text = drawnCaption(c);
                EXPECT_GE(native.width, frame.left + text.width + frame.right);
                EXPECT_GE(native.height, frame.top + text.height + frame.bottom);
            }
            if (c.kind() == ControlKind::Slider) {
                // The thumb the trackbar really draws lies whole inside it,
                // clear of the focus rectangle along its edges.
                RECT thumb{};
                SendMessageW(hwnd(c), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
                EXPECT_GT(thumb.bottom - thumb.top, 0);
                EXPECT_GE(thumb.top, 1);
                EXPECT_LE(thumb.bottom, native.height - 1);
            }
            if (c.container() && static_cast<const Frame*>(c.container())->border()) {
                // Clear of the etched line its panel draws along its edges.
                const Rect panel = nativeRect(*c.container());
                EXPECT_GE(native.x, 2);
                EXPECT_GE(native.y, 2);
                EXPECT_LE(native.right(), panel.width - 2);
                EXPECT_LE(native.bottom(), panel.height - 2);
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
    // A panel of fields, a combo box (its window is its field) and a list.
    MainOnWin32 panel(monitorPanelTable);
    panel.checkRealised(dpi / 96.0);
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

// The screens the model chooses a placed window's among: every monitor's
// work area once, the primary monitor's first; a window the user has moved
// onto the primary belongs to its work area.
TEST(Win32Geometry, TheWorkAreasAreEveryMonitorsThePrimarysFirst) {
    MainOnWin32 w;
    const std::vector<Rect> areas = w.driver.layer.workAreas();
    ASSERT_EQ(areas.size(), static_cast<std::size_t>(GetSystemMetrics(SM_CMONITORS)));
    RECT primary{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &primary, 0));
    const Rect expected{primary.left, primary.top, primary.right - primary.left,
                        primary.bottom - primary.top};
    EXPECT_EQ(areas.front(), expected);
    // Moved as the user moves it: the system tells the layer, the layer the
    // model.
    const HWND window = w.driver.layer.windowOf(w.form);
    SetWindowPos(window, nullptr, expected.x + 10, expected.y + 20, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    w.driver.settle();
    EXPECT_EQ(w.form.framePosition(), (Point{expected.x + 10, expected.y + 20}));
    EXPECT_EQ(w.form.workArea(), expected);
}

} // namespace
} // namespace glazolad::toolkit::model
