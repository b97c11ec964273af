// The controls on real Qt widgets: what the user's mouse and keys raise, and
// that nothing the model draws comes back as the user's action.

#include "qt_window.h"

#include "toolkit_qt/widget_helpers.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QWheelEvent>

#include <functional>

namespace glazolad::toolkit::qt {
namespace {

using layout::Entry;
using model::CheckBox;
using model::ComboBox;
using model::CommandButton;
using model::Frame;
using model::Label;
using model::ListBox;
using model::OptionButton;
using model::Slider;
using model::TextBox;

TEST(NoEcho, WhatTheModelDrawsIsNeverReportedAndIsOnTheScreen) {
    QtWindow w;
    auto& check = w.make<CheckBox>("Check_enabled");
    auto& frame = w.make<Frame>("Intensity");
    auto& office = w.make<OptionButton>("Option_intensity_office", &frame);
    auto& lamp = w.make<OptionButton>("Option_intensity_lamp", &frame);
    auto& field = w.make<TextBox>("Text_persent");
    auto& combo = w.make<ComboBox>("Combo_monitor_brightness_candel");
    auto& list = w.make<ListBox>("List_cities");
    auto& slider = w.make<Slider>("Slider_day_brightness");
    auto& help = w.make<TextBox>("Textbox_help");
    help.setMultiLine(true);
    help.setReadOnly(true);
    list.addItems({"Абакан 91,43 53,72", "Москва 37,62 55,75"});
    // office repeats the cell 0, 0 of check because its parent is the frame: cells are counted
    // inside the container, not across the window.
    ASSERT_TRUE(w.show({{&check, 0, 0},
                        {&frame, 1, 0},
                        {&office, 0, 0},
                        {&lamp, 0, 1},
                        {&field, 2, 0},
                        {&combo, 3, 0},
                        Entry(&list, 4, 0).withLines(3),
                        Entry(&slider, 5, 0).withMinWidth(220),
                        {&help, 6, 0}}));
    // set changes the model alone, and shown then asks the Qt widget itself, so a case fails both
    // when the change is not drawn and when drawing it is taken for the user's action.
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<bool()> shown;
    };
    // The cases share one window and build on each other, so their order matters. "option moves"
    // expects the office option, selected just before, to go off; "slider held to the range" needs
    // the value 150 from the case above it, which setRange(0, 100) cuts to 100. The last case
    // disables the frame and looks at an option inside it.
    const std::vector<Case> cases = {
        {"check", [&] { check.setValue(1); },
         [&] { return widgetAs<QCheckBox>(check)->isChecked(); }},
        {"option", [&] { office.setValue(true); },
         [&] { return widgetAs<QRadioButton>(office)->isChecked(); }},
        {"option moves", [&] { lamp.setValue(true); },
         [&] {
             return widgetAs<QRadioButton>(lamp)->isChecked() &&
                    !widgetAs<QRadioButton>(office)->isChecked();
         }},
        {"none selected", [&] { lamp.setValue(false); },
         [&] { return !widgetAs<QRadioButton>(lamp)->isChecked(); }},
        {"text", [&] { field.setText("12"); },
         [&] { return widgetAs<QLineEdit>(field)->text() == "12"; }},
        {"combo items",
         [&] {
             combo.addItem("500:1");
             combo.addItem("600:1");
         },
         [&] { return widgetAs<QComboBox>(combo)->count() == 2; }},
        {"combo text", [&] { combo.setText("Яркость"); },
         [&] { return widgetAs<QComboBox>(combo)->currentText() == "Яркость"; }},
        {"list index", [&] { list.setListIndex(1); },
         [&] { return widgetAs<QListWidget>(list)->currentRow() == 1; }},
        {"list cleared", [&] { list.setListIndex(-1); },
         [&] { return widgetAs<QListWidget>(list)->selectedItems().isEmpty(); }},
        {"slider range",
         [&] {
             slider.setRange(0, 200);
             slider.setSteps(1, 5);
         },
         [&] { return widgetAs<QSlider>(slider)->maximum() == 200; }},
        {"slider value", [&] { slider.setValue(150); },
         [&] { return widgetAs<QSlider>(slider)->value() == 150; }},
        {"slider held to the range", [&] { slider.setRange(0, 100); },
         [&] { return widgetAs<QSlider>(slider)->value() == 100; }},
        {"long text", [&] { help.setText("Справка\nвторая строка"); },
         [&] { return widgetAs<QPlainTextEdit>(help)->toPlainText() == "Справка\nвторая строка"; }},
        {"disabled", [&] { frame.setEnabled(false); },
         [&] { return !widget(office)->isEnabled(); }},
    };
    for (const Case& c : cases) {
        // The count is compared with its value just before the change, so reports from showing the
        // window or from an earlier case do not matter. settle() comes before the second reading
        // to let late reports in.
        const std::size_t before = w.native.reports();
        c.set();
        settle();
        EXPECT_EQ(w.native.reports(), before) << c.what;
        EXPECT_TRUE(c.shown()) << c.what;
    }
}

// A period slider, 0..200, small step 1, large step 5, at 100.
struct SliderWindow : QtWindow {
    // The control's name is the prefix of its entries in the event log, and a slider's Scroll and
    // Change carry the value at that moment: "S.Scroll101".
    Slider& slider = make<Slider>("S");
    SliderWindow() {
        slider.setRange(0, 200);
        slider.setSteps(1, 5);
        slider.setValue(100);
    }
    ::testing::AssertionResult show() {
        // This hides the base's show(), which takes a table. A test that needs another layout for
        // this window has to call QtWindow::show by its full name.
        return QtWindow::show({Entry(&slider, 0, 0).withMinWidth(241)});
    }
    QSlider* q() { return widgetAs<QSlider>(slider); }
    // The rectangle is asked from the style on each call and follows the slider's current value,
    // so take it right before the mouse event that uses it.
    QRect handle() { return testing::sliderHandle(*q()); }
};

TEST(Slider, KeysRaiseScrollThenChangeWithTheNewValue) {
    struct Case {
        Qt::Key key;
        int from;
        Events events;
    };
    // From 100 the arrows move by the small step, to 101 or 99, and PageUp by the large one, to
    // 105. Home and End go to the ends of the range, 0 and 200.
    const std::vector<Case> cases = {
        {Qt::Key_Right, 100, {"S.Scroll101", "S.Change101"}},
        {Qt::Key_Left, 100, {"S.Scroll99", "S.Change99"}},
        {Qt::Key_PageUp, 100, {"S.Scroll105", "S.Change105"}},
        {Qt::Key_Home, 100, {"S.Scroll0", "S.Change0"}},
        {Qt::Key_End, 100, {"S.Scroll200", "S.Change200"}},
        {Qt::Key_Right, 200, {}}, // a move that changes nothing raises nothing
        {Qt::Key_End, 200, {}},
    };
    for (const Case& c : cases) {
        SliderWindow w;
        // What is set before show() leaves no entry in the log: the cases starting from 200 change
        // the value here and still expect an empty list.
        w.slider.setValue(c.from);
        ASSERT_TRUE(w.show());
        QTest::keyClick(w.q(), c.key);
        EXPECT_EQ(w.take(), c.events) << c.key;
    }
}

TEST(Slider, WheelRaisesScroll) {
    SliderWindow w;
    ASSERT_TRUE(w.show());
    const QPointF at(w.q()->width() / 2.0, w.q()->height() / 2.0);
    // The angle delta of 120 is one notch of an ordinary wheel. How far a notch moves the slider
    // depends on the desktop's scroll setting, so the test requires only that the value left 100
    // and builds the expected names from the value it finds.
    QWheelEvent wheel(at, w.q()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.q(), &wheel);
    const std::string value = std::to_string(w.slider.value());
    EXPECT_NE(w.slider.value(), 100);
    EXPECT_EQ(w.take(), (Events{"S.Scroll" + value, "S.Change" + value}));
}

TEST(Slider, DragRaisesMouseDownScrollPerMoveAndMouseUpLast) {
    SliderWindow w;
    ASSERT_TRUE(w.show());
    const QPoint start = w.handle().center();
    QTest::mousePress(w.q(), Qt::LeftButton, {}, start);
    std::vector<int> values;
    // The offsets are pixels from the thumb's centre. Which value each one gives depends on the
    // width and the style, so the values are read back after each move instead of being written
    // down here.
    for (int dx : {10, 25, 40}) {
        QTest::mouseMove(w.q(), start + QPoint(dx, 0));
        values.push_back(w.slider.value());
    }
    // The release is at the point of the last move, so it changes no value and adds nothing
    // between the last Change and MouseUp.
    QTest::mouseRelease(w.q(), Qt::LeftButton, {}, start + QPoint(40, 0));
    // Each move has to reach a new value, because a move that changes nothing raises no Scroll and
    // no Change; the list built below would then expect too many events.
    ASSERT_GT(values[0], 100);
    ASSERT_GT(values[1], values[0]);
    ASSERT_GT(values[2], values[1]);
    Events expected{"S.MouseDown"};
    for (int v : values) {
        expected.push_back("S.Scroll" + std::to_string(v));
        expected.push_back("S.Change" + std::to_string(v));
    }
    expected.push_back("S.MouseUp");
    EXPECT_EQ(w.take(), expected);
}

TEST(Slider, TrackClickRaisesScrollBetweenMouseDownAndMouseUp) {
    SliderWindow w;
    ASSERT_TRUE(w.show());
    const QPoint right(w.q()->width() - 3, w.q()->height() / 2);
    // A press on the thumb would start a drag instead of a track click. At 100 of 0..200 the thumb
    // stands in the middle, away from this point near the right end, and the assertion stops the
    // test if a style draws it otherwise.
    ASSERT_FALSE(w.handle().contains(right));
    QTest::mouseClick(w.q(), Qt::LeftButton, {}, right);
    // Styles differ in whether a click on the track steps or jumps to the place, so the new value
    // is read, not assumed.
    const std::string value = std::to_string(w.slider.value());
    EXPECT_GT(w.slider.value(), 100);
    EXPECT_EQ(w.take(),
              (Events{"S.MouseDown", "S.Scroll" + value, "S.Change" + value, "S.MouseUp"}));
}

TEST(Slider, MouseDownAndUpAnywhereEvenWithoutAMove) {
    SliderWindow w;
    ASSERT_TRUE(w.show());
    QTest::mouseClick(w.q(), Qt::LeftButton, {}, w.handle().center());
    QTest::mouseClick(w.q(), Qt::RightButton, {}, QPoint(2, 2));
    // Neither click moves the value, so no Scroll or Change stands between the pairs. The log does
    // not tell the buttons apart: the right button's entries look like the left one's.
    EXPECT_EQ(w.take(), (Events{"S.MouseDown", "S.MouseUp", "S.MouseDown", "S.MouseUp"}));
}

TEST(Slider, APressEndsEvenWhenItsHandlerDisablesTheWindow) {
    // The settings window ends its preview of the screen on MouseUp; a
    // MouseDown handler that opens another window over it must not leave the
    // preview running.
    SliderWindow w;
    w.slider.MouseDown.connect([&](model::MouseButton) { w.form->setEnabled(false); });
    ASSERT_TRUE(w.show());
    QTest::mousePress(w.q(), Qt::LeftButton, {}, w.handle().center());
    QTest::mouseRelease(w.q(), Qt::LeftButton, {}, w.handle().center()); // not delivered
    // Since the release does not reach the disabled slider, this MouseUp cannot come from it. The
    // press has to be ended by other means, and held() has to be false afterwards, or the slider
    // would go on counting the button as down.
    EXPECT_EQ(w.take(), (Events{"S.MouseDown", "S.MouseUp"}));
    EXPECT_FALSE(w.slider.held(model::MouseButton::Left));
}

TEST(Slider, APressEndsWhenItsHandlerOpensAMessageBox) {
    SliderWindow w;
    bool once = true;
    w.slider.MouseDown.connect([&](model::MouseButton) {
        // Only the first press opens the box. The second press further down runs this handler too
        // and has to pass straight through.
        if (!std::exchange(once, false)) {
            return;
        }
        // The button comes up over the box, which holds the input: the
        // slider gets no release.
        w.native.post([&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->close();
            }
        });
        w.toolkit.messageBox("Ошибка функции Slider_MouseDown");
    });
    ASSERT_TRUE(w.show());
    QTest::mousePress(w.q(), Qt::LeftButton, {}, w.handle().center());
    // The test sends no release at all here, so MouseUp has to follow from the box taking the
    // input.
    EXPECT_EQ(w.take(), (Events{"S.MouseDown", "S.MouseUp"}));
    EXPECT_FALSE(w.slider.held(model::MouseButton::Left));
    // And the next press is taken.
    w.form->activate();
    settle();
    QTest::mousePress(w.q(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_TRUE(w.slider.held(model::MouseButton::Right));
    // This press is still held, so MouseDown stands alone. The log starts empty again because each
    // take() also clears it.
    EXPECT_EQ(w.take(), (Events{"S.MouseDown"}));
}

TEST(Slider, AValueAScrollHandlerSetsRaisesChangeAlone) {
    SliderWindow w;
    auto& other = w.make<Slider>("O");
    other.setRange(0, 300);
    bool once = true;
    w.slider.Scroll.connect([&] {
        other.setValue(w.slider.value());
        if (std::exchange(once, false)) {
            w.slider.setValue(7);
        }
    });
    ASSERT_TRUE(w.QtWindow::show({Entry(&w.slider, 0, 0).withMinWidth(241), {&other, 1, 0}}));
    QTest::keyClick(w.q(), Qt::Key_Right);
    // Right moves the slider from 100 to 101 and raises Scroll. Inside the handler the other
    // slider gets 101, then setValue(7) raises the first S.Change7 at once. When the handler
    // returns, the key's own Change follows and shows the value current by then, 7 again. No
    // second Scroll appears, because a value set by code raises Change alone.
    EXPECT_EQ(w.take(), (Events{"S.Scroll101", "O.Change101", "S.Change7", "S.Change7"}));
    EXPECT_EQ(widgetAs<QSlider>(w.slider)->value(), 7);
}

TEST(CheckBox, MouseAndSpaceRaiseClickWithTheValueTurnedOver) {
    QtWindow w;
    auto& box = w.make<CheckBox>("Check_enabled");
    box.setCaption("Программа включена");
    std::vector<int> seen;
    box.Click.connect([&] { seen.push_back(box.value()); });
    ASSERT_TRUE(w.show({{&box, 0, 0}}));
    QtDriver driver;
    driver.click(box);
    QTest::keyClick(widget(box), Qt::Key_Space);
    // The handler already reads the new value: the mouse click turns 0 into 1, and Space turns it
    // back to 0.
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
    EXPECT_FALSE(widgetAs<QCheckBox>(box)->isChecked());
}

TEST(CheckBox, HandlerUntickingTheBoxEndsUnticked) {
    QtWindow w;
    auto& box = w.make<CheckBox>("Check_enabled");
    box.setCaption("Программа включена");
    // setValue(0) raises Click again from inside the first Click, which is why two are expected.
    // The test for 1 ends the recursion: the second call sees 0 and does nothing.
    box.Click.connect([&] {
        if (box.value() == 1) {
            box.setValue(0);
        }
    });
    ASSERT_TRUE(w.show({{&box, 0, 0}}));
    QtDriver().click(box);
    EXPECT_EQ(w.take(), (Events{"Check_enabled.Click", "Check_enabled.Click"}));
    EXPECT_EQ(box.value(), 0);
    // The widget is compared too, because the model is changed while Qt is still handling the
    // click that ticked the box; the two must not end up different.
    EXPECT_FALSE(widgetAs<QCheckBox>(box)->isChecked());
}

// Three options in a frame, as a panel of the settings window holds them.
struct OptionWindow : QtWindow {
    // The frame has to be declared before the options, since members are initialised in that order
    // and each option is made with the frame as its parent.
    Frame& frame = make<Frame>("Intensity");
    OptionButton& office = make<OptionButton>("Office", &frame);
    OptionButton& chandelier = make<OptionButton>("Chandelier", &frame);
    OptionButton& lamp = make<OptionButton>("Lamp", &frame);
    OptionWindow() {
        office.setCaption("Офис");
        chandelier.setCaption("Люстра");
        lamp.setCaption("Лампа");
    }
    ::testing::AssertionResult show() {
        return QtWindow::show(
            {{&frame, 0, 0}, {&office, 0, 0}, {&chandelier, 1, 0}, {&lamp, 2, 0}});
    }
    // Reads the radio buttons on the screen, not the model, in the order office, chandelier, lamp.
    std::vector<bool> drawn() {
        std::vector<bool> out;
        for (auto* o : {&office, &chandelier, &lamp}) {
            out.push_back(widgetAs<QRadioButton>(*o)->isChecked());
        }
        return out;
    }
};

TEST(OptionButton, AClickSelectsOnceAndTheArrowsMoveTheSelectionThroughTheGroup) {
    OptionWindow w;
    ASSERT_TRUE(w.show());
    QtDriver driver;
    driver.click(w.chandelier);
    driver.click(w.chandelier);
    // The second click finds the option already selected and raises nothing.
    EXPECT_EQ(w.take(), (Events{"Chandelier.Click"}));
    QTest::keyClick(widget(w.chandelier), Qt::Key_Down);
    EXPECT_EQ(w.take(), (Events{"Lamp.Click"}));
    EXPECT_TRUE(widget(w.lamp)->hasFocus());
    // The selection and the focus move together, so each key goes to the button that the one
    // before it reached: up from the lamp to the chandelier, then up to the office.
    QTest::keyClick(widget(w.lamp), Qt::Key_Up);
    QTest::keyClick(widget(w.chandelier), Qt::Key_Up);
    EXPECT_EQ(w.take(), (Events{"Chandelier.Click", "Office.Click"}));
    EXPECT_EQ(w.drawn(), (std::vector<bool>{true, false, false}));
}

TEST(OptionButton, ADisabledOptionKeepsItsSelectionAndTakesNoClick) {
    OptionWindow w;
    w.office.setValue(true);
    w.office.setEnabled(false);
    ASSERT_TRUE(w.show());
    QtDriver().click(w.office);
    // Turning the frame off and on must not enable an option that was disabled by itself. office
    // stays disabled, while lamp, which was off only through the frame, comes back, and neither
    // step raises an event.
    w.frame.setEnabled(false);
    w.frame.setEnabled(true);
    EXPECT_TRUE(w.take().empty());
    EXPECT_EQ(w.drawn(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(widget(w.office)->isEnabled());
    EXPECT_TRUE(widget(w.lamp)->isEnabled());
}

// A field with a typing limit, beside another.
struct FieldWindow : QtWindow {
    TextBox& field = make<TextBox>("Text_persent");
    explicit FieldWindow(int limit) { field.setTypingLimit(limit); }
    QLineEdit* q() { return widgetAs<QLineEdit>(field); }
};

TEST(TextBox, TheTypingLimitHoldsTypedAndPastedText) {
    FieldWindow w(3);
    std::vector<std::string> seen;
    w.field.Change.connect([&] { seen.push_back(w.field.text()); });
    ASSERT_TRUE(w.show({{&w.field, 0, 0}}));
    w.q()->setFocus();
    QTest::keyClicks(w.q(), "12345");
    EXPECT_EQ(w.field.text(), "123");
    EXPECT_EQ(w.q()->text(), "123");
    // The limit of 3 lets "1", "2" and "3" in. The refused "4" and "5" raise no Change.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "12", "123"}));

    w.field.setText("");
    QGuiApplication::clipboard()->setText("98765");
    QTest::keySequence(w.q(), QKeySequence::Paste);
    EXPECT_EQ(w.q()->text(), "987");
    EXPECT_EQ(w.q()->cursorPosition(), 3);
    // Two characters with a limit of 3 leave room for one. Of the pasted "2222" a single "2" goes
    // in at the cursor, between "1" and "3", which gives "123" with the cursor behind the new
    // character at 2.
    w.field.setText("13");
    w.q()->setCursorPosition(1);
    QGuiApplication::clipboard()->setText("2222");
    QTest::keySequence(w.q(), QKeySequence::Paste);
    EXPECT_EQ(w.q()->text(), "123");
    EXPECT_EQ(w.q()->cursorPosition(), 2);
    EXPECT_EQ(w.field.text(), "123");

    // Refused typing leaves the cursor where it was.
    w.q()->setCursorPosition(1);
    QTest::keyClick(w.q(), Qt::Key_9);
    EXPECT_EQ(w.q()->text(), "123");
    EXPECT_EQ(w.q()->cursorPosition(), 1);
    // Delete at position 1 removes the "2" and leaves "13", so there is room again and the 9 goes
    // in at the same place: "193".
    QTest::keyClick(w.q(), Qt::Key_Delete);
    QTest::keyClick(w.q(), Qt::Key_9);
    EXPECT_EQ(w.q()->text(), "193");
    EXPECT_EQ(w.field.text(), "193");
}

TEST(TextBox, ATextSetLongerThanTheLimitIsShownWholeAndCanOnlyBeShortened) {
    FieldWindow w(3);
    ASSERT_TRUE(w.show({{&w.field, 0, 0}}));
    // The limit applies to what the user enters, not to text set by code, so all four characters
    // stay.
    w.field.setText("-100");
    w.q()->setFocus();
    // Moves the cursor to the end without selecting, so that Backspace takes one character and not
    // the whole text.
    w.q()->end(false);
    QTest::keyClick(w.q(), Qt::Key_5);
    EXPECT_EQ(w.q()->text(), "-100");
    QTest::keyClick(w.q(), Qt::Key_Backspace);
    QTest::keyClick(w.q(), Qt::Key_5);
    EXPECT_EQ(w.q()->text(), "-10");
    // One Change is from setText and one from Backspace. The first 5 is refused at four
    // characters, the second at three, which is the limit itself, and neither raises an event.
    EXPECT_EQ(w.take(), (Events{"Text_persent.Change", "Text_persent.Change"}));
}

TEST(TextBox, AHandlerCorrectingTheTypedTextSeesEachTextAndTheCorrectionIsShown) {
    FieldWindow w(4);
    std::vector<std::string> seen;
    w.field.Change.connect([&] {
        // The text is noted before it is corrected, so "250" is seen first and "200" after it,
        // from the Change that setText raises within this one.
        seen.push_back(w.field.text());
        if (w.field.text() == "250") {
            w.field.setText("200");
        }
    });
    ASSERT_TRUE(w.show({{&w.field, 0, 0}}));
    w.q()->setFocus();
    QTest::keyClicks(w.q(), "250");
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "25", "250", "200"}));
    EXPECT_EQ(w.q()->text(), "200");
    // The correction has to leave the cursor at the end, or the next key would land inside "200".
    // The result has four characters, just what the limit of 4 allows.
    QTest::keyClicks(w.q(), "1");
    EXPECT_EQ(w.field.text(), "2001");
}

TEST(TextBox, TheTabOrderIsTheOrderTheControlsWereMade) {
    QtWindow w;
    auto& first = w.make<TextBox>("Text_width");
    auto& second = w.make<TextBox>("Text_longitude");
    auto& third = w.make<TextBox>("Text_time_zone");
    // Laid out the other way round.
    ASSERT_TRUE(w.show({{&third, 0, 0}, {&second, 0, 1}, {&first, 0, 2}}));
    // The focus is checked in the model and, for the last field, on the Qt widget as well, since a
    // Tab handled by Qt has to be known to both.
    first.setFocus();
    QTest::keyClick(widget(first), Qt::Key_Tab);
    EXPECT_TRUE(second.hasFocus());
    QTest::keyClick(widget(second), Qt::Key_Tab);
    EXPECT_TRUE(third.hasFocus());
    EXPECT_TRUE(widget(third)->hasFocus());
}

TEST(TextBox, AReadOnlyLongTextTakesNoTyping) {
    QtWindow w;
    auto& help = w.make<TextBox>("Textbox_help");
    help.setMultiLine(true);
    help.setReadOnly(true);
    // Read-only stops the user's keys, not the program: a text set after setReadOnly(true) is
    // still taken and shown.
    help.setText("Справка");
    ASSERT_TRUE(w.show({{&help, 0, 0}}));
    widget(help)->setFocus();
    QTest::keyClicks(widget(help), "abc");
    EXPECT_EQ(help.text(), "Справка");
    EXPECT_EQ(widgetAs<QPlainTextEdit>(help)->toPlainText(), "Справка");
}

// A combo box beside two fields, active.
struct ComboWindow : QtWindow {
    // The order of these three members is also the Tab order, so Tab leads from the combo box to
    // other.
    ComboBox& combo = make<ComboBox>("Combo");
    TextBox& other = make<TextBox>("Other");
    TextBox& text = make<TextBox>("Text");
    ::testing::AssertionResult show() {
        return QtWindow::show({{&combo, 0, 0}, {&other, 0, 1}, {&text, 0, 2}});
    }
    QComboBox* q() { return widgetAs<QComboBox>(combo); }
};

TEST(ComboBox, FillingTheListKeepsTheEditText) {
    ComboWindow w;
    ASSERT_TRUE(w.show());
    // This text matches none of the items added below. Qt makes the first item added to an empty
    // combo box the current one and shows it, so the index of -1 and the kept text show that this
    // has been prevented.
    w.combo.setText("120:1");
    for (const char* item : {"70:1", "80:1", "90:1"}) {
        w.combo.addItem(item);
    }
    EXPECT_EQ(w.q()->currentText(), "120:1");
    EXPECT_EQ(w.q()->count(), 3);
    EXPECT_EQ(w.q()->currentIndex(), -1);
    w.combo.clear();
    EXPECT_EQ(w.q()->count(), 0);
    EXPECT_EQ(w.q()->currentText(), "");
    w.combo.setText("Яркость");
    w.combo.addItem("200:1");
    EXPECT_EQ(w.q()->currentText(), "Яркость");
    // A refill after the user picked an item keeps what the field shows.
    w.q()->setFocus();
    w.q()->setCurrentIndex(0);
    // setCurrentIndex() called by code does not send activated, which Qt keeps for a choice by the
    // user, so the test sends the signal itself to act as the pick.
    emit w.q()->activated(0);
    EXPECT_EQ(w.combo.text(), "200:1");
    w.combo.addItem("250:1");
    EXPECT_EQ(w.q()->currentText(), "200:1");
}

TEST(ComboBox, TypingIsNotCompletedAndReturnAddsNothing) {
    ComboWindow w;
    for (const char* item : {"300:1", "400:1", "450:1"}) {
        w.combo.addItem(item);
    }
    ASSERT_TRUE(w.show());
    w.q()->setFocus();
    // An editable Qt combo box by default completes typed text from its items, here "4" to
    // "400:1", and adds the typed text as a new item on Return. Both must be off: the field keeps
    // just what was typed, and the count stays at 3.
    QTest::keyClicks(w.q(), "4");
    EXPECT_EQ(w.q()->currentText(), "4");
    EXPECT_EQ(w.combo.text(), "4");
    QTest::keyClicks(w.q(), "50");
    QTest::keyClick(w.q(), Qt::Key_Return);
    EXPECT_EQ(w.combo.text(), "450");
    EXPECT_EQ(w.q()->count(), 3);
    EXPECT_EQ(w.combo.items().size(), 3u);
}

TEST(LostFocus, OnlyWhenTheFocusMovesToAnotherControlOfTheWindow) {
    ComboWindow w;
    w.combo.addItem("500:1");
    ASSERT_TRUE(w.show());
    ASSERT_TRUE(w.combo.setFocus());
    settle();
    ASSERT_TRUE(w.q()->hasFocus());

    // Its own drop-down opening and closing.
    w.q()->showPopup();
    settle();
    w.q()->hidePopup();
    settle();
    EXPECT_TRUE(w.take().empty());

    // The window deactivated and activated again.
    QWidget another;
    ASSERT_TRUE(testing::showActive(another));
    w.form->activate();
    settle();
    // Without an active window no widget has the focus, so the checks below would fail for another
    // reason than the one tested.
    ASSERT_EQ(QApplication::activeWindow(), window(*w.form));
    EXPECT_TRUE(w.q()->hasFocus());
    EXPECT_TRUE(w.take().empty());

    // A message box taking the focus and giving it back.
    w.native.post([] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
        }
    });
    w.toolkit.messageBox("Ошибка функции Combo_LostFocus");
    w.form->activate(); // as the desktop does when the box goes
    settle();
    EXPECT_TRUE(w.q()->hasFocus());
    EXPECT_TRUE(w.take().empty());

    // A click into another control, Tab, and the focus set by code.
    QTest::mouseClick(widget(w.other), Qt::LeftButton);
    EXPECT_EQ(w.take(), (Events{"Combo.LostFocus"}));
    w.combo.setFocus(); // a move by code is a move
    QTest::keyClick(w.q(), Qt::Key_Tab);
    EXPECT_FALSE(w.q()->hasFocus());
    // The click above left the focus in other. Setting it to the combo box by code raises
    // Other.LostFocus, and Tab then moves it from the combo box back to other, which raises
    // Combo.LostFocus.
    EXPECT_EQ(w.take(), (Events{"Other.LostFocus", "Combo.LostFocus"}));
    w.text.setFocus();
    QTest::keyClick(widget(w.text), Qt::Key_Tab); // the text box's own loss
    EXPECT_EQ(w.take(), (Events{"Other.LostFocus", "Text.LostFocus"}));
}

