#pragma once
// Acting as the user on the Qt native layer: real widgets on Qt's offscreen
// platform, driven with Qt Test's mouse and key events.

#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/list_box.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"
#include "toolkit/qt/qt_native.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <string>

namespace glazolad::toolkit::qt {

inline QWidget* widget(const model::Control& control) {
    return QtNative::widgetOf(control);
}

template <class W> W* widgetAs(const model::Control& control) {
    return dynamic_cast<W*>(QtNative::widgetOf(control));
}

inline QWidget* window(const model::Form& form) {
    return QtNative::windowOf(form);
}

// Delivers what is pending: posted calls, the events they lead to (an
// activation asked from a posted call comes back as another event), and the
// deletions left for the loop.
inline void settle() {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct QtDriver {
    QtNative layer{"Глазолад"};

    model::Native& native() { return layer; }
    void settle() { qt::settle(); }
    void show(model::Form& form) {
        form.show();
        form.activate();
        settle();
    }
    void click(model::Control& c) {
        QWidget* w = widget(c);
        // On the indicator of a check box or option, the middle of a button.
        const QPoint at =
            c.kind() == model::ControlKind::CheckBox || c.kind() == model::ControlKind::OptionButton
                ? QPoint(8, w->height() / 2)
                : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }
    void type(model::TextBox& box, const std::string& text) {
        auto* line = widgetAs<QLineEdit>(box);
        line->setFocus();
        line->end(false);
        QTest::keyClicks(line, QString::fromStdString(text));
    }
    void stepRight(model::Slider& slider) { QTest::keyClick(widget(slider), Qt::Key_Right); }
    void pick(model::ListBox& list, int index) {
        auto* q = widgetAs<QListWidget>(list);
        QTest::mouseClick(q->viewport(), Qt::LeftButton, {},
                          q->visualItemRect(q->item(index)).center());
    }
};

} // namespace glazolad::toolkit::qt
