/*
 * Follows a window through loading, showing, closing, unloading and deletion, and checks its
 * geometry, activation and list of controls. SmallForm reports its steps to a Record that lives
 * outside it, so the counts can still be read once the window is gone and add up over successive
 * windows. In the Form tests the window is a local variable; in the FormRef tests the holder
 * creates it at first use and lets go of it at unload, while the event loop deletes it later. That
 * is why those tests call runDeferredDeletes before they expect the object to be gone.
 */
#include "toolkit/widgets/buttons.h"
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/form_ref.h"
#include "toolkit/widgets/slider.h"
#include "toolkit/widgets/text_box.h"
#include "toolkit/widgets/timer.h"

#include "widget_helpers.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace glazolad::toolkit {
namespace {

using testing::runDeferredDeletes;
using testing::showActive;

// What happened to all windows of one kind.
struct Record {
    // Counted in SmallForm's constructor, so a window created again through a FormRef brings it to
    // 2.
    int created = 0;
    int loads = 0;
    int unloads = 0;
    // One entry for each unload step: true when the window was still on the screen, false when it
    // was unloaded while hidden.
    std::vector<bool> visibleAtUnload;
};

// A window like the settings window, in small.
class SmallForm : public Form {
public:
    // The record may be null for tests that count nothing; otherwise it must outlive the form,
    // which keeps only the pointer.
    explicit SmallForm(Record* record = nullptr) : Form("Settings_form"), m_record(record) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(&Text_persent);
        layout->addWidget(&Slider_day_brightness);
        layout->addWidget(&Check_monitor_up);
        // A mark of a fresh window: tests write "7" over it, and reading "1" again shows that a
        // new window was created.
        Text_persent.setText("1");
        Check_monitor_up.setCaption("Повышать контрастность каждые 3 месяца на:");
        // The order of this list is the order controls() returns. The timer belongs here although
        // it is no widget and has no place in the layout.
        addControls(
            {&Text_persent, &Slider_day_brightness, &Check_monitor_up, &Timer_correct_candel});
        if (m_record) {
            ++m_record->created;
        }
    }

    using Form::addControl;

    // The controls are members as well as children of the form. Members are destroyed before the
    // QWidget base, so they have left their parent by the time it deletes its remaining children.
    TextBox Text_persent{"Text_persent", this};
    Slider Slider_day_brightness{"Slider_day_brightness", this};
    CheckBox Check_monitor_up{"Check_monitor_up", this};
    Timer Timer_correct_candel{"Timer_correct_candel", this};

    // Hooks that let a test act in the middle of the load or unload step; they may stay empty.
    std::function<void()> onLoad;
    std::function<void()> onUnload;

protected:
    void Form_Load() override {
        if (m_record) {
            ++m_record->loads;
        }
        if (onLoad) {
            onLoad();
        }
    }
    void Form_Unload() override {
        if (m_record) {
            ++m_record->unloads;
            // Read before onUnload runs, since that hook may itself close the window.
            m_record->visibleAtUnload.push_back(isVisible());
        }
        if (onUnload) {
            onUnload();
        }
    }

private:
    Record* m_record;
};

TEST(Form, ListsItsControlsInTheDeclaredOrderWithNamesAndKinds) {
    SmallForm form;
    std::vector<QString> names, kinds;
    for (const Control* c : form.controls()) {
        names.push_back(c->name());
        kinds.push_back(c->kindName());
    }
    EXPECT_EQ(names, (std::vector<QString>{"Text_persent", "Slider_day_brightness",
                                           "Check_monitor_up", "Timer_correct_candel"}));
    EXPECT_EQ(kinds, (std::vector<QString>{"TextBox", "Slider", "CheckBox", "Timer"}));

    // Two different refusals: the same object a second time, and below it another object whose
    // name is already taken.
    EXPECT_FALSE(form.addControl(form.Check_monitor_up));
    CheckBox twin("Check_monitor_up", &form);
    EXPECT_FALSE(form.addControl(twin));
    CheckBox more("Check_settings_opened", &form);
    EXPECT_TRUE(form.addControl(more));
    EXPECT_EQ(form.controls().size(), 5u);
    EXPECT_EQ(form.controls().back(), &more);
    EXPECT_EQ(form.controls().back()->widget(), &more);
    // Code that walks controls() has to expect a null widget, as the timer has none.
    EXPECT_EQ(form.Timer_correct_candel.widget(), nullptr);
}

