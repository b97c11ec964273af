#pragma once
// Work that a window's first picture should not wait for: an action run once,
// right after the window's first paint has been handled, and in any case
// before the program handles an input event, a timer's tick or a socket's
// notification that comes earlier (the action then runs first, and that
// event is delivered after it). A window that is never painted runs the
// action after a fallback delay, which is a timer's tick like any other.

#include <QObject>

#include <functional>

class QWidget;

namespace glazolad::toolkit {

class AfterFirstPaint : public QObject {
    Q_OBJECT
public:
    // Watches every event of the application from now on, until the action
    // has run. fallbackMs: the delay after which the action runs when the
    // window has not been painted by then.
    AfterFirstPaint(const QWidget& window, std::function<void()> action, int fallbackMs,
                    QObject* parent = nullptr);
    ~AfterFirstPaint() override;

    // Runs the action now unless it has run or is running.
    void runNow();
    // Whether the action has not started yet.
    bool pending() const { return m_state == State::Pending; }
    // Whether the action is running (it may be waiting in a message box).
    bool running() const { return m_state == State::Running; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class State { Pending, Running, Done };

    const QWidget& m_window;
    std::function<void()> m_action;
    State m_state = State::Pending;
    bool m_painted = false;
    int m_fallbackTimer = 0;
};

} // namespace glazolad::toolkit
