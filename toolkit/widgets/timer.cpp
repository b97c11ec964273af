/*
 * Both setters store their value and leave it to update() to start or stop the QTimer, whose
 * timeout runs fire() and so raises Tick.
 */
#include "toolkit/widgets/timer.h"

#include <algorithm>

namespace glazolad::toolkit {

Timer::Timer(const QString& name, QObject* parent)
    : QObject(parent), Control(ControlKind::Timer, this, name) {
    connect(&m_qtTimer, &QTimer::timeout, this, &Timer::fire);
}

void Timer::setInterval(int milliseconds) {
    m_interval = std::max(0, milliseconds);
    // update() leaves an active QTimer alone, so without this stop a new interval would not take
    // effect.
    m_qtTimer.stop();
    update();
}

void Timer::setEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    update();
}

void Timer::update() {
    if (m_enabled && m_interval > 0) {
        if (!m_qtTimer.isActive()) {
            m_qtTimer.start(m_interval);
        }
    } else {
        m_qtTimer.stop();
    }
}

bool Timer::fire() {
    if (!running()) {
        return false;
    }
    emit Tick();
    return true;
}

} // namespace glazolad::toolkit
