#pragma once
// TrayIcon: the program's icon in the notification area. The icon's mouse
// notifications reach the host window as mouse moves whose x coordinate is
// the number of the mouse message (0x200 left/right/middle down, up, double
// click: 0x200..0x209) in twips and whose y is 0; the host hands every mouse
// move to CallEvent, which raises OnIcon with the message minus 0x200:
//   0 move, 1 left down, 2 left up, 3 left double click, 4 right down,
//   5 right up, 6 right double click, 7..9 middle down, up, double click.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class QAction;
class QMenu;
class QPoint;
class QSystemTrayIcon;
class QWidget;

namespace glazolad {
class MessageService;
}

namespace glazolad::ui {

// Mouse messages of the icon, as numbers.
inline constexpr int kMouseMove = 0x200;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(MessageService& messages, QObject* parent = nullptr);
    ~TrayIcon() override;

    // The window that receives the notifications, the icon shown and its
    // tool tip (cut to its first 63 characters when the icon is added).
    QWidget* hWnd() const { return m_hWnd; }
    void setHWnd(QWidget* window) { m_hWnd = window; }
    QIcon Icon() const { return m_icon; }
    void setIcon(const QIcon& icon) { m_icon = icon; }
    QString ToolTipText() const { return m_toolTip; }
    void setToolTipText(const QString& text) { m_toolTip = text; }

    // Puts the icon into the notification area, updates it, takes it out.
    void Add();
    void Modify();
    void Delete();
    bool added() const;

    // The shown tool tip: the first 63 characters of ToolTipText.
    QString shownToolTip() const;

    // X and Y of a mouse move of the host window, in twips.
    void CallEvent(const double& X, const double& Y);

    // Shows menu at the pointer (or at *position), modal until a command is
    // chosen or the menu is dismissed; a chosen command's handler runs before
    // this returns. flags are accepted for the caller's sake: a Qt menu
    // answers both mouse buttons. defaultCommand is shown in bold.
    void CallPopupMenu(QWidget* window, QMenu* menu, int flags, std::optional<QPoint> position,
                       QAction* defaultCommand);

    // The screen's whole twips per pixel (15 at 96 DPI), as the notification
    // coordinates are scaled.
    static int twipsPerPixel();

    // What the notification area reports, turned into the host window's
    // mouse move (x = message number in twips, y = 0). Public so that tests
    // can stand in for the notification area.
    void notify(int mouseMessage);

signals:
    void OnIcon(std::int16_t code);
    // A notification as the host window's mouse move, in twips.
    void mouseMove(double X, double Y);

private:
    MessageService& m_messages;
    QPointer<QWidget> m_hWnd;
    QIcon m_icon;
    QString m_toolTip;
    QSystemTrayIcon* m_tray = nullptr;
    bool m_inNotification = false; // inside the icon's own mouse event
};

} // namespace glazolad::ui
