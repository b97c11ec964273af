/*
 * Drives the check box, option button, label and command button without any form, both from code
 * through their setters and as a user through QTest's mouse and key events. Lambdas connected to
 * the Click signal record when it comes and what the control held at that moment, so the tests can
 * tell a real change from a repeated assignment. The option tests share a panel of three options
 * in one frame, because the frame is what makes options exclude one another. No window is shown
 * here: the events go straight to the widgets.
 */
#include "toolkit/widgets/buttons.h"
#include "toolkit/widgets/label_frame.h"

#include "widget_helpers.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace glazolad::toolkit {
namespace {

TEST(CheckBox, CodeAndUserRaiseClickOnlyWhenTheValueChanges) {
    CheckBox box("Check_enabled");
    // The mouse click below lands at the widget's centre, so the box is first shrunk to its size
    // hint; a widget that was never sized is far larger than its tick box and caption.
    box.adjustSize();
    std::vector<int> seen; // value() as each Click saw it
    QObject::connect(&box, &CheckBox::Click, [&] { seen.push_back(box.value()); });

    EXPECT_TRUE(box.setValue(1));
    // Setting the value already held succeeds but raises nothing, so the four calls leave {1, 0}
    // in seen and not {1, 1, 0, 0}.
    EXPECT_TRUE(box.setValue(1));
    EXPECT_TRUE(box.setValue(0));
    EXPECT_TRUE(box.setValue(0));
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));

    seen.clear();
    // The box is at 0 again, so the mouse ticks it and the space key unticks it, giving the same
    // sequence as the setters did.
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST(CheckBox, RefusesValuesOtherThanZeroAndOne) {
    CheckBox box("Check_site");
    box.setValue(1);
    int clicks = 0;
    QObject::connect(&box, &CheckBox::Click, [&] { ++clicks; });
    // Nothing is clamped or read as a truth value: 100 does not become 1, and the 1 set before
    // stays.
    for (int v : {2, -1, 100}) {
        EXPECT_FALSE(box.setValue(v)) << v;
    }
    EXPECT_EQ(box.value(), 1);
    EXPECT_EQ(clicks, 0);
}

TEST(CheckBox, HandlerUntickingTheBoxRunsAgainAndTheBoxEndsUnticked) {
    // The enable switch's handler unticks its own box when a check fails.
    CheckBox box("Check_enabled");
    box.adjustSize();
    std::vector<int> seen;
    // setValue(0) raises a nested Click before the outer one returns. The value is recorded before
    // the change, so the outer 1 comes ahead of the inner 0, and the test for 1 ends the recursion
    // there.
    QObject::connect(&box, &CheckBox::Click, [&] {
        seen.push_back(box.value());
        if (box.value() == 1) {
            box.setValue(0);
        }
    });
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
    EXPECT_EQ(box.value(), 0);
}

// Three options in one frame, as a panel of the settings window holds them.
struct OptionPanel {
    // Declared first and so destroyed last: the options go before the frame and the frame before
    // the window. In another order a parent would delete a child that is also a member.
    QWidget window;
    Frame frame{"Intensity", &window};
    OptionButton office{"Option_intensity_office", &frame};
    OptionButton chandelier{"Option_intensity_chandelier", &frame};
    OptionButton lamp{"Option_intensity_lamp", &frame};
    std::vector<QString> clicks; // names, in the order their Click came

    OptionPanel() {
        auto* layout = new QVBoxLayout(&frame);
        for (OptionButton* o : options()) {
            layout->addWidget(o);
            o->setCaption(o->name());
            QObject::connect(o, &OptionButton::Click, [this, o] { clicks.push_back(o->name()); });
        }
        // The size hint depends on the captions and the layout, so this comes after the loop.
        frame.adjustSize();
    }
    std::vector<OptionButton*> options() { return {&office, &chandelier, &lamp}; }
    std::vector<bool> values() { return {office.value(), chandelier.value(), lamp.value()}; }
};

TEST(OptionButton, SelectingFromCodeRaisesClickOnceAndDeselectsTheOthers) {
    OptionPanel p;
    EXPECT_EQ(p.values(), (std::vector<bool>{false, false, false}));

    p.office.setValue(true);
    // Already selected, so this adds no second name to clicks.
    p.office.setValue(true);
    p.lamp.setValue(true);
    EXPECT_EQ(p.values(), (std::vector<bool>{false, false, true}));
    // The option that lost its selection raised nothing.
    EXPECT_EQ(p.clicks, (std::vector<QString>{"Option_intensity_office", "Option_intensity_lamp"}));
}

