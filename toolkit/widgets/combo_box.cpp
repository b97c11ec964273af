#include "toolkit/widgets/combo_box.h"

#include <QFocusEvent>

namespace glazolad::toolkit {

ComboBox::ComboBox(const QString& name, QWidget* parent)
    : QComboBox(parent), Control(ControlKind::ComboBox, this, name) {
    setEditable(true);
    // An editable combo completes typing inline from its list by default:
    // typing "4" would already read "400:1".
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    // Typing, a pick from the list and a text set by code all change the
    // edit field's text.
    connect(this, &QComboBox::editTextChanged, this, [this] { m_changed = true; });
}

void ComboBox::addItem(const QString& item) {
    const QString text = currentText();
    const int index = currentIndex();
    const bool changed = m_changed;
    QComboBox::addItem(item);
    if (currentIndex() != index) {
        setCurrentIndex(index);
    }
    if (currentText() != text) {
        setEditText(text);
    }
    // The text may have gone and come back: no change.
    m_changed = changed;
}

void ComboBox::clear() {
    QComboBox::clear();
    clearEditText();
}

void ComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (focusMovedToAnotherControl(*event)) {
        emit LostFocus();
    }
}

} // namespace glazolad::toolkit
