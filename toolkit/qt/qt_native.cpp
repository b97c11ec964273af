#include "toolkit/qt/qt_native.h"

#include "toolkit/qt/widgets.h"
#include "toolkit/qt/window_manager_hints.h"

#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/list_box.h"
#include "toolkit/model/popup_menu.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"
#include "toolkit/model/timer.h"
#include "toolkit/model/toolkit.h"
#include "toolkit/model/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSocketNotifier>
#include <QStyle>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace glazolad::toolkit::qt {

using model::Control;
using model::ControlKind;
using model::Form;
using model::Property;
using model::WindowProperty;

namespace {

using namespace widgets;

int roundUp(qreal value) {
    return static_cast<int>(std::ceil(value - 1e-6));
}

double formScale(const Form& form) {
    return form.dotsPerInch() / model::kDefaultDotsPerInch;
}

Qt::Alignment alignmentOf(model::TextAlign align) {
    switch (align) {
    case model::TextAlign::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case model::TextAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case model::TextAlign::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Blocks a widget's signals while the model's state is applied.
class Quiet {
public:
    explicit Quiet(QObject* object) : m_object(object), m_was(object->blockSignals(true)) {}
    ~Quiet() { m_object->blockSignals(m_was); }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    QObject* m_object;
    bool m_was;
};

int chromeKey(const Control& control) {
    const int kind = static_cast<int>(control.kind()) * 2;
    if (control.kind() == ControlKind::TextBox &&
        static_cast<const model::TextBox&>(control).multiLine()) {
        return kind + 1;
    }
    if (control.kind() == ControlKind::Frame &&
        static_cast<const model::Frame&>(control).border()) {
        return kind + 1;
    }
    return kind;
}

// Splits a total inset into two sides.
void split(int total, int& first, int& second) {
    total = std::max(0, total);
    first = total / 2;
    second = total - first;
}

} // namespace

QFont realisedFont(const model::Font& font, double scale) {
    QFont q = QApplication::font();
    if (!font.family.empty()) {
        q.setFamilies({qs(font.family)});
        switch (font.hint) {
        case model::FontHint::SansSerif:
            q.setStyleHint(QFont::SansSerif);
            break;
        case model::FontHint::Serif:
            q.setStyleHint(QFont::Serif);
            break;
        case model::FontHint::Default:
            break;
        }
    }
    const double points = font.points > 0 ? font.points : q.pointSizeF();
    if (points > 0) {
        q.setPixelSize(std::max(1, static_cast<int>(std::lround(points * scale * 96.0 / 72.0))));
    } else if (q.pixelSize() > 0) {
        q.setPixelSize(std::max(1, static_cast<int>(std::lround(q.pixelSize() * scale))));
    }
    q.setBold(font.bold);
    return q;
}

QtNative::QtNative(std::string programName)
    : m_programName(std::move(programName)), m_context(std::make_unique<QObject>()) {
    QObject::connect(qApp, &QApplication::focusChanged, m_context.get(),
                     [this](QWidget*, QWidget* now) { focusChanged(now); });
}

QtNative::~QtNative() {
    for (auto& [timer, qtTimer] : m_timers) {
        delete qtTimer.data();
    }
    for (auto& [id, notifier] : m_watches) {
        delete notifier.data();
    }
}

QWidget* QtNative::widgetOf(const Control& control) {
    return static_cast<QWidget*>(control.nativeData());
}

QWidget* QtNative::windowOf(const Form& form) {
    return static_cast<QWidget*>(form.nativeData());
}

Control* QtNative::controlAt(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const auto it = m_controls.find(w);
        if (it != m_controls.end()) {
            return it->second;
        }
    }
    return nullptr;
}

double QtNative::screenScale() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : model::kDefaultDotsPerInch;
    return dpi > 0 ? dpi / model::kDefaultDotsPerInch : 1.0;
}

// ---- Measuring ----

const QFont& QtNative::fontFor(const model::Font& font, double scale) {
    const auto key =
        std::make_tuple(font.family, static_cast<int>(font.hint), font.points, font.bold, scale);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        it = m_fonts.emplace(key, realisedFont(font, scale)).first;
    }
    return it->second;
}

