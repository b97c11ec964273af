// The promises of the controls: a value set from code raises what the user's
// action raises, the same value raises nothing, the user's action is drawn
// back only where the native control keeps no state, and input is refused
// where the control cannot take it.

#include "test_window.h"

#include <gtest/gtest.h>

namespace glazolad::toolkit::model {
namespace {

TEST(CheckBox, CodeAndUserRaiseClickOnlyWhenTheValueChanges) {
    Shown w;
    auto& box = w.make<CheckBox>("Check_enabled");
    w.show();

    // The result says whether the value is allowed, not whether it changed: the repeated 1 also
    // returns true, but only 0 to 1 and 1 to 0 raise Click.
    EXPECT_TRUE(box.setValue(1));
    EXPECT_TRUE(box.setValue(1));
    EXPECT_TRUE(box.setValue(0));
    EXPECT_EQ(w.events, (Events{"Check_enabled.Click", "Check_enabled.Click"}));
    // Each change drawn once; the repeated value not at all.
    EXPECT_EQ(w.native.count("update Check_enabled Value"), 2u);

    // A refused value leaves the box as it was, here at the 0 set last.
    for (int refused : {2, -1, 100}) {
        EXPECT_FALSE(box.setValue(refused)) << refused;
    }
    EXPECT_EQ(box.value(), 0);

    w.events.clear();
    w.native.calls.clear();
    EXPECT_TRUE(box.userClick());
    EXPECT_EQ(box.value(), 1);
    EXPECT_EQ(w.events, (Events{"Check_enabled.Click"}));
    // The native box keeps no state of its own: the model draws the tick.
    EXPECT_EQ(w.native.calls, (Events{"update Check_enabled Value"}));
}

TEST(CheckBox, HandlerUntickingTheBoxRunsAgainAndTheBoxEndsUnticked) {
    // The enable switch's handler unticks its own box when a check fails.
    Shown w;
    auto& box = w.form.create<CheckBox>("Check_enabled");
    std::vector<int> seen;
    // Setting 0 raises Click again inside the first Click. The nested run sees 0 and sets nothing,
    // which ends the recursion.
    box.Click.connect([&] {
        seen.push_back(box.value());
        if (box.value() == 1) {
            box.setValue(0);
        }
    });
    w.show();
    box.userClick();
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
    EXPECT_EQ(box.value(), 0);
}

// Three options in one frame, as a panel of the settings window holds them.
struct OptionPanel : Shown {
    // The frame must be declared before the options: members are initialised in this order, and
    // each option is created with the frame as its container.
    Frame& frame = make<Frame>("Intensity");
    OptionButton& office = make<OptionButton>("Option_intensity_office", &frame);
    OptionButton& chandelier = make<OptionButton>("Option_intensity_chandelier", &frame);
    OptionButton& lamp = make<OptionButton>("Option_intensity_lamp", &frame);

