/*
 * Makes a label clickable: a left press and release inside it, or an activation key on a link
 * label, ends in the same Click signal. setActsAsLink sets the flag that the key and paint
 * handlers test; the mouse handlers don't, so an ordinary label emits Click too.
 */
#include "toolkit/widgets/label_frame.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>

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
    // Pressing another button while the left one is held cancels the pending click.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, once m_pressed is reset and QLabel has handled the release, so handlers see no
    // press pending.
    if (click) {
        emit Click();
    }
}

void Label::setActsAsLink(bool link) {
    m_link = link;
    setFocusPolicy(link ? Qt::StrongFocus : Qt::NoFocus);
    if (link) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    if (link) {
        setAccessibleDescription(QStringLiteral("ссылка"));
    }
}

void Label::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Keypad Enter carries KeypadModifier; masking it lets that key pass the no-modifier test.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (m_link && modifiers == Qt::NoModifier && !event->isAutoRepeat() &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        emit Click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void Label::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    // Drawn after QLabel's own painting, so the focus rectangle lies on top.
    if (m_link && hasFocus()) {
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

Frame::Frame(const QString& name, QWidget* parent)
    : QFrame(parent), Control(ControlKind::Frame, this, name) {}

} // namespace glazolad::toolkit
