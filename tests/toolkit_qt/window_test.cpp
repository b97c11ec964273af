// The windows on the Qt layer: the close box, Escape, positions in twips,
// the window's style, activation over a disabled opener, and the modal loops
// (message box, pop-up menu) with what goes on inside them.

#include "qt_window.h"

#include "toolkit/model/form_ref.h"
#include "toolkit/model/popup_menu.h"

#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <unistd.h>

namespace glazolad::toolkit::qt {
namespace {

using model::CheckBox;
using model::Form;
using model::TextBox;

// A window like the settings window, in small, that counts its steps.
class SmallForm : public Form {
public:
    // The controls are made by their member initialisers before this body runs, so the layout can
    // already take their addresses. The counter belongs to the caller and must outlive the form.
    SmallForm(model::Toolkit& toolkit, int& unloads)
        : Form(toolkit, "Settings_form"), m_unloads(unloads) {
        setCaption("Настройки");
        setLayout({{&Text_persent, 0, 0}, {&Check_monitor_up, 1, 0}});
        Check_monitor_up.setCaption("Повышать контрастность каждые 3 месяца на:");
    }
    TextBox& Text_persent = create<TextBox>("Text_persent");
    CheckBox& Check_monitor_up = create<CheckBox>("Check_monitor_up");

protected:
    void Form_Unload() override { ++m_unloads; }

private:
    // Held by reference because the form is gone after unloading, and the count is read after
    // that.
    int& m_unloads;
};

// Everything a test needs, in an order that matters: the toolkit is built on the native layer, and
// the form on the toolkit and the counter. Destruction goes in reverse, so a form still open goes
// before what it refers to.
struct Program {
    QtNative native{"Глазолад"};
    model::Toolkit toolkit{native};
    int unloads = 0;
    // The factory captures this, so a Program has to stay where it was built; in a moved one the
    // lambda would still point at the old place.
    model::FormRef<SmallForm> settings{
        [this] { return std::make_unique<SmallForm>(toolkit, unloads); }};

