#pragma once
// The program's icon in the desktop's notification area (the system tray), as
// a native layer gives it: one icon, with the program's own picture and a
// tool tip, and the mouse's messages on it.
//
// The messages are numbered as the notification area numbers them: 0x200
// move, 0x201 left down, 0x202 left up, 0x203 left double click, 0x204 right
// down, 0x205 right up, 0x206 right double click, 0x207..0x209 the middle
// button's. A native layer whose desktop tells only of activations (a click,
// a double click, the context menu's request) reports the messages of that
// gesture in the order a mouse makes them.
//
// Every call and report happens on the user-interface thread. A report never
// comes from inside add(), modify() or remove().

#include <functional>
#include <string>

namespace glazolad::toolkit::model {

class NotificationArea {
public:
    virtual ~NotificationArea() = default;

    // Puts the icon into the notification area with its tool tip; false when
    // the desktop has no notification area (or refused the icon). Adding an
    // icon that is there already updates it.
    virtual bool add(const std::string& toolTip) = 0;
    // Changes the tool tip of the icon that is there; nothing when none is.
    virtual void modify(const std::string& toolTip) = 0;
    // Takes the icon out; nothing when none is there.
    virtual void remove() = 0;
    virtual bool added() const = 0;

    // The longest tool tip the notification area shows, in characters
    // (UTF-16 units on Windows, code points elsewhere); a longer one is cut.
    virtual int toolTipLimit() const { return 63; }

    // A mouse message on the icon (0x200..0x209).
    std::function<void(int mouseMessage)> onMouse;
    // The notification area was made anew (the desktop's shell restarted) and
    // holds no icon of the program's now: the program adds its icon again.
    std::function<void()> onRecreated;
};

} // namespace glazolad::toolkit::model
