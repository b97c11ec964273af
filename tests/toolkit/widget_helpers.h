#pragma once
// Helpers of the toolkit's widget tests on the offscreen platform.

#include <QApplication>
#include <QCoreApplication>
#include <QString>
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

// Runs the deletions that deleteLater() left for the event loop.
inline void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace glazolad::toolkit::testing
