#include "toolkit/qt/cursor_blink.h"

#include <QApplication>
#include <QEvent>

namespace glazolad::toolkit::qt {

CursorBlinkTimeout::CursorBlinkTimeout(int timeoutMs, QObject* parent)
    : QObject(parent), m_flashTime(QApplication::cursorFlashTime()) {
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &CursorBlinkTimeout::stopBlinking);
    QCoreApplication::instance()->installEventFilter(this);
    if (m_flashTime > 0) {
        m_timeout.start();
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

void CursorBlinkTimeout::stopBlinking() {
    m_timeout.stop();
    QApplication::setCursorFlashTime(0);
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
            // Restarted at most once per event: several widgets receive the
            // same press on its way.
            m_timeout.start();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(receiver, event);
}

} // namespace glazolad::toolkit::qt
