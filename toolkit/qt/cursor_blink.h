#pragma once
// Text cursors blink only for a while after the user's last key press, click
// or focus change, as GTK desktops do by default (cursor-blink-timeout, 10 s):
// then the cursor stays shown without blinking, and a window left open with a
// text field focused wakes the program no more than the program's own timers
// do. The next key press, click or focus change makes it blink again.
//
// The timeout counts only while the focus is in a field that takes typing:
// with the focus on a button or a slider, or in no window of the program,
// no cursor blinks, and a program left alone wakes for no timeout either.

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
    // Whether the timeout is counting: the focus is in a field that takes
    // typing, and the cursors blink.
    bool counting() const;
    // The end of the timeout, as the timer's expiry delivers it.
    void stopBlinking();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    // Counts the timeout again from now when the focus is in a field that
    // takes typing; stops it otherwise.
    void followFocus();

    QTimer m_timeout;
    int m_flashTime; // the desktop's cursor flash time, ms (0: no blinking)
};

} // namespace glazolad::toolkit::qt
