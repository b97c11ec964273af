#pragma once
// A one-line text field of the program's windows.

#include "toolkit/widgets/control.h"

#include <QLineEdit>

namespace glazolad::toolkit {

class TextBox : public QLineEdit, public Control {
    Q_OBJECT
public:
    explicit TextBox(const QString& name, QWidget* parent = nullptr);

    // Sets the text from code, whole, whatever the typing limit. Use this
    // rather than QLineEdit::setText: a text set through the base class while
    // the user is typing counts as typed.
    void setText(const QString& text);

    // The most characters the user can type; 0 (the initial value) for no
    // limit. The limit holds what the user types, pastes or drops (of a paste
    // only what fits is kept), never a text set from code: a text set longer
    // than the limit is shown whole, and the user may shorten it but never
    // lengthen it.
    int typingLimit() const { return m_typingLimit; }
    void setTypingLimit(int characters);

signals:
    // The text changed, typed by the user or set from code. Setting the text
    // the field already holds raises nothing.
    void Change();
    // The focus moved from this field to another control (see
    // focusMovedToAnotherControl).
    void LostFocus();

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextChanged(const QString& text);

    QString m_shown; // the text after the last accepted change
    int m_typingLimit = 0;
    int m_userInput = 0; // depth of user input events being handled
    int m_codeSet = 0;   // depth of setText calls
};

} // namespace glazolad::toolkit
