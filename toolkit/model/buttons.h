#pragma once
// Check box, option button and command button.
//
// Click is raised by the user's action and equally by a value set from code,
// and only when the value really changes: setting the value a control already
// has raises nothing, and neither does a user's click on the option that is
// already selected.

#include "toolkit/model/control.h"
#include "toolkit/model/event.h"

namespace glazolad::toolkit::model {

// A check box whose value is 0 (unticked) or 1 (ticked); unticked when made.
class CheckBox : public Control {
public:
    CheckBox(Form& form, std::string name, Frame* container);

    int value() const { return m_value; }
    // Sets 0 or 1; any other value changes nothing and gives false.
    bool setValue(int value);

    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption);

    // The value changed, by the user or by code.
    Event<> Click;

    // Native layer: the user clicked the box (mouse, or Space). The model
    // turns the value over and draws it back.
    bool userClick();

private:
    std::string m_caption;
    int m_value = 0;
};

// An option button. The option buttons of one container (a Frame, or the
// window itself) form a group: selecting one deselects the others. Not
// selected when made; a disabled option keeps its selection.
class OptionButton : public Control {
public:
    OptionButton(Form& form, std::string name, Frame* container);

    bool value() const { return m_value; }
    // Selecting deselects the others of the group. Deselecting from code
    // really deselects, so that a group can be left with none selected.
    void setValue(bool selected);

    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption);

    // The option became selected, by the user or by code. Losing the
    // selection to another option of the group raises nothing.
    Event<> Click;

    // Native layer: the user clicked the option (mouse, Space, arrow keys).
    bool userClick();

private:
    std::string m_caption;
    bool m_value = false;
};

// A push button.
class CommandButton : public Control {
public:
    CommandButton(Form& form, std::string name, Frame* container);

    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption);

    // The user clicked the button (mouse, or Space while it has the focus).
    Event<> Click;

    bool userClick();

private:
    std::string m_caption;
};

} // namespace glazolad::toolkit::model
