#pragma once
// What every control of the program's windows has besides its Qt widget: a
// name (the Qt object name, e.g. "Check_enabled"), a kind with its kind name
// ("CheckBox", "Slider", ...), and a tag, a free text the program uses as a
// mark. The windows walk their controls by these (see Form::controls()).

#include <QString>

class QFocusEvent;
class QObject;
class QWidget;

namespace glazolad::toolkit {

enum class ControlKind {
    TextBox,
    ComboBox,
    OptionButton,
    CheckBox,
    Slider,
    Label,
    CommandButton,
    Frame,
    ListBox,
    Timer,
};

// The kind name: "TextBox", "ComboBox", "OptionButton", "CheckBox", "Slider",
// "Label", "CommandButton", "Frame", "ListBox" or "Timer".
QString kindName(ControlKind kind);

// Mixed into each control class after its Qt base class.
class Control {
public:
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind kind() const { return m_kind; }
    QString kindName() const { return toolkit::kindName(m_kind); }

    // The control's name, which is its Qt object name.
    QString name() const;

    // The free text attached to the control; empty when it is created.
    // Setting the text it already holds changes nothing.
    const QString& tag() const { return m_tag; }
    void setTag(const QString& tag);

    // The control as a Qt object, and as a widget (nullptr for a Timer).
    QObject& object() const { return *m_object; }
    QWidget* widget() const;

protected:
    // self: the control's own Qt object; name becomes its object name.
    Control(ControlKind kind, QObject* self, const QString& name);

    // Called after the tag has changed.
    virtual void tagChanged() {}

private:
    ControlKind m_kind;
    QObject* m_object;
    QString m_tag;
};

// The enabled state the program gave this widget itself, whatever its
// container's or window's state: Qt's isEnabled() is false for every child of
// a disabled panel or window, while the program asks whether the control
// itself was disabled.
bool ownEnabled(const QWidget& widget);

// Whether a focus loss is a move of the focus to another control (by Tab,
// Backtab, a click, a shortcut, or a focus set by code). The focus leaving for
// a pop-up (the control's own drop-down, a context menu) or because the window
// was deactivated is not.
bool focusMovedToAnotherControl(const QFocusEvent& event);

} // namespace glazolad::toolkit
