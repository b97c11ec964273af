#pragma once
// A label (a caption, which may act as a link) and a frame (a panel that
// holds other controls and groups the option buttons placed in it).

#include "toolkit/model/control.h"
#include "toolkit/model/event.h"

#include <vector>

namespace glazolad::toolkit::model {

enum class TextAlign { Left, Centre, Right };

// A caption shown as plain text: markup in it is shown, not interpreted.
// A label may name another control (Control::setLabelledBy).
class Label : public Control {
public:
    Label(Form& form, std::string name, Frame* container);

    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption);

    TextAlign alignment() const { return m_alignment; }
    void setAlignment(TextAlign alignment);
    // Broken into lines at word boundaries to fit its width.
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    // Drawn as a link: the link colour (unless a colour is set) and the hand
    // pointer.
    bool link() const { return m_link; }
    void setLink(bool link);

    // The left button was pressed and released on the label.
    Event<> Click;

    bool userClick();

    // The controls this label names (Control::labelledBy), in the order made.
    std::vector<Control*> labelled() const;

private:
    bool focusable() const override { return false; }

    std::string m_caption;
    TextAlign m_alignment = TextAlign::Left;
    bool m_wordWrap = false;
    bool m_link = false;
};

// A container panel. Disabling or hiding it disables or hides everything in
// it, while each control keeps its own state (Control::enabled). The option
// buttons whose container is the same frame form one group.
class Frame : public Control {
public:
    Frame(Form& form, std::string name, Frame* container);

    // A panel border around it.
    bool border() const { return m_border; }
    void setBorder(bool border);

private:
    bool focusable() const override { return false; }

    bool m_border = false;
};

} // namespace glazolad::toolkit::model
