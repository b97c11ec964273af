#include "ui/tray_icon.h"

#include "core/message_service.h"
#include "core/numbers.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace glazolad::ui {

namespace {

constexpr int kTipLength = 63;

} // namespace

TrayIcon::TrayIcon(MessageService& messages, QObject* parent)
    : QObject(parent), m_messages(messages) {}

TrayIcon::~TrayIcon() {
    Delete();
}

int TrayIcon::twipsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double tpp = roundHalfEven(1440.0 / (dpi > 0 ? dpi : 96.0));
    return tpp >= 1.0 ? static_cast<int>(tpp) : 1;
}

QString TrayIcon::shownToolTip() const {
    // Characters, not UTF-16 units: a letter outside the BMP counts once.
    qsizetype units = 0;
    for (int count = 0; units < m_toolTip.size() && count < kTipLength; ++count) {
        const bool pair = m_toolTip.at(units).isHighSurrogate() && units + 1 < m_toolTip.size();
        units += pair ? 2 : 1;
    }
    return m_toolTip.left(units);
}

void TrayIcon::Add() {
    if (!m_tray) {
        // No parent: it may have to outlive this object by a moment (see
        // Delete()), and must never outlive the application.
        m_tray = new QSystemTrayIcon();
        // The notification area reports presses and double clicks; the
        // program acts on releases, which follow at once.
        connect(m_tray, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    m_inNotification = true;
                    const auto done = qScopeGuard([this] { m_inNotification = false; });
                    switch (reason) {
                    case QSystemTrayIcon::Trigger:
                        notify(kMouseMove + 1);
                        notify(kMouseMove + 2);
                        break;
                    case QSystemTrayIcon::DoubleClick:
                        // The second press of a double click is reported as
                        // the double click itself; its release follows.
                        notify(kMouseMove + 3);
                        notify(kMouseMove + 2);
                        break;
                    case QSystemTrayIcon::Context:
                        notify(kMouseMove + 4);
                        notify(kMouseMove + 5);
                        break;
                    case QSystemTrayIcon::MiddleClick:
                        notify(kMouseMove + 7);
                        notify(kMouseMove + 8);
                        break;
                    case QSystemTrayIcon::Unknown:
                        break;
                    }
                });
    }
    m_tray->setIcon(m_icon);
    m_tray->setToolTip(shownToolTip());
    m_tray->show();
}

void TrayIcon::Modify() {
    if (!m_tray) {
        return;
    }
    m_tray->setIcon(m_icon);
    m_tray->setToolTip(shownToolTip());
}

void TrayIcon::Delete() {
    if (!m_tray) {
        return;
    }
    QSystemTrayIcon* tray = m_tray;
    m_tray = nullptr;
    tray->disconnect(this);
    if (!m_inNotification) {
        tray->hide();
        delete tray;
        return;
    }
    // "Выход" is chosen inside the icon's own mouse event: hiding the icon now
    // would destroy the window that event is still being delivered to. It goes
    // once the event has returned, or as the program's event loop ends, before
    // the application it belongs to is gone.
    auto retire = [tray] {
        tray->hide();
        delete tray;
    };
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, tray, retire);
    QTimer::singleShot(0, tray, retire);
}

bool TrayIcon::added() const {
    return m_tray && m_tray->isVisible();
}

void TrayIcon::notify(int mouseMessage) {
    emit mouseMove(static_cast<double>(mouseMessage) * twipsPerPixel(), 0.0);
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
    std::int16_t value = *code;
    emit OnIcon(value);
}

void TrayIcon::CallPopupMenu(QWidget* window, QMenu* menu, int /*flags*/,
                             std::optional<QPoint> position, QAction* defaultCommand) {
    if (!menu) {
        return;
    }
    // A Qt pop-up menu closes by itself when the user clicks elsewhere, so the
    // host window need not come to the foreground first.
    (void)window;
    menu->setDefaultAction(defaultCommand);
    // The chosen command runs once the menu has closed and let go of the
    // pointer: a window it opens from inside the menu's own loop would lose
    // its first mouse click to the closing pop-up.
    const auto actions = menu->actions();
    for (QAction* action : actions) {
        action->blockSignals(true);
    }
    QAction* chosen = menu->exec(position ? *position : QCursor::pos());
    for (QAction* action : actions) {
        action->blockSignals(false);
    }
    if (chosen && actions.contains(chosen)) {
        chosen->trigger();
    }
}

} // namespace glazolad::ui
