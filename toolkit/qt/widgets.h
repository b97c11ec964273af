#pragma once
// The Qt widgets that draw the model's controls and windows, each knowing
// the control it draws and reporting the user's actions on it through the
// native layer. Only the native layer makes them (qt_native.cpp).

#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/list_box.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"
#include "toolkit/model/toolkit.h"
#include "toolkit/qt/qt_native.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

namespace glazolad::toolkit::qt::widgets {

using model::Control;
using model::ControlKind;
using model::Form;

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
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

inline Drawn* drawnOf(QWidget* widget) {
    return dynamic_cast<Drawn*>(widget);
}

// ---- The window ----

// A modal box took the input from the window: a press on one of its sliders
// gets no release.
inline void endSliderPresses(Form& form);

class Window : public QWidget {
public:
    Window(QtNative& native, Form& form)
        : QWidget(nullptr, Qt::Window), m_native(native), m_form(&form) {
        setObjectName(qs(form.name()));
    }
    Form* form() const { return m_form; }
    void release() { m_form = nullptr; }
    // The next expose of the shown window is its first since it was shown.
    void watchFirstExpose() {
        if (QWindow* handle = windowHandle()) {
            handle->removeEventFilter(this);
            handle->installEventFilter(this);
            m_checkWhenExposed = true;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_checkWhenExposed && m_form && watched == windowHandle() &&
            event->type() == QEvent::Expose && windowHandle()->isExposed()) {
            m_checkWhenExposed = false;
            m_native.windowExposed(*m_form, *this);
        }
        return QWidget::eventFilter(watched, event);
    }
    void closeEvent(QCloseEvent* event) override {
        // The model hides and unloads the window when it takes the close; Qt
        // must not count a refused close as done.
        bool taken = false;
        if (m_form) {
            Form& form = *m_form;
            m_native.report([&] { taken = form.userClose(); });
        }
        event->setAccepted(taken);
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
        if (event->type() == QEvent::WinIdChange) {
            watchScreen();
        }
        return QWidget::event(event);
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && m_form) {
            Form& form = *m_form;
            const bool minimized = isMinimized();
            m_native.report([&] { form.userMinimized(minimized); });
        }
        if (event->type() == QEvent::ActivationChange && m_form) {
            Form& form = *m_form;
            const bool active = isActiveWindow();
            m_native.report([&] { active ? form.userActivated() : form.userDeactivated(); });
        }
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        // Moves the model asked for come back here too: only the desktop's
        // own moves of a shown window are news. Until its first expose the
        // window is still being framed (its frame's size becomes known, which
        // moves its reported place by that frame): nobody has moved it yet,
        // and the check at that expose puts it where it was asked to stand.
        if (m_form && isVisible() && !m_checkWhenExposed && !m_form->toolkit().drawing()) {
            Form& form = *m_form;
            // The frame as the window manager told it last: the widget's
            // own may still be the one from before the window was framed.
            const QPoint at = windowHandle() ? windowHandle()->framePosition() : pos();
            m_native.report([&] { form.userMoved({at.x(), at.y()}); });
        }
    }

private:
    // The native window exists from its first show (or its first opener)
    // on: from then its moves to another screen are watched.
    void watchScreen() {
        QWindow* handle = windowHandle();
        if (!handle || handle == m_screenWatched) {
            return;
        }
        m_screenWatched = handle;
        connect(handle, &QWindow::screenChanged, this, [this] {
            if (m_form) {
                m_native.screenChanged(*m_form);
            }
        });
    }

    QtNative& m_native;
    Form* m_form;
    bool m_checkWhenExposed = false;
    QPointer<QWindow> m_screenWatched;
};

// Return or the keypad's Enter, alone and not repeated.
inline bool isEnterKey(const QKeyEvent& event) {
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           modifiers == Qt::NoModifier && !event.isAutoRepeat();
}

// ---- Buttons: they keep no state of their own ----

class CheckBoxWidget : public QCheckBox, public Drawn {
public:
    CheckBoxWidget(QtNative& native, Control& c, QWidget* parent)
        : QCheckBox(parent), Drawn(native, c) {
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
    OptionWidget(QtNative& native, Control& c, QWidget* parent)
        : QRadioButton(parent), Drawn(native, c) {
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
    ButtonWidget(QtNative& native, Control& c, QWidget* parent)
        : QPushButton(parent), Drawn(native, c) {
        // No window has a default button: Return and Enter press only the
        // button that has the focus (keyPressEvent).
        setAutoDefault(false);
        setDefault(false);
        connect(this, &QAbstractButton::clicked, this,
                [this] { report<model::CommandButton>([](auto& b) { b.userClick(); }); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (isEnterKey(*event)) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// ---- Label and frame ----

class LabelWidget : public QLabel, public Drawn {
public:
    LabelWidget(QtNative& native, Control& c, QWidget* parent) : QLabel(parent), Drawn(native, c) {
        setTextFormat(Qt::PlainText);
    }

protected:
    // A link opens by keyboard too.
    void keyPressEvent(QKeyEvent* event) override {
        const bool space = event->key() == Qt::Key_Space &&
                           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                           !event->isAutoRepeat();
        if (focusPolicy() != Qt::NoFocus && (isEnterKey(*event) || space)) {
            event->accept();
            report<model::Label>([](auto& label) { label.userClick(); });
            return;
        }
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (hasFocus()) {
            QPainter painter(this);
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.backgroundColor = palette().color(QPalette::Window);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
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
    LineWidget(QtNative& native, Control& c, QWidget* parent)
        : QLineEdit(parent), Drawn(native, c) {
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
    ComboWidget(QtNative& native, Control& c, QWidget* parent)
        : QComboBox(parent), Drawn(native, c) {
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
    ListWidget(QtNative& native, Control& c, QWidget* parent)
        : QListWidget(parent), Drawn(native, c) {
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

inline model::MouseButton buttonOf(Qt::MouseButton button) {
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

inline void endSliderPresses(Form& form) {
    for (Control* c : form.allControls()) {
        if (c->kind() == ControlKind::Slider) {
            if (auto* slider = dynamic_cast<SliderWidget*>(QtNative::widgetOf(*c))) {
                slider->endPressesLater();
            }
        }
    }
}

} // namespace glazolad::toolkit::qt::widgets
