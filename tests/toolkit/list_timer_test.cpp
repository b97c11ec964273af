/*
 * Checks a list box whose Click means that the selection changed, and a timer that ticks only when
 * enabled with an interval above zero. The list tests share a window with a text box ahead of the
 * list, so that the focus can be tabbed into it; those that send keys or clicks make the window
 * active first. The timer test calls fire() itself and never waits for time to pass.
 */
#include "toolkit/widgets/list_box.h"
#include "toolkit/widgets/text_box.h"
#include "toolkit/widgets/timer.h"

#include "widget_helpers.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace glazolad::toolkit {
namespace {

using testing::showActive;

// The city chooser's list beside another control, in an active window.
struct ListWindow {
    QWidget window;
    // Created before the list, which puts it ahead in Qt's default tab order.
    TextBox before{"Text_cityname", &window};
    ListBox list{"List_cities", &window};
    std::vector<QString> clicks; // text() at each Click
    int doubleClicks = 0;

    ListWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&before);
        layout->addWidget(&list);
        // Not in collation order: the list must keep the order given.
        for (const char* city : {"Аль-Басра 47,82 30,5", "Альбукерке -106,62 35,12",
                                 "Аль-Мадина 39,61 24,47", "Москва 37,62 55,75"}) {
            list.addItem(city);
        }
        QObject::connect(&list, &ListBox::Click, [this] { clicks.push_back(list.text()); });
        QObject::connect(&list, &ListBox::DblClick, [this] { ++doubleClicks; });
    }
    // The rectangle is in viewport coordinates, so clicks at this point go to list.viewport() and
    // not to the list itself.
    QPoint rowCentre(int row) { return list.visualItemRect(list.item(row)).center(); }
};

TEST(ListBox, KeepsTheOrderItemsWereAddedIn) {
    ListWindow w;
    ASSERT_EQ(w.list.count(), 4);
    EXPECT_EQ(w.list.itemText(0), "Аль-Басра 47,82 30,5");
    EXPECT_EQ(w.list.itemText(1), "Альбукерке -106,62 35,12");
    EXPECT_EQ(w.list.itemText(2), "Аль-Мадина 39,61 24,47");
    // One past the last of the four items gives an empty text, not a failure.
    EXPECT_EQ(w.list.itemText(4), "");
}

TEST(ListBox, TakingTheFocusSelectsNothingAndTheFirstArrowSelectsTheFirstItem) {
    ListWindow w;
    ASSERT_TRUE(showActive(w.window));
    EXPECT_EQ(w.list.listIndex(), -1);
    w.before.setFocus();
    QTest::keyClick(&w.before, Qt::Key_Tab);
    ASSERT_TRUE(w.list.hasFocus());
    EXPECT_EQ(w.list.listIndex(), -1);
    EXPECT_TRUE(w.clicks.empty());

    // With nothing selected the first Down goes to row 0, not row 1; the second goes on to row 1.
    QTest::keyClick(&w.list, Qt::Key_Down);
    QTest::keyClick(&w.list, Qt::Key_Down);
    EXPECT_EQ(w.clicks, (std::vector<QString>{"Аль-Басра 47,82 30,5", "Альбукерке -106,62 35,12"}));
}

TEST(ListBox, ClickIsASelectionChangeAndDblClickOnlyADoubleClick) {
    ListWindow w;
    ASSERT_TRUE(showActive(w.window));
    QTest::mouseClick(w.list.viewport(), Qt::LeftButton, {}, w.rowCentre(3));
    EXPECT_EQ(w.clicks, (std::vector<QString>{"Москва 37,62 55,75"}));
    EXPECT_EQ(w.list.listIndex(), 3);
    // Qt can treat Return as activating an item, as a double click does; it must not raise
    // DblClick.
    QTest::keyClick(&w.list, Qt::Key_Return);
    EXPECT_EQ(w.doubleClicks, 0);

    // A double click: press and release, then the second press and release.
    QTest::mouseClick(w.list.viewport(), Qt::LeftButton, {}, w.rowCentre(1));
    QTest::mouseDClick(w.list.viewport(), Qt::LeftButton, {}, w.rowCentre(1));
    EXPECT_EQ(w.doubleClicks, 1);
    EXPECT_EQ(w.clicks.back(), "Альбукерке -106,62 35,12");
}

TEST(ListBox, SelectionFromCode) {
    ListWindow w;
    w.list.setListIndex(2);
    EXPECT_EQ(w.list.text(), "Аль-Мадина 39,61 24,47");
    w.list.setListIndex(-1);
    EXPECT_EQ(w.list.listIndex(), -1);
    EXPECT_EQ(w.list.text(), "");
    // Past the end the list stays without a selection. Nothing changes, so no third entry reaches
    // clicks, where the empty text comes from the -1 above.
    w.list.setListIndex(99);
    EXPECT_EQ(w.list.listIndex(), -1);
    EXPECT_EQ(w.clicks, (std::vector<QString>{"Аль-Мадина 39,61 24,47", ""}));
}

TEST(Timer, TicksOnlyWhileEnabledWithAnInterval) {
    Timer timer("Timer_correct_candel");
    int ticks = 0;
    QObject::connect(&timer, &Timer::Tick, [&] { ++ticks; });

    EXPECT_TRUE(timer.enabled());
    EXPECT_FALSE(timer.running()); // interval 0
    EXPECT_FALSE(timer.fire());

    timer.setInterval(30);
    EXPECT_TRUE(timer.running());
    EXPECT_TRUE(timer.fire());
    timer.setEnabled(false);
    EXPECT_FALSE(timer.running());
    EXPECT_FALSE(timer.fire());
    timer.setEnabled(true);
    EXPECT_TRUE(timer.fire());
    // A zero interval stops the timer even while enabled, unlike QTimer, which would then fire as
    // often as it can.
    timer.setInterval(0);
    EXPECT_FALSE(timer.fire());
    // Of five calls to fire() only the two made while enabled with interval 30 ticked. No event
    // loop runs here, so the interval adds none.
    EXPECT_EQ(ticks, 2);
}

} // namespace
} // namespace glazolad::toolkit