TEST(Control, KindNames) {
    const struct {
        ControlKind kind;
        const char* name;
    } cases[] = {
        {ControlKind::TextBox, "TextBox"},
        {ControlKind::ComboBox, "ComboBox"},
        {ControlKind::OptionButton, "OptionButton"},
        {ControlKind::CheckBox, "CheckBox"},
        {ControlKind::Slider, "Slider"},
        {ControlKind::Label, "Label"},
        {ControlKind::CommandButton, "CommandButton"},
        {ControlKind::Frame, "Frame"},
        {ControlKind::ListBox, "ListBox"},
        {ControlKind::Timer, "Timer"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kindName(c.kind), QString(c.name));
    }
}

TEST(Form, LoadsOnceAndShowingLoadsFirst) {
    Record record;
    SmallForm form(&record);
    EXPECT_FALSE(form.isLoaded());
    // show() runs the load step itself. The explicit load() and the second show() after hiding
    // must not run it again.
    form.show();
    EXPECT_TRUE(form.isLoaded());
    form.load();
    form.hide();
    form.show();
    EXPECT_EQ(record.loads, 1);
}

TEST(Form, ADisabledWindowIgnoresTheUsersClose) {
    Record record;
    SmallForm form(&record);
    ASSERT_TRUE(showActive(form));
    form.setEnabled(false);
    // Two ways to close, through the platform window and through the widget; both must be turned
    // down before the unload step starts.
    form.windowHandle()->close(); // the close box, or the window manager
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(record.unloads, 0);
    EXPECT_FALSE(form.isUnloaded());
}

TEST(Form, TheUsersCloseUnloadsOnceWhileTheWindowIsStillShown) {
    Record record;
    SmallForm form(&record);
    int unloadedSignals = 0;
    QObject::connect(&form, &Form::unloaded, [&] { ++unloadedSignals; });
    ASSERT_TRUE(showActive(form));
    form.windowHandle()->close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.isUnloaded());
    // The window is already unloaded, so neither this close nor the unload after it may run the
    // step or send the signal again.
    form.close();
    form.unload();
    EXPECT_EQ(record.unloads, 1);
    EXPECT_EQ(record.visibleAtUnload, (std::vector<bool>{true}));
    EXPECT_EQ(unloadedSignals, 1);
}

TEST(Form, AnUnloadStepThatAsksForItsOwnCloseRunsOnce) {
    Record record;
    SmallForm form(&record);
    // Both calls arrive while the unload step is still running. If either started it anew, the
    // step would call itself without end.
    form.onUnload = [&] {
        form.close();
        form.unload();
    };
    ASSERT_TRUE(showActive(form));
    form.close();
    EXPECT_EQ(record.unloads, 1);
    EXPECT_FALSE(form.isVisible());
}

