#include "toolkit/widgets/buttons.h"

#include <QKeyEvent>

namespace glazolad::toolkit {

CheckBox::CheckBox(const QString& name, QWidget* parent)
    : QCheckBox(parent), Control(ControlKind::CheckBox, this, name) {
    setTristate(false);
    // toggled comes for the user's click and for setChecked from code alike,
    // and only when the state changes.
    connect(this, &QCheckBox::toggled, this, &CheckBox::Click);
}

bool CheckBox::setValue(int value) {
    if (value != 0 && value != 1) {
        return false;
    }
    setChecked(value == 1);
    return true;
}

OptionButton::OptionButton(const QString& name, QWidget* parent)
    : QRadioButton(parent), Control(ControlKind::OptionButton, this, name) {
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            emit Click();
        }
    });
}

void OptionButton::setValue(bool selected) {
    if (selected == isChecked()) {
        return;
    }
    if (selected) {
        setChecked(true);
        return;
    }
    // Qt refuses to uncheck the checked button of an auto-exclusive group;
    // the program needs groups with nothing selected.
    const bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(exclusive);
}

CommandButton::CommandButton(const QString& name, QWidget* parent)
    : QPushButton(parent), Control(ControlKind::CommandButton, this, name) {
    // No window has a default button: Return and Enter press only the
    // button that has the focus (keyPressEvent).
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &CommandButton::Click);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace glazolad::toolkit
