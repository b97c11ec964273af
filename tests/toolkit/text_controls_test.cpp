/*
 * Checks the text box, the combo box and the cursor blink timeout as real Qt widgets, with
 * simulated keys, clicks, pastes and focus moves. The text box tests count Change events and hold
 * the typing limit against the user's input but not against code. The combo box tests cover its
 * list, its edit text and the change mark that takeChange() reads and resets. Tests of focus need
 * an active window, so they show a shared window of three controls first; the blink test works on
 * a setting of the whole application and has to put it back.
 */
#include "toolkit/widgets/buttons.h"
#include "toolkit/widgets/combo_box.h"
#include "toolkit/qt/cursor_blink.h"
#include "toolkit/widgets/text_box.h"

#include "widget_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace glazolad::toolkit {
namespace {

using testing::showActive;

TEST(TextBox, ChangeComesForCodeAndTypingButNotForTheSameText) {
    TextBox box("Text_brightness");
    std::vector<QString> seen; // text() as each Change saw it
    QObject::connect(&box, &TextBox::Change, [&] { seen.push_back(box.text()); });

    box.setText("0");
    box.setText("0");
    QTest::keyClicks(&box, "5");
    box.setText("05");
    // Four steps but two entries: the second "0" and the code's "05" equal the text already there.
    EXPECT_EQ(seen, (std::vector<QString>{"0", "05"}));
}

TEST(TextBox, HandlerCorrectingTheTextSeesEachText) {
    // A validating handler puts a corrected text back from inside Change.
    TextBox box("Text_brightness");
    box.setTypingLimit(4);
    std::vector<QString> seen;
    // The correction raises a nested Change before the outer one returns. It stops there, because
    // "200" no longer matches the condition.
    QObject::connect(&box, &TextBox::Change, [&] {
        seen.push_back(box.text());
        if (box.text() == "250") {
            box.setText("200");
        }
    });
    QTest::keyClicks(&box, "250");
    EXPECT_EQ(box.text(), "200");
    EXPECT_EQ(seen, (std::vector<QString>{"2", "25", "250", "200"}));
}

TEST(TextBox, TypingLimitHoldsTypedPastedAndDroppedText) {
    TextBox box("Text_persent");
    box.setTypingLimit(3);
    int changes = 0;
    QObject::connect(&box, &TextBox::Change, [&] { ++changes; });

    QTest::keyClicks(&box, "12345");
    EXPECT_EQ(box.text(), "123");
    // The refused "4" and "5" raise no Change.
    EXPECT_EQ(changes, 3);

    // Of a paste, what fits.
    box.setText("");
    QGuiApplication::clipboard()->setText("98765");
    QTest::keySequence(&box, QKeySequence::Paste);
    EXPECT_EQ(box.text(), "987");
    EXPECT_EQ(box.cursorPosition(), 3);
    // "13" leaves room for one character under the limit of 3, so a single "2" of the four goes in
    // at position 1 and the cursor moves behind it. The next paste finds no room and changes
    // nothing.
    box.setText("13");
    box.setCursorPosition(1);
    QGuiApplication::clipboard()->setText("2222");
    QTest::keySequence(&box, QKeySequence::Paste);
    EXPECT_EQ(box.text(), "123");
    EXPECT_EQ(box.cursorPosition(), 2);
    QTest::keySequence(&box, QKeySequence::Paste);
    EXPECT_EQ(box.text(), "123");

    // Typing over a selection that keeps the text within the limit is allowed.
    box.setText("123");
    // The selected text counts as gone before the key is measured against the limit: 3 - 3 + 1 = 1
    // character.
    box.selectAll();
    QTest::keyClicks(&box, "7");
    EXPECT_EQ(box.text(), "7");
}

TEST(TextBox, RefusedTypingLeavesTheCursorWhereItWas) {
    TextBox box("Text_persent");
    box.setTypingLimit(3);
    box.setText("123");
    box.setCursorPosition(1);
    QTest::keyClick(&box, Qt::Key_9);
    EXPECT_EQ(box.text(), "123");
    EXPECT_EQ(box.cursorPosition(), 1);
    // Delete removes the "2" behind the cursor, and the 9 then lands between "1" and "3". The
    // result "193" shows that the refused key had not moved the cursor.
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClick(&box, Qt::Key_9);
    EXPECT_EQ(box.text(), "193");
}

TEST(TextBox, CodeSetTextIsNeverCutAndTheUserCanOnlyShortenIt) {
    // A saved "-100" loads whole into a field of three typed characters.
    TextBox box("Text_contrast_natural_far");
    box.setTypingLimit(3);
    std::vector<QString> seen;
    QObject::connect(&box, &TextBox::Change, [&] { seen.push_back(box.text()); });

    box.setText("-100");
    EXPECT_EQ(box.text(), "-100");
    box.setCursorPosition(4);
    // At four characters the 5 is refused. Backspace is taken since it shortens the text, but
    // "-10" already fills the limit of three, so the next 5 is refused too.
    QTest::keyClick(&box, Qt::Key_5);
    EXPECT_EQ(box.text(), "-100");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "-10");
    QTest::keyClick(&box, Qt::Key_5);
    EXPECT_EQ(box.text(), "-10");
    EXPECT_EQ(seen, (std::vector<QString>{"-100", "-10"}));

