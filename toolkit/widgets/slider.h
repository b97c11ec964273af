#pragma once
// A horizontal slider (track bar) of the program's windows. Its range, small
// step and large step are QSlider's minimum/maximum, singleStep and pageStep;
// a value outside the range is held at the nearest end.

#include "toolkit/widgets/control.h"

#include <QSlider>

namespace glazolad::toolkit {

class Slider : public QSlider, public Control {
    Q_OBJECT
public:
    explicit Slider(const QString& name, QWidget* parent = nullptr);

signals:
    // The user moved the slider: by dragging the thumb, clicking or holding
    // the mouse on the track, the keyboard or the wheel. Raised once per step
    // after the value has changed, so value() is the new value; never raised
    // for a value set from code, nor for a move that changes nothing.
    void Scroll();
    // The value changed, by the user (right after Scroll) or by code.
    void Change();
    // A mouse button went down, or up, anywhere on the slider. MouseDown
    // comes before the move that the press makes, MouseUp after the last one.
    void MouseDown(Qt::MouseButton button);
    void MouseUp(Qt::MouseButton button);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void onValueChanged();

    int m_userInput = 0;       // depth of user input events being handled
    bool m_userAction = false; // a user action is about to set the value
};

} // namespace glazolad::toolkit
