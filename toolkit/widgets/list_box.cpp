#include "toolkit/widgets/list_box.h"

#include <QFocusEvent>
#include <QItemSelectionModel>

namespace glazolad::toolkit {

ListBox::ListBox(const QString& name, QWidget* parent)
    : QListWidget(parent), Control(ControlKind::ListBox, this, name) {
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::Click);
    connect(this, &QListWidget::itemDoubleClicked, this, &ListBox::DblClick);
}

void ListBox::addItem(const QString& item) {
    QListWidget::addItem(item);
}

void ListBox::addItems(const QStringList& items) {
    QListWidget::addItems(items);
}

QString ListBox::itemText(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->text() : QString();
}

int ListBox::listIndex() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::setListIndex(int row) {
    if (row < 0 || row >= count()) {
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

QString ListBox::text() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void ListBox::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    // Qt makes the first row current (not selected) when the list takes the
    // focus; the next Down would then select the second row. With no current
    // row, the first arrow key selects the first item.
    if (!hadCurrent && selectedItems().isEmpty()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

} // namespace glazolad::toolkit
