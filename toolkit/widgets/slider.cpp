#include "toolkit/widgets/slider.h"

#include <QEvent>
#include <QMouseEvent>

#include <utility>

namespace glazolad::toolkit {
namespace {

// Events by which the user moves a slider. Timer events are the repeat of a
// page step while the mouse is held on the track.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Timer:
        return true;
    default:
        return false;
    }
}

} // namespace

Slider::Slider(const QString& name, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), Control(ControlKind::Slider, this, name) {
    // Qt announces a user's action before it applies the value: remember it,
    // and raise Scroll when the value has changed.
    connect(this, &QAbstractSlider::actionTriggered, this, [this] {
        if (m_userInput > 0) {
            m_userAction = true;
        }
    });
    connect(this, &QAbstractSlider::valueChanged, this, &Slider::onValueChanged);
}

bool Slider::event(QEvent* event) {
    const bool input = isUserInput(event->type());
    if (input) {
        ++m_userInput;
    }
    const bool handled = QSlider::event(event);
    if (input && --m_userInput == 0) {
        // An action that left the value where it was raised nothing.
        m_userAction = false;
    }
    return handled;
}

void Slider::mousePressEvent(QMouseEvent* event) {
    emit MouseDown(event->button());
    QSlider::mousePressEvent(event);
}

void Slider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    emit MouseUp(event->button());
}

void Slider::onValueChanged() {
    // Taken before any handler runs, so that a value the handler sets from
    // code raises Change alone.
    const bool byUser = std::exchange(m_userAction, false);
    if (byUser) {
        emit Scroll();
    }
    emit Change();
}

} // namespace glazolad::toolkit
