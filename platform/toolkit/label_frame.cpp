/*
 * Builds the caption and panel controls, and makes a click from a left press and release on a
 * label.
 */
#include "platform/toolkit/label_frame.h"

#include <QMouseEvent>
#include <QPalette>

namespace glazolad::toolkit {

Label::Label(const QString& name, QWidget* parent)
    : QLabel(parent), Control(ControlKind::Label, this, name) {
    setTextFormat(Qt::PlainText);
}

void Label::setForeColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::mousePressEvent(QMouseEvent* event) {
    // Pressing another button meanwhile clears the flag, so that release is no click.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, with the flag already cleared, so a slot finds the label ready for the next
    // press.
    if (click) {
        emit Click();
    }
}

Frame::Frame(const QString& name, QWidget* parent)
    : QFrame(parent), Control(ControlKind::Frame, this, name) {}

} // namespace glazolad::toolkit
