#include "toolkit/qt/qt_native.h"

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

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSocketNotifier>
#include <QStyle>
#include <QTimer>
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

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

int roundUp(qreal value) {
    return static_cast<int>(std::ceil(value - 1e-6));
}

double formScale(const Form& form) {
    return form.dotsPerInch() / model::kDefaultDotsPerInch;
}

// What every widget of a control knows: the layer that made it and the
// control it draws, until the window is destroyed.
class Drawn {
public:
    Drawn(QtNative& native, Control& control) : m_native(&native), m_control(&control) {}
    virtual ~Drawn() = default;
    Control* control() const { return m_control; }
    QtNative& native() const { return *m_native; }
    void release() { m_control = nullptr; }

    // Calls the model as one user action of this control, while it draws one.
    template <class C, class F> void report(F&& call) {
        if (m_control) {
            C& c = static_cast<C&>(*m_control);
            m_native->report([&] { call(c); });
        }
    }

private:
    QtNative* m_native;
    Control* m_control;
};

Drawn* drawnOf(QWidget* widget) {
    return dynamic_cast<Drawn*>(widget);
}

// ---- The window ----

// A modal box took the input from the window: a press on one of its sliders
// gets no release.
void endSliderPresses(Form& form);

class Window : public QWidget {
public:
    Window(QtNative& native, Form& form) : QWidget(nullptr, Qt::Window), m_native(native), m_form(&form) {
        setObjectName(qs(form.name()));
    }
    Form* form() const { return m_form; }
    void release() { m_form = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The model hides and unloads the window when it takes the close; Qt
        // must neither hide it itself nor count a refused close as done.
        event->ignore();
        if (m_form) {
            Form& form = *m_form;
            m_native.report([&] { form.userClose(); });
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Escape is the first key of the program's restore hotkey: it closes
        // nothing, whatever kind of window this is.
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked && m_form) {
            endSliderPresses(*m_form);
        }
        return QWidget::event(event);
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && m_form) {
            Form& form = *m_form;
            const bool active = isActiveWindow();
            m_native.report([&] { active ? form.userActivated() : form.userDeactivated(); });
        }
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        // Moves the model asked for come back here too: only the desktop's
        // own moves of a shown window are news.
        if (m_form && isVisible() && !m_form->toolkit().drawing()) {
            Form& form = *m_form;
            const QPoint at = pos();
            m_native.report([&] { form.userMoved({at.x(), at.y()}); });
        }
    }

private:
    QtNative& m_native;
    Form* m_form;
};

// ---- Buttons: they keep no state of their own ----

class CheckBoxWidget : public QCheckBox, public Drawn {
public:
    CheckBoxWidget(QtNative& native, Control& c, QWidget* parent) : QCheckBox(parent), Drawn(native, c) {
        setTristate(false);
        connect(this, &QAbstractButton::clicked, this,
                [this] { report<model::CheckBox>([](auto& box) { box.userClick(); }); });
    }

protected:
    // The model turns the box over and draws it.
    void nextCheckState() override {}
};

class OptionWidget : public QRadioButton, public Drawn {
public:
    OptionWidget(QtNative& native, Control& c, QWidget* parent) : QRadioButton(parent), Drawn(native, c) {
        // Kept auto-exclusive for Qt's arrow keys, which move the focus
        // through the group and select along when the option was selected;
        // the selection itself is always the model's.
        connect(this, &QAbstractButton::clicked, this,
                [this] { report<model::OptionButton>([](auto& option) { option.userClick(); }); });
    }
    void draw(bool selected) {
        if (selected == isChecked()) {
            return;
        }
        // Qt refuses to uncheck the checked button of an auto-exclusive
        // group; the model leaves groups with none selected.
        const bool exclusive = autoExclusive();
        setAutoExclusive(false);
        setChecked(selected);
        setAutoExclusive(exclusive);
    }

protected:
    void nextCheckState() override {}
};

class ButtonWidget : public QPushButton, public Drawn {
public:
    ButtonWidget(QtNative& native, Control& c, QWidget* parent) : QPushButton(parent), Drawn(native, c) {
        // Return must not press a button that merely has the focus.
        setAutoDefault(false);
        setDefault(false);
        connect(this, &QAbstractButton::clicked, this,
                [this] { report<model::CommandButton>([](auto& b) { b.userClick(); }); });
    }
};

// ---- Label and frame ----

class LabelWidget : public QLabel, public Drawn {
public:
    LabelWidget(QtNative& native, Control& c, QWidget* parent) : QLabel(parent), Drawn(native, c) {
        setTextFormat(Qt::PlainText);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        m_pressed = event->button() == Qt::LeftButton;
        QLabel::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click = m_pressed && event->button() == Qt::LeftButton &&
                           rect().contains(event->position().toPoint());
        m_pressed = false;
        QLabel::mouseReleaseEvent(event);
        if (click) {
            report<model::Label>([](auto& label) { label.userClick(); });
        }
    }

private:
    bool m_pressed = false;
};