model::Size QtNative::measureText(const model::Font& font, std::string_view text, int wrapWidth,
                                  double scale) {
    const QFontMetricsF metrics(fontFor(font, scale));
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QSizeF size;
    if (wrapWidth > 0) {
        // As a word-wrapped label draws it.
        size =
            metrics.boundingRect(QRectF(0, 0, wrapWidth, 1e6), Qt::TextWordWrap | Qt::AlignLeft, q)
                .size();
    } else {
        size = metrics.size(Qt::TextExpandTabs, q);
    }
    return {roundUp(size.width()), std::max(roundUp(size.height()), roundUp(metrics.height()))};
}

model::FontMetrics QtNative::fontMetrics(const model::Font& font, double scale) {
    const QFontMetricsF metrics(fontFor(font, scale));
    return {roundUp(metrics.lineSpacing()), roundUp(metrics.averageCharWidth())};
}

model::Chrome QtNative::chrome(const Control& control, double scale) {
    const model::Chrome base = screenChrome(control);
    const double factor = scale / screenScale();
    if (std::abs(factor - 1.0) < 1e-9) {
        return base;
    }
    auto s = [factor](int px) { return static_cast<int>(std::lround(px * factor)); };
    return {s(base.left), s(base.top), s(base.right), s(base.bottom), s(base.minHeight)};
}

// The frame each kind of widget draws around its text: its own size hint for
// a known text, less what that text measures in the widget's font.
model::Chrome QtNative::screenChrome(const Control& control) {
    const int key = chromeKey(control);
    if (const auto it = m_chromes.find(key); it != m_chromes.end()) {
        return it->second;
    }
    model::Chrome c;
    const QString sample = QStringLiteral("XXXXXXXXXXXXXXXXXXXX");
    auto textOf = [](const QWidget& w, const QString& text) {
        return QFontMetrics(w.font()).size(Qt::TextShowMnemonic, text);
    };
    QStyle* style = QApplication::style();
    switch (control.kind()) {
    case ControlKind::CommandButton: {
        QPushButton b(sample);
        b.setAutoDefault(false);
        b.ensurePolished();
        const QSize hint = b.sizeHint();
        const QSize text = textOf(b, sample);
        split(hint.width() - text.width(), c.left, c.right);
        split(hint.height() - text.height(), c.top, c.bottom);
        c.minHeight = hint.height();
        break;
    }
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: {
        const bool radio = control.kind() == ControlKind::OptionButton;
        std::unique_ptr<QAbstractButton> b;
        if (radio) {
            b = std::make_unique<QRadioButton>(sample);
        } else {
            b = std::make_unique<QCheckBox>(sample);
        }
        b->ensurePolished();
        const QSize hint = b->sizeHint();
        const QSize text = textOf(*b, sample);
        c.left = hint.width() - text.width();
        split(hint.height() - text.height(), c.top, c.bottom);
        c.minHeight = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorHeight
                                               : QStyle::PM_IndicatorHeight);
        break;
    }
    case ControlKind::TextBox:
        if (static_cast<const model::TextBox&>(control).multiLine()) {
            QPlainTextEdit e;
            e.ensurePolished();
            const int frame = e.frameWidth();
            const int margin = static_cast<int>(std::ceil(e.document()->documentMargin()));
            c.left = frame + margin;
            c.top = frame + margin;
            c.bottom = frame + margin;
            c.right = frame + margin + style->pixelMetric(QStyle::PM_ScrollBarExtent);
        } else {
            // A line edit's hint is for 17 'x' and at least 14 pixels of text.
            QLineEdit e;
            e.ensurePolished();
            const QFontMetrics fm(e.font());
            const QSize hint = e.sizeHint();
            split(hint.width() - 17 * fm.horizontalAdvance(QLatin1Char('x')), c.left, c.right);
            split(hint.height() - fm.height(), c.top, c.bottom);
            c.right += 1; // the text cursor after the last character
            c.minHeight = hint.height();
        }
        break;
    case ControlKind::ComboBox: {
        QComboBox combo;
        combo.setEditable(true);
        combo.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo.addItem(sample);
        combo.ensurePolished();
        const QFontMetrics fm(combo.font());
        const QSize hint = combo.sizeHint();
        split(hint.width() - fm.horizontalAdvance(sample), c.left, c.right);
        split(hint.height() - fm.height(), c.top, c.bottom);
        c.minHeight = hint.height();
        break;
    }
    case ControlKind::ListBox: {
        QListWidget list;
        list.ensurePolished();
        const int frame = list.frameWidth();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        c.left = frame + margin;
        c.right = frame + margin + style->pixelMetric(QStyle::PM_ScrollBarExtent);
        c.top = frame;
        c.bottom = frame;
        break;
    }
    case ControlKind::Slider: {
        QSlider slider(Qt::Horizontal);
        slider.ensurePolished();
        c.minHeight = slider.sizeHint().height();
        break;
    }
    case ControlKind::Frame:
        if (static_cast<const model::Frame&>(control).border()) {
            QFrame frame;
            frame.setFrameShape(QFrame::StyledPanel);
            frame.ensurePolished();
            const int width = frame.frameWidth();
            c = {width, width, width, width, 0};
        }
        break;
    case ControlKind::Label:
    case ControlKind::Timer:
        break;
    }
    m_chromes.emplace(key, c);
    return c;
}

