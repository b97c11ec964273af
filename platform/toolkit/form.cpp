/*
 * Gives a top-level window a load and unload life, a list of named controls, and a position in
 * twips. Showing the form loads it first; closing it goes through unload, which runs Form_Unload,
 * hides the window and then tells listeners. The stored style sets the window's buttons and
 * border, and the border is applied again whenever a layout may have appeared since.
 */
#include "platform/toolkit/form.h"

#include "platform/toolkit/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace glazolad::toolkit {

Form::Form(const QString& name, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(name);
    setFormStyle(FormStyle{});
}

void Form::load() {
    if (m_loaded) {
        return;
    }
    // Marked first: the load step may use its own window again.
    m_loaded = true;
    Form_Load();
    emit loaded();
}

void Form::unload() {
    // A second call, even one made from within Form_Unload, does nothing, so Form_Unload is not
    // entered twice.
    if (m_unloading || m_unloaded) {
        return;
    }
    m_unloading = true;
    Form_Unload();
    m_unloaded = true;
    m_unloading = false;
    hide();
    emit unloaded();
}

// show() and hide() come through here as well. Loading comes before showing, and the border after
// loading, because Form_Load may be what creates the layout.
void Form::setVisible(bool visible) {
    if (visible) {
        load();
        applyFixedBorder();
    }
    QWidget::setVisible(visible);
}

// Refuses a control already listed or one whose name is taken. Only the pointer is kept, so the
// control must live as long as the list is used.
bool Form::addControl(Control& control) {
    const bool listed = std::any_of(m_controls.begin(), m_controls.end(), [&](const Control* c) {
        return c == &control || c->name() == control.name();
    });
    if (listed) {
        return false;
    }
    m_controls.push_back(&control);
    return true;
}

void Form::addControls(std::initializer_list<Control*> controls) {
    for (Control* c : controls) {
        if (c) {
            addControl(*c);
        }
    }
}

double Form::dotsPerInchX() const {
    const QScreen* s = screen();
    return s ? s->logicalDotsPerInchX() : kDefaultDotsPerInch;
}

double Form::dotsPerInchY() const {
    const QScreen* s = screen();
    return s ? s->logicalDotsPerInchY() : kDefaultDotsPerInch;
}

// A twip is 1/1440 inch, so at 96 dots per inch a pixel is 15 twips.
double Form::twipsPerPixelX() const {
    return twipsPerPixel(dotsPerInchX());
}
double Form::twipsPerPixelY() const {
    return twipsPerPixel(dotsPerInchY());
}

double Form::leftTwips() const {
    return pixelsToTwips(pos().x(), dotsPerInchX());
}
double Form::topTwips() const {
    return pixelsToTwips(pos().y(), dotsPerInchY());
}

// False, with the window left where it is, when the value has no pixel equivalent.
bool Form::setLeftTwips(double twips) {
    const auto x = twipsToPixels(twips, dotsPerInchX());
    if (!x) {
        return false;
    }
    move(*x, pos().y());
    return true;
}

bool Form::setTopTwips(double twips) {
    const auto y = twipsToPixels(twips, dotsPerInchY());
    if (!y) {
        return false;
    }
    move(pos().x(), *y);
    return true;
}

void Form::setFormStyle(const FormStyle& style) {
    m_style = style;
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style.minimizeButton) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (style.maximizeButton) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    if (!style.inTaskbar) {
        // Window managers leave tool (utility) windows out of the task bar.
        flags |= Qt::Tool;
    }
    // Qt hides a visible window when its flags are set, so a form restyled on screen must be shown
    // again.
    setWindowFlags(flags);
    applyFixedBorder();
}

void Form::applyFixedBorder() {
    if (!m_style.fixedBorder) {
        return;
    }
    // SetFixedSize holds the window at its layout's preferred size; without a layout there is
    // nothing to hold yet.
    if (QLayout* l = layout()) {
        l->setSizeConstraint(QLayout::SetFixedSize);
    }
}

// Centres over a visible owner, else on the screen. It does not load the form, so a size that
// depends on Form_Load needs load() first.
void Form::moveToCentre(const QWidget* owner) {
    QRect area;
    if (owner && owner->isVisible()) {
        area = owner->frameGeometry();
    } else if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        area = s->availableGeometry();
    } else {
        return;
    }
    // A window not yet shown has no settled size, so the layout is worked out now; a size set
    // explicitly (WA_Resized) is kept.
    if (!isVisible()) {
        ensurePolished();
        applyFixedBorder();
        if (QLayout* l = layout()) {
            l->activate();
        }
        if (!testAttribute(Qt::WA_Resized)) {
            adjustSize();
        }
    }
    const QSize size = frameGeometry().size();
    // A 400 by 300 window on a 1920 by 1080 area at 0,0 goes to 760,390.
    move(area.x() + (area.width() - size.width()) / 2,
         area.y() + (area.height() - size.height()) / 2);
}

bool Form::activate() {
    if (!isVisible() || !isEnabled()) {
        return false;
    }
    // raise changes only the stacking; activateWindow asks for the focus, which the window manager
    // may refuse despite the true returned.
    raise();
    activateWindow();
    return true;
}

void Form::closeEvent(QCloseEvent* event) {
    // Qt delivers the close box and the window manager's close request to a
    // disabled window too; the program's disabled windows take no input.
    if (!isEnabled() || m_unloading) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
}

void Form::keyPressEvent(QKeyEvent* event) {
    // Escape is the first key of the program's restore hotkey: it must close
    // nothing, whatever kind of window this becomes.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace glazolad::toolkit
