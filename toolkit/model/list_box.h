#pragma once
// A list of text items, shown in the order they were added (never sorted),
// with at most one item selected, found by index (the same text may appear
// twice). It starts with nothing selected.

#include "toolkit/model/control.h"
#include "toolkit/model/event.h"

#include <string>
#include <vector>

namespace glazolad::toolkit::model {

class ListBox : public Control {
public:
    ListBox(Form& form, std::string name, Frame* container);

    void addItem(std::string item);
    // Adds items at the end, in their order, in one step.
    void addItems(std::vector<std::string> items);
    // Removes every item; a selection there was is gone (Click).
    void clear();
    const std::vector<std::string>& items() const { return m_items; }
    std::size_t count() const { return m_items.size(); }
    // The item's text; empty for an index that does not exist.
    std::string itemText(int index) const;

    // Index of the selected item, -1 when none is selected.
    int listIndex() const { return m_index; }
    // Selects that item; -1 (or an index that does not exist) selects
    // nothing. A change raises Click, as the user's selection does.
    void setListIndex(int index);
    // Text of the selected item; empty when none is selected.
    std::string text() const { return itemText(m_index); }

    // The selection changed, by mouse, keyboard or code.
    Event<> Click;
    // An item was double-clicked (not raised by Return or a single click).
    Event<> DblClick;

    // Native layer: the user selected item index (-1: the selection was
    // taken away, as a Ctrl+click does).
    bool userSelect(int index);
    // Native layer: the user double-clicked item index. An item not yet
    // selected is selected first (Click), then DblClick.
    bool userDoubleClick(int index);

private:
    void select(int index);

    std::vector<std::string> m_items;
    int m_index = -1;
};

} // namespace glazolad::toolkit::model