TEST(Form, EscapeClosesNothing) {
    Record record;
    SmallForm form(&record);
    ASSERT_TRUE(showActive(form));
    form.Text_persent.setFocus();
    // Qt's dialogs close on Escape. Here neither a key typed in the focused text box nor one sent
    // to the form itself may do so.
    QTest::keyClick(&form.Text_persent, Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(record.unloads, 0);
}

TEST(Form, PositionInTwips) {
    SmallForm form;
    const double tx = form.twipsPerPixelX();
    const double ty = form.twipsPerPixelY();
    const QScreen* screen = form.screen();
    ASSERT_NE(screen, nullptr);
    // An inch has 1440 twips, so at 96 logical dots per inch a pixel is 1440 / 96 = 15 twips, and
    // 100 pixels are 1500.
    EXPECT_DOUBLE_EQ(tx, 1440.0 / screen->logicalDotsPerInchX());

    EXPECT_TRUE(form.setLeftTwips(100 * tx));
    EXPECT_TRUE(form.setTopTwips(200 * ty));
    EXPECT_EQ(form.pos(), QPoint(100, 200));
    EXPECT_DOUBLE_EQ(form.leftTwips(), 100 * tx);
    EXPECT_DOUBLE_EQ(form.topTwips(), 200 * ty);

    // Neither value can become a pixel coordinate: 1e30 is far out of range, and NaN compares
    // false with every bound. Both are refused and the old position stays.
    EXPECT_FALSE(form.setLeftTwips(1e30));
    EXPECT_FALSE(form.setTopTwips(std::nan("")));
    EXPECT_EQ(form.pos(), QPoint(100, 200));
}

TEST(Form, StyleGivesTheTitleBarButtonsAndAFixedSize) {
    SmallForm tool;
    EXPECT_EQ(tool.windowType(), Qt::Tool);
    EXPECT_FALSE(tool.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(tool.windowFlags() & Qt::WindowMaximizeButtonHint);
    tool.show();
    // Equal minimum and maximum sizes are how Qt keeps a window from being resized.
    EXPECT_EQ(tool.minimumSize(), tool.maximumSize());
    EXPECT_EQ(tool.size(), tool.minimumSize());

    SmallForm main;
    // With these options the window is an ordinary Qt::Window and no longer the Tool window of the
    // default style.
    main.setFormStyle({.fixedBorder = true, .minimizeButton = true, .inTaskbar = true});
    EXPECT_EQ(main.windowType(), Qt::Window);
    EXPECT_TRUE(main.windowFlags() & Qt::WindowMinimizeButtonHint);

    SmallForm sizable;
    sizable.setFormStyle({.fixedBorder = false});
    sizable.show();
    EXPECT_NE(sizable.minimumSize(), sizable.maximumSize());
}

TEST(Form, MovesToTheCentreOfItsOwnerOrOfTheScreen) {
    SmallForm owner;
    owner.setFixedSize(600, 400);
    owner.move(100, 50);
    owner.show();
    SmallForm form;
    form.moveToCentre(&owner);
    // The frame it will have: its own rectangle and the frame seen last.
    const QRect frame = form.frameRect();
    // One pixel of tolerance for halves: a frame 201 wide in an owner 600 wide leaves 399 pixels,
    // which cannot be split evenly.
    EXPECT_LE(std::abs(frame.center().x() - owner.frameRect().center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - owner.frameRect().center().y()), 1);

    // A hidden owner no longer serves as the reference, so the same call now centres on the
    // screen's work area.
    owner.hide();
    form.moveToCentre(&owner);
    const QRect area = form.screen()->availableGeometry();
    EXPECT_LE(std::abs(form.frameRect().center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(form.frameRect().center().y() - area.center().y()), 1);
}

TEST(Form, ActivateOnlyAShownEnabledWindow) {
    SmallForm form;
    QWidget another;
    EXPECT_FALSE(form.activate());
    ASSERT_TRUE(showActive(form));
    // Takes the activation away from the form, so that the last check proves activate() brought it
    // back.
    ASSERT_TRUE(showActive(another));
    form.setEnabled(false);
    EXPECT_FALSE(form.activate());
    form.setEnabled(true);
    EXPECT_TRUE(form.activate());
    // Activation is reported by the window system, so activeWindow() is read only after the
    // pending events have been handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &form);
}

TEST(Form, IsShownWhollyInsideTheWorkAreaOfItsScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        QPoint asked; // relative to the area's top-left corner
    } cases[] = {
        {"above and left", {-300, -93}},
        {"below and right", {area.width() - 10, area.height() - 10}},
        {"on another screen that is gone", {5 * area.width(), 5 * area.height()}},
    };
    for (const auto& c : cases) {
        SmallForm form;
        // Placed before it is shown, so the correction has to happen as part of showing.
        form.move(area.topLeft() + c.asked);
        form.show();
        QCoreApplication::processEvents();
        const QRect frame = form.frameRect();
        // The whole frame must fit, title bar and borders included, not just the client area.
        EXPECT_TRUE(area.contains(frame)) << c.name;
        // The least move: the frame touches the edge it was past.
        EXPECT_TRUE(frame.left() == area.left() || frame.right() == area.right()) << c.name;
        EXPECT_TRUE(frame.top() == area.top() || frame.bottom() == area.bottom()) << c.name;
        EXPECT_EQ(form.size(), form.minimumSize()) << c.name << ": never resized";
    }

    // The counterpart to the cases above: a window that already fits must not be moved at all.
    SmallForm inside;
    const QPoint asked = area.topLeft() + QPoint(40, 60);
    inside.move(asked);
    inside.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(inside.frameRect().topLeft(), asked) << "a window inside stays where it was put";
}

TEST(Form, AWindowShownOverItsOpenerIsItsTransientAndTakesItsClicks) {
    SmallForm opener;
    opener.setFixedSize(400, 300);
    ASSERT_TRUE(showActive(opener));
    SmallForm child;
    // The opener stays disabled while its child is open, so clicks on it have to be passed on to
    // the child.
    opener.setEnabled(false);
    child.showOver(opener);
    QCoreApplication::processEvents();
    // A widget has a window handle only once its native window exists, hence the check after
    // showing.
    ASSERT_NE(child.windowHandle(), nullptr);
    EXPECT_EQ(child.windowHandle()->transientParent(), opener.windowHandle());
    EXPECT_EQ(opener.openChild(), &child);
    EXPECT_EQ(QApplication::activeWindow(), &child);

    // The user clicks the disabled opener: it becomes active for a moment,
    // and its open window takes the focus back.
    opener.activateWindow();
    // Two rounds: handling the opener's activation makes the child ask for its own, which may
    // arrive only in the second.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &child);

    // Over the child a third window: a click on the opener reaches the last.
    SmallForm grandchild;
    // Now the chain is opener, child, grandchild, with the first two disabled. The focus must
    // follow it to the end and not stop at the child.
    child.setEnabled(false);
    grandchild.showOver(child);
    QCoreApplication::processEvents();
    opener.activateWindow();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &grandchild);

    // Once the child is hidden the opener is on its own again.
    grandchild.hide();
    // Hidden from the innermost window outwards; hiding the child is what clears the opener's
    // openChild().
    child.hide();
    opener.setEnabled(true);
    EXPECT_EQ(opener.openChild(), nullptr);
    opener.activateWindow();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &opener);
}

