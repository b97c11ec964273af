#pragma once
// What every control of a window has, whatever its kind: a name (e.g.
// "Check_enabled"), a kind with its kind name, a tag (a free text the program
// uses as a mark), its own enabled and visible states, a font and a text
// colour, and the container it sits in (a Frame, or the window itself).
//
// A control belongs to its window (Form::create makes it) and lives as long
// as the window. Its state is the model's: the native layer draws it and
// reports the user's actions through the user...() calls of each kind, which
// only a native layer (or a test standing in for one) makes. A report is
// refused, and changes nothing, while the control cannot take input: its
// window not shown, not enabled, or under a modal box; the control or one of
// its containers hidden or disabled.

#include "toolkit/model/types.h"

#include <optional>
#include <string>

namespace glazolad::toolkit::model {

class Form;
class Frame;
class Label;

class Control {
public:
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind kind() const { return m_kind; }
    std::string_view kindName() const { return model::kindName(m_kind); }
    const std::string& name() const { return m_name; }

    // The free text attached to the control; empty when it is created. Never
    // drawn.
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }

    Form& form() const { return m_form; }
    // The frame the control sits in; nullptr: the window itself.
    Frame* container() const { return m_container; }
    // Whether frame holds this control, directly or through other frames.
    bool isInside(const Frame& frame) const;

    // The state the program gave this control itself, whatever its
    // containers' state (a control in a disabled panel is still "enabled").
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Its own state and every container's: what the native layer draws.
    bool shownEnabled() const;

    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    bool shownVisible() const;

    const Font& font() const { return m_font; }
    void setFont(Font font);
    // The text colour; nullopt: the system's. A disabled control is drawn
    // greyed whatever its colour.
    const std::optional<Color>& foreColor() const { return m_foreColor; }
    void setForeColor(std::optional<Color> color);

    // The name a screen reader says for the control; empty: the toolkit's
    // own (its caption or text). An explicit name replaces the one taken
    // from a label.
    const std::string& accessibleName() const { return m_accessibleName; }
    void setAccessibleName(std::string name);
    // The label that names this control: its accessible name becomes the
    // label's spoken caption (and follows it), and a screen reader hears that
    // the label labels it. nullptr: no label (a name taken from the one
    // before is dropped). The label must be of the same window.
    void setLabelledBy(Label* label);
    Label* labelledBy() const { return m_labelledBy; }

    // Gives the control the keyboard focus; false (and nothing done) when the
    // window is hidden or disabled, the control cannot be seen or take input,
    // or is of a kind that takes no focus (label, frame, timer). The control
    // that had the focus raises its LostFocus.
    bool setFocus();
    bool hasFocus() const;

    // Whether a user report would be taken now (see the header's comment).
    bool takesUserInput() const;

    // A slot for the native layer's own object (a widget, a window handle).
    void* nativeData() const { return m_nativeData; }
    void setNativeData(void* data) { m_nativeData = data; }

protected:
    Control(Form& form, ControlKind kind, std::string name, Frame* container);

    // Tells the native layer that property changed, when the window exists.
    void push(Property property);
    // A refused report: the native control shows the model's state again
    // (nothing when the report was the native layer's echo of a drawing).
    void drawBack(Property property);
    // The control's size may have changed: the window lays itself out again.
    void sizeChanged();

    virtual bool focusable() const { return true; }

private:
    friend class Form;
    friend class Label;
    // The caption of the label that names it changed.
    void labelChanged();
    // The focus moved from this control to another one of its window.
    virtual void focusMovedAway() {}
    // Its own enabled state changed: by default the native layer redraws it.
    virtual void enabledChanged() { push(Property::Enabled); }
    void pushToContents(Property property);

    Form& m_form;
    ControlKind m_kind;
    std::string m_name;
    Frame* m_container;
    std::string m_tag;
    bool m_enabled = true;
    bool m_visible = true;
    Font m_font;
    std::optional<Color> m_foreColor;
    std::string m_accessibleName;
    Label* m_labelledBy = nullptr;
    bool m_nameFromLabel = false;
    void* m_nativeData = nullptr;
};

} // namespace glazolad::toolkit::model
