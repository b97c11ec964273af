#pragma once
// A combo box with an editable text and a drop-down list. Its text is the
// edit field's, whatever the list holds: adding items never replaces it,
// typing is never completed from the list, and Return adds nothing to the
// list.

#include "toolkit/widgets/control.h"

#include <QComboBox>

#include <utility>

namespace glazolad::toolkit {

class ComboBox : public QComboBox, public Control {
    Q_OBJECT
public:
    explicit ComboBox(const QString& name, QWidget* parent = nullptr);

    // The edit field's text.
    QString text() const { return currentText(); }
    void setText(const QString& text) { setEditText(text); }

    // Appends an item to the list; the edit text stays as it was (Qt would put
    // the first item into the edit field of an empty list).
    void addItem(const QString& item);
    // Removes every item and empties the edit text.
    void clear();

    // Whether the edit text or the tag has changed since the last call, by
    // the user or by code (a new combo box counts as changed); the call
    // forgets it. A poll that compares the two asks this first and so never
    // reads a text it has seen already.
    bool takeChange() { return std::exchange(m_changed, false); }

signals:
    // The focus moved from the combo box to another control. Opening its own
    // drop-down or deactivating the window is not such a move.
    void LostFocus();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void tagChanged() override { m_changed = true; }

private:
    // Items go in only through addItem, which keeps the edit text.
    using QComboBox::addItems;
    using QComboBox::insertItem;
    using QComboBox::insertItems;

    bool m_changed = true;
};

} // namespace glazolad::toolkit