// ---- Windows ----

void QtNative::createWindow(Form& form) {
    auto* window = new Window(*this, form);
    form.setNativeData(window);
    // The window's font is the model's default one: the controls in it
    // inherit that and need no font of their own.
    window->setFont(realisedFont(model::Font{}, formScale(form)));
    window->setWindowTitle(qs(form.caption()));
    applyStyle(form, *window);
    window->setEnabled(form.enabled());
    if (form.framePosition()) {
        window->move(form.framePosition()->x, form.framePosition()->y);
    }
    if (form.opener()) {
        updateWindow(form, WindowProperty::Opener);
    }
    // The native window itself is made when it is first needed (shown, or
    // kept above another): a hidden window costs no window of the display.
}

void QtNative::screenChanged(Form& form) {
    // A screen of another resolution: fonts and layout again.
    report([&] {
        applyFonts(form);
        form.userScaleChanged();
    });
}

void QtNative::applyStyle(Form& form, QWidget& window) {
    const model::FormStyle& style = form.style();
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
    if (window.windowFlags() != flags) {
        window.setWindowFlags(flags); // hides the window
    }
    const QSize client(form.clientSize().width, form.clientSize().height);
    if (style.fixedBorder) {
        window.setFixedSize(client);
    } else {
        window.setMinimumSize(client);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window.resize(window.size().expandedTo(client));
    }
    if (form.visible() && !window.isVisible()) {
        window.show();
    }
}

void QtNative::destroyWindow(Form& form) {
    auto* window = static_cast<Window*>(windowOf(form));
    if (!window) {
        return;
    }
    window->release();
    for (Control* c : form.allControls()) {
        if (QWidget* w = widgetOf(*c)) {
            m_controls.erase(w);
            if (Drawn* d = drawnOf(w)) {
                d->release();
            }
            c->setNativeData(nullptr);
        }
    }
    form.setNativeData(nullptr);
    window->hide();
    deleteWidget(window);
}

void QtNative::deleteWidget(QWidget* widget) {
    // Under a user's action the widget (or one inside it) may be handling
    // the very event: it goes once that event is over.
    if (m_reporting > 0) {
        widget->deleteLater();
    } else {
        delete widget;
    }
}

