#pragma once
// Text cursors blink only for a while after the user's last key press, click
// or focus change, as GTK desktops do by default (cursor-blink-timeout, 10 s):
// then the cursor stays shown without blinking, and a window left open with a
// text field focused wakes the program no more than the program's own timers
// do. The next key press, click or focus change makes it blink again.

#include <QObject>
#include <QTimer>

namespace glazolad::toolkit::qt {

class CursorBlinkTimeout : public QObject {
    Q_OBJECT
public:
    // Watches the application's input from now on; timeoutMs after the last
    // input the cursors stop blinking.
    explicit CursorBlinkTimeout(int timeoutMs, QObject* parent = nullptr);
    ~CursorBlinkTimeout() override;

    // Whether the cursors blink now (false also on a desktop that asks for
    // no blinking at all).
    bool blinking() const;
    // The end of the timeout, as the timer's expiry delivers it.
    void stopBlinking();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    QTimer m_timeout;
    int m_flashTime; // the desktop's cursor flash time, ms (0: no blinking)
};

} // namespace glazolad::toolkit::qt
