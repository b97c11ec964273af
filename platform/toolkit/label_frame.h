#pragma once
// A label (a caption, which may act as a link) and a frame (a panel that
// holds other controls and groups the option buttons placed in it).

#include "platform/toolkit/control.h"

#include <QColor>
#include <QFrame>
#include <QLabel>

namespace glazolad::toolkit {

// A caption shown as plain text: markup in it is shown, not interpreted.
class Label : public QLabel, public Control {
    Q_OBJECT
public:
    explicit Label(const QString& name, QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

    // Colour of the caption.
    void setForeColor(const QColor& color);

signals:
    // The left button was pressed and released on the label.
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

// A container panel. Disabling it disables everything in it, while each
// control keeps its own enabled state (see ownEnabled). The option buttons
// whose parent is the same frame form one group.
class Frame : public QFrame, public Control {
    Q_OBJECT
public:
    explicit Frame(const QString& name, QWidget* parent = nullptr);
};

} // namespace glazolad::toolkit