void QtNative::updateWindow(Form& form, WindowProperty property) {
    auto* window = static_cast<Window*>(windowOf(form));
    if (!window) {
        return;
    }
    switch (property) {
    case WindowProperty::Caption:
        window->setWindowTitle(qs(form.caption()));
        break;
    case WindowProperty::Visible:
        if (form.visible()) {
            // A disabled window takes no activation: it comes up behind the
            // window that is open over it.
            window->setAttribute(Qt::WA_ShowWithoutActivating, !form.enabled());
            // Moved even when it stays: a move made before the last change of
            // size may otherwise be taken for the position of its inside. The
            // native window is made first: Qt places a window not made yet by
            // a guess of its frame, which misses by a pixel where the screen's
            // pixels are not the program's (a scale of 1.5).
            if (const auto at = form.framePosition()) {
                window->winId();
                window->move(at->x, at->y);
            }
            window->setVisible(true);
            window->watchFirstExpose();
            if (!form.style().inTaskbar) {
                // Qt's tool windows are not always left out by the task bar.
                askNoTaskbarButton(*window, true);
            }
        } else {
            window->setVisible(false);
        }
        break;
    case WindowProperty::Enabled:
        window->setEnabled(form.enabled());
        break;
    case WindowProperty::Position:
        if (form.framePosition()) {
            // A window the program places has its native window from then
            // on (see the Visible case).
            window->winId();
            window->move(form.framePosition()->x, form.framePosition()->y);
        }
        break;
    case WindowProperty::Size:
    case WindowProperty::Style:
        applyStyle(form, *window);
        break;
    case WindowProperty::Opener: {
        QWidget* opener = form.opener() ? windowOf(*form.opener()) : nullptr;
        window->winId();
        if (opener) {
            opener->winId();
        }
        if (QWindow* handle = window->windowHandle()) {
            handle->setTransientParent(opener ? opener->windowHandle() : nullptr);
        }
        break;
    }
    case WindowProperty::TabOrder:
        applyTabOrder(form);
        break;
    }
}

void QtNative::applyTabOrder(Form& form) {
    QWidget* previous = nullptr;
    for (Control* c : form.tabChain()) {
        QWidget* w = widgetOf(*c);
        if (!w) {
            continue;
        }
        if (previous) {
            QWidget::setTabOrder(previous, w);
        }
        previous = w;
    }
}

void QtNative::applyBuddy(model::Label& label) {
    auto* q = static_cast<QLabel*>(widgetOf(label));
    if (!q) {
        return;
    }
    // A label is the buddy of one widget: the first control it names.
    QWidget* buddy = nullptr;
    for (Control* c : label.labelled()) {
        if ((buddy = widgetOf(*c))) {
            break;
        }
    }
    q->setBuddy(buddy);
}

void QtNative::windowExposed(Form& form, QWidget& window) {
    QWindow* handle = window.windowHandle();
    const QMargins margins = handle->frameMargins();
    if (!margins.isNull()) {
        m_lastFrame = {margins.left(), margins.top(), margins.right(), margins.bottom(), 0};
    }
    const auto asked = form.framePosition();
    if (!asked) {
        return; // placed by the window manager
    }
    // The frame as the window manager has just told it: the widget's own
    // frame geometry may still be the one it had before the window was framed.
    const QRect now = handle->frameGeometry();
    // The inside may have been put where the frame was to stand.
    QRect frame = now;
    frame.moveTopLeft(QPoint(asked->x, asked->y));
    const model::Point inside =
        model::placeInside({frame.x(), frame.y(), frame.width(), frame.height()}, form.workArea());
    if (QPoint(inside.x, inside.y) != now.topLeft()) {
        // Reported back as the window manager's move. The inside is put
        // where it belongs in the frame told: a move of the frame is reckoned
        // by Qt with the widget's frame, which may still be the old one.
        if (margins.isNull()) {
            window.move(inside.x, inside.y);
        } else {
            window.setGeometry(QRect(QPoint(inside.x + margins.left(), inside.y + margins.top()),
                                     window.size()));
        }
    }
}

void QtNative::activate(Form& form) {
    QWidget* window = windowOf(form);
    if (!window) {
        return;
    }
    if (window->isMinimized()) {
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
}

double QtNative::dotsPerInch(const Form& form) {
    const QWidget* window = windowOf(form);
    const QScreen* screen =
        window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 0;
    return dpi > 0 ? dpi : model::kDefaultDotsPerInch;
}

model::Rect QtNative::workArea(const Form& form) {
    const QWidget* window = windowOf(form);
    const QScreen* screen =
        window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    const QRect r = screen->availableGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

std::vector<model::Rect> QtNative::workAreas() {
    std::vector<model::Rect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) {
        const QRect r = primary->availableGeometry();
        areas.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s != primary) {
            const QRect r = s->availableGeometry();
            areas.push_back({r.x(), r.y(), r.width(), r.height()});
        }
    }
    return areas;
}

