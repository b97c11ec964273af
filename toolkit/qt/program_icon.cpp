#include "toolkit/qt/program_icon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>
#include <utility>

// The resources live in a static library: nothing would pull them into the
// program unless they are registered by name.
static void registerProgramResources() {
    Q_INIT_RESOURCE(glazolad);
}

namespace glazolad::toolkit::qt {

namespace {

// Draws the picture only at the sizes something asks for: drawing every size
// up front (and the largest ones above all) was a noticeable part of the
// program's start.
class ProgramIconEngine final : public QIconEngine {
public:
    explicit ProgramIconEngine(std::shared_ptr<QSvgRenderer> renderer)
        : m_renderer(std::move(renderer)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        m_renderer->render(painter, QRectF(rect));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) {
            return {};
        }
        QPixmap drawn = m_pixmaps.value(side);
        if (drawn.isNull()) {
            drawn = QPixmap(side, side);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            m_renderer->render(&painter, QRectF(0, 0, side, side));
            painter.end();
            // The small sizes are drawn again and again (the notification
            // area, title bars); a large one is asked for about once (the
            // window manager's copy when a window is first shown), and kept
            // it would hold 64 KiB for a 128 px picture.
            if (side <= kCachedSide) {
                m_pixmaps.insert(side, drawn);
            }
        }
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            return QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        }
        return drawn;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : kProgramIconSizes) {
            sizes.push_back(QSize(size, size));
        }
        return sizes;
    }

    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }

    QString key() const override { return QStringLiteral("glazolad"); }

private:
    static constexpr int kCachedSide = 32; // px

    std::shared_ptr<QSvgRenderer> m_renderer;
    QHash<int, QPixmap> m_pixmaps;
};

} // namespace

QString programIconResource() {
    return QStringLiteral(":/glazolad/glazolad.svg");
}

QIcon programIcon() {
    static const bool registered = [] {
        registerProgramResources();
        return true;
    }();
    (void)registered;

    auto renderer = std::make_shared<QSvgRenderer>(programIconResource());
    if (!renderer->isValid()) {
        return {};
    }
    return QIcon(new ProgramIconEngine(std::move(renderer)));
}

} // namespace glazolad::toolkit::qt