    // Even from inside a handler that runs while the user types.
    QObject::connect(&box, &TextBox::Change, [&] {
        if (box.text() == "-1") {
            box.setText("-1000");
        }
    });
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "-1000");
}

TEST(TextBox, NoLimitWhenTheLimitIsZero) {
    TextBox box("Text_cityname");
    QTest::keyClicks(&box, "Petaling Jaya, Selangor");
    EXPECT_EQ(box.text(), "Petaling Jaya, Selangor");
    EXPECT_EQ(box.typingLimit(), 0);
}

// A window with a combo box, a text field and a button, active.
struct ComboWindow {
    // Declared first so that it is destroyed last. The controls are members with this window as
    // parent; each leaves it on destruction, whereas a window destroyed before them would try to
    // delete them itself.
    QWidget window;
    ComboBox combo{"Combo_monitor_brightness_candel", &window};
    TextBox other{"Text_persent", &window};
    TextBox text{"Text_width", &window};
    int comboLost = 0;
    int textLost = 0;

    ComboWindow() {
        // The window owns the layout, as its parent, so nothing here deletes it.
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(&combo);
        layout->addWidget(&other);
        layout->addWidget(&text);
        QObject::connect(&combo, &ComboBox::LostFocus, [this] { ++comboLost; });
        QObject::connect(&text, &TextBox::LostFocus, [this] { ++textLost; });
    }
};

TEST(ComboBox, FillingTheListKeepsTheEditText) {
    ComboBox combo("Combo_monitor_brightness_candel");
    combo.setText("120:1");
    // A plain QComboBox makes the first item added to an empty list the current one, which would
    // replace the edit text. Here the text stays and no item becomes current.
    for (const char* item : {"70:1", "80:1", "90:1"}) {
        combo.addItem(item);
    }
    EXPECT_EQ(combo.text(), "120:1");
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), -1);

    combo.clear();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.text(), "");
    combo.setText("Яркость");
    combo.addItem("200:1");
    EXPECT_EQ(combo.text(), "Яркость");

    // A text that is also an item stays the text.
    combo.setText("200:1");
    combo.addItem("250:1");
    EXPECT_EQ(combo.text(), "200:1");
}

TEST(ComboBox, TypingIsNotCompletedAndReturnAddsNothing) {
    ComboWindow w;
    for (const char* item : {"300:1", "400:1", "450:1"}) {
        w.combo.addItem(item);
    }
    w.combo.setText("");
    ASSERT_TRUE(showActive(w.window));
    w.combo.setFocus();
    // "4" begins two of the items, so inline completion would have filled in the rest of one.
    QTest::keyClicks(&w.combo, "4");
    EXPECT_EQ(w.combo.text(), "4");
    QTest::keyClicks(&w.combo, "50");
    // An editable QComboBox by default adds the typed text to its list on Return; the count of 3
    // shows that this does not happen.
    QTest::keyClick(&w.combo, Qt::Key_Return);
    EXPECT_EQ(w.combo.text(), "450");
    EXPECT_EQ(w.combo.count(), 3);
}