// The city chooser's list after a field, in an active window.
struct ListWindow : QtWindow {
    TextBox& before = make<TextBox>("Text_cityname");
    ListBox& list = make<ListBox>("List_cities");
    ListWindow() {
        // Not in collation order, and a repeated text: the order given is kept.
        list.addItems({"Аль-Басра 47,82 30,5", "Альбукерке -106,62 35,12", "Москва 37,62 55,75",
                       "Москва 37,62 55,75"});
    }
    ::testing::AssertionResult show() {
        return QtWindow::show({{&before, 0, 0}, Entry(&list, 1, 0).withLines(6)});
    }
    QListWidget* q() { return widgetAs<QListWidget>(list); }
    // The point is in the coordinates of the list's viewport, so clicks have to be sent to
    // viewport() and not to the list widget. r has to be an existing row, 0 to 3, as item() gives
    // null beyond them.
    QPoint row(int r) { return q()->visualItemRect(q()->item(r)).center(); }
};

TEST(ListBox, TakingTheFocusSelectsNothingAndTheFirstArrowSelectsTheFirstItem) {
    ListWindow w;
    ASSERT_TRUE(w.show());
    ASSERT_EQ(w.q()->count(), 4);
    EXPECT_EQ(w.q()->item(1)->text(), "Альбукерке -106,62 35,12");
    w.before.setFocus();
    QTest::keyClick(widget(w.before), Qt::Key_Tab);
    ASSERT_TRUE(w.q()->hasFocus());
    EXPECT_EQ(w.list.listIndex(), -1);
    EXPECT_EQ(w.take(), (Events{"Text_cityname.LostFocus"}));
    // With nothing selected, the first Down goes to row 0 and not past it to row 1.
    QTest::keyClick(w.q(), Qt::Key_Down);
    EXPECT_EQ(w.list.listIndex(), 0);
    QTest::keyClick(w.q(), Qt::Key_Down);
    EXPECT_EQ(w.list.listIndex(), 1);
    EXPECT_EQ(w.take(), (Events{"List_cities.Click", "List_cities.Click"}));
}

