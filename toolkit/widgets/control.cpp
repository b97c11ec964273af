#include "toolkit/widgets/control.h"

#include <QApplication>
#include <QFocusEvent>
#include <QObject>
#include <QWidget>

namespace glazolad::toolkit {

QString kindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::TextBox:
        return QStringLiteral("TextBox");
    case ControlKind::ComboBox:
        return QStringLiteral("ComboBox");
    case ControlKind::OptionButton:
        return QStringLiteral("OptionButton");
    case ControlKind::CheckBox:
        return QStringLiteral("CheckBox");
    case ControlKind::Slider:
        return QStringLiteral("Slider");
    case ControlKind::Label:
        return QStringLiteral("Label");
    case ControlKind::CommandButton:
        return QStringLiteral("CommandButton");
    case ControlKind::Frame:
        return QStringLiteral("Frame");
    case ControlKind::ListBox:
        return QStringLiteral("ListBox");
    case ControlKind::Timer:
        return QStringLiteral("Timer");
    }
    return {};
}

Control::Control(ControlKind kind, QObject* self, const QString& name)
    : m_kind(kind), m_object(self) {
    m_object->setObjectName(name);
}

QString Control::name() const {
    return m_object->objectName();
}

void Control::setTag(const QString& tag) {
    if (tag == m_tag) {
        return;
    }
    m_tag = tag;
    tagChanged();
}

QWidget* Control::widget() const {
    return qobject_cast<QWidget*>(m_object);
}

bool ownEnabled(const QWidget& widget) {
    // Qt marks a widget disabled by its own setEnabled(false) with
    // WA_ForceDisabled, and one disabled through its parent only with
    // WA_Disabled.
    return !widget.testAttribute(Qt::WA_ForceDisabled);
}

bool focusMovedToAnotherControl(const QFocusEvent& event) {
    // While a pop-up is open the focus moves inside it (a combo box's list
    // takes the focus after the pop-up has opened, with OtherFocusReason).
    if (QApplication::activePopupWidget()) {
        return false;
    }
    switch (event.reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

} // namespace glazolad::toolkit