class FrameWidget : public QFrame, public Drawn {
public:
    FrameWidget(QtNative& native, Control& c, QWidget* parent) : QFrame(parent), Drawn(native, c) {}
};

// ---- Text fields ----

class LineWidget : public QLineEdit, public Drawn {
public:
    LineWidget(QtNative& native, Control& c, QWidget* parent) : QLineEdit(parent), Drawn(native, c) {
        // textEdited comes for typing, pasting, dropping, undo, never for a
        // text set by code.
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
            const int caret = cursorPosition();
            report<model::TextBox>([&](auto& box) { box.userEdit(text.toStdString(), caret); });
        });
    }
};

class MultiLineWidget : public QPlainTextEdit, public Drawn {
public:
    MultiLineWidget(QtNative& native, Control& c, QWidget* parent)
        : QPlainTextEdit(parent), Drawn(native, c) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Drawn texts come with the signals blocked: what arrives is typed.
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            const QString text = toPlainText();
            const int caret = textCursor().position();
            report<model::TextBox>([&](auto& box) { box.userEdit(text.toStdString(), caret); });
        });
    }
};

class ComboWidget : public QComboBox, public Drawn {
public:
    ComboWidget(QtNative& native, Control& c, QWidget* parent) : QComboBox(parent), Drawn(native, c) {
        setEditable(true);
        // An editable combo box completes typing inline from its list by
        // default: typing "4" would already read "400:1".
        setCompleter(nullptr);
        setInsertPolicy(QComboBox::NoInsert);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
            report<model::ComboBox>([&](auto& combo) { combo.userEdit(text.toStdString()); });
        });
        connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
            if (index >= 0) {
                report<model::ComboBox>(
                    [&](auto& combo) { combo.userPick(static_cast<std::size_t>(index)); });
            }
        });
    }
    // Items appended keep the edit text (Qt would put the first item into the
    // edit field of an empty list).
    void append(const std::vector<std::string>& items, std::size_t first, const std::string& text) {
        const int index = currentIndex();
        for (std::size_t i = first; i < items.size(); ++i) {
            addItem(qs(items[i]));
        }
        if (currentIndex() != index) {
            setCurrentIndex(index);
        }
        if (currentText() != qs(text)) {
            setEditText(qs(text));
        }
    }
};

// ---- List ----

class ListWidget : public QListWidget, public Drawn {
public:
    ListWidget(QtNative& native, Control& c, QWidget* parent) : QListWidget(parent), Drawn(native, c) {
        setSortingEnabled(false);
        setSelectionMode(QAbstractItemView::SingleSelection);
        connect(this, &QListWidget::itemSelectionChanged, this, [this] {
            const QList<QListWidgetItem*> selected = selectedItems();
            const int index = selected.isEmpty() ? -1 : row(selected.first());
            report<model::ListBox>([&](auto& list) { list.userSelect(index); });
        });
        connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            const int index = row(item);
            report<model::ListBox>([&](auto& list) { list.userDoubleClick(index); });
        });
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        const bool hadCurrent = currentIndex().isValid();
        QListWidget::focusInEvent(event);
        // Qt makes the first row current (not selected) when the list takes
        // the focus; the next Down would then select the second row. With no
        // current row, the first arrow key selects the first item.
        if (!hadCurrent && selectedItems().isEmpty()) {
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    }
};

// ---- Slider ----

model::MouseButton buttonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return model::MouseButton::Right;
    case Qt::MiddleButton:
        return model::MouseButton::Middle;
    default:
        return model::MouseButton::Left;
    }
}

class SliderWidget : public QSlider, public Drawn {
public:
    SliderWidget(QtNative& native, Control& c, QWidget* parent)
        : QSlider(Qt::Horizontal, parent), Drawn(native, c) {
        // The model's values are drawn with the signals blocked: a value that
        // arrives is the user's drag, click or hold on the track, key or wheel.
        connect(this, &QAbstractSlider::valueChanged, this, [this](int value) {
            report<model::Slider>([&](auto& slider) { slider.userMove(value); });
        });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        const model::MouseButton button = buttonOf(event->button());
        report<model::Slider>([&](auto& slider) { slider.userMouseDown(button); });
        QSlider::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QSlider::mouseReleaseEvent(event);
        const model::MouseButton button = buttonOf(event->button());
        report<model::Slider>([&](auto& slider) { slider.userMouseUp(button); });
    }
    // A disabled or hidden slider (or one under a modal box) gets no
    // release: the press ends here, from the event loop once the handler
    // that disabled it has returned.
    void changeEvent(QEvent* event) override {
        QSlider::changeEvent(event);
        if (event->type() == QEvent::EnabledChange && !isEnabled()) {
            endPressesLater();
        }
    }
    void hideEvent(QHideEvent* event) override {
        QSlider::hideEvent(event);
        endPressesLater();
    }

public:
    void endPressesLater() {
        QPointer<SliderWidget> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self) {
                return;
            }
            self->report<model::Slider>([](auto& slider) {
                for (auto button : {model::MouseButton::Left, model::MouseButton::Right,
                                    model::MouseButton::Middle}) {
                    if (slider.held(button)) {
                        slider.userMouseUp(button);
                    }
                }
            });
        });
    }
};