    // The toolkit takes the native layer in its constructor, so the link back can only be made
    // here, when both exist.
    Program() { native.setToolkit(toolkit); }
    // Runs before any member is destroyed, so events still queued are delivered while the toolkit
    // and the native layer are alive.
    ~Program() { settle(); }
    ::testing::AssertionResult showActive(Form& form) {
        // Activation arrives through events, so it is read only after settle(). The result goes
        // back as an assertion, so that a test stops at once when its window never came to the
        // front.
        form.show();
        form.activate();
        settle();
        if (QApplication::activeWindow() != window(form)) {
            return ::testing::AssertionFailure() << form.name() << " did not become active";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST(Close, ADisabledWindowIgnoresTheCloseBoxAndAnEnabledOneUnloadsOnce) {
    Program p;
    SmallForm& form = p.settings.get();
    ASSERT_TRUE(p.showActive(form));
    // A QPointer turns null when its widget is destroyed; a plain pointer could not be asked at
    // the end of the test.
    QPointer<QWidget> native = window(form);
    form.setEnabled(false);
    // The close is tried at both levels, on the QWindow and on the widget, and a disabled form has
    // to refuse both.
    native->windowHandle()->close(); // the close box, or the window manager
    native->close();
    settle();
    EXPECT_TRUE(native->isVisible());
    EXPECT_EQ(p.unloads, 0);

    form.setEnabled(true);
    native->windowHandle()->close();
    // No settle() before these two checks: the model's side of the unload is done by the time
    // close() returns, while the widget itself goes later.
    EXPECT_EQ(p.unloads, 1);
    EXPECT_FALSE(p.settings.exists());
    settle();
    EXPECT_TRUE(native.isNull()); // destroyed once its event was over
}

TEST(Close, EscapeClosesNothing) {
    Program p;
    SmallForm& form = p.settings.get();
    ASSERT_TRUE(p.showActive(form));
    // Escape is sent to the focused field and then to the window itself, so neither route may
    // close the form.
    form.Text_persent.setFocus();
    QTest::keyClick(widget(form.Text_persent), Qt::Key_Escape);
    QTest::keyClick(window(form), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(window(form)->isVisible());
    EXPECT_EQ(p.unloads, 0);
}

TEST(Close, AWindowUnloadedFromItsOwnControlsHandlerGoesSafely) {
    // The city chooser closes itself from its list's double click.
    Program p;
    SmallForm& form = p.settings.get();
    ASSERT_TRUE(p.showActive(form));
    // The handler destroys the form that owns the very check box whose Click is being raised.
    form.Check_monitor_up.Click.connect([&] { p.settings.unload(); });
    QPointer<QWidget> box = widget(form.Check_monitor_up);
    QtDriver().click(form.Check_monitor_up);
    EXPECT_FALSE(p.settings.exists());
    EXPECT_FALSE(box.isNull()); // alive until its click is over
    settle();
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(p.unloads, 1);
}

TEST(Window, PositionInTwipsAndTheStyle) {
    Program p;
    SmallForm& form = p.settings.get();
    // A twip is 1/1440 inch: at 96 dots per inch a pixel is 15 twips, and the 100 pixels below are
    // 1500.
    EXPECT_DOUBLE_EQ(form.twipsPerPixelX(), 1440.0 / window(form)->screen()->logicalDotsPerInchX());
    const double tx = form.twipsPerPixelX();
    EXPECT_TRUE(form.setLeftTwips(100 * tx));
    EXPECT_TRUE(form.setTopTwips(200 * tx));
    EXPECT_EQ(window(form)->pos(), QPoint(100, 200));
    // A position too large for a pixel coordinate and one that is not a number are both refused
    // with false, and the window stays where the last good values put it.
    EXPECT_FALSE(form.setLeftTwips(1e30));
    EXPECT_FALSE(form.setTopTwips(std::nan("")));
    EXPECT_EQ(window(form)->pos(), QPoint(100, 200));

    // A tool window of a fixed size, its layout's.
    form.show();
    settle();
    EXPECT_EQ(window(form)->windowType(), Qt::Tool);
    EXPECT_FALSE(window(form)->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(window(form)->minimumSize(), window(form)->maximumSize());
    EXPECT_EQ(window(form)->size(), QSize(form.clientSize().width, form.clientSize().height));
    EXPECT_EQ(window(form)->windowTitle(), "Настройки");

    // The style is changed while the window is shown. Qt hides a widget whose window flags change,
    // so the visibility check below proves it was shown again.
    form.setFormStyle({.fixedBorder = false, .minimizeButton = true, .inTaskbar = true});
    settle();
    EXPECT_TRUE(window(form)->isVisible());
    EXPECT_EQ(window(form)->windowType(), Qt::Window);
    EXPECT_TRUE(window(form)->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_NE(window(form)->minimumSize(), window(form)->maximumSize());
}

TEST(Window, ALongerCaptionWidensTheWindow) {
    Program p;
    SmallForm& form = p.settings.get();
    form.show();
    settle();
    const int before = window(form)->width();
    form.Check_monitor_up.setCaption(
        "Повышать контрастность каждые 3 месяца на столько процентов:");
    // Measured without settle() in between, so the new layout has to be in place when setCaption()
    // returns.
    EXPECT_GT(window(form)->width(), before);
    EXPECT_GE(widget(form.Check_monitor_up)->width(),
              widget(form.Check_monitor_up)->sizeHint().width());
}

TEST(Window, AClickOnTheDisabledOpenerBringsTheOpenWindowToTheFront) {
    Program p;
    int mainUnloads = 0;
    // Declared after p, so this form is destroyed before the toolkit it was made with.
    SmallForm main(p.toolkit, mainUnloads);
    ASSERT_TRUE(p.showActive(main));
    SmallForm& settings = p.settings.get();
    main.setEnabled(false);
    settings.showOver(main);
    settle();
    EXPECT_EQ(QApplication::activeWindow(), window(settings));
    // The transient parent is what tells the desktop to keep the settings window above its opener.
    EXPECT_EQ(window(settings)->windowHandle()->transientParent(), window(main)->windowHandle());

    window(main)->activateWindow(); // the desktop activates the opener
    settle();
    EXPECT_EQ(QApplication::activeWindow(), window(settings));
    EXPECT_TRUE(settings.isActive());

    // Once the open window is gone, the opener keeps its activation.
    settings.hide();
    main.setEnabled(true);
    window(main)->activateWindow();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), window(main));
    EXPECT_TRUE(main.isActive());
}

TEST(MessageBox, TitledWithTheProgramAndTimersAndPostedCallsRunInsideIt) {
    Program p;
    SmallForm& form = p.settings.get();
    ASSERT_TRUE(p.showActive(form));
    // messageBox() blocks, so the whole course is prepared beforehand: the posted call runs inside
    // the box, looks at it and starts this timer, whose tick presses OK and lets messageBox()
    // return.
    auto& poll = form.create<model::Timer>("Timer_correct_candel");
    QString title, text;
    // Starts as true, so a posted call that never ran fails the check below.
    bool clicked = true;
    int ticks = 0;
    p.native.post([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        // No window takes input meanwhile.
        clicked = form.Check_monitor_up.userClick();
        // Started only here, so the tick can come from nowhere but the box's own loop.
        poll.setInterval(1);
    });
    poll.Tick.connect([&] {
        ++ticks;
        // Stopped at its first tick, which keeps the count at exactly 1.
        poll.setEnabled(false);
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Ok)->click();
        }
    });
    // Should the timer never tick, the box does not stay open for ever.
    QTimer::singleShot(10000, [] {
        // This captures nothing and looks the box up anew, so it does no harm when it fires late;
        // with no box open the cast gives null.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->reject();
        }
    });
    p.toolkit.messageBox("Ошибка функции <Change_Sliders>");
    EXPECT_EQ(title, "Глазолад");
    EXPECT_EQ(text, "Ошибка функции <Change_Sliders>");
    EXPECT_FALSE(clicked);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(form.Check_monitor_up.userClick());
}

TEST(PopupMenu, TheChosenCommandRunsAndTheDefaultIsShownAsDefault) {
    Program p;
    model::PopupMenu menu("pmnuTray");
    std::vector<std::string> chosen;
    for (const char* caption : {"Утро", "День", "Выход"}) {
        // Capturing the bare pointer is enough: the captions are string literals and live as long
        // as the program.
        menu.add(caption, caption).Click.connect([&chosen, caption] { chosen.push_back(caption); });
    }
    menu.setDefaultItem(2);
    QString defaultCaption;
    p.native.post([&] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(shown, nullptr);
        defaultCaption = shown->defaultAction() ? shown->defaultAction()->text() : QString();
        // The first Down highlights item 0, the second item 1, and Return chooses it: "День", not
        // the default item 2.
        QTest::keyClick(shown, Qt::Key_Down);
        QTest::keyClick(shown, Qt::Key_Down);
        QTest::keyClick(shown, Qt::Key_Return);
    });
    EXPECT_EQ(p.toolkit.popup(menu, model::Point{100, 100}), std::optional<std::size_t>(1));
    EXPECT_EQ(chosen, (std::vector<std::string>{"День"}));
    EXPECT_EQ(defaultCaption, "Выход");

