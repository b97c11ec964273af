// Modal loops, timers and descriptor watches: what runs inside a message box
// or a menu, what never runs twice at once.

#include "test_window.h"

#include "toolkit/model/popup_menu.h"

#include <gtest/gtest.h>

namespace glazolad::toolkit::model {
namespace {

// Shows both halves of a modal loop: a click on a control is refused and raises no event, while a
// running timer's tick still gets through.
TEST(MessageBox, NoWindowTakesInputWhileItIsOpenButTimersTick) {
    Shown w;
    auto& check = w.make<CheckBox>("Check_enabled");
    auto& poll = w.make<Timer>("Timer_correct_candel");
    poll.setInterval(30);
    w.show();
    // Starts true so that the check after the box fails if the callback never ran, not only if the
    // click was taken.
    bool clicked = true;
    w.native.inMessageBox = [&](const std::string&) {
        EXPECT_TRUE(w.toolkit.modal());
        clicked = check.userClick();
        w.native.tickAll();
    };
    w.toolkit.messageBox("Горячей клавишей восстановлены яркость и контрастность по умолчанию.");
    EXPECT_FALSE(clicked);
    EXPECT_FALSE(w.toolkit.modal());
    // Compares the whole log, so a Click from the refused attempt would fail here too. It has to
    // come before the last userClick(), which is accepted and adds an event.
    EXPECT_EQ(w.events, (Events{"Timer_correct_candel.Tick"}));
    EXPECT_EQ(w.native.messages.size(), 1u);
    EXPECT_TRUE(check.userClick());
}

// The poll's own handler opens a box, and the box's callback ticks both timers twice. Timer_key
// ticks both times; the poll is still inside its first Tick, so its two native ticks are dropped,
// leaving polls at 1. If they were let in, each would open another box whose callback ticks again,
// without end.
TEST(Timer, ATickIsNeverReenteredWhileOtherTimersTickInsideItsMessageBox) {
    Shown w;
    auto& poll = w.make<Timer>("Timer_correct_candel");
    auto& key = w.make<Timer>("Timer_key");
    poll.setInterval(30);
    key.setInterval(1);
    int polls = 0;
    poll.Tick.connect([&] {
        ++polls;
        w.toolkit.messageBox("Ошибка функции Change_Sliders");
    });
    w.native.inMessageBox = [&](const std::string&) {
        EXPECT_TRUE(poll.ticking());
        w.native.tickAll(); // both intervals pass while the box is open
        w.native.tickAll();
    };
    w.show();
    EXPECT_TRUE(poll.fire());
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(std::count(w.events.begin(), w.events.end(), "Timer_key.Tick"), 2);
    EXPECT_EQ(w.native.messages.size(), 1u); // no stack of boxes
    EXPECT_FALSE(poll.ticking());
    // Kept last because this tick opens a second box and runs the callback again, which would
    // upset the counts checked above.
    EXPECT_TRUE(poll.fire()); // and it ticks again afterwards
}

TEST(Timer, TicksOnlyWhileEnabledWithAnIntervalAndTheNativeTimerFollows) {
    Shown w;
    auto& sun = w.make<Timer>("Timer_sun");
    EXPECT_TRUE(sun.enabled());
    EXPECT_FALSE(sun.running()); // interval 0
    EXPECT_FALSE(sun.fire());
    sun.setInterval(60000);
    EXPECT_TRUE(sun.running());
    // running() depends only on the enabled flag and the interval; the native timer waits until
    // load() makes the window.
    EXPECT_TRUE(w.native.timers.empty()); // no native window yet
    w.form.load();
    EXPECT_EQ(w.native.timers.at(&sun), 60000);

    w.native.calls.clear();
    sun.setEnabled(true); // already enabled: the count goes on
    EXPECT_TRUE(w.native.calls.empty());
    sun.setInterval(60000); // a new interval starts the count again
    // The value is unchanged, yet the native timer is stopped and started anew, in that order,
    // unlike a repeated setEnabled(true).
    EXPECT_EQ(w.native.calls, (Events{"stopTimer Timer_sun", "startTimer Timer_sun 60000"}));
    sun.setEnabled(false);
    EXPECT_FALSE(sun.fire());
    EXPECT_TRUE(w.native.timers.empty());
    // Enabled again first, so that the zero interval alone accounts for the missing native timer.
    sun.setEnabled(true);
    sun.setInterval(0);
    EXPECT_TRUE(w.native.timers.empty());
    EXPECT_EQ(w.events, Events{});
}

TEST(Timer, AHiddenWindowsTimerTicksAndAnUnloadedOnesStops) {
    Shown w;
    auto& key = w.make<Timer>("Timer_key");
    key.setInterval(1);
    w.form.load(); // loaded, hidden: the main window in the tray
    EXPECT_TRUE(key.fire());
    w.form.unload();
    EXPECT_TRUE(w.native.timers.empty());
    EXPECT_FALSE(key.fire());
    // Switched off and on because setting true on an enabled timer does nothing; even a real
    // change must not start a native timer without a loaded window.
    key.setEnabled(false);
    key.setEnabled(true);
    EXPECT_TRUE(w.native.timers.empty());
    EXPECT_EQ(w.events, (Events{"Timer_key.Tick"}));
}

TEST(PopupMenu, TheChosenCommandsClickRunsBeforePopupReturns) {
    Shown w;
    PopupMenu menu("pmnuTray");
    std::vector<std::string> chosen;
    for (const char* caption : {"Утро", "День", "Вечер", "Ночь", "Настройки", "Выход"}) {
        // The caption pointer is captured by value: it names a string literal, which outlives the
        // loop, whereas a reference to the loop variable would dangle.
        menu.add(std::string("TrayMenu_") + caption, caption).Click.connect([&chosen, caption] {
            chosen.push_back(caption);
        });
    }
    menu.setDefaultItem(5);
    EXPECT_EQ(menu.defaultItem(), 5u);
    // Six items have indexes 0 to 5, so 6 is out of range and clears the default instead of
    // leaving 5 in place.
    menu.setDefaultItem(6);
    EXPECT_EQ(menu.defaultItem(), std::nullopt);

    struct Case {
        std::optional<std::size_t> pick;
        bool disabled;
        std::optional<std::size_t> given;
        std::vector<std::string> clicks;
    };
    // In turn: an enabled item, a menu closed without a choice, a disabled item, and an index past
    // the end. Only the first returns its index and runs a click.
    for (const Case& c : {Case{5, false, 5, {"Выход"}}, Case{std::nullopt, false, std::nullopt, {}},
                          Case{1, true, std::nullopt, {}}, Case{9, false, std::nullopt, {}}}) {
        chosen.clear();
        if (c.pick && *c.pick < menu.items().size()) {
            menu.item(*c.pick).enabled = !c.disabled;
        }
        bool modalInside = false;
        w.native.choosePopup = [&](const PopupMenu&) {
            modalInside = w.toolkit.modal();
            return c.pick;
        };
        EXPECT_EQ(w.toolkit.popup(menu), c.given);
        EXPECT_TRUE(modalInside);
        EXPECT_FALSE(w.toolkit.modal());
        // No posted calls are run in between, so a click deferred to the event loop would be
        // missing here.
        EXPECT_EQ(chosen, c.clicks);
    }
}

TEST(Watch, CallsBackWhenReadableNeverInsideItselfAndStopsWhenGone) {
    RecordingNative native;
    Toolkit toolkit(native);
    int calls = 0;
    int nestedAccepted = 0;
    // Captured by reference because the id is known only once watch() has returned; the callback
    // reads it when called.
    int id = 0;
    Toolkit::Watch watch = toolkit.watch(7, [&] {
        ++calls;
        nestedAccepted += toolkit.descriptorReadable(id) ? 1 : 0;
    });
    ASSERT_EQ(native.watches.size(), 1u);
    id = native.watches.begin()->first;
    EXPECT_EQ(native.watches.begin()->second, 7);
    // The outer call is accepted and raises calls to 1; the nested one for the same id returns
    // false, so it adds 0 and does not recurse.
    EXPECT_TRUE(toolkit.descriptorReadable(id));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(nestedAccepted, 0);

    watch.setEnabled(false);
    EXPECT_TRUE(native.watches.empty());
    EXPECT_FALSE(toolkit.descriptorReadable(id));
    watch.setEnabled(true);
    EXPECT_EQ(native.watches.size(), 1u);

    Toolkit::Watch moved = std::move(watch);
    EXPECT_FALSE(watch.active());
    EXPECT_TRUE(moved.active());
    // Assigning an empty Watch ends the one held, which also removes the native watch.
    moved = Toolkit::Watch();
    EXPECT_TRUE(native.watches.empty());
    EXPECT_FALSE(toolkit.descriptorReadable(id));
    EXPECT_EQ(calls, 1);

    EXPECT_FALSE(toolkit.watch(-1, [] {}).active());
}

TEST(Watch, ACallbackMayEndItsOwnWatch) {
    RecordingNative native;
    Toolkit toolkit(native);
    // An optional lets the callback destroy the handle through reset() while the toolkit is still
    // running that callback.
    std::optional<Toolkit::Watch> watch;
    int calls = 0;
    watch = toolkit.watch(3, [&] {
        ++calls;
        watch.reset();
    });
    // Copied before the call, since the callback empties the native map.
    const int id = native.watches.begin()->first;
    EXPECT_TRUE(toolkit.descriptorReadable(id));
    EXPECT_FALSE(toolkit.descriptorReadable(id));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(native.watches.empty());
}

} // namespace
} // namespace glazolad::toolkit::model
