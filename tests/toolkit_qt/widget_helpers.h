#pragma once
// Helpers of the widget tests on the offscreen platform.

#include <QApplication>
#include <QCoreApplication>
#include <QRect>
#include <QSlider>
#include <QString>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as text, not as arrays of UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace glazolad::toolkit::testing {

// Shows a top-level window and makes it the active one, so that focus moves
// and focus events happen as on a desktop.
inline ::testing::AssertionResult showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != &window) {
        return ::testing::AssertionFailure() << "window did not become active";
    }
    return ::testing::AssertionSuccess();
}

// Where the style draws a slider's thumb, in the slider's coordinates.
inline QRect sliderHandle(const QSlider& slider) {
    QStyleOptionSlider opt;
    opt.initFrom(&slider);
    opt.orientation = slider.orientation();
    opt.minimum = slider.minimum();
    opt.maximum = slider.maximum();
    opt.sliderPosition = slider.sliderPosition();
    opt.sliderValue = slider.value();
    opt.singleStep = slider.singleStep();
    opt.pageStep = slider.pageStep();
    opt.subControls = QStyle::SC_All;
    return slider.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle,
                                          &slider);
}

// Runs the deletions that deleteLater() left for the event loop.
inline void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace glazolad::toolkit::testing