    // Closed with no choice made, the menu returns nullopt and the list of chosen commands stays
    // at one.
    p.native.post([] { QApplication::activePopupWidget()->close(); });
    EXPECT_EQ(p.toolkit.popup(menu, model::Point{100, 100}), std::nullopt);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST(Watch, ADescriptorWithDataCallsItsWatchUntilDisabled) {
    Program p;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int calls = 0;
    model::Toolkit::Watch watch = p.toolkit.watch(fds[0], [&] {
        char byte;
        // The byte has to be read here: a descriptor that still holds data would be reported
        // again, and calls would pass 1.
        EXPECT_EQ(::read(fds[0], &byte, 1), 1);
        ++calls;
    });
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    settle();
    EXPECT_EQ(calls, 1);
    watch.setEnabled(false);
    ASSERT_EQ(::write(fds[1], "y", 1), 1);
    settle();
    EXPECT_EQ(calls, 1);
    // The "y" has waited in the pipe while the watch was disabled, so enabling it is enough to
    // bring the second call.
    watch.setEnabled(true);
    settle();
    EXPECT_EQ(calls, 2);
    // The watch is let go before its descriptor is closed, since the system may give the same
    // number to another file.
    watch = {};
    ::close(fds[0]);
    ::close(fds[1]);
}

} // namespace
} // namespace glazolad::toolkit::qt
