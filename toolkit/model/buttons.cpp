/*
 * Turns clicks and values set from code into stored state, native redraws and Click events. A user
 * report first passes takesUserInput; the check box and the option button then go through the same
 * setValue as code does, so its comparison with the stored value decides whether Click is raised.
 * State is stored and pushed before Click, so a callback already reads the new value.
 */
#include "toolkit/model/buttons.h"

#include "toolkit/model/form.h"
#include "toolkit/model/native.h"

namespace glazolad::toolkit::model {

CheckBox::CheckBox(Form& form, std::string name, Frame* container)
    : Control(form, ControlKind::CheckBox, std::move(name), container) {}

bool CheckBox::setValue(int value) {
    if (value != 0 && value != 1) {
        return false;
    }
    if (value != m_value) {
        m_value = value;
        push(Property::Value);
        Click.raise();
    }
    return true;
}

void CheckBox::setCaption(std::string caption) {
    if (caption == m_caption) {
        return;
    }
    m_caption = std::move(caption);
    push(Property::Text);
    // A caption's width enters the layout, so the window is laid out again once the new text is
    // stored.
    sizeChanged();
}

bool CheckBox::userClick() {
    if (!takesUserInput()) {
        return false;
    }
    // Drawn back: the native box keeps no state of its own.
    setValue(1 - m_value);
    return true;
}

OptionButton::OptionButton(Form& form, std::string name, Frame* container)
    : Control(form, ControlKind::OptionButton, std::move(name), container) {}

void OptionButton::setValue(bool selected) {
    if (selected == m_value) {
        return;
    }
    if (selected) {
        // The group is not stored anywhere: it is found by scanning the window's controls for
        // option buttons with the same container pointer, nullptr being the window itself. The
        // others are cleared and pushed before this one is set, so the native layer is never told
        // of two selected options.
        for (Control* c : form().allControls()) {
            if (c != this && c->kind() == ControlKind::OptionButton &&
                c->container() == container()) {
                auto* other = static_cast<OptionButton*>(c);
                if (other->m_value) {
                    other->m_value = false;
                    other->push(Property::Value);
                }
            }
        }
    }
    m_value = selected;
    push(Property::Value);
    if (selected) {
        Click.raise();
    }
}

void OptionButton::setCaption(std::string caption) {
    if (caption == m_caption) {
        return;
    }
    m_caption = std::move(caption);
    push(Property::Text);
    sizeChanged();
}

bool OptionButton::userClick() {
    if (!takesUserInput()) {
        return false;
    }
    // A click on the selected option changes nothing and raises nothing
    // (some toolkits notify it all the same).
    setValue(true);
    return true;
}

CommandButton::CommandButton(Form& form, std::string name, Frame* container)
    : Control(form, ControlKind::CommandButton, std::move(name), container) {}

void CommandButton::setCaption(std::string caption) {
    if (caption == m_caption) {
        return;
    }
    m_caption = std::move(caption);
    push(Property::Text);
    sizeChanged();
}

// There is no value to compare here, so each accepted click raises Click.
bool CommandButton::userClick() {
    if (!takesUserInput()) {
        return false;
    }
    Click.raise();
    return true;
}

} // namespace glazolad::toolkit::model
