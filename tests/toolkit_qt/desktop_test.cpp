// What the Qt layer does for a window on a desktop: a window placed beyond
// its screen shown wholly inside the work area, a window shown over another
// kept above it (transient), the desktop's minimise known to the model and
// undone by an activation, a disabled window shown without the activation,
// and text cursors that stop blinking when the user leaves them alone.

#include "qt_window.h"

#include "toolkit/qt/cursor_blink.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>

namespace glazolad::toolkit::qt {
namespace {

using model::ComboBox;
using model::CommandButton;
using model::Form;
using model::Slider;
using model::TextBox;

// A small window with one field.
struct Small {
    explicit Small(model::Toolkit& toolkit, const char* name = "Settings_form")
        : form(toolkit, name) {
        form.setCaption("Настройки");
        auto& text = form.create<TextBox>("Text_persent");
        text.setText("5");
        form.setLayout({{&text, 0, 0}});
    }
    Form form;
};

TEST(Desktop, AWindowPlacedBeyondItsScreenIsShownWhollyInsideTheWorkArea) {
    QtWindow w;
    Small small(w.toolkit);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const double tpp = small.form.twipsPerPixelX();
    ASSERT_TRUE(small.form.setLeftTwips((area.right() + 500) * tpp));
    ASSERT_TRUE(small.form.setTopTwips(-300 * tpp));
    small.form.show();
    settle();
    const QRect frame = window(small.form)->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_EQ(frame.right(), area.right());
    EXPECT_EQ(frame.top(), area.top());
    ASSERT_TRUE(small.form.framePosition());
    EXPECT_EQ(small.form.framePosition()->x, frame.x());
}

TEST(Desktop, AWindowShownOverItsOpenerIsKeptAboveItAndADisabledOneTakesNoActivation) {
    QtWindow w;
    auto& field = w.make<TextBox>("Text_width");
    ASSERT_TRUE(w.show({{&field, 0, 0}}));
    Small over(w.toolkit, "Help_form");
    w.form->setEnabled(false);
    over.form.showOver(*w.form);
    settle();
    ASSERT_NE(window(over.form)->windowHandle(), nullptr);
    EXPECT_EQ(window(over.form)->windowHandle()->transientParent(),
              window(*w.form)->windowHandle());
    EXPECT_FALSE(window(over.form)->testAttribute(Qt::WA_ShowWithoutActivating));

    // The opener shown again while disabled comes up behind, without the
    // activation.
    w.form->hide();
    w.form->show();
    EXPECT_TRUE(window(*w.form)->testAttribute(Qt::WA_ShowWithoutActivating));
    w.form->setEnabled(true);
    w.form->hide();
    w.form->show();
    EXPECT_FALSE(window(*w.form)->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST(Desktop, TheDesktopsMinimiseIsKnownAndAnActivationShowsTheWindowNormal) {
    QtWindow w;
    auto& field = w.make<TextBox>("Text_width");
    ASSERT_TRUE(w.show({{&field, 0, 0}}));
    EXPECT_FALSE(w.form->minimized());
    window(*w.form)->showMinimized();
    settle();
    EXPECT_TRUE(w.form->minimized());
    EXPECT_TRUE(w.form->visible());
    EXPECT_TRUE(w.form->activate());
    settle();
    EXPECT_FALSE(window(*w.form)->isMinimized());
    EXPECT_FALSE(w.form->minimized());
    // Hidden, a window is not minimised.
    window(*w.form)->showMinimized();
    settle();
    w.form->hide();
    EXPECT_FALSE(w.form->minimized());
}

TEST(CursorBlinkTimeout, CursorsStopBlinkingAfterTheTimeoutAndInputMakesThemBlinkAgain) {
    QApplication::setCursorFlashTime(1000);
    {
        QtWindow w;
        auto& text = w.make<TextBox>("Text_persent");
        auto& combo = w.make<ComboBox>("Combo_monitor_contrast_candel");
        auto& other = w.make<CommandButton>("Command_OK");
        other.setCaption("OK");
        ASSERT_TRUE(w.show({{&text, 0, 0}, {&combo, 1, 0}, {&other, 2, 0}}));
        text.setFocus();
        CursorBlinkTimeout timeout(10000);
        EXPECT_TRUE(timeout.blinking());
        EXPECT_TRUE(timeout.counting());
        timeout.stopBlinking(); // the timeout's end
        EXPECT_FALSE(timeout.blinking());
        EXPECT_FALSE(timeout.counting());
        EXPECT_EQ(QApplication::cursorFlashTime(), 0);

        struct Case {
            const char* what;
            std::function<void()> act;
            bool blinks;
        };
        const std::vector<Case> cases = {
            {"a repaint", [&] { widget(text)->repaint(); }, false},
            {"a text set by code", [&] { text.setText("55,75"); }, false},
            {"a key press", [&] { QTest::keyClick(widget(text), Qt::Key_End); }, true},
            {"a click", [&] { QTest::mouseClick(widget(other), Qt::LeftButton); }, true},
            {"a focus change", [&] { combo.setFocus(); }, true},
        };
        for (const Case& c : cases) {
            timeout.stopBlinking();
            c.act();
            EXPECT_EQ(timeout.blinking(), c.blinks) << c.what;
            if (c.blinks) {
                EXPECT_EQ(QApplication::cursorFlashTime(), 1000) << c.what;
            }
        }
        timeout.stopBlinking();
    }
    // Gone, it leaves the desktop's blinking as it found it.
    EXPECT_EQ(QApplication::cursorFlashTime(), 1000);

    // A desktop that asks for no blinking keeps it so.
    QApplication::setCursorFlashTime(0);
    {
        QtWindow w;
        auto& text = w.make<TextBox>("Text_persent");
        ASSERT_TRUE(w.show({{&text, 0, 0}}));
        CursorBlinkTimeout timeout(10000);
        QTest::keyClick(widget(text), Qt::Key_End);
        EXPECT_FALSE(timeout.blinking());
    }
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);
    QApplication::setCursorFlashTime(1000);
}

// The timeout is a timer of its own: it counts only while a cursor can
// blink, so that a program whose focus is on a button, or in no window of
// it, has no timer left to wake it.
TEST(CursorBlinkTimeout, CountsOnlyWhileTheFocusIsInAFieldThatTakesTyping) {
    QApplication::setCursorFlashTime(1000);
    QtWindow w;
    auto& text = w.make<TextBox>("Text_persent");
    auto& combo = w.make<ComboBox>("Combo_monitor_contrast_candel");
    auto& note = w.make<TextBox>("Text_help");
    note.setMultiLine(true);
    note.setReadOnly(true);
    note.setText("Справка");
    auto& slider = w.make<Slider>("Slider_brightness");
    auto& button = w.make<CommandButton>("Command_OK");
    button.setCaption("OK");
    ASSERT_TRUE(w.show({{&text, 0, 0}, {&combo, 1, 0}, {&note, 2, 0}, {&slider, 3, 0},
                        {&button, 4, 0}}));
    button.setFocus();
    settle();

    // Made while the focus is on a button, as at the program's start.
    CursorBlinkTimeout timeout(10000);
    EXPECT_FALSE(timeout.counting());
    EXPECT_TRUE(timeout.blinking());

    struct Case {
        const char* what;
        std::function<void()> act;
        bool counts;
    };
    QWidget elsewhere; // a window of no field, the focus's next place
    const std::vector<Case> cases = {
        {"the focus to a text field", [&] { text.setFocus(); }, true},
        {"a key in it", [&] { QTest::keyClick(widget(text), Qt::Key_End); }, true},
        {"the focus to a button", [&] { button.setFocus(); }, false},
        {"a click on the button", [&] { QTest::mouseClick(widget(button), Qt::LeftButton); },
         false},
        {"the focus to an editable combo box", [&] { combo.setFocus(); }, true},
        {"the focus to a slider", [&] { slider.setFocus(); }, false},
        {"a click in the text field", [&] { QTest::mouseClick(widget(text), Qt::LeftButton); },
         true},
        {"the focus to a read-only text", [&] { note.setFocus(); }, false},
        {"the text field focused again", [&] { text.setFocus(); }, true},
        {"another window activated",
         [&] {
             elsewhere.show();
             elsewhere.activateWindow();
             QApplication::setActiveWindow(&elsewhere);
         },
         false},
        {"the program's window activated again, its text field focused",
         [&] {
             elsewhere.hide();
             QApplication::setActiveWindow(window(*w.form));
         },
         true},
        {"the focus gone to another program", [&] { QApplication::setActiveWindow(nullptr); },
         false},
        {"the window activated again", [&] { QApplication::setActiveWindow(window(*w.form)); },
         true},
    };
    for (const Case& c : cases) {
        c.act();
        settle();
        EXPECT_EQ(timeout.counting(), c.counts) << c.what;
        if (c.counts) {
            EXPECT_TRUE(timeout.blinking()) << c.what;
        }
    }
    // At its end the timer is gone until the next input.
    timeout.stopBlinking();
    EXPECT_FALSE(timeout.counting());
}

} // namespace
} // namespace glazolad::toolkit::qt
