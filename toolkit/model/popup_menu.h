#pragma once
// A hidden menu shown as a pop-up menu (Toolkit::popup): its commands in
// order, each with a name, a caption and a Click, one of them the default
// (shown in bold).

#include "toolkit/model/event.h"

#include <deque>
#include <optional>
#include <string>

namespace glazolad::toolkit::model {

class PopupMenu {
public:
    struct Item {
        std::string name;
        std::string caption;
        bool enabled = true;
        // The user chose the command.
        Event<> Click;
    };

    explicit PopupMenu(std::string name) : m_name(std::move(name)) {}
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    const std::string& name() const { return m_name; }
    Item& add(std::string name, std::string caption) {
        Item& item = m_items.emplace_back();
        item.name = std::move(name);
        item.caption = std::move(caption);
        return item;
    }
    const std::deque<Item>& items() const { return m_items; }
    Item& item(std::size_t index) { return m_items.at(index); }

    std::optional<std::size_t> defaultItem() const { return m_default; }
    // nullopt, or an index beyond the items: no default.
    void setDefaultItem(std::optional<std::size_t> index) {
        m_default = index && *index < m_items.size() ? index : std::nullopt;
    }

private:
    std::string m_name;
    std::deque<Item> m_items;
    std::optional<std::size_t> m_default;
};

} // namespace glazolad::toolkit::model
