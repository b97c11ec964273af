#include "toolkit/qt/notification_area_qt.h"

#include <QCoreApplication>
#include <QObject>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTimer>

#include <utility>

namespace glazolad::toolkit::qt {
namespace {

constexpr int kLeftDown = 0x201;
constexpr int kLeftUp = 0x202;
constexpr int kLeftDoubleClick = 0x203;
constexpr int kRightDown = 0x204;
constexpr int kRightUp = 0x205;
constexpr int kMiddleDown = 0x207;
constexpr int kMiddleUp = 0x208;

} // namespace

QtNotificationArea::QtNotificationArea(QIcon icon) : m_icon(std::move(icon)) {}

QtNotificationArea::~QtNotificationArea() {
    remove();
}

bool QtNotificationArea::add(const std::string& toolTip) {
    if (!m_tray) {
        // No parent: it may have to outlive this object by a moment (see
        // remove()), and must never outlive the application.
        m_tray = new QSystemTrayIcon();
        QObject::connect(m_tray, &QSystemTrayIcon::activated, m_tray,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             activated(static_cast<int>(reason));
                         });
    }
    m_tray->setIcon(m_icon);
    m_tray->setToolTip(QString::fromStdString(toolTip));
    m_tray->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtNotificationArea::modify(const std::string& toolTip) {
    if (m_tray) {
        m_tray->setToolTip(QString::fromStdString(toolTip));
    }
}

void QtNotificationArea::remove() {
    if (!m_tray) {
        return;
    }
    QSystemTrayIcon* tray = m_tray;
    m_tray = nullptr;
    tray->disconnect();
    if (!m_inNotification) {
        tray->hide();
        delete tray;
        return;
    }
    // Taken out from inside its own activation ("Выход" of the menu it
    // opened): hiding the icon now would destroy the window that event is
    // still being delivered to. It goes once the event has returned, or as
    // the program's event loop ends, before the application is gone.
    auto retire = [tray] {
        tray->hide();
        delete tray;
    };
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, tray, retire);
    QTimer::singleShot(0, tray, retire);
}

bool QtNotificationArea::added() const {
    return m_tray && m_tray->isVisible();
}

void QtNotificationArea::activated(int reason) {
    if (!onMouse) {
        return;
    }
    m_inNotification = true;
    const auto done = qScopeGuard([this] { m_inNotification = false; });
    // The notification area reports presses and double clicks; the program
    // acts on releases, which follow at once. A handler may take the icon
    // out meanwhile: the rest of the gesture is not reported then.
    auto report = [this](std::initializer_list<int> messages) {
        for (const int message : messages) {
            if (!m_tray || !onMouse) {
                return;
            }
            onMouse(message);
        }
    };
    switch (static_cast<QSystemTrayIcon::ActivationReason>(reason)) {
    case QSystemTrayIcon::Trigger:
        report({kLeftDown, kLeftUp});
        break;
    case QSystemTrayIcon::DoubleClick:
        // The second press of a double click is reported as the double
        // click itself; its release follows.
        report({kLeftDoubleClick, kLeftUp});
        break;
    case QSystemTrayIcon::Context:
        report({kRightDown, kRightUp});
        break;
    case QSystemTrayIcon::MiddleClick:
        report({kMiddleDown, kMiddleUp});
        break;
    case QSystemTrayIcon::Unknown:
        break;
    }
}

} // namespace glazolad::toolkit::qt