TEST(ListBox, ClickIsASelectionAndDblClickOnlyADoubleClick) {
    ListWindow w;
    ASSERT_TRUE(w.show());
    QTest::mouseClick(w.q()->viewport(), Qt::LeftButton, {}, w.row(3));
    EXPECT_EQ(w.list.listIndex(), 3); // the second of the two same texts
    // Return on a selected row must not count as a double click, so it adds nothing to the list
    // checked below.
    QTest::keyClick(w.q(), Qt::Key_Return);
    // The field had the focus since the window was activated.
    EXPECT_EQ(w.take(), (Events{"Text_cityname.LostFocus", "List_cities.Click"}));
    QTest::mouseClick(w.q()->viewport(), Qt::LeftButton, {}, w.row(1));
    // The row is already selected by the click before, so the presses inside the double click
    // change no selection and only DblClick is added.
    QTest::mouseDClick(w.q()->viewport(), Qt::LeftButton, {}, w.row(1));
    EXPECT_EQ(w.take(), (Events{"List_cities.Click", "List_cities.DblClick"}));
    EXPECT_EQ(w.list.listIndex(), 1);
}

TEST(Label, ClickNeedsPressAndReleaseOnTheLabelAndMarkupIsShownAsWritten) {
    QtWindow w;
    auto& link = w.make<Label>("Label_URL_program");
    link.setCaption("<b>https://glazolad.example/download/</b>");
    link.setLink(true);
    ASSERT_TRUE(w.show({{&link, 0, 0}}));
    QWidget* q = widget(link);
    // Of these three attempts only the first counts: the second uses the right button, and the
    // third is released 50 pixels beyond the label's right edge.
    QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseClick(q, Qt::RightButton, {}, QPoint(10, 5));
    QTest::mousePress(q, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseRelease(q, Qt::LeftButton, {}, QPoint(q->width() + 50, 5));
    EXPECT_EQ(w.take(), (Events{"Label_URL_program.Click"}));
    EXPECT_EQ(widgetAs<QLabel>(link)->textFormat(), Qt::PlainText);
    EXPECT_EQ(q->cursor().shape(), Qt::PointingHandCursor);
}

TEST(Label, ALinkTakesTheFocusAndOpensByKeyboardAPlainLabelTakesNone) {
    QtWindow w;
    auto& link = w.make<Label>("Label_URL_program");
    auto& plain = w.make<Label>("Label_site");
    auto& button = w.make<CommandButton>("Command_defaults");
    link.setCaption("https://glazolad.example/download/");
    plain.setCaption("Ссылка на страницу обновлений программы:");
    button.setCaption("По умолчанию (ESC + D)");
    link.setLink(true);
    ASSERT_TRUE(w.show({{&button, 0, 0}, {&plain, 1, 0}, {&link, 1, 1}}));
    EXPECT_EQ(widget(plain)->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(plain.setFocus());
    EXPECT_TRUE(widget(link)->focusPolicy() & Qt::TabFocus);
    // Tab reaches the link after the button.
    ASSERT_TRUE(button.setFocus());
    QTest::keyClick(widget(button), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), widget(link));
    EXPECT_EQ(w.form->focused(), &link);
    // Enter on the keypad arrives with KeypadModifier set, so a handler that asked for no
    // modifiers at all would miss it, while Return with Control further down must do nothing.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        QTest::keyClick(widget(link), key,
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(w.take(), (Events{"Label_URL_program.Click"})) << QTest::toString(key);
    }
    QTest::keyClick(widget(link), Qt::Key_X);
    QTest::keyClick(widget(link), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w.take(), Events{});
}

