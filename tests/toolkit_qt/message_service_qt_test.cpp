/*
 * Looks at the message box while it is open, through a timer that fires inside the box's own event
 * loop. The timer is armed before show(), which does not return until the box is answered; it
 * copies what it sees into a SeenBox and then ends the box. The tests check that copy once show()
 * has returned and the widget may be gone.
 */
#include "toolkit/qt/message_service_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

#include <gtest/gtest.h>

namespace glazolad {
namespace {

// What the box looked like while it was open.
struct SeenBox {
    // Stays false when no message box was modal as the timer fired. The other fields then keep
    // their defaults, so the tests assert this one first.
    bool found = false;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QList<QAbstractButton*>::size_type buttons = 0;
    bool okButton = false;
    Qt::WindowModality modality = Qt::NonModal;
    qint64 iconKey = 0;
    bool returnedWhileOpen = false;
};

// Shows text through the service and, from inside its event loop, records the
// modal box and presses its OK button.
SeenBox showAndPressOk(QtMessageService& messages, const std::string& text) {
    SeenBox seen;
    bool returned = false;
    QObject scope; // the timer dies with the test if no box ever shows
    QTimer::singleShot(0, &scope, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            // Some other modal widget is closed, so that show() is not left waiting behind it.
            if (modal != nullptr) {
                modal->close();
            }
            return;
        }
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.buttons = box->buttons().size();
        seen.okButton = box->button(QMessageBox::Ok) != nullptr;
        seen.modality = box->windowModality();
        seen.iconKey = box->windowIcon().cacheKey();
        // True here would mean that show() came back with the box still open.
        seen.returnedWhileOpen = returned;
        if (seen.okButton) {
            box->button(QMessageBox::Ok)->click();
        } else {
            // A box without an OK button must be ended too, or show() would go on waiting.
            box->close();
        }
    });
    messages.show(text);
    returned = true;
    return seen;
}

TEST(QtMessageService, ShowsAModalOkOnlyBoxTitledGlazoladAndWaitsForOk) {
    QtMessageService messages;
    const std::string text = "Ошибка функции Change_Sliders №6, 'Переполнение', строка 3";
    const SeenBox seen = showAndPressOk(messages, text);
    ASSERT_TRUE(seen.found) << "no modal message box while show() ran";
    EXPECT_FALSE(seen.returnedWhileOpen);
    EXPECT_EQ(seen.title, QStringLiteral("Глазолад"));
    EXPECT_EQ(seen.text.toStdString(), text);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.okButton);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(QtMessageService, ShowsMarkupAsWritten) {
    QtMessageService messages;
    // The tags and the ampersand would be taken for rich text if the format were left to Qt's
    // guess.
    const std::string text = "Не удалось записать <b>/home/user/a&b</b>";
    const SeenBox seen = showAndPressOk(messages, text);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text.toStdString(), text);
}

TEST(QtMessageService, CarriesTheApplicationsIcon) {
    const QIcon before = QApplication::windowIcon();
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::darkYellow);
    const QIcon programIcon(pixmap);
    QApplication::setWindowIcon(programIcon);

    QtMessageService messages;
    const SeenBox seen = showAndPressOk(messages, "Текст");
    // Put back before the assertions, because a failed ASSERT leaves the test at once and later
    // tests would inherit this icon.
    QApplication::setWindowIcon(before);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.iconKey, programIcon.cacheKey());
}

} // namespace
} // namespace glazolad