TEST(Form, ActivatingAMinimisedWindowShowsItNormal) {
    SmallForm form;
    ASSERT_TRUE(showActive(form));
    form.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.isMinimized());
    // Qt counts a minimised window as visible, so activate() does not refuse it as it does a
    // hidden one, but restores it.
    EXPECT_TRUE(form.activate());
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isMinimized());
    EXPECT_TRUE(form.isVisible());
}

// The factory runs once for each window the holder creates. It keeps a reference to the record,
// which must therefore outlive the holder.
FormRef<SmallForm> makeRef(Record& record) {
    return FormRef<SmallForm>([&record] { return std::make_unique<SmallForm>(&record); });
}

TEST(FormRef, FirstUseCreatesTheWindowHiddenAndLoaded) {
    Record record;
    auto ref = makeRef(record);
    // exists() and existing() only look; get() and the arrow operator create the window when there
    // is none.
    EXPECT_FALSE(ref.exists());
    EXPECT_EQ(ref.existing(), nullptr);
    SmallForm& form = ref.get();
    EXPECT_TRUE(ref.exists());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.isLoaded());
    EXPECT_EQ(&ref.get(), &form);
    EXPECT_EQ(ref->objectName(), "Settings_form");
    EXPECT_EQ(record.created, 1);
    EXPECT_EQ(record.loads, 1);
}

TEST(FormRef, AHiddenWindowKeepsItsValues) {
    Record record;
    auto ref = makeRef(record);
    ref->show();
    ref->Text_persent.setText("7");
    ref->hide();
    // Still "7" and not the constructor's "1", so hiding kept the same window.
    EXPECT_EQ(ref->Text_persent.text(), "7");
    EXPECT_EQ(record.created, 1);
}

