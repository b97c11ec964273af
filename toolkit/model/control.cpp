/*
 * Holds the state shared by all kinds of control and passes its changes on. A setter returns early
 * when nothing changes, otherwise stores the value, pushes the property to the native layer and,
 * where the size may differ, asks the form for a new layout. Enabled and visible are kept per
 * control and combined with the containers' on demand, so a change to a frame is also pushed to
 * what it holds. Two free functions place window rectangles on screen areas.
 */
#include "toolkit/model/control.h"

#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/native.h"
#include "toolkit/model/text.h"
#include "toolkit/model/toolkit.h"

#include <algorithm>
#include <stdexcept>

namespace glazolad::toolkit::model {

std::string_view kindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::TextBox:
        return "TextBox";
    case ControlKind::ComboBox:
        return "ComboBox";
    case ControlKind::OptionButton:
        return "OptionButton";
    case ControlKind::CheckBox:
        return "CheckBox";
    case ControlKind::Slider:
        return "Slider";
    case ControlKind::Label:
        return "Label";
    case ControlKind::CommandButton:
        return "CommandButton";
    case ControlKind::Frame:
        return "Frame";
    case ControlKind::ListBox:
        return "ListBox";
    case ControlKind::Timer:
        return "Timer";
    }
    return {};
}

// Counts UTF-8 characters by their first bytes, without checking that the text is well formed. For
// "é", bytes C3 A9, C3 masks to C0 and counts, A9 masks to 80 and does not, giving 1.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // Continuation bytes (10xxxxxx) belong to the character before.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

// Moves the frame, each axis on its own, without resizing it. With an area from 0 of width 1920, a
// frame at 1800 of width 400 moves to 1520. One as large as the room or larger starts at the
// area's edge, which also keeps clamp's upper bound from falling below its lower one. An empty
// area leaves the position alone.
Point placeInside(const Rect& frame, const Rect& area) {
    auto axis = [](int at, int size, int from, int room) {
        if (size >= room) {
            return from; // the corner inside
        }
        return std::clamp(at, from, from + room - size);
    };
    if (area.width <= 0 || area.height <= 0) {
        return {frame.x, frame.y};
    }
    return {axis(frame.x, frame.width, area.x, area.width),
            axis(frame.y, frame.height, area.y, area.height)};
}

// Picks the area sharing the most surface with the frame; on a tie the earlier one stays. With no
// overlap it falls back to the primary, or to the first area if that index is out of range, and
// gives nullopt only for an empty list.
std::optional<Rect> workAreaOf(const Rect& frame, const std::vector<Rect>& areas,
                               std::size_t primary) {
    auto overlap = [](const Rect& a, const Rect& b) {
        const long long width = std::min(a.right(), b.right()) - std::max(a.x, b.x);
        const long long height = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
        // Both sides must be tested: for areas apart on both axes the two differences are
        // negative, and their product would pass for an overlap.
        return width > 0 && height > 0 ? width * height : 0LL;
    };
    const Rect* best = nullptr;
    long long most = 0;
    for (const Rect& area : areas) {
        if (const long long common = overlap(frame, area); common > most) {
            most = common;
            best = &area;
        }
    }
    if (best) {
        return *best;
    }
    if (areas.empty()) {
        return std::nullopt;
    }
    return areas[primary < areas.size() ? primary : 0];
}

Control::Control(Form& form, ControlKind kind, std::string name, Frame* container)
    : m_form(form), m_kind(kind), m_name(std::move(name)), m_container(container) {}

bool Control::isInside(const Frame& frame) const {
    // The walk starts at the container, so a frame is not inside itself.
    for (const Frame* c = m_container; c; c = c->container()) {
        if (c == &frame) {
            return true;
        }
    }
    return false;
}

void Control::setEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    enabledChanged();
    // The contents keep their own enabled flags, but what shownEnabled gives for them may have
    // changed.
    pushToContents(Property::Enabled);
}

bool Control::shownEnabled() const {
    return m_enabled && (!m_container || m_container->shownEnabled());
}

void Control::setVisible(bool visible) {
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    push(Property::Visible);
    pushToContents(Property::Visible);
    sizeChanged();
}

bool Control::shownVisible() const {
    return m_visible && (!m_container || m_container->shownVisible());
}

void Control::setFont(Font font) {
    if (font == m_font) {
        return;
    }
    m_font = std::move(font);
    push(Property::Appearance);
    sizeChanged();
}

void Control::setForeColor(std::optional<Color> color) {
    if (color == m_foreColor) {
        return;
    }
    m_foreColor = color;
    push(Property::Appearance);
}

void Control::setAccessibleName(std::string name) {
    // Cleared even when the name is the same, so that later caption changes of the label no longer
    // replace a name given explicitly.
    m_nameFromLabel = false;
    if (name != m_accessibleName) {
        m_accessibleName = std::move(name);
        push(Property::Appearance);
    }
}

void Control::setLabelledBy(Label* label) {
    if (label && &label->form() != &m_form) {
        throw std::logic_error(m_form.name() + ": " + name() +
                               " labelled by another window's label");
    }
    if (label == m_labelledBy) {
        return;
    }
    Label* before = m_labelledBy;
    m_labelledBy = label;
    if (label) {
        m_nameFromLabel = true;
        m_accessibleName = spokenCaption(label->caption());
    } else if (m_nameFromLabel) {
        // Only a name taken from the label is dropped; one set explicitly afterwards stays.
        m_nameFromLabel = false;
        m_accessibleName.clear();
    }
    push(Property::Appearance);
    // The label draws whom it labels.
    if (before) {
        before->push(Property::Appearance);
    }
    if (label) {
        label->push(Property::Appearance);
    }
}

void Control::labelChanged() {
    if (!m_nameFromLabel || !m_labelledBy) {
        return;
    }
    std::string name = spokenCaption(m_labelledBy->caption());
    if (name != m_accessibleName) {
        m_accessibleName = std::move(name);
        push(Property::Appearance);
    }
}

bool Control::setFocus() {
    if (!focusable() || !m_form.visible() || !m_form.enabled() || m_form.isUnloaded() ||
        !shownVisible() || !shownEnabled()) {
        return false;
    }
    m_form.moveFocus(this, true);
    return true;
}

bool Control::hasFocus() const {
    return m_form.focused() == this;
}

bool Control::takesUserInput() const {
    return m_form.takesUserInput() && shownVisible() && shownEnabled();
}

void Control::push(Property property) {
    if (Native* native = m_form.native()) {
        // Marks the toolkit as drawing until update returns, which is how drawBack recognises a
        // report that merely echoes this drawing and leaves it alone.
        const Toolkit::Drawing drawing(m_form.toolkit());
        native->update(*this, property);
    }
}

void Control::drawBack(Property property) {
    if (!m_form.toolkit().drawing()) {
        push(property);
    }
}

void Control::sizeChanged() {
    m_form.layoutChanged();
}

void Control::pushToContents(Property property) {
    if (m_kind != ControlKind::Frame) {
        return;
    }
    const auto& frame = static_cast<const Frame&>(*this);
    // isInside sees through nested frames, so one pass reaches contents at every depth without
    // recursion.
    for (Control* c : m_form.allControls()) {
        if (c->isInside(frame)) {
            c->push(property);
        }
    }
}

} // namespace glazolad::toolkit::model