model::Chrome QtNative::windowFrame(const Form& form) {
    const QWidget* window = windowOf(form);
    if (!window || !window->isVisible() || !window->windowHandle() ||
        window->windowHandle()->frameMargins().isNull()) {
        return m_lastFrame;
    }
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.x() - outer.x(), inner.y() - outer.y(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom(), 0};
}

// ---- Controls ----

void QtNative::createControl(Control& control) {
    if (control.kind() == ControlKind::Timer) {
        return;
    }
    makeWidget(control);
}

void QtNative::makeWidget(Control& control) {
    QWidget* parent =
        control.container() ? widgetOf(*control.container()) : windowOf(control.form());
    QWidget* w = nullptr;
    switch (control.kind()) {
    case ControlKind::CheckBox:
        w = new CheckBoxWidget(*this, control, parent);
        break;
    case ControlKind::OptionButton:
        w = new OptionWidget(*this, control, parent);
        break;
    case ControlKind::CommandButton:
        w = new ButtonWidget(*this, control, parent);
        break;
    case ControlKind::Label:
        w = new LabelWidget(*this, control, parent);
        break;
    case ControlKind::Frame:
        w = new FrameWidget(*this, control, parent);
        break;
    case ControlKind::TextBox:
        if (static_cast<model::TextBox&>(control).multiLine()) {
            w = new MultiLineWidget(*this, control, parent);
        } else {
            w = new LineWidget(*this, control, parent);
        }
        break;
    case ControlKind::ComboBox:
        w = new ComboWidget(*this, control, parent);
        break;
    case ControlKind::ListBox:
        w = new ListWidget(*this, control, parent);
        break;
    case ControlKind::Slider:
        w = new SliderWidget(*this, control, parent);
        break;
    case ControlKind::Timer:
        return;
    }
    w->setObjectName(qs(control.name()));
    control.setNativeData(w);
    m_controls[w] = &control;
    applyAll(control);
    if (const auto at = control.form().placed(control)) {
        w->setGeometry(at->x, at->y, at->width, at->height);
    }
    if (!control.visible()) {
        w->hide();
    } else if (parent->isVisible()) {
        w->show();
    }
    // Otherwise it shows with its container: shown now, before the layout
    // has placed it, Qt would size it to its own hint first and lay out its
    // text for nothing.
}

void QtNative::applyAll(Control& control) {
    for (Property p : {Property::Appearance, Property::Range, Property::Items, Property::Text,
                       Property::Value, Property::Enabled}) {
        update(control, p);
    }
}

void QtNative::applyFonts(Form& form) {
    if (QWidget* window = windowOf(form)) {
        window->setFont(realisedFont(model::Font{}, formScale(form)));
    }
    for (Control* c : form.allControls()) {
        update(*c, Property::Appearance);
    }
}

