#pragma once
// A label (a caption, which may act as a link) and a frame (a panel that
// holds other controls and groups the option buttons placed in it).

#include "toolkit/widgets/control.h"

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

    // A label that acts as a link: it takes the focus (by Tab and by a
    // click), shows it, and Return, Enter or Space click it.
    void setActsAsLink(bool link);
    bool actsAsLink() const { return m_link; }

signals:
    // The left button was pressed and released on the label, or a link
    // label with the focus took Return, Enter or Space.
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
    bool m_link = false;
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
