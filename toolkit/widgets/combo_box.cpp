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
}

void ComboBox::addItem(const QString& item) {
    const QString text = currentText();
    const int index = currentIndex();
    QComboBox::addItem(item);
    if (currentIndex() != index) {
        setCurrentIndex(index);
    }
    if (currentText() != text) {
        setEditText(text);
    }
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
