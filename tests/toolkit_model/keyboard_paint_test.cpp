// What a window tells the keyboard and a screen reader (the tab order, the
// accessible names and the labels that give them), the step before a window
// is shown, and work left until after the first paint.

#include "test_window.h"

#include "toolkit/model/text.h"

#include <gtest/gtest.h>

#include <memory>

namespace glazolad::toolkit::model {
namespace {

TEST(SpokenCaption, WithoutTheEndingColonTheMnemonicMarksAndTheBlanks) {
    const struct {
        const char* caption;
        const char* spoken;
    } cases[] = {
        {"Яркость:", "Яркость"},
        {"  &Контрастность :  ", "Контрастность"},
        {"Город::", "Город"},
        {"Tom && Jerry:", "Tom & Jerry"},
        {"Время: 12:30", "Время: 12:30"},
        {"&", ""},
        {":", ""},
        {"", ""},
        {"\tЧасовой пояс\n", "Часовой пояс"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spokenCaption(c.caption), c.spoken) << c.caption;
    }
}

TEST(AccessibleName, ALabelNamesItsControlAndTheNameFollowsTheCaption) {
    Shown w;
    Label& label = w.make<Label>("Label_monitor");
    label.setCaption("Монитор:");
    ComboBox& combo = w.make<ComboBox>("Combo_monitor");
    w.show();

    EXPECT_EQ(combo.accessibleName(), "");
    combo.setLabelledBy(&label);
    EXPECT_EQ(combo.labelledBy(), &label);
    EXPECT_EQ(combo.accessibleName(), "Монитор");
    EXPECT_EQ(label.labelled(), std::vector<Control*>{&combo});
    // The control and the label (which draws whom it labels) are drawn again.
    EXPECT_EQ(w.native.count("update Combo_monitor Appearance"), 1u);
    EXPECT_EQ(w.native.count("update Label_monitor Appearance"), 1u);

    w.native.calls.clear();
    label.setCaption("&Экран :");
    EXPECT_EQ(combo.accessibleName(), "Экран");
    EXPECT_EQ(w.native.count("update Combo_monitor Appearance"), 1u);
    // A caption that says the same gives no redrawing of the name.
    w.native.calls.clear();
    label.setCaption("Экран");
    EXPECT_EQ(w.native.count("update Combo_monitor Appearance"), 0u);

    // An explicit name replaces the label's, and the label's captions no
    // longer change it.
    combo.setAccessibleName("Монитор для поправки");
    label.setCaption("Другой:");
    EXPECT_EQ(combo.accessibleName(), "Монитор для поправки");
    EXPECT_EQ(combo.labelledBy(), &label);

    // Without a label, a name that came from one goes; an explicit one stays.
    Slider& slider = w.make<Slider>("Slider_brightness");
    slider.setLabelledBy(&label);
    EXPECT_EQ(slider.accessibleName(), "Другой");
    slider.setLabelledBy(nullptr);
    EXPECT_EQ(slider.accessibleName(), "");
    combo.setLabelledBy(nullptr);
    EXPECT_EQ(combo.accessibleName(), "Монитор для поправки");
    EXPECT_TRUE(label.labelled().empty());
}

TEST(AccessibleName, ANameSetBeforeTheWindowExistsIsOnlyKeptAndALabelOfAnotherWindowIsRefused) {
    RecordingNative native;
    Toolkit toolkit{native};
    Form one{toolkit, "Main_form"};
    Form two{toolkit, "Settings_form"};
    auto& box = one.create<CheckBox>("Check_enabled");
    box.setAccessibleName("Включено");
    EXPECT_TRUE(native.calls.empty());
    EXPECT_EQ(box.accessibleName(), "Включено");
    auto& label = two.create<Label>("Label_brightness");
    EXPECT_THROW(box.setLabelledBy(&label), std::logic_error);
    EXPECT_EQ(box.labelledBy(), nullptr);
}

TEST(TabOrder, TheGivenControlsFirstThenTheOthersAsMadeAndTheListKeepsItsOrder) {
    Shown w;
    auto& frame = w.make<Frame>("Frame_values");
    auto& a = w.make<CheckBox>("Check_a");
    auto& label = w.make<Label>("Label_b");
    auto& b = w.make<Slider>("Slider_b", &frame);
    auto& c = w.make<CommandButton>("Command_c");
    auto& d = w.make<TextBox>("Text_d");
    w.form.addControls({&a, &b, &c, &d});
    EXPECT_EQ(w.form.tabChain(), (std::vector<Control*>{&a, &b, &c, &d}));

    w.show();
    w.form.setTabOrder({&c, nullptr, &a, &c, &label});
    EXPECT_EQ(w.form.tabOrder(), (std::vector<Control*>{&c, &a, &label}));
    // Labels and frames take no focus: they are not on Tab's way.
    EXPECT_EQ(w.form.tabChain(), (std::vector<Control*>{&c, &a, &b, &d}));
    EXPECT_EQ(w.native.calls, std::vector<std::string>{"updateWindow Settings_form TabOrder"});
    EXPECT_EQ(w.form.controls(), (std::vector<Control*>{&a, &b, &c, &d}));

    // A control made later follows the others; the native layer hears of it.
    w.native.calls.clear();
    auto& e = w.make<ComboBox>("Combo_e");
    EXPECT_EQ(w.form.tabChain().back(), &e);
    EXPECT_EQ(w.native.count("updateWindow Settings_form TabOrder"), 1u);

    Form other{w.toolkit, "Main_form"};
    auto& stranger = other.create<CheckBox>("Check_x");
    EXPECT_THROW(w.form.setTabOrder({&a, &stranger}), std::logic_error);
}

TEST(TabOrder, AWindowMadeLaterGetsItsOrderAfterItsControls) {
    RecordingNative native;
    Toolkit toolkit{native};
    Form form{toolkit, "Main_form"};
    auto& a = form.create<CheckBox>("Check_a");
    auto& b = form.create<CheckBox>("Check_b");
    form.setTabOrder({&b, &a});
    EXPECT_TRUE(native.calls.empty());
    form.show();
    const auto created =
        std::find(native.calls.begin(), native.calls.end(), "createControl Check_b");
    const auto order =
        std::find(native.calls.begin(), native.calls.end(), "updateWindow Main_form TabOrder");
    ASSERT_NE(order, native.calls.end());
    EXPECT_LT(created, order);
    EXPECT_EQ(native.count("updateWindow Main_form TabOrder"), 1u);
}

TEST(Showing, RaisedBeforeTheNativeWindowAppearsOnlyWhenAHiddenWindowIsShown) {
    RecordingNative native;
    Toolkit toolkit{native};
    Form form{toolkit, "Help_form"};
    auto& text = form.create<TextBox>("Text_help");
    std::vector<std::string> seen;
    form.Loaded.connect([&] { seen.push_back("Loaded"); });
    form.Showing.connect([&] {
        seen.push_back(
            std::string("Showing visible=") + (form.visible() ? "1" : "0") +
            " shown natively=" + (native.count("updateWindow Help_form Visible") ? "1" : "0"));
        text.setText("Справка");
        // Showing again from its handler is no second Showing.
        form.show();
    });
    EXPECT_TRUE(form.show());
    EXPECT_EQ(seen, (std::vector<std::string>{"Loaded", "Showing visible=0 shown natively=0"}));
    EXPECT_EQ(native.count("updateWindow Help_form Visible"), 1u);
    EXPECT_EQ(text.text(), "Справка");
    form.show();
    form.load();
    EXPECT_EQ(seen.size(), 2u);
    form.hide();
    form.show();
    EXPECT_EQ(seen.size(), 3u);

    // A handler that unloads the window: it is not shown.
    Form doomed{toolkit, "City_form"};
    doomed.Showing.connect([&] { doomed.unload(); });
    EXPECT_FALSE(doomed.show());
    EXPECT_FALSE(doomed.visible());
}

TEST(AfterFirstPaint, RunsOnceAtThePaintOrAtAnEarlierTickAndNeverAfterTheWindowIsGone) {
    RecordingNative native;
    Toolkit toolkit{native};
    auto form = std::make_unique<Form>(toolkit, "Main_form");
    int ran = 0;
    // Asked before the window exists: passed on once it does.
    form->afterFirstPaint([&] { ++ran; });
    EXPECT_TRUE(native.paintWaiters.empty());
    form->show();
    EXPECT_EQ(native.count("whenPainted Main_form"), 1u);
    native.paint("Settings_form");
    EXPECT_EQ(ran, 0);
    native.paint("Main_form");
    EXPECT_EQ(ran, 1);
    native.paint("Main_form");
    EXPECT_EQ(ran, 1);

    // A timer's tick that comes first: the call runs before the tick.
    auto& timer = form->create<Timer>("Timer_fallback");
    std::vector<std::string> order;
    timer.Tick.connect([&] { order.push_back("Tick"); });
    timer.setInterval(1000);
    timer.setEnabled(true);
    form->afterFirstPaint([&] { order.push_back("painted"); });
    native.tickAll();
    EXPECT_EQ(order, (std::vector<std::string>{"painted", "Tick"}));

    // The window destroyed before its paint: the call never runs.
    form->afterFirstPaint([&] { ++ran; });
    form.reset();
    native.runPaintWaiters();
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace glazolad::toolkit::model

namespace glazolad::toolkit::model {
namespace {

TEST(Event, ACallbackMayConnectOthersAndRaiseAgainWhileItRuns) {
    Event<int> event;
    std::vector<std::string> ran;
    int depth = 0;
    event.connect([&](int n) {
        ran.push_back("first " + std::to_string(n));
        // Enough new callbacks to make the list grow while this one runs.
        for (int i = 0; i < 40; ++i) {
            event.connect([&ran, i](int) {
                if (i == 0) {
                    ran.push_back("added");
                }
            });
        }
        if (depth++ == 0) {
            event.raise(n + 1);
        }
    });
    event.connect([&](int n) { ran.push_back("second " + std::to_string(n)); });
    EXPECT_FALSE((Event<>{}).connected());
    event.raise(1);
    // The inner raise runs the callbacks connected by then; the outer one
    // only those it began with.
    EXPECT_EQ(ran,
              (std::vector<std::string>{"first 1", "first 2", "second 2", "added", "second 1"}));
}

} // namespace
} // namespace glazolad::toolkit::model
