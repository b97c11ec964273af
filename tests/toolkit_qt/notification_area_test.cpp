// The notification area through QSystemTrayIcon: each activation Qt reports
// as the mouse messages of its gesture in order, the tool tip on the icon,
// and an icon taken out from inside its own activation.

#include "qt_driver.h"

#include "toolkit/qt/notification_area_qt.h"
#include "toolkit/qt/program_icon.h"

#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <vector>

namespace glazolad::toolkit::qt {
namespace {

TEST(NotificationArea, EachActivationIsTheMouseMessagesOfItsGestureInOrder) {
    QtNotificationArea area(programIcon());
    std::vector<int> messages;
    area.onMouse = [&](int message) { messages.push_back(message); };
    // No icon, no clicks.
    area.activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(messages.empty());

    area.add("Глазолад v.1.2 FINAL");
    ASSERT_NE(area.trayIcon(), nullptr);
    EXPECT_EQ(area.trayIcon()->toolTip(), QStringLiteral("Глазолад v.1.2 FINAL"));
    EXPECT_FALSE(area.trayIcon()->icon().isNull());
    const struct {
        QSystemTrayIcon::ActivationReason reason;
        std::vector<int> messages;
    } cases[] = {
        {QSystemTrayIcon::Trigger, {0x201, 0x202}},
        {QSystemTrayIcon::DoubleClick, {0x203, 0x202}},
        {QSystemTrayIcon::Context, {0x204, 0x205}},
        {QSystemTrayIcon::MiddleClick, {0x207, 0x208}},
        {QSystemTrayIcon::Unknown, {}},
    };
    for (const auto& c : cases) {
        messages.clear();
        // As Qt reports it.
        emit area.trayIcon()->activated(c.reason);
        EXPECT_EQ(messages, c.messages) << c.reason;
    }
    area.modify("Глазолад");
    EXPECT_EQ(area.trayIcon()->toolTip(), QStringLiteral("Глазолад"));
    area.remove();
    EXPECT_EQ(area.trayIcon(), nullptr);
    EXPECT_FALSE(area.added());
    area.modify("nothing to change");
    area.remove();
}

TEST(NotificationArea, TakenOutFromInsideItsActivationItGoesOnceTheActivationIsOver) {
    QtNotificationArea area(programIcon());
    std::vector<int> messages;
    area.add("Глазолад");
    QPointer<QSystemTrayIcon> icon = area.trayIcon();
    area.onMouse = [&](int message) {
        messages.push_back(message);
        area.remove(); // "Выход" chosen from the menu the press opened
    };
    emit icon->activated(QSystemTrayIcon::Context);
    // The rest of the gesture is not reported; the icon is still there.
    EXPECT_EQ(messages, std::vector<int>{0x204});
    EXPECT_FALSE(area.added());
    ASSERT_FALSE(icon.isNull());
    settle();
    EXPECT_TRUE(icon.isNull());
}

} // namespace
} // namespace glazolad::toolkit::qt