void QtNative::update(Control& control, Property property) {
    QWidget* w = widgetOf(control);
    if (!w) {
        return;
    }
    if (control.kind() == ControlKind::TextBox &&
        static_cast<model::TextBox&>(control).multiLine() !=
            (dynamic_cast<MultiLineWidget*>(w) != nullptr)) {
        // One line or several: another kind of widget, made again.
        const QRect at = w->geometry();
        m_controls.erase(w);
        drawnOf(w)->release();
        control.setNativeData(nullptr);
        w->hide();
        deleteWidget(w);
        makeWidget(control);
        widgetOf(control)->setGeometry(at);
        if (!control.form().tabOrder().empty()) {
            applyTabOrder(control.form());
        }
        return;
    }
    const Quiet quiet(w);
    switch (property) {
    case Property::Enabled:
        w->setEnabled(control.enabled());
        return;
    case Property::Visible:
        w->setVisible(control.visible());
        return;
    case Property::Appearance: {
        // A control in the window's font inherits it; another font is one
        // object shared by every widget that draws it. A palette of its own
        // only for a widget with a colour of its own: each widget's copy of
        // either would cost memory for nothing.
        const QFont& font = fontFor(control.font(), formScale(control.form()));
        if (w->font() != font) {
            w->setFont(font);
        }
        const bool link =
            control.kind() == ControlKind::Label && static_cast<model::Label&>(control).link();
        if (control.foreColor() || link) {
            QPalette palette = w->palette();
            const QPalette standard = QApplication::palette(w);
            for (QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
                const QColor color =
                    control.foreColor()
                        ? QColor(control.foreColor()->red, control.foreColor()->green,
                                 control.foreColor()->blue)
                        : standard.color(QPalette::Active, QPalette::Link);
                // The disabled group keeps the style's grey.
                palette.setColor(QPalette::Active, role, color);
                palette.setColor(QPalette::Inactive, role, color);
            }
            w->setPalette(palette);
        } else if (w->testAttribute(Qt::WA_SetPalette)) {
            w->setPalette(QPalette()); // the system's again
        }
        // Setting a name tells a screen reader of the change: only a change.
        if (const QString name = qs(control.accessibleName()); w->accessibleName() != name) {
            w->setAccessibleName(name);
        }
        if (control.labelledBy()) {
            applyBuddy(*control.labelledBy());
        }
        break;
    }
    default:
        break;
    }

    switch (control.kind()) {
    case ControlKind::CheckBox: {
        auto& box = static_cast<model::CheckBox&>(control);
        auto* q = static_cast<QCheckBox*>(w);
        if (property == Property::Text) {
            q->setText(qs(box.caption()));
        } else if (property == Property::Value) {
            q->setChecked(box.value() == 1);
        }
        break;
    }
    case ControlKind::OptionButton: {
        auto& option = static_cast<model::OptionButton&>(control);
        auto* q = static_cast<OptionWidget*>(w);
        if (property == Property::Text) {
            q->setText(qs(option.caption()));
        } else if (property == Property::Value) {
            q->draw(option.value());
        }
        break;
    }
    case ControlKind::CommandButton:
        if (property == Property::Text) {
            static_cast<QPushButton*>(w)->setText(
                qs(static_cast<model::CommandButton&>(control).caption()));
        }
        break;
    case ControlKind::Label: {
        auto& label = static_cast<model::Label&>(control);
        auto* q = static_cast<QLabel*>(w);
        if (property == Property::Text) {
            q->setText(qs(label.caption()));
        } else if (property == Property::Appearance) {
            q->setAlignment(alignmentOf(label.alignment()));
            q->setWordWrap(label.wordWrap());
            if (label.link()) {
                q->setCursor(Qt::PointingHandCursor);
            } else {
                q->unsetCursor();
            }
            q->setFocusPolicy(label.link() ? Qt::StrongFocus : Qt::NoFocus);
            if (const QString description = label.link() ? QStringLiteral("ссылка") : QString();
                q->accessibleDescription() != description) {
                q->setAccessibleDescription(description);
            }
            applyBuddy(label);
        }
        break;
    }
    case ControlKind::Frame:
        if (property == Property::Appearance) {
            static_cast<QFrame*>(w)->setFrameShape(static_cast<model::Frame&>(control).border()
                                                       ? QFrame::StyledPanel
                                                       : QFrame::NoFrame);
        }
        break;
    case ControlKind::TextBox: {
        auto& box = static_cast<model::TextBox&>(control);
        if (auto* multi = dynamic_cast<MultiLineWidget*>(w)) {
            if (property == Property::Text && multi->toPlainText() != qs(box.text())) {
                multi->setPlainText(qs(box.text()));
            } else if (property == Property::Appearance) {
                multi->setReadOnly(box.readOnly());
            }
        } else {
            auto* line = static_cast<QLineEdit*>(w);
            if (property == Property::Text && line->text() != qs(box.text())) {
                line->setText(qs(box.text()));
            } else if (property == Property::Caret) {
                line->setCursorPosition(box.caret());
            } else if (property == Property::Appearance) {
                line->setReadOnly(box.readOnly());
            }
        }
        break;
    }
    case ControlKind::ComboBox: {
        auto& combo = static_cast<model::ComboBox&>(control);
        auto* q = static_cast<ComboWidget*>(w);
        const Quiet quietEdit(q->lineEdit());
        if (property == Property::Items) {
            q->clear();
            q->append(combo.items(), 0, combo.text());
        } else if (property == Property::Text && q->currentText() != qs(combo.text())) {
            q->setEditText(qs(combo.text()));
        }
        break;
    }
    case ControlKind::ListBox: {
        auto& list = static_cast<model::ListBox&>(control);
        auto* q = static_cast<QListWidget*>(w);
        if (property == Property::Items) {
            q->clear();
            QStringList items;
            for (const std::string& item : list.items()) {
                items.push_back(qs(item));
            }
            q->addItems(items);
        } else if (property == Property::Value) {
            if (list.listIndex() < 0) {
                q->clearSelection();
                q->setCurrentItem(nullptr);
            } else {
                q->setCurrentRow(list.listIndex(), QItemSelectionModel::ClearAndSelect);
            }
        }
        break;
    }
    case ControlKind::Slider: {
        auto& slider = static_cast<model::Slider&>(control);
        auto* q = static_cast<QSlider*>(w);
        if (property == Property::Range) {
            q->setRange(slider.minimum(), slider.maximum());
            q->setSingleStep(slider.smallChange());
            q->setPageStep(slider.largeChange());
            q->setValue(slider.value());
        } else if (property == Property::Value) {
            q->setValue(slider.value());
        }
        break;
    }
    case ControlKind::Timer:
        break;
    }
}