void endSliderPresses(Form& form) {
    for (Control* c : form.allControls()) {
        if (c->kind() == ControlKind::Slider) {
            if (auto* slider = dynamic_cast<SliderWidget*>(QtNative::widgetOf(*c))) {
                slider->endPressesLater();
            }
        }
    }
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

model::Size QtNative::measureText(const model::Font& font, std::string_view text, int wrapWidth,
                                  double scale) {
    const QFontMetricsF metrics(realisedFont(font, scale));
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QSizeF size;
    if (wrapWidth > 0) {
        // As a word-wrapped label draws it.
        size = metrics.boundingRect(QRectF(0, 0, wrapWidth, 1e6), Qt::TextWordWrap | Qt::AlignLeft, q)
                   .size();
    } else {
        size = metrics.size(Qt::TextExpandTabs, q);
    }
    return {roundUp(size.width()), std::max(roundUp(size.height()), roundUp(metrics.height()))};
}

model::FontMetrics QtNative::fontMetrics(const model::Font& font, double scale) {
    const QFontMetricsF metrics(realisedFont(font, scale));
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
    window->setWindowTitle(qs(form.caption()));
    applyStyle(form, *window);
    window->setEnabled(form.enabled());
    if (form.framePosition()) {
        window->move(form.framePosition()->x, form.framePosition()->y);
    }
    if (form.opener()) {
        updateWindow(form, WindowProperty::Opener);
    }
    window->winId();
    if (QWindow* handle = window->windowHandle()) {
        // A screen of another resolution: fonts and layout again.
        QObject::connect(handle, &QWindow::screenChanged, window, [this, window] {
            if (Form* f = window->form()) {
                report([&] {
                    applyFonts(*f);
                    f->userScaleChanged();
                });
            }
        });
    }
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
        window->setVisible(form.visible());
        break;
    case WindowProperty::Enabled:
        window->setEnabled(form.enabled());
        break;
    case WindowProperty::Position:
        if (form.framePosition()) {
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
    const QScreen* screen = window && window->screen() ? window->screen()
                                                       : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 0;
    return dpi > 0 ? dpi : model::kDefaultDotsPerInch;
}

model::Rect QtNative::workArea(const Form& form) {
    const QWidget* window = windowOf(form);
    const QScreen* screen = window && window->screen() ? window->screen()
                                                       : QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    const QRect r = screen->availableGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

model::Chrome QtNative::windowFrame(const Form& form) {
    const QWidget* window = windowOf(form);
    if (!window || !window->isVisible()) {
        return {};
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
    QWidget* parent = control.container() ? widgetOf(*control.container()) : windowOf(control.form());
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
    w->setVisible(control.visible());
}

void QtNative::applyAll(Control& control) {
    for (Property p : {Property::Appearance, Property::Range, Property::Items, Property::Text,
                       Property::Value, Property::Enabled}) {
        update(control, p);
    }
}

void QtNative::applyFonts(Form& form) {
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
        w->setFont(realisedFont(control.font(), formScale(control.form())));
        QPalette palette = w->palette();
        const QPalette standard = QApplication::palette(w);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
            QColor color = standard.color(QPalette::Active, role);
            if (control.foreColor()) {
                color = QColor(control.foreColor()->red, control.foreColor()->green,
                               control.foreColor()->blue);
            } else if (control.kind() == ControlKind::Label &&
                       static_cast<model::Label&>(control).link()) {
                color = standard.color(QPalette::Active, QPalette::Link);
            }
            // The disabled group keeps the style's grey.
            palette.setColor(QPalette::Active, role, color);
            palette.setColor(QPalette::Inactive, role, color);
        }
        w->setPalette(palette);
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
        }
        break;
    }
    case ControlKind::Frame:
        if (property == Property::Appearance) {
            static_cast<QFrame*>(w)->setFrameShape(
                static_cast<model::Frame&>(control).border() ? QFrame::StyledPanel : QFrame::NoFrame);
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

void QtNative::post(std::function<void()> call) {
    QMetaObject::invokeMethod(m_context.get(), [call = std::move(call)] { call(); },
                              Qt::QueuedConnection);
}

} // namespace glazolad::toolkit::qt
