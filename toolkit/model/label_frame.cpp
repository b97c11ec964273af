/*
 * Each setter of a label or frame does nothing for a value already held; otherwise it stores the
 * value, pushes it to the native layer and, where the room needed may change, reports a size
 * change too.
 */
#include "toolkit/model/label_frame.h"

#include "toolkit/model/form.h"
#include "toolkit/model/native.h"

namespace glazolad::toolkit::model {

Label::Label(Form& form, std::string name, Frame* container)
    : Control(form, ControlKind::Label, std::move(name), container) {}

void Label::setCaption(std::string caption) {
    if (caption == m_caption) {
        return;
    }
    // Stored before the others are told, so that a control reading its label's caption in
    // labelChanged() finds the new one.
    m_caption = std::move(caption);
    push(Property::Text);
    for (Control* c : form().allControls()) {
        if (c->labelledBy() == this) {
            c->labelChanged();
        }
    }
    sizeChanged();
}

std::vector<Control*> Label::labelled() const {
    std::vector<Control*> out;
    for (Control* c : form().allControls()) {
        if (c->labelledBy() == this) {
            out.push_back(c);
        }
    }
    return out;
}

void Label::setAlignment(TextAlign alignment) {
    if (alignment != m_alignment) {
        m_alignment = alignment;
        // No size change here: alignment only shifts the text within the label's rectangle.
        push(Property::Appearance);
    }
}

void Label::setWordWrap(bool wrap) {
    if (wrap != m_wordWrap) {
        m_wordWrap = wrap;
        push(Property::Appearance);
        sizeChanged();
    }
}

void Label::setLink(bool link) {
    if (link != m_link) {
        m_link = link;
        push(Property::Appearance);
    }
}

bool Label::userClick() {
    if (!takesUserInput()) {
        return false;
    }
    // Raised last, with no member used afterwards: a handler may unload the window.
    Click.raise();
    return true;
}

Frame::Frame(Form& form, std::string name, Frame* container)
    : Control(form, ControlKind::Frame, std::move(name), container) {}

void Frame::setBorder(bool border) {
    if (border != m_border) {
        m_border = border;
        push(Property::Appearance);
        sizeChanged();
    }
}

} // namespace glazolad::toolkit::model
