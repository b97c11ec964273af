/*
 * Drives one slider through code, keyboard, wheel and mouse and checks which events it raises, in
 * what order and with what value. A fresh recorder in each test sets the starting state, then
 * connects handlers that append to one list. The tests compare that list with the expected one, so
 * an extra, lost or misplaced event fails. The rule behind them is that a user's move raises
 * Scroll and then Change, while a value set from code raises Change alone.
 */
#include "toolkit/widgets/slider.h"

#include "widget_helpers.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace glazolad::toolkit {
namespace {

// A period slider, 0..200, small step 1, large step 5, with every event it
// raises written down with the value it saw: "S120" Scroll, "C120" Change,
// "D" MouseDown, "U" MouseUp.
struct RecordedSlider {
    Slider slider{"Slider_day_brightness"};
    std::vector<std::string> events;

    RecordedSlider() {
        slider.setRange(0, 200);
        slider.setSingleStep(1);
        slider.setPageStep(5);
        slider.setValue(100);
        slider.resize(201 + 40, 30);
        // Connected only after the starting value is set, so the Change of setValue(100) is not
        // written down and the list begins empty.
        QObject::connect(&slider, &Slider::Scroll, [this] { note("S"); });
        QObject::connect(&slider, &Slider::Change, [this] { note("C"); });
        QObject::connect(&slider, &Slider::MouseDown,
                         [this](Qt::MouseButton) { events.push_back("D"); });
        QObject::connect(&slider, &Slider::MouseUp,
                         [this](Qt::MouseButton) { events.push_back("U"); });
    }
    // Reads the value while the handler runs, so an entry shows what a listener would see at that
    // moment, even if another handler has changed it since the move.
    void note(const char* what) { events.push_back(what + std::to_string(slider.value())); }

    QRect handle() const { return testing::sliderHandle(slider); }
};

using Events = std::vector<std::string>;

TEST(Slider, CodeSetRaisesChangeAndNeverScroll) {
    RecordedSlider r;
    r.slider.setValue(150);
    r.slider.setValue(150);
    r.slider.setValue(500); // held at the end of the range
    EXPECT_EQ(r.slider.value(), 200);
    // From 100, the first call gives C150, the repeat gives nothing, and 500 is cut to 200 and
    // gives C200.
    EXPECT_EQ(r.events, (Events{"C150", "C200"}));
}

TEST(Slider, KeyboardMovesRaiseScrollWithTheNewValue) {
    RecordedSlider r;
    QTest::keyClick(&r.slider, Qt::Key_Right);
    QTest::keyClick(&r.slider, Qt::Key_PageUp);
    QTest::keyClick(&r.slider, Qt::Key_Home);
    // From 100, Right adds the small step (101), Page Up the large one (106), and Home goes to the
    // minimum.
    EXPECT_EQ(r.events, (Events{"S101", "C101", "S106", "C106", "S0", "C0"}));
}

TEST(Slider, AMoveThatChangesNothingRaisesNothingAndLeavesNoScrollBehind) {
    RecordedSlider r;
    r.slider.setValue(200);
    r.events.clear();
    QTest::keyClick(&r.slider, Qt::Key_Right);
    QTest::keyClick(&r.slider, Qt::Key_End);
    EXPECT_TRUE(r.events.empty());
    // Had a fruitless key left the slider believing a user's move was under way, this set would
    // add an S42.
    r.slider.setValue(42);
    EXPECT_EQ(r.events, (Events{"C42"}));
}

TEST(Slider, WheelRaisesScroll) {
    RecordedSlider r;
    const QPointF at(r.slider.width() / 2.0, r.slider.height() / 2.0);
    QWheelEvent wheel(at, r.slider.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&r.slider, &wheel);
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[0][0], 'S');
    // The distance of a wheel step depends on desktop settings, so only the agreement of both
    // events is checked, not a number.
    EXPECT_EQ(r.events[0].substr(1), r.events[1].substr(1));
    EXPECT_NE(r.slider.value(), 100);
}

TEST(Slider, DragRaisesMouseDownScrollPerMoveAndMouseUpLast) {
    RecordedSlider r;
    const QPoint start = r.handle().center();
    QTest::mousePress(&r.slider, Qt::LeftButton, {}, start);
    std::vector<int> values;
    // Offsets count from the press point, not from the previous move.
    for (int dx : {10, 25, 40}) {
        QTest::mouseMove(&r.slider, start + QPoint(dx, 0));
        values.push_back(r.slider.value());
    }
    QTest::mouseRelease(&r.slider, Qt::LeftButton, {}, start + QPoint(40, 0));

    // Each move must really change the value, or it would raise no pair and the list built below
    // would be wrong.
    ASSERT_GT(values[0], 100);
    ASSERT_GT(values[1], values[0]);
    ASSERT_GT(values[2], values[1]);
    Events expected{"D"};
    for (int v : values) {
        expected.push_back("S" + std::to_string(v));
        expected.push_back("C" + std::to_string(v));
    }
    expected.push_back("U");
    EXPECT_EQ(r.events, expected);
}

TEST(Slider, TrackClickRaisesScrollBetweenMouseDownAndMouseUp) {
    RecordedSlider r;
    const QPoint right(r.slider.width() - 3, r.slider.height() / 2);
    // A press on the handle itself would not move the slider, so the point must lie on the bare
    // track.
    ASSERT_FALSE(r.handle().contains(right));
    QTest::mouseClick(&r.slider, Qt::LeftButton, {}, right);
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events.front(), "D");
    EXPECT_EQ(r.events.back(), "U");
    const std::string value = std::to_string(r.slider.value());
    EXPECT_EQ(r.events[1], "S" + value);
    EXPECT_EQ(r.events[2], "C" + value);
    EXPECT_GT(r.slider.value(), 100);
}

TEST(Slider, MouseDownAndUpAnywhereEvenWithoutAMove) {
    RecordedSlider r;
    QTest::mouseClick(&r.slider, Qt::LeftButton, {}, r.handle().center());
    QTest::mouseClick(&r.slider, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(r.events, (Events{"D", "U", "D", "U"}));
}

TEST(Slider, ValueSetFromCodeInsideAUserMoveRaisesChangeAlone) {
    RecordedSlider r;
    Slider other("Slider_day_contrast");
    other.setRange(0, 300);
    int otherScrolls = 0, otherChanges = 0;
    QObject::connect(&other, &Slider::Scroll, [&] { ++otherScrolls; });
    QObject::connect(&other, &Slider::Change, [&] { ++otherChanges; });
    bool once = true;
    QObject::connect(&r.slider, &Slider::Scroll, [&] {
        other.setValue(r.slider.value());
        if (std::exchange(once, false)) {
            r.slider.setValue(7);
        }
    });
    // The recorder's Scroll handler was connected first, so it writes S101 before the handler
    // above sets 7.
    QTest::keyClick(&r.slider, Qt::Key_Right);
    // The handler's own setValue(7) raised Change only; the outer Change came
    // after it, reading the value the handler left.
    EXPECT_EQ(r.events, (Events{"S101", "C7", "C7"}));
    // The other slider was set during this one's user move, yet counts as set by code: the state
    // of a move belongs to one slider.
    EXPECT_EQ(otherScrolls, 0);
    EXPECT_EQ(otherChanges, 1);
}

} // namespace
} // namespace glazolad::toolkit
