/*
 * Holds a value within a range and tells moves by the user from changes by code: setValue() raises
 * Change alone, userMove() raises Scroll and then Change. Both limit the value through clamped()
 * first. Button presses are tracked per button, so that downs and ups pair.
 */
#include "toolkit/model/slider.h"

#include "toolkit/model/form.h"
#include "toolkit/model/native.h"

#include <algorithm>

namespace glazolad::toolkit::model {
namespace {

std::size_t indexOf(MouseButton button) {
    return static_cast<std::size_t>(button);
}

} // namespace

Slider::Slider(Form& form, std::string name, Frame* container)
    : Control(form, ControlKind::Slider, std::move(name), container) {}

int Slider::clamped(int value) const {
    return std::clamp(value, m_minimum, m_maximum);
}

void Slider::setValue(int value) {
    value = clamped(value);
    if (value == m_value) {
        return;
    }
    m_value = value;
    push(Property::Value);
    Change.raise();
}

void Slider::setRange(int minimum, int maximum) {
    m_minimum = minimum;
    // Keeps minimum <= maximum, which std::clamp requires.
    m_maximum = std::max(minimum, maximum);
    push(Property::Range);
    // Fits the old value to the new range: 8 in a range of 0 to 5 becomes 5 and raises Change,
    // while 3 stays silent.
    setValue(m_value);
}

void Slider::setSteps(int smallChange, int largeChange) {
    m_smallChange = std::max(1, smallChange);
    m_largeChange = std::max(1, largeChange);
    push(Property::Range);
}

bool Slider::userMove(int value) {
    if (!takesUserInput()) {
        drawBack(Property::Value);
        return false;
    }
    const int held = clamped(value);
    if (held != value) {
        // The thumb stands outside the range and must be redrawn even if the stored value stays:
        // at 10 of 10, a move to 12 redraws 10 and raises nothing.
        push(Property::Value);
    }
    if (held == m_value) {
        return true;
    }
    m_value = held;
    // A value a Scroll handler sets from code raises Change alone; the user's
    // Change still follows.
    Scroll.raise();
    Change.raise();
    return true;
}

bool Slider::userMouseDown(MouseButton button) {
    // A repeated down without an up is refused, so one MouseUp answers one MouseDown.
    if (!takesUserInput() || m_held[indexOf(button)]) {
        return false;
    }
    m_held[indexOf(button)] = true;
    MouseDown.raise(button);
    return true;
}

bool Slider::userMouseUp(MouseButton button) {
    // A press that began is always ended: the settings window ends a preview
    // of the screen on it.
    if (!m_held[indexOf(button)]) {
        return false;
    }
    m_held[indexOf(button)] = false;
    MouseUp.raise(button);
    return true;
}

bool Slider::held(MouseButton button) const {
    return m_held[indexOf(button)];
}

} // namespace glazolad::toolkit::model
