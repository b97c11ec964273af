/*
 * Links the widgets pairwise into a Tab order, and derives accessible names from visible captions,
 * with labelledBy also setting the label's buddy.
 */
#include "toolkit/widgets/keyboard_access.h"

#include <QLabel>
#include <QWidget>

namespace glazolad::toolkit {

void setFocusChain(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

QString spokenCaption(const QString& caption) {
    QString text = caption;
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    // Trimming after each chop exposes a further colon behind blanks: "&Name : :" goes to "Name
    // :", then to "Name".
    while (text.endsWith(QLatin1Char(':'))) {
        text.chop(1);
        text = text.trimmed();
    }
    return text;
}

void nameAfter(QWidget& widget, const QString& caption) {
    widget.setAccessibleName(spokenCaption(caption));
}

void labelledBy(QWidget& widget, QLabel& label) {
    label.setBuddy(&widget);
    nameAfter(widget, label.text());
}

} // namespace glazolad::toolkit
