#include "ui/tray_icon.h"

#include "core/message_service.h"
#include "core/numbers.h"
#include "core/text.h"
#include "toolkit/model/form.h"
#include "toolkit/model/notification_area.h"
#include "toolkit/model/toolkit.h"

#include <algorithm>

namespace glazolad::ui {

TrayIcon::TrayIcon(toolkit::model::NotificationArea& area, MessageService& messages,
                   toolkit::model::Form& hWnd)
    : m_area(area), m_messages(messages), m_hWnd(hWnd) {
    m_area.onMouse = [this](int mouseMessage) { notify(mouseMessage); };
    // The desktop's shell started again: the icon goes back in.
    m_area.onRecreated = [this] { Add(); };
}

TrayIcon::~TrayIcon() {
    m_area.onMouse = nullptr;
    m_area.onRecreated = nullptr;
    Delete();
}

int TrayIcon::twipsPerPixel() const {
    const double tpp = roundHalfEven(m_hWnd.twipsPerPixelX());
    return tpp >= 1.0 ? static_cast<int>(tpp) : 1;
}

std::string TrayIcon::shownToolTip() const {
    // Characters, not bytes: a Cyrillic letter counts once.
    const int limit = std::min(63, m_area.toolTipLimit());
    std::size_t at = 0;
    for (int count = 0; at < m_toolTip.size() && count < limit; ++count) {
        nextCodePoint(m_toolTip, at);
    }
    return m_toolTip.substr(0, at);
}

void TrayIcon::Add() {
    m_area.add(shownToolTip());
}

void TrayIcon::Modify() {
    m_area.modify(shownToolTip());
}

void TrayIcon::Delete() {
    m_area.remove();
}

bool TrayIcon::added() const {
    return m_area.added();
}

void TrayIcon::notify(int mouseMessage) {
    MouseMove.raise(static_cast<double>(mouseMessage) * twipsPerPixel(), 0.0);
}

void TrayIcon::CallEvent(const double& X, const double& Y) {
    if (Y != 0.0) {
        return;
    }
    // The low byte of the message number in twips, back in pixels: the code.
    const auto x = toInt32(X);
    if (!x) {
        m_messages.report(Failure::make("CallEvent", ErrorNumber::Overflow, 2));
        return;
    }
    const auto code = toInt16(static_cast<double>(*x & 255) / twipsPerPixel());
    if (!code) {
        m_messages.report(Failure::make("CallEvent", ErrorNumber::Overflow, 2));
        return;
    }
    OnIcon.raise(*code);
}

void TrayIcon::CallPopupMenu(toolkit::model::PopupMenu& menu, int /*flags*/,
                             std::optional<toolkit::model::Point> position,
                             const toolkit::model::PopupMenu::Item* defaultCommand) {
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < menu.items().size(); ++i) {
        if (&menu.items()[i] == defaultCommand) {
            index = i;
        }
    }
    menu.setDefaultItem(index);
    // The toolkit runs the chosen command once the menu has closed and let
    // go of the pointer: a window it opens must not lose its first click to
    // the closing menu.
    m_hWnd.toolkit().popup(menu, position);
}

} // namespace glazolad::ui
