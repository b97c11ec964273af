#pragma once
// The notification area of the Linux desktop through Qt's QSystemTrayIcon
// (the system tray protocol of X11, or the StatusNotifierItem of D-Bus).
// Qt tells only of activations; each is reported as the mouse messages of
// its gesture, in the order a mouse makes them: a click as left down and up,
// a double click as the double click and its release, the context menu's
// request as right down and up, a middle click as middle down and up.
//
// Qt docks the icon again by itself when the tray comes back, so
// onRecreated is never called here.

#include "toolkit/model/notification_area.h"

#include <QIcon>

#include <string>

class QSystemTrayIcon;

namespace glazolad::toolkit::qt {

class QtNotificationArea final : public model::NotificationArea {
public:
    // icon: the picture shown in the notification area.
    explicit QtNotificationArea(QIcon icon);
    ~QtNotificationArea() override;
    QtNotificationArea(const QtNotificationArea&) = delete;
    QtNotificationArea& operator=(const QtNotificationArea&) = delete;

    // Shows the icon, which docks whenever a tray is there; false when the
    // desktop has no tray now.
    bool add(const std::string& toolTip) override;
    void modify(const std::string& toolTip) override;
    void remove() override;
    bool added() const override;

    // The icon Qt shows, while it is added (for tests).
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    // Reports an activation of the icon as Qt gives it (for tests, which
    // have no tray to click).
    void activated(int reason);

private:
    QIcon m_icon;
    QSystemTrayIcon* m_tray = nullptr;
    bool m_inNotification = false; // inside the icon's own activation
};

} // namespace glazolad::toolkit::qt
