#pragma once
// A window timer: ticks every interval milliseconds on the user-interface
// thread, between events, while it is enabled, its interval is above 0 and
// its window has not been unloaded. A tick is never re-entered: a tick that
// comes while the timer's own Tick handler runs (inside a message box the
// handler opened) is dropped, while other timers go on ticking there.

#include "toolkit/model/control.h"
#include "toolkit/model/event.h"

namespace glazolad::toolkit::model {

class Timer : public Control {
public:
    // Enabled, interval 0 (so not ticking) when made.
    Timer(Form& form, std::string name, Frame* container);
    ~Timer() override;

    // Milliseconds between ticks; 0 stops the ticks. Setting the interval of
    // a ticking timer starts its count again.
    int interval() const { return m_interval; }
    void setInterval(int milliseconds);

    // The timer's own switch (Control::enabled). Enabling a timer that is
    // already enabled does not restart its count.

    // Whether ticks are coming (enabled, interval above 0, window not unloaded).
    bool running() const;
    // Whether its Tick handler is running now.
    bool ticking() const { return m_ticking; }

    // One tick, exactly as the interval's end delivers it: raises Tick and
    // gives true when the timer is running and not inside its own tick;
    // otherwise does nothing and gives false. Tests call it instead of
    // waiting for real time.
    bool fire();

    // The timer's tick (the window's "Timer" event of this control).
    Event<> Tick;

    // Native layer: the interval has passed.
    bool nativeTick() { return fire(); }

    // Starts or stops the native timer to match running(); the window calls
    // it when its native window comes and goes.
    void syncNative();
    // Stops the native timer; the window calls it before its native window goes.
    void stopNative();

private:
    bool focusable() const override { return false; }
    void enabledChanged() override { syncNative(); }

    int m_interval = 0;
    bool m_ticking = false;
    bool m_nativeRunning = false;
};

} // namespace glazolad::toolkit::model