TEST(CommandButton, ReturnEnterAndSpacePressOnlyTheButtonWithTheFocus) {
    QtWindow w;
    auto& button = w.make<CommandButton>("Command_defaults");
    auto& other = w.make<CommandButton>("Command_help");
    auto& text = w.make<TextBox>("Text_persent");
    button.setCaption("По умолчанию (ESC + D)");
    other.setCaption("Справка");
    ASSERT_TRUE(w.show({{&button, 0, 0}, {&other, 1, 0}, {&text, 2, 0}}));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool presses;
    } keys[] = {
        {Qt::Key_Return, Qt::NoModifier, true}, {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Space, Qt::NoModifier, true},  {Qt::Key_Return, Qt::ControlModifier, false},
        {Qt::Key_A, Qt::NoModifier, false},
    };
    for (const auto& k : keys) {
        // The focus is set again in each round so that no key depends on where the one before it
        // left the focus.
        ASSERT_TRUE(button.setFocus());
        QTest::keyClick(widget(button), k.key, k.modifiers);
        EXPECT_EQ(w.take(), k.presses ? Events{"Command_defaults.Click"} : Events{})
            << QTest::toString(k.key);
    }
    // No window has a default button: Return in a field presses nothing.
    ASSERT_TRUE(text.setFocus());
    QTest::keyClick(widget(text), Qt::Key_Return);
    // The empty list also shows that a command button losing the focus to the field leaves no
    // entry in the log.
    EXPECT_EQ(w.take(), Events{});
}

} // namespace
} // namespace glazolad::toolkit::qt
