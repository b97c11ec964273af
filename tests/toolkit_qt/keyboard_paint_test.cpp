// On Qt: the tab order as the focus chain Tab follows, accessible names and
// the labels that give them (a label is its control's buddy), and the work
// left until a window's first paint.

#include "qt_window.h"

#include <QLabel>
#include <QTest>

#include <unistd.h>

namespace glazolad::toolkit::qt {
namespace {

using model::CheckBox;
using model::ComboBox;
using model::CommandButton;
using model::Label;
using model::Slider;
using model::TextBox;

TEST(TabOrder, TabAndShiftTabFollowTheWindowsOrderThenTheOthersAsMade) {
    QtWindow w;
    auto& check = w.make<CheckBox>("Check_enabled");
    auto& text = w.make<TextBox>("Text_persent");
    auto& combo = w.make<ComboBox>("Combo_monitor");
    auto& button = w.make<CommandButton>("Command_OK");
    check.setCaption("Включено");
    button.setCaption("OK");
    // Two of the four controls are ordered by hand, against the order they were made in. The
    // others follow as made, so the whole ring is combo, check, text, button.
    w.form->setTabOrder({&combo, &check});
    ASSERT_TRUE(w.show({{&check, 0, 0}, {&text, 1, 0}, {&combo, 2, 0}, {&button, 3, 0}}));

    // Starting on combo, four Tabs go through check, text and button and come back, so the last
    // entry also shows that the chain is closed.
    ASSERT_TRUE(combo.setFocus());
    settle();
    std::vector<model::Control*> visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        visited.push_back(w.native.controlAt(QApplication::focusWidget()));
    }
    EXPECT_EQ(visited, (std::vector<model::Control*>{&check, &text, &button, &combo}));
    // One step back from the first control of the ring wraps round to the last, button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    settle();
    EXPECT_EQ(w.native.controlAt(QApplication::focusWidget()), &button);

    // An order given while the window is shown takes effect at once.
    w.form->setTabOrder({&button, &text});
    // In the old order a Tab from button led to combo, so landing on text can only come from the
    // new order.
    ASSERT_TRUE(button.setFocus());
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(w.native.controlAt(QApplication::focusWidget()), &text);
}

TEST(AccessibleName, TheWidgetsNameAndTheLabelAsBuddyFollowTheModel) {
    QtWindow w;
    // The label made after the control it names, as well as before.
    auto& slider = w.make<Slider>("Slider_brightness");
    auto& label = w.make<Label>("Label_brightness");
    auto& combo = w.make<ComboBox>("Combo_monitor");
    auto& check = w.make<CheckBox>("Check_enabled");
    label.setCaption("Яркость:");
    check.setCaption("Включено");
    slider.setLabelledBy(&label);
    check.setAccessibleName("Коррекция включена");
    ASSERT_TRUE(w.show({{&label, 0, 0}, {&slider, 0, 1}, {&combo, 1, 1}, {&check, 2, 1}}));

    // The name is the caption without its closing colon.
    EXPECT_EQ(widget(slider)->accessibleName(), QStringLiteral("Яркость"));
    EXPECT_EQ(widgetAs<QLabel>(label)->buddy(), widget(slider));
    EXPECT_EQ(widget(check)->accessibleName(), QStringLiteral("Коррекция включена"));
    EXPECT_TRUE(widget(combo)->accessibleName().isEmpty());

    // A new caption reaches the slider's name without labelling it again, and the blank before the
    // colon is dropped with it.
    label.setCaption("Контрастность :");
    EXPECT_EQ(widget(slider)->accessibleName(), QStringLiteral("Контрастность"));
    // The slider lets go of the label before the combo box takes it, so the name and the buddy
    // move across together and the slider is left without a name.
    slider.setLabelledBy(nullptr);
    combo.setLabelledBy(&label);
    EXPECT_TRUE(widget(slider)->accessibleName().isEmpty());
    EXPECT_EQ(widget(combo)->accessibleName(), QStringLiteral("Контрастность"));
    EXPECT_EQ(widgetAs<QLabel>(label)->buddy(), widget(combo));
    combo.setLabelledBy(nullptr);
    EXPECT_EQ(widgetAs<QLabel>(label)->buddy(), nullptr);
}

TEST(AfterFirstPaint, RunsOnceTheFirstPaintHasReturned) {
    QtWindow w;
    auto& check = w.make<CheckBox>("Check_enabled");
    check.setCaption("Включено");
    w.form->setLayout({{&check, 0, 0}});
    // The counter catches a call made too early, inside show(), as well as one repeated by a later
    // paint.
    int ran = 0;
    bool paintedBefore = false;
    w.form->afterFirstPaint([&] {
        ++ran;
        // A visible region that is not empty is taken as the sign that the window was already on
        // the screen when the call ran.
        paintedBefore = !window(*w.form)->visibleRegion().isEmpty();
    });
    w.form->show();
    EXPECT_EQ(ran, 0); // nothing is painted before the event loop runs
    settle();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(paintedBefore);
    window(*w.form)->repaint();
    settle();
    EXPECT_EQ(ran, 1);
}

TEST(AfterFirstPaint, RunsBeforeTheUsersInputOrADescriptorsNotificationThatComesFirst) {
    QtWindow w;
    auto& text = w.make<TextBox>("Text_persent");
    ASSERT_TRUE(w.show({{&text, 0, 0}}));

    // A window never painted (hidden): the next input goes after the call.
    model::Form hidden{w.toolkit, "Help_form"};
    hidden.load();
    hidden.afterFirstPaint([&] { w.events.push_back("painted"); });
    ASSERT_TRUE(text.setFocus());
    QTest::keyClick(widget(text), Qt::Key_5);
    EXPECT_EQ(w.take(), (Events{"painted", "Text_persent.Change"}));

    // A descriptor's notification that comes first.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    auto watch = w.toolkit.watch(fds[0], [&] {
        char c;
        ASSERT_EQ(read(fds[0], &c, 1), 1);
        w.events.push_back("readable");
    });
    // The first call was used up by the key press, so another is registered; the form is still
    // hidden and no paint of its own can set it off.
    hidden.afterFirstPaint([&] { w.events.push_back("painted"); });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    // Leaves as soon as both entries are in, and gives up after 100 rounds. It counts on take()
    // having emptied the list above.
    for (int i = 0; i < 100 && w.events.size() < 2; ++i) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(w.events, (Events{"painted", "readable"}));
    // The watch goes before its descriptor is closed, since the system may give the same number to
    // another file.
    watch = {};
    close(fds[0]);
    close(fds[1]);
}

} // namespace
} // namespace glazolad::toolkit::qt
