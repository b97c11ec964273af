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
        CursorBlinkTimeout timeout(10000);
        EXPECT_TRUE(timeout.blinking());
        timeout.stopBlinking(); // the timeout's end
        EXPECT_FALSE(timeout.blinking());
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

} // namespace
} // namespace glazolad::toolkit::qt