void QtNative::itemsAppended(Control& control, std::size_t first) {
    QWidget* w = widgetOf(control);
    if (!w) {
        return;
    }
    const Quiet quiet(w);
    if (control.kind() == ControlKind::ComboBox) {
        auto& combo = static_cast<model::ComboBox&>(control);
        auto* q = static_cast<ComboWidget*>(w);
        const Quiet quietEdit(q->lineEdit());
        q->append(combo.items(), first, combo.text());
    } else if (control.kind() == ControlKind::ListBox) {
        auto& list = static_cast<model::ListBox&>(control);
        QStringList items;
        for (std::size_t i = first; i < list.items().size(); ++i) {
            items.push_back(qs(list.items()[i]));
        }
        static_cast<QListWidget*>(w)->addItems(items);
    }
}

void QtNative::place(Control& control, const model::Rect& rect) {
    if (QWidget* w = widgetOf(control)) {
        w->setGeometry(rect.x, rect.y, rect.width, rect.height);
    }
}

void QtNative::setFocus(Control& control) {
    if (QWidget* w = widgetOf(control)) {
        w->setFocus(Qt::OtherFocusReason);
    }
}

void QtNative::focusChanged(QWidget* now) {
    // Only a control of a window is news: the focus going to a message box,
    // a menu, another program or nowhere leaves the window's focus where it
    // was, and a combo box's own list counts as the combo box.
    Control* control = controlAt(now);
    if (control) {
        report([&] { control->form().userFocus(control); });
    }
}

// ---- Modal loops ----

void QtNative::runMessageBox(const std::string& text) {
    // No parent: the box must come up even when every window of the program
    // is hidden or disabled (a child of a disabled window takes no input).
    QMessageBox box(QMessageBox::NoIcon, qs(m_programName), qs(text), QMessageBox::Ok);
    // Messages carry file paths and user text, which must show as written.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        box.setWindowIcon(icon);
    }
    box.exec();
}

std::optional<std::size_t> QtNative::runPopupMenu(const model::PopupMenu& menu,
                                                  std::optional<model::Point> at) {
    QMenu qmenu;
    qmenu.setObjectName(qs(menu.name()));
    std::vector<QAction*> actions;
    for (const auto& item : menu.items()) {
        QAction* action = qmenu.addAction(qs(item.caption));
        action->setObjectName(qs(item.name));
        action->setEnabled(item.enabled);
        actions.push_back(action);
    }
    if (menu.defaultItem()) {
        qmenu.setDefaultAction(actions[*menu.defaultItem()]);
    }
    const QPoint where = at ? QPoint(at->x, at->y) : QCursor::pos();
    QAction* chosen = qmenu.exec(where);
    const auto it = std::find(actions.begin(), actions.end(), chosen);
    if (it == actions.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - actions.begin());
}

// ---- Time, descriptors, posted calls ----

