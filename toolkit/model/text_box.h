#pragma once
// The text fields: a text box (one line, or several lines read-only for a
// long text) and a combo box with an editable text and a drop-down list.

#include "toolkit/model/control.h"
#include "toolkit/model/event.h"

#include <string>
#include <vector>

namespace glazolad::toolkit::model {

class TextBox : public Control {
public:
    TextBox(Form& form, std::string name, Frame* container);

    const std::string& text() const { return m_text; }
    // Sets the text from code, whole, whatever the typing limit.
    void setText(std::string text);

    // The most characters the user can type; 0 (the initial value) for no
    // limit. The limit holds what the user types, pastes or drops (of a paste
    // only what fits is kept), never a text set from code: a text set longer
    // than the limit is shown whole, and the user may shorten it but never
    // lengthen it.
    int typingLimit() const { return m_typingLimit; }
    void setTypingLimit(int characters);

    // Several lines with a vertical scroll bar, wrapped at the box's width.
    bool multiLine() const { return m_multiLine; }
    void setMultiLine(bool multiLine);
    // The user can select and copy the text but not change it.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // The cursor's position, in characters from the start, as the model last
    // placed it (after cutting a typed text to the limit).
    int caret() const { return m_caret; }

    // The text changed, typed by the user or set from code. Setting the text
    // the field already holds raises nothing.
    Event<> Change;
    // The focus moved from this field to another control of the window.
    Event<> LostFocus;

    // Native layer: the user's edit left `text` in the field (caret: the
    // cursor's position after it, in characters). A text over the typing
    // limit is cut and drawn back.
    bool userEdit(std::string text, int caret);

private:
    void focusMovedAway() override { LostFocus.raise(); }

    std::string m_text;
    int m_typingLimit = 0;
    int m_caret = 0;
    bool m_multiLine = false;
    bool m_readOnly = false;
};

// Its text is the edit field's, whatever the list holds: adding items never
// replaces it, typing is never completed from the list, and Return adds
// nothing to the list.
class ComboBox : public Control {
public:
    ComboBox(Form& form, std::string name, Frame* container);

    const std::string& text() const { return m_text; }
    void setText(std::string text);

    const std::vector<std::string>& items() const { return m_items; }
    // Appends an item; the edit text stays as it was.
    void addItem(std::string item);
    // Removes every item and empties the edit text.
    void clear();

    // The focus moved from the combo box to another control of the window.
    // Opening its own drop-down, the window's deactivation or a message box
    // is no such move.
    Event<> LostFocus;

    // Native layer: the user typed, leaving `text` in the edit field.
    bool userEdit(std::string text);
    // Native layer: the user chose item `index` of the drop-down list.
    bool userPick(std::size_t index);

private:
    void focusMovedAway() override { LostFocus.raise(); }

    std::string m_text;
    std::vector<std::string> m_items;
};

} // namespace glazolad::toolkit::model
