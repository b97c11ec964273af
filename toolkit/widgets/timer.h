#pragma once
// A window timer: ticks every interval milliseconds on the user-interface
// thread, between events, while it is enabled and its interval is above 0.
// Tests drive it with fire() instead of waiting for real time.

#include "toolkit/widgets/control.h"

#include <QObject>
#include <QTimer>

namespace glazolad::toolkit {

class Timer : public QObject, public Control {
    Q_OBJECT
public:
    // Enabled, interval 0 (so not ticking) when created.
    explicit Timer(const QString& name, QObject* parent = nullptr);

    // Milliseconds between ticks; 0 stops the ticks. Setting the interval of
    // a ticking timer starts its count again.
    int interval() const { return m_interval; }
    void setInterval(int milliseconds);

    // Enabling a timer that is already enabled does not restart its count.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Whether real ticks are coming (enabled, interval above 0).
    bool running() const { return m_qtTimer.isActive(); }

    // One tick, exactly as the interval's end delivers it: raises Tick and
    // gives true when the timer is running, otherwise does nothing and gives
    // false.
    bool fire();

signals:
    // The timer's tick (the window's "Timer" event of this control).
    void Tick();

private:
    void update();

    QTimer m_qtTimer;
    int m_interval = 0;
    bool m_enabled = true;
};

} // namespace glazolad::toolkit