void QtNative::startTimer(model::Timer& timer, int milliseconds) {
    QPointer<QTimer>& qtTimer = m_timers[&timer];
    if (!qtTimer) {
        qtTimer = new QTimer(m_context.get());
        model::Timer* t = &timer;
        QObject::connect(qtTimer, &QTimer::timeout, m_context.get(),
                         [this, t] { report([t] { t->nativeTick(); }); });
    }
    qtTimer->start(milliseconds);
}

void QtNative::stopTimer(model::Timer& timer) {
    const auto it = m_timers.find(&timer);
    if (it == m_timers.end()) {
        return;
    }
    if (QTimer* qtTimer = it->second) {
        qtTimer->stop();
        // It may be inside its own timeout.
        qtTimer->disconnect();
        qtTimer->deleteLater();
    }
    m_timers.erase(it);
}

void QtNative::watchDescriptor(int id, int fd) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, m_context.get());
    QObject::connect(notifier, &QSocketNotifier::activated, m_context.get(), [this, id] {
        if (m_toolkit) {
            report([this, id] { m_toolkit->descriptorReadable(id); });
        }
    });
    if (QSocketNotifier* old = m_watches[id]) {
        old->setEnabled(false);
        old->deleteLater();
    }
    m_watches[id] = notifier;
}

void QtNative::unwatchDescriptor(int id) {
    const auto it = m_watches.find(id);
    if (it == m_watches.end()) {
        return;
    }
    if (QSocketNotifier* notifier = it->second) {
        notifier->setEnabled(false);
        notifier->disconnect();
        notifier->deleteLater();
    }
    m_watches.erase(it);
}

// Waits for a window's first paint, watching every event of the application
// until then. The call runs when the event posted at the first paint comes
// back (the paint, and the flush of the window's picture that follows it,
// have returned to the event loop by then), or at once before the program
// handles an input event, one of its timers' ticks or a socket's
// notification that comes first: the call runs, then that event is
// delivered.
class PaintWaiter : public QObject {
public:
    PaintWaiter(QtNative& native, QWidget* window, std::function<void()> call)
        : QObject(native.m_context.get()), m_native(native), m_window(window),
          m_call(std::move(call)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintWaiter() override {
        if (auto* app = QCoreApplication::instance()) {
            app->removeEventFilter(this);
        }
    }

    void runNow() {
        if (m_done) {
            return;
        }
        m_done = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // As a user's action: a window destroyed meanwhile goes from the
        // event loop, not under the event being handled.
        ++m_native.m_reporting;
        m_call();
        --m_native.m_reporting;
        deleteLater();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (m_done) {
            return false;
        }
        if (event->type() == QEvent::Paint) {
            if (receiver == m_window.data() && !m_painted) {
                m_painted = true;
                QCoreApplication::postEvent(this, new QEvent(paintedEvent()),
                                            Qt::HighEventPriority);
            }
        } else if (handledByTheProgram(*receiver, *event)) {
            runNow();
        }
        return false;
    }
    bool event(QEvent* event) override {
        if (event->type() == paintedEvent()) {
            runNow();
            return true;
        }
        return QObject::event(event);
    }

private:
    static QEvent::Type paintedEvent() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    // What the program reacts to: the user, its timers, its sockets. The
    // toolkit's own timers (a list's delayed layout, a cursor's blink) are
    // not the program's.
    static bool handledByTheProgram(const QObject& receiver, const QEvent& event) {
        switch (event.type()) {
        case QEvent::Timer:
            return qobject_cast<const QTimer*>(&receiver) != nullptr;
        case QEvent::SockAct:
        case QEvent::SockClose:
            return true;
        default:
            return event.isInputEvent();
        }
    }

    QtNative& m_native;
    QPointer<QWidget> m_window;
    std::function<void()> m_call;
    bool m_painted = false;
    bool m_done = false;
};

void QtNative::whenPainted(Form& form, std::function<void()> call) {
    new PaintWaiter(*this, windowOf(form), std::move(call));
}

void QtNative::post(std::function<void()> call) {
    QMetaObject::invokeMethod(
        m_context.get(), [call = std::move(call)] { call(); }, Qt::QueuedConnection);
}

} // namespace glazolad::toolkit::qt