TEST(ComboBox, EveryChangeOfTextOrTagIsTakenOnceAndNothingElseCounts) {
    ComboWindow w;
    w.combo.setText("Яркость");
    ASSERT_TRUE(showActive(w.window));
    w.combo.setFocus();
    EXPECT_TRUE(w.combo.takeChange()); // a new combo box counts as changed
    EXPECT_FALSE(w.combo.takeChange());

    struct Case {
        const char* what;
        std::function<void(ComboBox&)> act;
        bool changed;
    };
    // The rows share one combo box and run in order, each from the state the last one left. Index
    // 1 is "450:1", and the typed 0 makes it "450:10". The tag is then set to that same string and
    // still counts, since text and tag are compared separately.
    const std::vector<Case> cases = {
        {"text set by code", [](ComboBox& c) { c.setText("300:1"); }, true},
        {"the same text again", [](ComboBox& c) { c.setText("300:1"); }, false},
        {"an item added", [](ComboBox& c) { c.addItem("400:1"); }, false},
        {"a second item", [](ComboBox& c) { c.addItem("450:1"); }, false},
        {"an item picked", [](ComboBox& c) { c.setCurrentIndex(1); }, true},
        {"a key typed", [](ComboBox& c) { QTest::keyClicks(&c, "0"); }, true},
        {"a key that changes nothing", [](ComboBox& c) { QTest::keyClick(&c, Qt::Key_Home); },
         false},
        {"tag set by code", [](ComboBox& c) { c.setTag("450:10"); }, true},
        {"the same tag again", [](ComboBox& c) { c.setTag("450:10"); }, false},
        {"tag emptied", [](ComboBox& c) { c.setTag(QString()); }, true},
        {"list and text cleared", [](ComboBox& c) { c.clear(); }, true},
        {"an empty list cleared", [](ComboBox& c) { c.clear(); }, false},
        {"enabled state changed", [](ComboBox& c) { c.setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        c.act(w.combo);
        EXPECT_EQ(w.combo.takeChange(), c.changed) << c.what;
        // The first take must have reset the mark, whichever answer it gave.
        EXPECT_FALSE(w.combo.takeChange()) << c.what << ", taken a second time";
    }
    EXPECT_EQ(w.combo.text(), "");
}

TEST(ComboBox, LostFocusOnlyWhenTheFocusMovesToAnotherControl) {
    ComboWindow w;
    w.combo.addItem("500:1");
    ASSERT_TRUE(showActive(w.window));
    w.combo.setFocus();
    ASSERT_TRUE(w.combo.hasFocus());

    // Its own drop-down opening and closing.
    w.combo.showPopup();
    QCoreApplication::processEvents();
    w.combo.hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.comboLost, 0);

    // The window deactivated and activated again.
    QWidget another;
    ASSERT_TRUE(showActive(another));
    ASSERT_TRUE(showActive(w.window));
    // Qt gives the focus back to the control that had it when its window becomes active again.
    EXPECT_TRUE(w.combo.hasFocus());
    EXPECT_EQ(w.comboLost, 0);

    // A click into another control, Tab, and focus set by code.
    QTest::mouseClick(&w.other, Qt::LeftButton);
    EXPECT_EQ(w.comboLost, 1);
    w.combo.setFocus();
    QTest::keyClick(&w.combo, Qt::Key_Tab);
    EXPECT_FALSE(w.combo.hasFocus());
    EXPECT_EQ(w.comboLost, 2);
    w.combo.setFocus();
    w.other.setFocus();
    EXPECT_EQ(w.comboLost, 3);
}

TEST(TextBox, LostFocusOnlyWhenTheFocusMovesToAnotherControl) {
    ComboWindow w;
    ASSERT_TRUE(showActive(w.window));
    w.text.setFocus();
    QWidget another;
    ASSERT_TRUE(showActive(another));
    ASSERT_TRUE(showActive(w.window));
    EXPECT_EQ(w.textLost, 0);
    QTest::mouseClick(&w.other, Qt::LeftButton);
    EXPECT_EQ(w.textLost, 1);
}

} // namespace
} // namespace glazolad::toolkit

namespace glazolad::toolkit {
namespace {

TEST(CursorBlinkTimeout, CursorsStopBlinkingAfterTheTimeoutAndInputMakesThemBlinkAgain) {
    // A known value to start from, as the timeout has to restore what it found.
    QApplication::setCursorFlashTime(1000);
    {
        ComboWindow w;
        ASSERT_TRUE(showActive(w.window));
        qt::CursorBlinkTimeout timeout(10000);
        EXPECT_TRUE(timeout.blinking());
        // Called directly, so the test need not wait for the time to run out.
        timeout.stopBlinking(); // the timeout's end
        EXPECT_FALSE(timeout.blinking());
        EXPECT_EQ(QApplication::cursorFlashTime(), 0);

        struct Case {
            const char* what;
            std::function<void()> act;
            bool blinks;
        };
        // Only the user's input and focus moves restart the blinking. The click leaves the focus
        // on another field, so the last row really moves it.
        const std::vector<Case> cases = {
            {"a repaint", [&] { w.text.repaint(); }, false},
            {"a text set by code", [&] { w.text.setText("55,75"); }, false},
            {"a key press", [&] { QTest::keyClick(&w.text, Qt::Key_End); }, true},
            {"a click", [&] { QTest::mouseClick(&w.other, Qt::LeftButton); }, true},
            {"a focus change", [&] { w.combo.setFocus(); }, true},
        };
        for (const Case& c : cases) {
            timeout.stopBlinking();
            c.act();
            EXPECT_EQ(timeout.blinking(), c.blinks) << c.what;
            if (c.blinks) {
                EXPECT_EQ(QApplication::cursorFlashTime(), 1000) << c.what;
            }
        }
        // The last row left the cursors blinking. Stopped again here, they show 1000 below only if
        // the destructor restores it.
        timeout.stopBlinking();
    }
    // Gone, it leaves the desktop's blinking as it found it.
    EXPECT_EQ(QApplication::cursorFlashTime(), 1000);

    // A desktop that asks for no blinking keeps it so.
    QApplication::setCursorFlashTime(0);
    {
        ComboWindow w;
        qt::CursorBlinkTimeout timeout(10000);
        QTest::keyClick(&w.text, Qt::Key_End);
        EXPECT_FALSE(timeout.blinking());
    }
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);
    // The flash time belongs to the whole application and would carry over into later tests.
    QApplication::setCursorFlashTime(1000);
}

} // namespace
} // namespace glazolad::toolkit