TEST(OptionButton, UserSelectionRaisesClickOnlyForANewSelection) {
    OptionPanel p;
    QTest::mouseClick(&p.chandelier, Qt::LeftButton);
    // Clicking the selected option neither deselects it nor raises Click again.
    QTest::mouseClick(&p.chandelier, Qt::LeftButton);
    QTest::mouseClick(&p.office, Qt::LeftButton);
    EXPECT_EQ(p.values(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(p.clicks,
              (std::vector<QString>{"Option_intensity_chandelier", "Option_intensity_office"}));
}

TEST(OptionButton, DeselectingAllThreeLeavesNoneSelectedAndTheGroupStaysExclusive) {
    OptionPanel p;
    p.chandelier.setValue(true);
    p.clicks.clear();
    // Qt's exclusive radio buttons refuse to uncheck the selected one; setValue(false) must manage
    // it, and without a Click.
    for (OptionButton* o : p.options()) {
        o->setValue(false);
    }
    EXPECT_EQ(p.values(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(p.clicks.empty());

    // One selection from code and one by mouse show that the group excludes again after having had
    // none selected.
    p.office.setValue(true);
    QTest::mouseClick(&p.lamp, Qt::LeftButton);
    EXPECT_EQ(p.values(), (std::vector<bool>{false, false, true}));
}

TEST(OptionButton, ADisabledOptionKeepsItsSelection) {
    OptionPanel p;
    p.office.setValue(true);
    p.office.setEnabled(false);
    EXPECT_TRUE(p.office.value());
    // Disabling and enabling the frame gives back only what the frame took away; the option's own
    // disabled state outlives it.
    p.frame.setEnabled(false);
    p.frame.setEnabled(true);
    EXPECT_TRUE(p.office.value());
    EXPECT_FALSE(p.office.isEnabled());
}

TEST(OptionButton, EachFrameIsAGroupOfItsOwn) {
    // Options of a frame nested in another frame, and options placed on the
    // window itself, are three separate groups.
    QWidget window;
    OptionButton manual("Option_manual_mode", &window);
    Frame outer("Natural_light", &window);
    OptionButton close("Option_natural_close", &outer);
    OptionButton far("Option_natural_far", &outer);
    Frame inner("Intensity", &outer);
    OptionButton lamp("Option_intensity_lamp", &inner);
    OptionButton office("Option_intensity_office", &inner);

    // One option from each group: none of the three may push out another.
    manual.setValue(true);
    close.setValue(true);
    lamp.setValue(true);
    EXPECT_TRUE(manual.value());
    EXPECT_TRUE(close.value());
    EXPECT_TRUE(lamp.value());
    // A change in each of the two frames: far displaces close and office displaces lamp, while
    // manual stays selected.
    far.setValue(true);
    office.setValue(true);
    EXPECT_EQ((std::vector<bool>{manual.value(), close.value(), far.value(), lamp.value(),
                                 office.value()}),
              (std::vector<bool>{true, false, true, false, true}));
}

TEST(OwnEnabled, IsTheControlsOwnStateWhateverItsContainer) {
    QWidget window;
    Frame frame("Intensity", &window);
    OptionButton office("Option_intensity_office", &frame);
    OptionButton lamp("Option_intensity_lamp", &frame);
    office.setEnabled(false);
    frame.setEnabled(false);
    EXPECT_FALSE(lamp.isEnabled());
    // isEnabled is false for both options here; ownEnabled tells the lamp, off only through its
    // frame, from the office, switched off itself.
    EXPECT_TRUE(ownEnabled(lamp));
    EXPECT_FALSE(ownEnabled(office));
    frame.setEnabled(true);
    EXPECT_TRUE(lamp.isEnabled());
    EXPECT_FALSE(office.isEnabled());
}

TEST(CommandButton, ClickComesFromTheUsersClick) {
    CommandButton button("Command_defaults");
    button.setCaption("По умолчанию (ESC + D)");
    int clicks = 0;
    QObject::connect(&button, &CommandButton::Click, [&] { ++clicks; });
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    // Otherwise Qt could make the button a dialog's default merely because it has the focus.
    EXPECT_FALSE(button.autoDefault());
}

TEST(Label, ClickNeedsPressAndReleaseOnTheLabel) {
    Label label("Label_URL_program");
    label.setCaption("<b>https://example.invalid</b>");
    // No layout sizes the label, so it gets a size that holds the point (10, 10) and leaves (500,
    // 10) outside.
    label.resize(200, 20);
    int clicks = 0;
    QObject::connect(&label, &Label::Click, [&] { ++clicks; });

    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&label, Qt::RightButton, {}, QPoint(10, 10));
    // Pressed inside but released outside, which must not count, just as the right button above
    // does not.
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(500, 10));
    EXPECT_EQ(clicks, 1);
    // Shown as written, never as markup.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

} // namespace
} // namespace glazolad::toolkit
