/*
 * Keeps a native timer in step with running(). Setting the interval and enabling both lead to
 * syncNative(), which starts or stops it and records the state in m_nativeRunning; ticks come back
 * through fire().
 */
#include "toolkit/model/timer.h"

#include "toolkit/model/form.h"
#include "toolkit/model/native.h"

#include <algorithm>

namespace glazolad::toolkit::model {

Timer::Timer(Form& form, std::string name, Frame* container)
    : Control(form, ControlKind::Timer, std::move(name), container) {}

Timer::~Timer() {
    stopNative();
}

void Timer::setInterval(int milliseconds) {
    m_interval = std::max(0, milliseconds);
    // syncNative() compares only on and off: going from 500 to 200 would keep the old period
    // unless the timer is stopped first.
    if (m_nativeRunning) {
        form().native()->stopTimer(*this);
        m_nativeRunning = false;
    }
    syncNative();
}

bool Timer::running() const {
    return enabled() && m_interval > 0 && !form().isUnloaded();
}

void Timer::syncNative() {
    Native* n = form().native();
    const bool wanted = n && running();
    if (wanted == m_nativeRunning) {
        return;
    }
    if (wanted) {
        n->startTimer(*this, m_interval);
    } else if (n) {
        n->stopTimer(*this);
    }
    m_nativeRunning = wanted;
}

void Timer::stopNative() {
    if (m_nativeRunning) {
        if (Native* n = form().native()) {
            n->stopTimer(*this);
        }
        m_nativeRunning = false;
    }
}

bool Timer::fire() {
    if (!running() || m_ticking) {
        return false;
    }
    m_ticking = true;
    // Clears the flag even when a handler throws; otherwise no later tick would pass.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_ticking};
    Tick.raise();
    return true;
}

} // namespace glazolad::toolkit::model
