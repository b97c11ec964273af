#include "ui/program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources live in a static library: nothing would pull them into the
// program unless they are registered by name.
static void registerProgramResources() {
    Q_INIT_RESOURCE(glazolad);
}

namespace glazolad::ui {

QString programIconResource() {
    return QStringLiteral(":/glazolad/glazolad.svg");
}

QIcon programIcon() {
    static const bool registered = [] {
        registerProgramResources();
        return true;
    }();
    (void)registered;

    QSvgRenderer renderer(programIconResource());
    if (!renderer.isValid()) {
        return {};
    }
    QIcon icon;
    for (const int size : kProgramIconSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace glazolad::ui
