/*
 * Keeps the items and the selected index, and passes changes on to be drawn. Selections made by
 * code and by the user meet in select(), which turns a missing index into -1 and raises Click only
 * for a real change. Events come last, so handlers read the new state.
 */
#include "toolkit/model/list_box.h"

#include "toolkit/model/form.h"
#include "toolkit/model/native.h"
#include "toolkit/model/toolkit.h"

#include <iterator>

namespace glazolad::toolkit::model {

ListBox::ListBox(Form& form, std::string name, Frame* container)
    : Control(form, ControlKind::ListBox, std::move(name), container) {}

void ListBox::addItem(std::string item) {
    std::vector<std::string> one;
    one.push_back(std::move(item));
    addItems(std::move(one));
}

void ListBox::addItems(std::vector<std::string> items) {
    if (items.empty()) {
        return;
    }
    // Taken before the insertion, so it is the index of the first new item: with 3 items held,
    // adding 2 reports 3.
    const std::size_t first = m_items.size();
    m_items.insert(m_items.end(), std::make_move_iterator(items.begin()),
                   std::make_move_iterator(items.end()));
    if (Native* n = form().native()) {
        const Toolkit::Drawing drawing(form().toolkit());
        n->itemsAppended(*this, first);
    }
    sizeChanged();
}

void ListBox::clear() {
    m_items.clear();
    // Read before the index is reset; Click waits until the list is empty and the index is -1.
    const bool hadSelection = m_index >= 0;
    m_index = -1;
    push(Property::Items);
    sizeChanged();
    if (hadSelection) {
        Click.raise();
    }
}

std::string ListBox::itemText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) {
        return {};
    }
    return m_items[static_cast<std::size_t>(index)];
}

void ListBox::select(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) {
        index = -1;
    }
    if (index == m_index) {
        return;
    }
    m_index = index;
    push(Property::Value);
    Click.raise();
}

void ListBox::setListIndex(int index) {
    select(index);
}

bool ListBox::userSelect(int index) {
    if (!takesUserInput()) {
        drawBack(Property::Value);
        return false;
    }
    select(index);
    return true;
}

bool ListBox::userDoubleClick(int index) {
    if (!takesUserInput() || index < 0 || static_cast<std::size_t>(index) >= m_items.size()) {
        return false;
    }
    // Raises Click only if this item was not selected yet; otherwise DblClick comes alone.
    select(index);
    DblClick.raise();
    return true;
}

} // namespace glazolad::toolkit::model
