// The Win32 layer against the model's suite (one native action, one event;
// no echo of what the model draws), and the traps of the system's controls:
// Return and Escape in the dialog manager, a press that ends without its
// button coming up, the colour of a themed check box, option buttons kept
// by the model, the order of a list, a combo box's choice and focus, timers
// inside a message box, a socket's watch.

#include "native_contract.h"
#include "win32_driver.h"

#include "toolkit/model/popup_menu.h"
#include "toolkit/model/timer.h"

#include <winsock2.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace glazolad::toolkit::model {

// Runs each test of the shared suite with this driver. It stands outside the unnamed namespace,
// apart from the tests written for Win32 alone.
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, NativeContract, ::testing::Types<win32::Win32Driver>);

namespace {

using win32::Win32Driver;

// The fixture for one form on the Win32 layer. make() adds controls that record their events,
// show() starts the record afresh and take() reads and empties it. The driver is declared first
// and so destroyed last, after the form and the toolkit that use it.
struct Win32Window : public ::testing::Test {
    Win32Driver driver;
    Toolkit toolkit{driver.native()};
    std::unique_ptr<Form> form = std::make_unique<Form>(toolkit, "Settings_form");
    std::vector<std::string> events;

    // The toolkit was built on the driver's native layer; this gives the layer its way back to the
    // toolkit.
    Win32Window() { driver.layer.setToolkit(toolkit); }
    // Creates a control and connects a recorder to each of these signals its type has. Click on
    // "Check_enabled" is noted as "Check_enabled.Click", so a test can compare names and order at
    // once.
    template <class T> T& make(const std::string& name, Frame* container = nullptr) {
        T& c = form->create<T>(name, container);
        auto record = [this, &c](const char* event) {
            // Takes whatever arguments a signal passes and drops them, so one recorder fits
            // signals of different signatures.
            return [this, &c, event](auto&&...) { events.push_back(c.name() + "." + event); };
        };
        // Decided at compile time: a type without this signal skips the branch, where a plain if
        // would not compile.
        if constexpr (requires { c.Click; }) {
            c.Click.connect(record("Click"));
        }
        if constexpr (requires { c.Change; }) {
            c.Change.connect(record("Change"));
        }
        // MouseUp is not asked for separately, so a type that has MouseDown must have both.
        if constexpr (requires { c.MouseDown; }) {
            c.MouseDown.connect(record("MouseDown"));
            c.MouseUp.connect(record("MouseUp"));
        }
        if constexpr (requires { c.LostFocus; }) {
            c.LostFocus.connect(record("LostFocus"));
        }
        return c;
    }
    void show() {
        driver.show(*form);
        // Events raised while the window was being set up and shown are dropped, so that a test
        // sees only what it caused itself.
        events.clear();
    }
    std::vector<std::string> take() {
        // Messages still queued have to be delivered first, or their events would turn up in the
        // next take().
        driver.settle();
        // Leaves the record empty, so each call gives only the events since the one before.
        return std::exchange(events, {});
    }
    HWND hwnd(const Control& c) { return driver.layer.handleOf(c); }
    // Waits, delivering messages, until done() or `ms` have passed.
    bool pumpUntil(const std::function<bool()>& done, DWORD ms = 2000) {
        const DWORD until = GetTickCount() + ms;
        // The condition is tested before the clock, so one that already holds returns true without
        // waiting.
        while (!done()) {
            if (GetTickCount() > until) {
                return false;
            }
            // Sleeps until a message comes, but for 20 ms at most, so that done() and the time
            // limit are looked at even when the queue stays silent.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            driver.layer.processPending();
        }
        return true;
    }
};

using Raised = std::vector<std::string>;

// The dialog manager turns Return into a press of the default button and Escape into a cancel
// command. The full event lists below would show a second Click as well as a missing one.
TEST_F(Win32Window, ReturnPressesOnlyTheFocusedButtonEscapeNothingAndTabMovesTheFocus) {
    auto& box = make<CheckBox>("Check_enabled");
    auto& button = make<CommandButton>("Command_defaults");
    box.setCaption("Программа включена");
    button.setCaption("По умолчанию (ESC + D)");
    form->setLayout({{&box, 0, 0}, {&button, 1, 0}});
    show();
    ASSERT_TRUE(box.setFocus());
    driver.settle();
    // Tab makes the button the focused default button of the dialog manager.
    driver.key(VK_TAB);
    EXPECT_EQ(GetFocus(), hwnd(button));
    EXPECT_EQ(form->focused(), &button);
    // Return presses the focused button itself, once; Escape nothing.
    driver.key(VK_RETURN);
    EXPECT_EQ(take(), (Raised{"Command_defaults.Click"}));
    driver.key(VK_ESCAPE);
    EXPECT_EQ(take(), Raised{});
    // The cancel command must leave the form both shown and loaded.
    EXPECT_TRUE(form->visible());
    EXPECT_FALSE(form->isUnloaded());
    // Space presses the focused button, once.
    driver.key(VK_SPACE);
    EXPECT_EQ(take(), (Raised{"Command_defaults.Click"}));
    // From the last control Tab goes round to the first.
    driver.key(VK_TAB);
    EXPECT_EQ(form->focused(), &box);
    driver.key(VK_SPACE);
    EXPECT_EQ(take(), (Raised{"Check_enabled.Click"}));
    // The model heard the Click; this asks the native box whether it is ticked as well.
    EXPECT_EQ(SendMessageW(hwnd(box), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Win32Window, TabFollowsTheWindowsTabOrderAndWorkWaitsForTheFirstPaint) {
    auto& box = make<CheckBox>("Check_enabled");
    auto& text = make<TextBox>("Text_persent");
    auto& button = make<CommandButton>("Command_defaults");
    box.setCaption("Программа включена");
    button.setCaption("По умолчанию (ESC + D)");
    form->setLayout({{&box, 0, 0}, {&text, 1, 0}, {&button, 2, 0}});
    // The button is left out on purpose: a control that is not listed comes after those that are.
    form->setTabOrder({&text, &box});
    bool painted = false;
    form->afterFirstPaint([&] { painted = true; });
    show();
    // The paint comes as a message of its own, so its callback is waited for.
    EXPECT_TRUE(pumpUntil([&] { return painted; }));

    // The order made would go from the text to the button.
    ASSERT_TRUE(text.setFocus());
    driver.settle();
    std::vector<Control*> visited;
    for (int i = 0; i < 3; ++i) {
        // From the text box the three steps are the check box, the unlisted button, and round
        // again to the text box.
        driver.key(VK_TAB);
        visited.push_back(form->focused());
    }
    EXPECT_EQ(visited, (std::vector<Control*>{&box, &button, &text}));

    // Input that comes before a paint runs the waiting work first.
    Form hidden{toolkit, "Help_form"};
    // Loaded but never shown, this form gets no paint, so its waiting work can only be started by
    // the click on the other window.
    hidden.load();
    std::vector<std::string> order;
    hidden.afterFirstPaint([&] { order.push_back("painted"); });
    box.Click.connect([&] { order.push_back("Click"); });
    driver.click(box);
    EXPECT_EQ(order, (std::vector<std::string>{"painted", "Click"}));
}

TEST_F(Win32Window, APressEndsWithItsMouseUpWhenTheSliderLosesTheMouse) {
    auto& slider = make<Slider>("Slider_day_brightness");
    slider.setRange(0, 200);
    // The large step decides the outcome: a press on the track beyond the thumb moves the value
    // from 0 to 5, though the place pressed, three quarters along a range of 200, lies near 150.
    slider.setSteps(1, 5);
    // Wide enough for the press at three quarters of the width to fall on the track, well clear of
    // the thumb at the left end.
    form->setLayout({layout::Entry(&slider, 0, 0).withMinWidth(220)});
    show();
    RECT r{};
    GetClientRect(hwnd(slider), &r);
    PostMessageW(hwnd(slider), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right * 3 / 4, r.bottom / 2));
    driver.settle();
    // The trackbar takes the mouse while pressed, and the model counts the button as held.
    EXPECT_EQ(GetCapture(), hwnd(slider));
    EXPECT_TRUE(slider.held(MouseButton::Left));
    // Another window takes the mouse (a message box would): the press ends.
    SetCapture(driver.layer.windowOf(*form));
    driver.settle();
    ReleaseCapture();
    // The late button-up reaches a slider whose press is already over, and must not raise a second
    // MouseUp.
    PostMessageW(hwnd(slider), WM_LBUTTONUP, 0, MAKELPARAM(r.right * 3 / 4, r.bottom / 2));
    const Raised raised = take();
    ASSERT_FALSE(raised.empty());
    // Only the first, the last and the number of MouseUps are fixed; other events of the slider
    // may stand between them.
    EXPECT_EQ(raised.front(), "Slider_day_brightness.MouseDown");
    EXPECT_EQ(std::count(raised.begin(), raised.end(), "Slider_day_brightness.MouseUp"), 1);
    EXPECT_EQ(raised.back(), "Slider_day_brightness.MouseUp");
    EXPECT_FALSE(slider.held(MouseButton::Left));
    // The click on the track moved the slider by its large step, as the user's moves.
    EXPECT_EQ(slider.value(), 5);
    EXPECT_EQ(SendMessageW(hwnd(slider), TBM_GETPOS, 0, 0), 5);
}

// Whether some pixel of the control is drawn in a green (the text of a
// green caption), read back from the window's own drawing.
bool drawsGreen(HWND hwnd) {
    // Repaints the whole top-level window with its children before returning, so the pixels read
    // below show the present colours and not an earlier drawing.
    RedrawWindow(GetAncestor(hwnd, GA_ROOT), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT r{};
    GetClientRect(hwnd, &r);
    HDC dc = GetDC(hwnd);
    bool green = false;
    for (int y = 0; y < r.bottom && !green; ++y) {
        for (int x = 0; x < r.right && !green; ++x) {
            // For a point outside the visible area GetPixel gives CLR_INVALID, whose red, green
            // and blue are all 255, so it does not count as green.
            const COLORREF p = GetPixel(dc, x, y);
            // The pure colour 0, 128, 0 passes; black fails for want of green, and white or grey
            // for too much red and blue. Smoothed edges of the letters may fail too, but one full
            // pixel is enough.
            green = GetGValue(p) >= 90 && GetRValue(p) < 70 && GetBValue(p) < 70;
        }
    }
    ReleaseDC(hwnd, dc);
    return green;
}

TEST_F(Win32Window, ColouredCaptionsInAPanelAreDrawnInTheirColour) {
    auto& panel = make<Frame>("Picture1");
    panel.setBorder(true);
    auto& box = make<CheckBox>("Check_enabled", &panel);
    auto& label = make<Label>("Label_state_working", &panel);
    auto& plain = make<Label>("Label_site", &panel);
    box.setCaption("Программа включена");
    label.setCaption("Режим работы");
    plain.setCaption("Ссылка");
    form->setLayout({{&panel, 0, 0}, {&box, 0, 0}, {&label, 1, 0}, {&plain, 2, 0}});
    show();
    // The check before colouring: without it, a green that the theme itself draws would pass for
    // the caption's.
    EXPECT_FALSE(drawsGreen(hwnd(box)));
    const Color green{0, 128, 0};
    box.setForeColor(green);
    label.setForeColor(green);
    driver.settle();
    EXPECT_TRUE(drawsGreen(hwnd(box)));
    EXPECT_TRUE(drawsGreen(hwnd(label)));
    // The third caption was given no colour, so the green must not spill over to its neighbours in
    // the panel.
    EXPECT_FALSE(drawsGreen(hwnd(plain)));
    // The panel passes its controls' notifications on to the window.
    driver.click(box);
    EXPECT_EQ(take(), (Raised{"Check_enabled.Click"}));
}

TEST_F(Win32Window, OptionButtonsAreKeptByTheModelAndTheArrowKeysSelect) {
    auto& frame = make<Frame>("Monitor");
    auto& lcd = make<OptionButton>("Option_monitor_lcd", &frame);
    auto& crt = make<OptionButton>("Option_monitor_crt", &frame);
    auto& ageing = make<CheckBox>("Check_monitor_up", &frame);
    lcd.setCaption("ЖК");
    crt.setCaption("ЭЛТ");
    ageing.setCaption("Повышать контрастность");
    form->setLayout({{&frame, 0, 0}, {&lcd, 0, 0}, {&crt, 0, 1}, {&ageing, 1, 0, 1, 2}});
    show();
    // Reads the state from the native button, so that it can be compared with what the model
    // holds.
    auto checked = [this](const Control& c) {
        return SendMessageW(hwnd(c), BM_GETCHECK, 0, 0) == BST_CHECKED;
    };
    driver.click(crt);
    EXPECT_EQ(take(), (Raised{"Option_monitor_crt.Click"}));
    EXPECT_TRUE(checked(crt));
    // Set from code, an option raises its Click as well. The list holds just this one event: the
    // option that is switched off raises none.
    lcd.setValue(true);
    EXPECT_EQ(take(), (Raised{"Option_monitor_lcd.Click"}));
    EXPECT_TRUE(checked(lcd));
    EXPECT_FALSE(checked(crt));
    // The arrow key moves to the next option of the group, which selects it.
    ASSERT_TRUE(lcd.setFocus());
    driver.settle();
    // The arrow reaches the native group, but the selection has to come back through the model,
    // which clears the other option.
    driver.key(VK_RIGHT);
    EXPECT_EQ(take(), (Raised{"Option_monitor_crt.Click"}));
    EXPECT_TRUE(crt.value());
    EXPECT_FALSE(checked(lcd));
    // Code may leave the group with none selected.
    crt.setValue(false);
    // Clearing an option is no click, so the record stays empty.
    EXPECT_FALSE(checked(crt));
    EXPECT_EQ(take(), Raised{});
}

TEST_F(Win32Window, TheCloseBoxUnloadsAndAWindowShownOverItsOpenerOutlivesIt) {
    auto& ok = make<CommandButton>("Command_ok");
    ok.setCaption("ОК");
    form->setLayout({{&ok, 0, 0}});
    show();
    // A local of the test, destroyed before the fixture's form even though that form is unloaded
    // first.
    Form child(toolkit, "Correct_form");
    auto& amount = child.create<TextBox>("Text_amount");
    child.setLayout({{&amount, 0, 0}});
    child.showOver(*form);
    driver.settle();
    const HWND childWindow = driver.layer.windowOf(child);
    ASSERT_NE(childWindow, nullptr);
    // Windows destroys owned windows together with their owner. The child therefore has to be
    // released from the opener before the opener's window goes, which the end of this test checks.
    EXPECT_EQ(GetWindow(childWindow, GW_OWNER), driver.layer.windowOf(*form));
    // Refused while the window is disabled.
    form->setEnabled(false);
    // Posted to the queue, as a click on the close box has its effect through the message loop.
    PostMessageW(driver.layer.windowOf(*form), WM_CLOSE, 0, 0);
    driver.settle();
    EXPECT_FALSE(form->isUnloaded());
    form->setEnabled(true);
    // The opener closed first: its window goes, the one it owned stays.
    int unloads = 0;
    form->Unloaded.connect([&] { ++unloads; });
    // The handle is kept from before the close, so that IsWindow() can be asked about it
    // afterwards.
    const HWND opener = driver.layer.windowOf(*form);
    PostMessageW(opener, WM_CLOSE, 0, 0);
    driver.settle();
    EXPECT_TRUE(form->isUnloaded());
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(IsWindow(opener));
    // The child must be more than a handle left over: it is still visible, and the typing below
    // still reaches its model control.
    EXPECT_TRUE(IsWindow(childWindow));
    EXPECT_TRUE(IsWindowVisible(childWindow));
    driver.type(amount, "7");
    EXPECT_EQ(amount.text(), "7");
}

// A click of the system's own mouse (SendInput), routed by the system to the
// window under the pointer.
void mouseClickAt(HWND hwnd, POINT client) {
    // Converts the caller's point, passed by value, from the control's client area to the screen,
    // where the pointer is set.
    ClientToScreen(hwnd, &client);
    SetCursorPos(client.x, client.y);
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Both halves of the click go in one call, so no other input can come between press and
    // release. They are only queued here: the caller has to deliver messages before looking for an
    // effect.
    SendInput(2, input, sizeof(INPUT));
}

TEST_F(Win32Window, TheSystemsMouseReachesAnEnabledOptionAndNotADisabledOne) {
    auto& manual = make<OptionButton>("Option_manual_mode");
    auto& automatic = make<OptionButton>("Option_automatic_mode");
    manual.setCaption("Ручной");
    automatic.setCaption("Автоматический");
    form->setLayout({{&manual, 0, 0}, {&automatic, 1, 0}});
    // Sets a known place before the window is shown: at 96 dots per inch, 1500 twips are 100
    // pixels.
    form->setLeftTwips(1500);
    form->setTopTwips(1500);
    show();
    RECT r{};
    GetClientRect(hwnd(automatic), &r);
    automatic.setEnabled(false);
    driver.settle();
    EXPECT_FALSE(IsWindowEnabled(hwnd(automatic)));
    // Windows does not give a disabled window the mouse, so this click must not reach the option
    // by any other way either.
    mouseClickAt(hwnd(automatic), {8, r.bottom / 2});
    // The condition never holds, so this always delivers messages for the full time, and its
    // result means nothing.
    pumpUntil([] { return false; }, 150); // the press delivered: nothing came of it
    EXPECT_EQ(take(), Raised{});
    automatic.setEnabled(true);
    driver.settle();
    mouseClickAt(hwnd(automatic), {8, r.bottom / 2});
    // The system's input arrives in its own time, so the test waits for the value instead of
    // settling once.
    EXPECT_TRUE(pumpUntil([&] { return automatic.value(); }));
    EXPECT_EQ(take(), (Raised{"Option_automatic_mode.Click"}));
    EXPECT_EQ(SendMessageW(hwnd(automatic), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Win32Window, AListShowsItsItemsInTheOrderAdded) {
    auto& list = make<ListBox>("List_cities");
    // Neither sorted nor free of repeats: a native list that sorted its strings or dropped equal
    // ones would fail the comparison below.
    const std::vector<std::string> cities = {"Южно-Сахалинск 142,73 46,95", "Абакан 91,43 53,72",
                                             "Москва 37,62 55,75", "Москва 37,62 55,75"};
    list.addItems(cities);
    form->setLayout({layout::Entry(&list, 0, 0).withLines(6)});
    show();
    ASSERT_EQ(SendMessageW(hwnd(list), LB_GETCOUNT, 0, 0), 4);
    for (std::size_t i = 0; i < cities.size(); ++i) {
        // LB_GETTEXT is not told the size of the buffer, so this must hold the longest item and
        // its closing zero.
        wchar_t text[128] = {};
        SendMessageW(hwnd(list), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(win32::narrow(text), cities[i]) << i;
    }
    // Items 2 and 3 read the same, so only the index can tell that the last one was chosen.
    driver.pick(list, 3);
    EXPECT_EQ(take(), (Raised{"List_cities.Click"}));
    EXPECT_EQ(list.listIndex(), 3);
    list.setListIndex(-1);
    // An index of -1 in the model means no choice, which the native list reports as LB_ERR.
    EXPECT_EQ(SendMessageW(hwnd(list), LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(Win32Window, AComboBoxTakesTypingAndAChoiceAndLosesTheFocusOnlyToAControl) {
    auto& combo = make<ComboBox>("Combo_monitor_contrast_candel");
    auto& button = make<CommandButton>("Command_contrast");
    auto& poll = make<Timer>("Timer_correct_candel");
    combo.setText("Контрастность");
    combo.addItem("500:1");
    combo.addItem("1200:1");
    button.setCaption("Неизвестно");
    form->setLayout({layout::Entry(&combo, 0, 0).withSample("Контрастность"), {&button, 0, 1}});
    show();
    ASSERT_TRUE(combo.setFocus());
    driver.settle();
    // Typing in the field.
    const HWND field = GetFocus();
    ASSERT_NE(field, nullptr);
    // Selects the whole text, so the first character typed replaces "Контрастность" instead of
    // being added to it.
    SendMessageW(field, EM_SETSEL, 0, -1);
    for (const wchar_t c : std::wstring(L"800:1")) {
        PostMessageW(field, WM_CHAR, c, 1);
    }
    driver.settle();
    EXPECT_EQ(combo.text(), "800:1");
    // A choice from the open list, with the keys.
    SendMessageW(hwnd(combo), CB_SHOWDROPDOWN, TRUE, 0);
    // The typed "800:1" matches no item, so Down starts at the top of the list and Return takes
    // "500:1".
    driver.key(VK_DOWN);
    driver.key(VK_RETURN);
    EXPECT_EQ(SendMessageW(hwnd(combo), CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(combo.text(), "500:1");
    EXPECT_EQ(take(), Raised{}); // its own list is no focus change
    // A message box is none either; another window's timer ticks inside it,
    // and closes it.
    int ticks = 0;
    poll.Tick.connect([&] {
        if (++ticks == 3) {
            // "#32770" is the window class of the system's dialogs; together with the program's
            // title it finds the box.
            if (const HWND box = FindWindowW(L"#32770", L"Глазолад")) {
                // Posted, not sent: the box handles the command in its own loop after this tick
                // has returned.
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
        }
    });
    poll.setInterval(30);
    toolkit.messageBox("Ошибка функции Test №1, 'проверка', строка 1");
    poll.setEnabled(false);
    // At least three, since more ticks may come before the box has closed.
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(take(), Raised{});
    // The focus moved to another control: LostFocus.
    driver.focus(button);
    EXPECT_EQ(take(), (Raised{"Combo_monitor_contrast_candel.LostFocus"}));
}

TEST_F(Win32Window, AMenuDismissedGivesNothingAndTimersTickInsideIt) {
    auto& timer = make<Timer>("Timer_key");
    show();
    PopupMenu menu("Tray_menu");
    int chosen = 0;
    menu.add("Menu_show", "Показать").Click.connect([&] { ++chosen; });
    menu.add("Menu_exit", "Выход").Click.connect([&] { ++chosen; });
    menu.setDefaultItem(0);
    int ticks = 0;
    // The menu's owner is in front while it is open (or a click elsewhere
    // would never close it), and gets a null message after it.
    wchar_t frontClass[32] = {};
    timer.Tick.connect([&] {
        // By the second tick the menu's loop has shown that it delivers timers. The window in
        // front is noted before the menu ends, while its owner still has to be there.
        if (++ticks == 2) {
            GetClassNameW(GetForegroundWindow(), frontClass, 32);
            // Ends the menu of the calling thread. It works here because the tick runs on the
            // thread that is inside popup().
            EndMenu();
        }
    });
    timer.setInterval(20);
    // Blocks until the tick ends the menu. The default item must not count as chosen just because
    // nothing else was.
    EXPECT_EQ(toolkit.popup(menu, Point{40, 40}), std::nullopt);
    EXPECT_GE(ticks, 2);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(std::wstring(frontClass), L"GlazoladOwner");
    MSG null{};
    // With both bounds zero PeekMessageW filters nothing and gives the next message of any kind,
    // so the message number has to be checked as well. PM_NOREMOVE leaves the message in the
    // queue.
    EXPECT_TRUE(PeekMessageW(&null, nullptr, WM_NULL, WM_NULL, PM_NOREMOVE));
    EXPECT_EQ(null.message, static_cast<UINT>(WM_NULL));
}

TEST_F(Win32Window, AWatchedSocketIsReportedWhenItHasDataAndANonSocketIsRefused) {
    WSADATA wsa{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in at{};
    // The port stays 0, so the system picks a free one; getsockname() below reads it back into the
    // same address for connect().
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    int length = sizeof at;
    getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length);
    const SOCKET writer = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Connecting before accept() works on a single thread because the listening socket completes
    // the connection in its backlog.
    ASSERT_EQ(connect(writer, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    const SOCKET reader = accept(listener, nullptr, nullptr);
    ASSERT_NE(reader, INVALID_SOCKET);

    std::string got;
    auto watch = toolkit.watch(static_cast<int>(reader), [&] {
        char buffer[16];
        const int n = recv(reader, buffer, sizeof buffer, 0);
        // A result of 0 or SOCKET_ERROR must not be turned into a length.
        if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
        }
    });
    driver.settle();
    // An open connection without data gives no call.
    EXPECT_TRUE(got.empty());
    send(writer, "xi2", 3, 0);
    // A stream may deliver the three bytes in pieces, so the pieces are collected until the whole
    // text is there.
    EXPECT_TRUE(pumpUntil([&] { return got == "xi2"; })) << got;
    watch.setEnabled(false);
    send(writer, "!", 1, 0);
    driver.settle();
    // Gives the byte time to cross the loopback, so that a watch still active would be caught by
    // the second settle().
    Sleep(50);
    driver.settle();
    EXPECT_EQ(got, "xi2");

    // The refusal does not come as an exception: a watch is returned all the same, and the layer's
    // watchFailed() tells of the error.
    auto notSocket = toolkit.watch(0x7ff0, [] {});
    EXPECT_NE(driver.layer.watchFailed(), 0);
    closesocket(reader);
    closesocket(writer);
    closesocket(listener);
    WSACleanup();
}

} // namespace
} // namespace glazolad::toolkit::model

namespace glazolad::toolkit::model {
namespace {

// The program's top-level window that hears of the session's end.
HWND sessionWindowOfThisThread() {
    HWND found = nullptr;
    // Goes through the top-level windows of this thread, hidden ones included, and leaves null
    // when none has the class. The callback can capture nothing, so the result travels through the
    // LPARAM.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM out) {
            wchar_t cls[32] = {};
            GetClassNameW(w, cls, 32);
            if (std::wstring(cls) == L"GlazoladOwner") {
                *reinterpret_cast<HWND*>(out) = w;
                // FALSE ends the search at the first match; TRUE goes on to the next window.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(Win32Session, TheSessionsEndRunsTheCallbackOnceAndOnlyWhenCertain) {
    // Neither a toolkit nor a form is needed: the native layer alone owns the window that gets
    // these messages.
    win32::Win32Native native;
    int ended = 0;
    native.onSessionEnd = [&ended] { ++ended; };
    const HWND w = sessionWindowOfThisThread();
    ASSERT_NE(w, nullptr);
    // Asked first: the program agrees, and does nothing yet.
    EXPECT_EQ(SendMessageW(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(ended, 0);
    // Another program refused: the session goes on, so does the program.
    SendMessageW(w, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    // Agreeing to the question must not be taken for the end itself; only WM_ENDSESSION with TRUE
    // counts.
    EXPECT_EQ(ended, 0);
    // The end is certain (a shutdown sends it with lParam 0).
    EXPECT_EQ(SendMessageW(w, WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageW(w, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(ended, 1);
    // The same message again must not run the callback a second time.
    SendMessageW(w, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(ended, 1);
}

} // namespace
} // namespace glazolad::toolkit::model

namespace glazolad::toolkit::model {
namespace {

std::wstring textOf(HWND hwnd) {
    // Holds 255 characters and the closing zero; a longer text would be cut off.
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

TEST_F(Win32Window, ALabelAndTheNameItGivesStandJustBeforeTheirControl) {
    auto& sliderLabel = make<Label>("Label_brightness");
    auto& button = make<CommandButton>("Command_defaults");
    auto& text = make<TextBox>("Text_persent");
    auto& slider = make<Slider>("Slider_day_brightness");
    sliderLabel.setCaption("Яркость:");
    button.setCaption("По умолчанию");
    slider.setLabelledBy(&sliderLabel);
    text.setAccessibleName("Процент");
    button.setAccessibleName("Сброс");
    form->setLayout({{&sliderLabel, 0, 0}, {&slider, 0, 1}, {&text, 1, 1}, {&button, 2, 1}});
    form->setTabOrder({&slider, &text, &button});
    show();

    const HWND sliderName = driver.layer.nameLabelOf(slider);
    ASSERT_NE(sliderName, nullptr);
    // The name is the label's caption without its closing colon: "Яркость:" gives "Яркость".
    EXPECT_EQ(textOf(sliderName), L"Яркость");
    // The name stands in a hidden window, there for screen readers, which take the text just
    // before a control as its name.
    EXPECT_FALSE(IsWindowVisible(sliderName));
    // GW_HWNDPREV gives the sibling just before in the window order, so the order checked here is
    // visible label, hidden name, slider.
    EXPECT_EQ(GetWindow(hwnd(slider), GW_HWNDPREV), sliderName);
    EXPECT_EQ(GetWindow(sliderName, GW_HWNDPREV), hwnd(sliderLabel));
    const HWND textName = driver.layer.nameLabelOf(text);
    ASSERT_NE(textName, nullptr);
    EXPECT_EQ(textOf(textName), L"Процент");
    EXPECT_EQ(GetWindow(hwnd(text), GW_HWNDPREV), textName);
    // A button is named by its own caption: no label of its own.
    EXPECT_EQ(driver.layer.nameLabelOf(button), nullptr);

    // The name follows the label's caption, and goes with the name.
    sliderLabel.setCaption("Контрастность:");
    driver.settle();
    EXPECT_EQ(textOf(driver.layer.nameLabelOf(slider)), L"Контрастность");
    // An empty name takes the hidden label away instead of leaving it there without text.
    text.setAccessibleName("");
    driver.settle();
    EXPECT_EQ(driver.layer.nameLabelOf(text), nullptr);

    // A new tab order moves the controls; their labels go with them.
    form->setTabOrder({&button, &slider});
    driver.settle();
    EXPECT_EQ(GetWindow(hwnd(slider), GW_HWNDPREV), driver.layer.nameLabelOf(slider));
    // The visible label is in no tab order itself, yet it has to move along with the slider it
    // names.
    EXPECT_EQ(GetWindow(driver.layer.nameLabelOf(slider), GW_HWNDPREV), hwnd(sliderLabel));
    ASSERT_TRUE(button.setFocus());
    driver.settle();
    driver.key(VK_TAB);
    // One Tab leads from the button to the slider: the labels in between do not take the focus.
    EXPECT_EQ(form->focused(), &slider);
}

TEST_F(Win32Window, TabEntersAFrameWhereItsFirstControlStandsInTheTabOrder) {
    auto& frame = make<Frame>("Frame_location");
    auto& inFrame = make<TextBox>("Text_latitude", &frame);
    auto& first = make<CheckBox>("Check_enabled");
    auto& last = make<CommandButton>("Command_ok");
    first.setCaption("Программа включена");
    last.setCaption("OK");
    // The frame was created first but stands in the second row, so neither the order of creation
    // nor a frame put at the front gives the result expected below.
    form->setLayout({{&frame, 1, 0}, {&first, 0, 0}, {&last, 2, 0}, {&inFrame, 0, 0}});
    // Lists the text box but not its frame. The native Tab order enters a container where the
    // container stands, so the frame has to take its place from the control inside it.
    form->setTabOrder({&first, &inFrame, &last});
    show();
    ASSERT_TRUE(first.setFocus());
    driver.settle();
    std::vector<Control*> visited;
    for (int i = 0; i < 3; ++i) {
        driver.key(VK_TAB);
        visited.push_back(form->focused());
    }
    // The walk starts at the check box, goes into the frame, out to the button and round to the
    // start.
    EXPECT_EQ(visited, (std::vector<Control*>{&inFrame, &last, &first}));
}

TEST_F(Win32Window, WorkAfterTheFirstPaintFindsTheWholeWindowPainted) {
    std::vector<Control*> controls;
    for (int i = 0; i < 6; ++i) {
        auto& box = make<CheckBox>("Check_" + std::to_string(i));
        box.setCaption("Флажок " + std::to_string(i));
        controls.push_back(&box);
    }
    layout::Table table;
    for (int i = 0; i < 6; ++i) {
        table.push_back({controls[static_cast<std::size_t>(i)], i, 0});
    }
    form->setLayout(table);
    std::vector<std::string> unpainted;
    // Kept apart from the list: a callback that never ran would leave unpainted empty too, and
    // that would look like success.
    bool ran = false;
    form->afterFirstPaint([&] {
        ran = true;
        // GetUpdateRect is nonzero while some part of the window still waits for its paint. FALSE
        // keeps the question from erasing the background.
        if (GetUpdateRect(driver.layer.windowOf(*form), nullptr, FALSE)) {
            unpainted.push_back(form->name());
        }
        for (Control* c : controls) {
            // Each control is a window with a paint of its own, so the form being painted says
            // nothing about its check boxes.
            if (GetUpdateRect(hwnd(*c), nullptr, FALSE)) {
                unpainted.push_back(c->name());
            }
        }
    });
    form->show();
    // The callback runs from the messages delivered here, so the list is complete before it is
    // checked.
    EXPECT_TRUE(pumpUntil([&] { return ran; }));
    EXPECT_TRUE(unpainted.empty()) << unpainted.size() << " not painted yet, the first "
                                   << (unpainted.empty() ? "" : unpainted.front());
}

} // namespace
} // namespace glazolad::toolkit::model