    OptionPanel() { show(); }
    std::vector<bool> values() const { return {office.value(), chandelier.value(), lamp.value()}; }
};

TEST(OptionButton, SelectingFromCodeRaisesClickOnceAndDeselectsTheOthers) {
    OptionPanel p;
    p.office.setValue(true);
    p.office.setValue(true);
    p.lamp.setValue(true);
    EXPECT_EQ(p.values(), (std::vector<bool>{false, false, true}));
    // The option that lost its selection raised nothing, but is drawn
    // unselected: a native group would leave it checked.
    EXPECT_EQ(p.events, (Events{"Option_intensity_office.Click", "Option_intensity_lamp.Click"}));
    // Drawn once when selected and once when the lamp took the selection; the repeated
    // setValue(true) draws nothing.
    EXPECT_EQ(p.native.count("update Option_intensity_office Value"), 2u);
}

TEST(OptionButton, UserClickOnTheSelectedOptionRaisesNothing) {
    OptionPanel p;
    EXPECT_TRUE(p.chandelier.userClick());
    // Returns true because the control could take the click, although the option was selected
    // already and raises no second Click.
    EXPECT_TRUE(p.chandelier.userClick());
    EXPECT_TRUE(p.office.userClick());
    EXPECT_EQ(p.values(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(p.events,
              (Events{"Option_intensity_chandelier.Click", "Option_intensity_office.Click"}));
}

TEST(OptionButton, DeselectingAllLeavesNoneSelectedAndTheGroupStaysExclusive) {
    OptionPanel p;
    p.chandelier.setValue(true);
    p.events.clear();
    // Deselecting raises no Click, not even for the chandelier, which was the selected one.
    for (OptionButton* o : {&p.office, &p.chandelier, &p.lamp}) {
        o->setValue(false);
    }
    EXPECT_EQ(p.values(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(p.events.empty());
    // With none selected the group still works: the lamp's click takes the selection from the
    // office option, which code had just set.
    p.office.setValue(true);
    p.lamp.userClick();
    EXPECT_EQ(p.values(), (std::vector<bool>{false, false, true}));
}

TEST(OptionButton, ADisabledOptionKeepsItsSelectionAndTakesNoClick) {
    OptionPanel p;
    p.office.setValue(true);
    p.office.setEnabled(false);
    // Switching the frame off and on must not write to the options' own flags, or the office
    // option would come back enabled.
    p.frame.setEnabled(false);
    p.frame.setEnabled(true);
    EXPECT_TRUE(p.office.value());
    EXPECT_FALSE(p.office.enabled());

    p.events.clear();
    p.lamp.setEnabled(false);
    // The refusal comes before the group is touched, so the selected option keeps its place.
    EXPECT_FALSE(p.lamp.userClick());
    EXPECT_TRUE(p.events.empty());
    EXPECT_TRUE(p.office.value());
}

TEST(OptionButton, EachContainerIsAGroupOfItsOwn) {
    // Options of a frame nested in another frame, and options on the window
    // itself, are three groups.
    Shown w;
    auto& manual = w.make<OptionButton>("Option_manual_mode");
    auto& outer = w.make<Frame>("Natural_light");
    auto& close = w.make<OptionButton>("Option_natural_close", &outer);
    auto& far = w.make<OptionButton>("Option_natural_far", &outer);
    auto& inner = w.make<Frame>("Intensity", &outer);
    auto& lamp = w.make<OptionButton>("Option_intensity_lamp", &inner);
    auto& office = w.make<OptionButton>("Option_intensity_office", &inner);
    // The sets are interleaved on purpose. Selecting "far" after the lamp may clear only "close",
    // and selecting the office option may clear only the lamp, while the option on the window
    // keeps its selection throughout.
    manual.setValue(true);
    close.setValue(true);
    lamp.setValue(true);
    far.setValue(true);
    office.setValue(true);
    EXPECT_EQ((std::vector<bool>{manual.value(), close.value(), far.value(), lamp.value(),
                                 office.value()}),
              (std::vector<bool>{true, false, true, false, true}));
}

TEST(Enabled, AContainersStateIsDrawnOnItsContentsWhileTheirOwnStaysTheirs) {
    OptionPanel p;
    p.office.setEnabled(false);
    p.native.calls.clear();
    // The frame comes first, then its options in the order they were created. The office option is
    // drawn as well, although its own flag was already off.
    p.frame.setEnabled(false);
    // Every control in the frame is drawn again, as the native layer draws
    // shownEnabled().
    EXPECT_EQ(p.native.calls,
              (Events{"update Intensity Enabled", "update Option_intensity_office Enabled",
                      "update Option_intensity_chandelier Enabled",
                      "update Option_intensity_lamp Enabled"}));
    // enabled() is the control's own flag; shownEnabled() also needs its container to be enabled,
    // and it is the one that decides whether a click is taken.
    EXPECT_TRUE(p.lamp.enabled());
    EXPECT_FALSE(p.lamp.shownEnabled());
    EXPECT_FALSE(p.lamp.userClick());
    p.frame.setEnabled(true);
    EXPECT_TRUE(p.lamp.shownEnabled());
    // The frame is on again, but the option's own flag is still off.
    EXPECT_FALSE(p.office.shownEnabled());
}

TEST(CommandButtonAndLabel, ClickComesOnlyFromTheUsersClickOnAControlThatTakesInput) {
    Shown w;
    auto& button = w.make<CommandButton>("Command_defaults");
    auto& link = w.make<Label>("Label_URL_program");
    w.show();
    EXPECT_TRUE(button.userClick());
    EXPECT_TRUE(link.userClick());
    button.setEnabled(false);
    EXPECT_FALSE(button.userClick());
    // The link's own flag is on; the disabled window alone is enough to refuse the click.
    w.form.setEnabled(false);
    EXPECT_FALSE(link.userClick());
    EXPECT_EQ(w.events, (Events{"Command_defaults.Click", "Label_URL_program.Click"}));
}

TEST(UserInput, RefusedBeforeTheWindowIsShownAndAfterItIsHidden) {
    Shown w;
    auto& box = w.make<CheckBox>("Check_site");
    EXPECT_FALSE(box.userClick()); // not even loaded
    w.form.load();
    EXPECT_FALSE(box.userClick()); // hidden
    w.show();
    EXPECT_TRUE(box.userClick());
    // Hiding the control alone has the same effect as a hidden window. The refused clicks raised
    // nothing, so the list holds the single accepted one.
    box.setVisible(false);
    EXPECT_FALSE(box.userClick());
    EXPECT_EQ(w.events, (Events{"Check_site.Click"}));
}

TEST(TextBox, ChangeComesForCodeAndTypingButNotForTheSameText) {
    Shown w;
    auto& field = w.make<TextBox>("Text_width");
    w.show();
    field.setText("55,75");
    field.setText("55,75");
    EXPECT_EQ(w.native.count("update Text_width Text"), 1u);
    w.native.calls.clear();
    // The user's edit arrives as the whole new text with the cursor position behind it. The
    // second, equal edit is accepted but raises no Change.
    EXPECT_TRUE(field.userEdit("55,7", 4));
    EXPECT_TRUE(field.userEdit("55,7", 4));
    EXPECT_EQ(field.text(), "55,7");
    // One Change from code and one from the user.
    EXPECT_EQ(w.events, (Events{"Text_width.Change", "Text_width.Change"}));
    // What the user typed is on the screen already: nothing is drawn back.
    EXPECT_TRUE(w.native.calls.empty());
}

TEST(TextBox, HandlerCorrectingTheTextSeesEachTextAndTheCorrectionIsDrawn) {
    Shown w;
    auto& field = w.form.create<TextBox>("Text_persent");
    std::vector<std::string> seen;
    field.Change.connect([&] {
        seen.push_back(field.text());
        if (field.text() == "150") {
            field.setText("100");
        }
    });
    w.show();
    field.userEdit("150", 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"150", "100"}));
    // Only the correction is drawn, since the native field already shows the typed "150" while the
    // model holds "100".
    EXPECT_EQ(w.native.calls, (Events{"update Text_persent Text"}));
}

struct TypingCase {
    const char* name;
    int limit;
    const char* before; // the field's text, set from code
    const char* typed;  // what the native field holds after the user's edit
    // Counted in characters, not bytes: 8 stands behind the eight letters of "Москвааа", which
    // take 16 bytes in UTF-8.
    int caret;
    const char* after; // the model's text
    int caretAfter;    // where the model puts the cursor; -1: left where the user had it
};

class TypingLimit : public ::testing::TestWithParam<TypingCase> {};

TEST_P(TypingLimit, HoldsWhatTheUserAddsNeverWhatCodeSet) {
    const TypingCase& c = GetParam();
    Shown w;
    auto& field = w.make<TextBox>("Text_time_zone");
    field.setTypingLimit(c.limit);
    // Set after the limit, so a limit that wrongly applied to code would cut the longer texts
    // here.
    field.setText(c.before);
    // Setting the text before the window is shown draws nothing, so the count below holds only the
    // model's correction of the user's edit.
    w.show();
    w.events.clear();
    field.userEdit(c.typed, c.caret);
    EXPECT_EQ(field.text(), c.after);
    // One side is made a std::string so that the texts are compared; two char pointers would
    // compare addresses.
    const bool cut = std::string(c.typed) != c.after;
    EXPECT_EQ(w.native.count("update Text_time_zone Text"), cut ? 1u : 0u);
    if (c.caretAfter >= 0) {
        EXPECT_EQ(field.caret(), c.caretAfter);
    }
    // A refused edit leaves the model's text as it was and so raises no Change, even though the
    // field is drawn again.
    EXPECT_EQ(w.events.size(), std::string(c.before) != c.after ? 1u : 0u);
}

// The limit trims what was inserted, never what stood around it. In PasteIntoTheMiddle ",1234"
// went into "5575" at position 2; four of six places were taken, so ",1" stays, giving "55,175"
// with the cursor at 4. A text from code that is over the limit leaves no room at all, so the
// added "6" is dropped and "12345" stays whole. The names become parts of the test names, for
// which GoogleTest needs them unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypingLimit,
    ::testing::Values(
        TypingCase{"TypedWithinTheLimit", 3, "+", "+3", 2, "+3", -1},
        TypingCase{"OneCharacterTooMany", 3, "-12", "-125", 4, "-12", 3},
        TypingCase{"RefusedInTheMiddleLeavesTheCursorThere", 3, "123", "1923", 2, "123", 1},
        TypingCase{"PasteKeepsWhatFits", 6, "55", "5512345", 7, "551234", 6},
        TypingCase{"PasteIntoTheMiddle", 6, "5575", "55,123475", 7, "55,175", 4},
        TypingCase{"CyrillicCountsAsOneCharacterEach", 6, "Моск", "Москвааа", 8, "Москва", 6},
        TypingCase{"CodeSetLongerTextCanBeShortened", 3, "12345", "1234", 4, "1234", -1},
        TypingCase{"CodeSetLongerTextCannotGrow", 3, "12345", "123456", 6, "12345", 5},
        TypingCase{"NoLimitAtZero", 0, "", "0123456789", 10, "0123456789", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextBox, AReadOnlyFieldRefusesTheEditAndShowsItsTextAgain) {
    Shown w;
    auto& help = w.make<TextBox>("Textbox_help");
    help.setMultiLine(true);
    help.setReadOnly(true);
    help.setText("Справка");
    w.show();
    w.events.clear();
    EXPECT_FALSE(help.userEdit("Спр", 3));
    EXPECT_EQ(help.text(), "Справка");
    EXPECT_TRUE(w.events.empty());
    // The native field already shows the user's "Спр", so the model has to draw its own text over
    // it.
    EXPECT_EQ(w.native.calls, (Events{"update Textbox_help Text"}));
}

TEST(Slider, CodeSetRaisesChangeAloneAndUserMovesRaiseScrollThenChange) {
    Shown w;
    auto& slider = w.make<Slider>("Slider_brightness");
    slider.setRange(0, 200);
    w.show();
    // From 0 to 100, a repeat, then 500 held at 200: three calls, two Changes.
    slider.setValue(100);
    slider.setValue(100);
    slider.setValue(500); // held at the maximum
    EXPECT_EQ(slider.value(), 200);
    EXPECT_EQ(w.events, (Events{"Slider_brightness.Change", "Slider_brightness.Change"}));

    w.events.clear();
    w.native.calls.clear();
    EXPECT_TRUE(slider.userMove(195));
    EXPECT_TRUE(slider.userMove(195)); // a move that changes nothing
    EXPECT_EQ(w.events, (Events{"Slider_brightness.Scroll", "Slider_brightness.Change"}));
    EXPECT_TRUE(w.native.calls.empty()); // the thumb is where the user left it
}

TEST(Slider, AValueTheScrollHandlerSetsRaisesChangeAloneBeforeTheUsersChange) {
    Shown w;
    auto& slider = w.make<Slider>("Slider_day_brightness");
    slider.setRange(0, 200);
    std::vector<int> seen;
    // Setting 50 here raises Change but no Scroll, so this handler does not call itself. The
    // user's own Change follows after it returns, which makes two.
    slider.Scroll.connect([&] {
        seen.push_back(slider.value());
        slider.setValue(50);
    });
    w.show();
    slider.userMove(120);
    EXPECT_EQ(seen, (std::vector<int>{120}));
    EXPECT_EQ(w.events, (Events{"Slider_day_brightness.Scroll", "Slider_day_brightness.Change",
                                "Slider_day_brightness.Change"}));
    EXPECT_EQ(slider.value(), 50);
    // The thumb stands at the user's 120 while the model holds 50, so this value has to be drawn.
    EXPECT_EQ(w.native.count("update Slider_day_brightness Value"), 1u);
}

TEST(Slider, ANewRangeHoldsTheValueAndReportsTheChange) {
    Shown w;
    auto& slider = w.make<Slider>("Slider_contrast");
    slider.setRange(0, 300);
    slider.setValue(250);
    w.events.clear();
    // The value 250 no longer fits and is held at 200, which raises Change just as setValue()
    // would, without the window being shown.
    slider.setRange(0, 200);
    EXPECT_EQ(slider.value(), 200);
    EXPECT_EQ(w.events, (Events{"Slider_contrast.Change"}));
    slider.setRange(10, 5); // the maximum is raised to the minimum
    EXPECT_EQ(slider.maximum(), 10);
    // The range is now 10 to 10, which leaves 10 as the only value.
    EXPECT_EQ(slider.value(), 10);
}

TEST(Slider, EveryMouseDownGetsItsMouseUpEvenWhenTheWindowStopsTakingInput) {
    Shown w;
    auto& slider = w.make<Slider>("Slider_night_contrast");
    w.show();
    EXPECT_FALSE(slider.userMouseUp(MouseButton::Left)); // no press began
    EXPECT_TRUE(slider.userMouseDown(MouseButton::Left));
    EXPECT_FALSE(slider.userMouseDown(MouseButton::Left)); // the same press again
    EXPECT_TRUE(slider.held(MouseButton::Left));
    // From here a new press is refused, but the release of the button already held is still
    // accepted. A handler that starts something on MouseDown can count on a MouseUp to end it.
    w.form.setEnabled(false); // the handler opened another window
    EXPECT_FALSE(slider.userMouseDown(MouseButton::Right));
    EXPECT_TRUE(slider.userMouseUp(MouseButton::Left));
    // The first release ended the press, so nothing is held any more.
    EXPECT_FALSE(slider.userMouseUp(MouseButton::Left));
    EXPECT_EQ(w.events,
              (Events{"Slider_night_contrast.MouseDown", "Slider_night_contrast.MouseUp"}));
}

// A list of the city chooser: three of the items repeat a text.
struct CityList : Shown {
    ListBox& list = make<ListBox>("List_cities");
    CityList() {
        // Filling the list raises no event, so the tests start with an empty record.
        list.addItems({"Аль-Басра 47,82 30,5", "Альбукерке -106,62 35,12", "Москва 37,62 55,75",
                       "Альбукерке -106,62 35,12"});
        show();
    }
};

TEST(ListBox, KeepsTheOrderAddedAndFindsItemsByIndex) {
    CityList w;
    EXPECT_EQ(w.list.count(), 4u);
    EXPECT_EQ(w.list.itemText(2), "Москва 37,62 55,75");
    w.list.setListIndex(3);
    // Items 1 and 3 have the same text, so a selection kept or looked up by text would give 1.
    EXPECT_EQ(w.list.listIndex(), 3); // not the first item of that text
    // An index past the end gives an empty text.
    EXPECT_EQ(w.list.itemText(7), "");
}

TEST(ListBox, AnIndexSetFromCodeRaisesClickAsTheUsersSelectionDoes) {
    CityList w;
    w.list.setListIndex(2);
    w.list.setListIndex(2);
    EXPECT_EQ(w.list.text(), "Москва 37,62 55,75");
    // An index past the end selects nothing, the same as -1. Losing the selection is a change and
    // raises the second Click; the later -1 changes nothing.
    w.list.setListIndex(99);
    EXPECT_EQ(w.list.listIndex(), -1);
    EXPECT_EQ(w.list.text(), "");
    w.list.setListIndex(-1);
    EXPECT_EQ(w.events, (Events{"List_cities.Click", "List_cities.Click"}));

    w.events.clear();
    EXPECT_TRUE(w.list.userSelect(1));
    // The item is selected already: the action is accepted, without another Click.
    EXPECT_TRUE(w.list.userSelect(1));
    EXPECT_EQ(w.events, (Events{"List_cities.Click"}));
}

TEST(ListBox, ADoubleClickSelectsFirstThenRaisesDblClick) {
    CityList w;
    EXPECT_TRUE(w.list.userDoubleClick(0));
    // Item 0 is selected by now, so this one raises DblClick alone. Index 9 is not in the list and
    // raises neither event.
    EXPECT_TRUE(w.list.userDoubleClick(0));
    EXPECT_FALSE(w.list.userDoubleClick(9));
    EXPECT_EQ(w.events,
              (Events{"List_cities.Click", "List_cities.DblClick", "List_cities.DblClick"}));
}

TEST(ListBox, ClearingTakesTheSelectionAway) {
    CityList w;
    w.list.setListIndex(0);
    w.events.clear();
    w.list.clear();
    // The first clear took away the selection and raised Click; this one finds none to lose.
    w.list.clear();
    EXPECT_EQ(w.list.count(), 0u);
    EXPECT_EQ(w.list.listIndex(), -1);
    EXPECT_EQ(w.events, (Events{"List_cities.Click"}));
}

TEST(ComboBox, FillingTheListKeepsTheEditTextAndClearEmptiesBoth) {
    Shown w;
    auto& combo = w.make<ComboBox>("Combo_monitor_brightness_candel");
    combo.setText("Яркость");
    w.show();
    combo.addItem("250:1");
    combo.addItem("300:1");
    EXPECT_EQ(combo.text(), "Яркость");
    // The native layer is told the index of the first new item, 0 and then 1, so it can append
    // without filling the list anew.
    EXPECT_EQ(w.native.calls, (Events{"itemsAppended Combo_monitor_brightness_candel 0",
                                      "itemsAppended Combo_monitor_brightness_candel 1"}));
    EXPECT_TRUE(combo.userPick(1));
    EXPECT_EQ(combo.text(), "300:1");
    // A pick outside the list is refused.
    EXPECT_FALSE(combo.userPick(5));
    // The edit text need not match any item.
    EXPECT_TRUE(combo.userEdit("4"));
    EXPECT_EQ(combo.text(), "4");
    combo.clear();
    EXPECT_TRUE(combo.items().empty());
    EXPECT_EQ(combo.text(), "");
}

// The settings window's monitor fields: two combo boxes and a text box.
struct MonitorFields : Shown {
    ComboBox& brightness = make<ComboBox>("Combo_monitor_brightness_candel");
    ComboBox& contrast = make<ComboBox>("Combo_monitor_contrast_candel");
    TextBox& percent = make<TextBox>("Text_persent");
    // Shown at once, because the fields cannot take the focus in a hidden window.
    MonitorFields() { show(); }
};

TEST(FocusLoss, OnlyWhenTheFocusMovesToAnotherControlOfTheWindow) {
    MonitorFields w;
    w.form.userActivated();
    w.form.userFocus(&w.brightness);
    // A message box or another window takes the focus: the window was
    // deactivated, the combo box keeps its place.
    w.form.userFocus(nullptr);
    w.form.userDeactivated();
    w.form.userActivated();
    w.form.userFocus(&w.brightness);
    EXPECT_TRUE(w.events.empty());

    w.form.userFocus(&w.contrast); // Tab, or a click
    // The same control again is no move and raises nothing.
    w.form.userFocus(&w.contrast);
    EXPECT_EQ(w.events, (Events{"Combo_monitor_brightness_candel.LostFocus"}));
    EXPECT_EQ(w.toolkit.focusedControl(), &w.contrast);

    // The focus given by code moves it too, and the native layer is told.
    w.native.calls.clear();
    EXPECT_TRUE(w.percent.setFocus());
    EXPECT_EQ(w.native.calls, (Events{"setFocus Text_persent"}));
    w.form.userFocus(&w.brightness);
    // The record was not cleared since the start, so it lists one loss per move: to contrast, by
    // code to percent, and back to brightness.
    EXPECT_EQ(w.events,
              (Events{"Combo_monitor_brightness_candel.LostFocus",
                      "Combo_monitor_contrast_candel.LostFocus", "Text_persent.LostFocus"}));
}

TEST(FocusLoss, TheHandlerSeesTheNewFocus) {
    MonitorFields w;
    Control* seen = nullptr;
    // The form notes the new focus before it raises LostFocus, so a handler can tell where the
    // user went.
    w.brightness.LostFocus.connect([&] { seen = w.form.focused(); });
    w.form.userFocus(&w.brightness);
    w.form.userFocus(&w.percent);
    EXPECT_EQ(seen, &w.percent);
}

TEST(Focus, FailsOnAHiddenOrDisabledWindowAndOnControlsThatTakeNone) {
    Shown w;
    auto& field = w.make<TextBox>("Text_cityname");
    auto& label = w.make<Label>("Label_location");
    w.form.load();
    EXPECT_FALSE(field.setFocus()); // hidden
    // Each refusal below has one cause, which is removed before the next is tried. The success at
    // the end shows that nothing else stood in the way.
    w.show();
    w.form.setEnabled(false);
    EXPECT_FALSE(field.setFocus());
    w.form.setEnabled(true);
    EXPECT_FALSE(label.setFocus());
    field.setEnabled(false);
    EXPECT_FALSE(field.setFocus());
    field.setEnabled(true);
    EXPECT_TRUE(field.setFocus());
    EXPECT_TRUE(field.hasFocus());
}

TEST(Event, RaisesInOrderWhatWasConnectedBeforeTheRaise) {
    Event<int> event;
    std::vector<std::string> heard;
    EXPECT_FALSE(event.connected());
    event.raise(0); // nobody listens: nothing happens
    event.connect([&](int n) { heard.push_back("first " + std::to_string(n)); });
    event.connect([&](int n) {
        heard.push_back("second " + std::to_string(n));
        // Without this condition the nested raise would connect and raise again without end.
        if (n == 1) {
            // Connected from inside a raise: heard from the next raise on.
            event.connect([&](int m) { heard.push_back("third " + std::to_string(m)); });
            // Raised again from inside: the whole list at that moment runs.
            event.raise(2);
        }
    });
    EXPECT_TRUE(event.connected());

    event.raise(1);
    // The nested raise(2) runs to its end inside the second handler. There is no "third 1",
    // because the outer raise began with two handlers, while the nested one already had three.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1", "first 2", "second 2",
                                               "third 2"}));
    heard.clear();
    event.raise(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 3", "second 3", "third 3"}));
}

} // namespace
} // namespace glazolad::toolkit::model