TEST(FormRef, UnloadingDestroysAndTheNextUseCreatesAndLoadsAgain) {
    Record record;
    auto ref = makeRef(record);
    ref->Text_persent.setText("7");
    // QPointer becomes null when its object is deleted, which separates the holder letting go from
    // the actual deletion.
    QPointer<SmallForm> old = &ref.get();
    ref.unload();
    EXPECT_FALSE(ref.exists());
    EXPECT_EQ(record.unloads, 1);
    // The window was created and loaded by use alone and never shown, hence false.
    EXPECT_EQ(record.visibleAtUnload, (std::vector<bool>{false}));
    runDeferredDeletes();
    EXPECT_TRUE(old.isNull());

    // This access creates and loads the second window.
    EXPECT_EQ(ref->Text_persent.text(), "1");
    EXPECT_EQ(record.created, 2);
    EXPECT_EQ(record.loads, 2);
    ref.unload();
    // With no window held, unload() does nothing, so the count stays at 2.
    ref.unload();
    EXPECT_EQ(record.unloads, 2);
}

TEST(FormRef, TheUsersCloseDestroysTheWindow) {
    Record record;
    auto ref = makeRef(record);
    ASSERT_TRUE(showActive(ref.get()));
    QPointer<SmallForm> old = &ref.get();
    // This close does not pass through the holder, which must still notice it and let go of the
    // window.
    ref->windowHandle()->close();
    EXPECT_FALSE(ref.exists());
    EXPECT_EQ(record.visibleAtUnload, (std::vector<bool>{true}));
    runDeferredDeletes();
    EXPECT_TRUE(old.isNull());
    // The arrow creates a second window, loaded but hidden, which is why loads is 2 below.
    EXPECT_FALSE(ref->isVisible());
    EXPECT_EQ(record.loads, 2);
}

TEST(FormRef, TheWindowIsItselfWhileItLoadsAndUnloads) {
    // A load or unload step may read its own window's controls through the
    // holder (the ageing step does, the correction window's close does).
    Record record;
    // The factory is written inside ref's own initialiser and reaches the holder through this
    // pointer, which must be set before the first get().
    FormRef<SmallForm>* self = nullptr;
    FormRef<SmallForm> ref([&] {
        auto form = std::make_unique<SmallForm>(&record);
        SmallForm* raw = form.get();
        // If the holder stored the window only after loading it, get() would create another one
        // here. raw is copied because the factory's locals are gone when the hooks run.
        raw->onLoad = [&, raw] { EXPECT_EQ(&self->get(), raw); };
        raw->onUnload = [&, raw] {
            EXPECT_TRUE(self->exists());
            EXPECT_EQ(&self->get(), raw);
        };
        return form;
    });
    self = &ref;
    ref.get();
    ref.unload();
    EXPECT_EQ(record.created, 1);
    EXPECT_EQ(record.loads, 1);
    EXPECT_EQ(record.unloads, 1);
}

TEST(FormRef, UnloadFromTheWindowsOwnHandlerIsSafe) {
    // The city chooser closes itself from its list's double click.
    Record record;
    auto ref = makeRef(record);
    SmallForm& form = ref.get();
    ASSERT_TRUE(showActive(form));
    // The unload happens inside the box's own Click. Deleting the window at once would destroy the
    // box while its mouse handling is still on the call stack.
    QObject::connect(&form.Check_monitor_up, &CheckBox::Click, &form, [&] { ref.unload(); });
    QPointer<SmallForm> old = &form;
    // Aims near the left edge, where the tick box is, since the layout may stretch the widget
    // beyond the part that reacts.
    const QPoint onTheBox(8, form.Check_monitor_up.height() / 2);
    QTest::mouseClick(&form.Check_monitor_up, Qt::LeftButton, {}, onTheBox);
    EXPECT_FALSE(ref.exists());
    EXPECT_FALSE(old.isNull()); // still alive until the event loop deletes it
    runDeferredDeletes();
    EXPECT_TRUE(old.isNull());
}

TEST(FormRef, DestroyingTheHolderDestroysTheWindowWithoutItsUnloadStep) {
    Record record;
    QPointer<SmallForm> form;
    {
        auto ref = makeRef(record);
        form = &ref.get();
    }
    // No runDeferredDeletes here: the holder's destructor deletes the window immediately.
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(record.unloads, 0);
}

} // namespace
} // namespace glazolad::toolkit
