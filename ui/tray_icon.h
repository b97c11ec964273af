#pragma once
// TrayIcon: the program's icon in the notification area. The icon's mouse
// notifications reach the host window as mouse moves whose x coordinate is
// the number of the mouse message (0x200 left/right/middle down, up, double
// click: 0x200..0x209) in twips and whose y is 0; the host hands every mouse
// move to CallEvent, which raises OnIcon with the message minus 0x200:
//   0 move, 1 left down, 2 left up, 3 left double click, 4 right down,
//   5 right up, 6 right double click, 7..9 middle down, up, double click.

#include "toolkit/model/event.h"
#include "toolkit/model/popup_menu.h"
#include "toolkit/model/types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace glazolad {
class MessageService;
}

namespace glazolad::toolkit::model {
class Form;
class NotificationArea;
} // namespace glazolad::toolkit::model

namespace glazolad::ui {

// Mouse messages of the icon, as numbers.
inline constexpr int kMouseMove = 0x200;

class TrayIcon {
public:
    // area: the desktop's notification area; hWnd: the window that receives
    // the notifications (and whose screen gives the twips). Both outlive the
    // icon.
    TrayIcon(toolkit::model::NotificationArea& area, MessageService& messages,
             toolkit::model::Form& hWnd);
    // Takes the icon out.
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    toolkit::model::Form& hWnd() const { return m_hWnd; }
    // The tool tip; the notification area shows its first 63 characters.
    const std::string& ToolTipText() const { return m_toolTip; }
    void setToolTipText(std::string text) { m_toolTip = std::move(text); }

    // Puts the icon into the notification area (again, when it was made
    // anew), updates it, takes it out.
    void Add();
    void Modify();
    void Delete();
    bool added() const;

    // The shown tool tip: the first 63 characters (code points) of
    // ToolTipText, or as many as the notification area shows.
    std::string shownToolTip() const;

    // X and Y of a mouse move of the host window, in twips.
    void CallEvent(const double& X, const double& Y);

    // Shows menu at the pointer (or at *position), modal until a command is
    // chosen or the menu is dismissed; a chosen command's Click runs before
    // this returns, once the menu has closed. flags are accepted for the
    // caller's sake: the menu answers both mouse buttons. defaultCommand is
    // shown in bold.
    void CallPopupMenu(toolkit::model::PopupMenu& menu, int flags,
                       std::optional<toolkit::model::Point> position,
                       const toolkit::model::PopupMenu::Item* defaultCommand);

    // The host screen's whole twips per pixel (15 at 96 DPI), as the
    // notification coordinates are scaled.
    int twipsPerPixel() const;

    // What the notification area reports, turned into the host window's
    // mouse move (x = message number in twips, y = 0).
    void notify(int mouseMessage);

    toolkit::model::Event<std::int16_t> OnIcon;
    // A notification as the host window's mouse move, in twips.
    toolkit::model::Event<double, double> MouseMove;

private:
    toolkit::model::NotificationArea& m_area;
    MessageService& m_messages;
    toolkit::model::Form& m_hWnd;
    std::string m_toolTip;
};

} // namespace glazolad::ui
