#pragma once
// A horizontal slider (track bar): a value between its minimum and maximum,
// moved by a small step (arrow keys) or a large step (page keys, a click on
// the track). A value outside the range is held at the nearest end.

#include "toolkit/model/control.h"
#include "toolkit/model/event.h"

#include <array>

namespace glazolad::toolkit::model {

class Slider : public Control {
public:
    Slider(Form& form, std::string name, Frame* container);

    int value() const { return m_value; }
    // Raises Change (never Scroll) when the value, held to the range, changes.
    void setValue(int value);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    // A maximum below the minimum is raised to it. The value is held to the
    // new range (a change raises Change).
    void setRange(int minimum, int maximum);
    int smallChange() const { return m_smallChange; }
    int largeChange() const { return m_largeChange; }
    void setSteps(int smallChange, int largeChange);

    // The user moved the slider: by dragging the thumb, clicking or holding
    // the mouse on the track, the keyboard or the wheel. Raised once per move
    // after the value has changed, so value() is the new value; never raised
    // for a value set from code, nor for a move that changes nothing.
    Event<> Scroll;
    // The value changed, by the user (right after Scroll) or by code.
    Event<> Change;
    // A mouse button went down, or up, on the slider. MouseUp comes once for
    // each MouseDown, after the last move the press made, also when the press
    // ends in another way (the window lost the mouse capture).
    Event<MouseButton> MouseDown;
    Event<MouseButton> MouseUp;

    // Native layer: the user's move left the thumb at value.
    bool userMove(int value);
    bool userMouseDown(MouseButton button);
    // Taken for a button that went down on this slider, whatever the state
    // of the window by then; refused for any other.
    bool userMouseUp(MouseButton button);
    // Whether the button went down on the slider and has not come up.
    bool held(MouseButton button) const;

private:
    int clamped(int value) const;

    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 10;
    int m_smallChange = 1;
    int m_largeChange = 1;
    std::array<bool, 3> m_held{};
};

} // namespace glazolad::toolkit::model
