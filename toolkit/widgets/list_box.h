#pragma once
// A list of text items, shown in the order they were added (never re-sorted),
// with at most one item selected. It starts with nothing selected, and taking
// the focus selects nothing; the first arrow key then selects the first item.

#include "toolkit/widgets/control.h"

#include <QListWidget>

namespace glazolad::toolkit {

class ListBox : public QListWidget, public Control {
    Q_OBJECT
public:
    explicit ListBox(const QString& name, QWidget* parent = nullptr);

    void addItem(const QString& item);
    // Adds items at the end, in their order, in one step.
    void addItems(const QStringList& items);
    QString itemText(int row) const;

    // Row of the selected item, -1 when none is selected.
    int listIndex() const;
    // Selects that row; -1 (or a row that does not exist) selects nothing.
    void setListIndex(int row);
    // Text of the selected item; empty when none is selected.
    QString text() const;

signals:
    // The selection changed, by mouse, keyboard or code.
    void Click();
    // An item was double-clicked. (Not raised by Return or by a single
    // click, as Qt's "activated" is on some desktops.)
    void DblClick();

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace glazolad::toolkit
