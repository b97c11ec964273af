#include "toolkit/qt/cursor_blink.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace glazolad::toolkit::qt {
namespace {

// Whether the widget that has the focus takes typing: a line edit, an
// editable combo box, a multi-line field that is not read-only. Qt switches
// the input method on for exactly these, and only these blink a cursor (a
// read-only field shows none).
bool focusTakesTyping() {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && focus->testAttribute(Qt::WA_InputMethodEnabled);
}

} // namespace

CursorBlinkTimeout::CursorBlinkTimeout(int timeoutMs, QObject* parent)
    : QObject(parent), m_flashTime(QApplication::cursorFlashTime()) {
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &CursorBlinkTimeout::stopBlinking);
    QCoreApplication::instance()->installEventFilter(this);
    if (m_flashTime > 0) {
        followFocus();
    }
}

CursorBlinkTimeout::~CursorBlinkTimeout() {
    if (auto* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
    if (m_flashTime > 0) {
        QApplication::setCursorFlashTime(m_flashTime);
    }
}

bool CursorBlinkTimeout::blinking() const {
    return QApplication::cursorFlashTime() > 0;
}

bool CursorBlinkTimeout::counting() const {
    return m_timeout.isActive();
}

void CursorBlinkTimeout::stopBlinking() {
    m_timeout.stop();
    QApplication::setCursorFlashTime(0);
}

void CursorBlinkTimeout::followFocus() {
    if (focusTakesTyping()) {
        // Restarted at most once per event: several widgets receive the
        // same press on its way.
        m_timeout.start();
    } else {
        m_timeout.stop();
    }
}

bool CursorBlinkTimeout::eventFilter(QObject* receiver, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::FocusIn:
        if (m_flashTime > 0) {
            if (!blinking()) {
                QApplication::setCursorFlashTime(m_flashTime);
            }
            followFocus();
        }
        break;
    case QEvent::FocusOut:
        // The focus gone to another field of the program comes back as its
        // FocusIn; gone from the program's windows, no cursor blinks there.
        if (m_flashTime > 0) {
            followFocus();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(receiver, event);
}

} // namespace glazolad::toolkit::qt
