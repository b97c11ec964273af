#include "toolkit/widgets/form.h"

#include "toolkit/widgets/placement.h"
#include "toolkit/widgets/twips.h"
#include "toolkit/qt/window_manager_hints.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace glazolad::toolkit {

namespace {

// The frame the window manager last put around one of the program's
// windows: the best guess for a window it has not framed yet.
QMargins g_lastFrameMargins;

// The work area of every screen; primary is set to the primary screen's.
std::vector<QRect> workAreas(std::size_t& primary) {
    std::vector<QRect> areas;
    primary = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        if (s == QGuiApplication::primaryScreen()) {
            primary = areas.size();
        }
        areas.push_back(s->availableGeometry());
    }
    return areas;
}

// Whether the native window exists.
bool hasNativeWindow(const QWidget& widget) {
    const QWindow* window = widget.windowHandle();
    return window && window->handle();
}

} // namespace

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

void Form::setVisible(bool visible) {
    const bool showing = visible && !isVisible();
    if (visible) {
        load();
        applyFixedBorder();
    }
    if (showing) {
        settleSize();
        keepInsideWorkArea();
    }
    QWidget::setVisible(visible);
    if (showing) {
        if (QWindow* window = windowHandle()) {
            window->removeEventFilter(this);
            window->installEventFilter(this);
        }
        m_checkWhenExposed = true;
        if (!m_style.inTaskbar) {
            qt::askNoTaskbarButton(*this, true);
        }
    }
}

void Form::settleSize() {
    ensurePolished();
    if (QLayout* l = layout()) {
        l->activate();
    }
    if (!testAttribute(Qt::WA_Resized)) {
        adjustSize();
    }
}

QMargins Form::frameMargins() const {
    if (m_framed && hasNativeWindow(*this)) {
        return windowHandle()->frameMargins();
    }
    return g_lastFrameMargins;
}

QRect Form::frameRect() const {
    // What the display says: a window the window manager has let go (hidden)
    // stands unframed where its frame is to stand again.
    if (m_framed && hasNativeWindow(*this)) {
        return windowHandle()->frameGeometry();
    }
    // Not framed yet: pos() is where the frame was asked to stand.
    const QMargins m = frameMargins();
    return QRect(pos(), size().grownBy(m));
}

void Form::keepInsideWorkArea() {
    if (!testAttribute(Qt::WA_Moved)) {
        return; // placed by the window manager
    }
    std::size_t primary = 0;
    const std::vector<QRect> areas = workAreas(primary);
    m_askedFramePosition = placeInsideWorkArea(frameRect(), areas, primary);
    // Moved even when it stays: a move made before the last change of size
    // may otherwise be taken for the position of the window's inside.
    move(*m_askedFramePosition);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && m_checkWhenExposed &&
        windowHandle()->isExposed()) {
        m_checkWhenExposed = false;
        // Mapped: the window manager has framed it, and its frame is known.
        const QMargins margins = windowHandle()->frameMargins();
        m_framed = true;
        if (!margins.isNull()) {
            g_lastFrameMargins = margins;
        }
        QRect frame = frameRect();
        if (m_askedFramePosition && frame.topLeft() != *m_askedFramePosition) {
            // The inside was put where the frame was to stand.
            frame.moveTopLeft(*m_askedFramePosition);
        }
        std::size_t primary = 0;
        const std::vector<QRect> areas = workAreas(primary);
        const QPoint inside = placeInsideWorkArea(frame, areas, primary);
        if (inside != frameRect().topLeft()) {
            // The frame the window got differs from the one foreseen.
            move(inside);
        }
        m_askedFramePosition.reset();
    }
    return QWidget::eventFilter(watched, event);
}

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

double Form::twipsPerPixelX() const {
    return twipsPerPixel(dotsPerInchX());
}
double Form::twipsPerPixelY() const {
    return twipsPerPixel(dotsPerInchY());
}

double Form::leftTwips() const {
    return pixelsToTwips(frameRect().x(), dotsPerInchX());
}
double Form::topTwips() const {
    return pixelsToTwips(frameRect().y(), dotsPerInchY());
}

bool Form::setLeftTwips(double twips) {
    const auto x = twipsToPixels(twips, dotsPerInchX());
    if (!x) {
        return false;
    }
    move(*x, frameRect().y());
    return true;
}

bool Form::setTopTwips(double twips) {
    const auto y = twipsToPixels(twips, dotsPerInchY());
    if (!y) {
        return false;
    }
    move(frameRect().x(), *y);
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
    setWindowFlags(flags);
    applyFixedBorder();
}

void Form::applyFixedBorder() {
    if (!m_style.fixedBorder) {
        return;
    }
    if (QLayout* l = layout()) {
        l->setSizeConstraint(QLayout::SetFixedSize);
    }
}

void Form::moveToCentre(const QWidget* owner) {
    QRect area;
    if (const auto* form = qobject_cast<const Form*>(owner); form && form->isVisible()) {
        area = form->frameRect();
    } else if (owner && owner->isVisible()) {
        area = owner->frameGeometry();
    } else if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        area = s->availableGeometry();
    } else {
        return;
    }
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
    const QSize size = frameRect().size();
    move(area.x() + (area.width() - size.width()) / 2,
         area.y() + (area.height() - size.height()) / 2);
}

bool Form::activate() {
    if (!isVisible() || !isEnabled()) {
        return false;
    }
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
    return true;
}

void Form::showOver(Form& opener) {
    // Both native windows must exist for the window manager to learn the
    // relation; the opener's exists once it has been shown or is shown.
    (void)winId();
    if (QWindow* own = windowHandle()) {
        (void)opener.winId();
        own->setTransientParent(opener.windowHandle());
    }
    opener.m_openChild = this;
    show();
    activate();
}

Form* Form::openChild() const {
    Form* child = m_openChild.data();
    return child && child->isVisible() ? child : nullptr;
}

bool Form::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !isEnabled()) {
        // A click on a disabled opener: its open window (or the one open
        // over that, and so on) comes to the front instead.
        Form* target = openChild();
        while (target && !target->isEnabled() && target->openChild()) {
            target = target->openChild();
        }
        if (target) {
            QPointer<Form> guard(target);
            QTimer::singleShot(0, target, [guard] {
                if (guard) {
                    guard->activate();
                }
            });
        }
    }
    return QWidget::event(event);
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
