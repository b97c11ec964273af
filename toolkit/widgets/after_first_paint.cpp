#include "toolkit/widgets/after_first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include <utility>

namespace glazolad::toolkit {

namespace {

// Posted at the first paint: delivered once the paint (and the flush of the
// window's picture that follows it) has returned to the event loop.
const QEvent::Type kPainted = static_cast<QEvent::Type>(QEvent::registerEventType());

// What the program reacts to: the user, its timers, its sockets (signals,
// the display's notifications, other instances). The toolkit's own timers
// (a list's delayed layout, a cursor's blink) are not the program's.
bool handledByTheProgram(const QObject& receiver, const QEvent& event) {
    switch (event.type()) {
    case QEvent::Timer:
        return qobject_cast<const QTimer*>(&receiver) != nullptr;
    case QEvent::SockAct:
    case QEvent::SockClose:
        return true;
    default:
        return event.isInputEvent();
    }
}

} // namespace

AfterFirstPaint::AfterFirstPaint(const QWidget& window, std::function<void()> action,
                                 int fallbackMs, QObject* parent)
    : QObject(parent), m_window(window), m_action(std::move(action)) {
    QCoreApplication::instance()->installEventFilter(this);
    m_fallbackTimer = startTimer(fallbackMs);
}

AfterFirstPaint::~AfterFirstPaint() {
    if (auto* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

void AfterFirstPaint::runNow() {
    if (m_state != State::Pending) {
        return;
    }
    m_state = State::Running;
    QCoreApplication::instance()->removeEventFilter(this);
    if (m_fallbackTimer != 0) {
        killTimer(m_fallbackTimer);
        m_fallbackTimer = 0;
    }
    m_action();
    m_state = State::Done;
}

bool AfterFirstPaint::eventFilter(QObject* receiver, QEvent* event) {
    if (m_state != State::Pending) {
        return false;
    }
    if (event->type() == QEvent::Paint) {
        if (receiver == &m_window && !m_painted) {
            m_painted = true;
            QCoreApplication::postEvent(this, new QEvent(kPainted), Qt::HighEventPriority);
        }
    } else if (handledByTheProgram(*receiver, *event)) {
        runNow();
    }
    return false;
}

bool AfterFirstPaint::event(QEvent* event) {
    if (event->type() == kPainted) {
        runNow();
        return true;
    }
    // The window has not been painted in time.
    if (event->type() == QEvent::Timer &&
        static_cast<QTimerEvent*>(event)->timerId() == m_fallbackTimer) {
        runNow();
        return true;
    }
    return QObject::event(event);
}

} // namespace glazolad::toolkit
