#include "toolkit/qt/message_service_qt.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

namespace glazolad {

void QtMessageService::show(const std::string& text) {
    // No parent: the box must come up even when every window of the program is
    // hidden or disabled (a child of a disabled window would take no input).
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Глазолад"), QString::fromStdString(text),
                    QMessageBox::Ok);
    // Messages carry file paths and user text, which must show as written.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        box.setWindowIcon(icon);
    }
    box.exec();
}

} // namespace glazolad
