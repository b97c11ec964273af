// glazolad-render-icon: draws the program's SVG icon as the PNG files of the
// hicolor icon theme, at build time.
//
//   glazolad-render-icon ICON.svg OUTPUT_FOLDER SIZE...
//
// writes OUTPUT_FOLDER/NxN/glazolad.png for each SIZE (px, square). It draws
// the picture the way the program draws its own icon (Qt's SVG renderer,
// antialiased, on a transparent square), so the launcher's icon and the
// windows' icon look the same. Exit code 0 when every file was written, 1
// when the picture cannot be read or a file cannot be written, 2 for bad
// arguments.
//
// No QGuiApplication: shapes and gradients draw on a QImage without one, and
// the picture holds no text that would need the fonts.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// A size from 1 to 1024 px; 0 for anything else.
int parseSize(std::string_view text) {
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc() || end != text.data() + text.size() || size < 1 || size > 1024) {
        return 0;
    }
    return size;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: glazolad-render-icon ICON.svg OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) {
        const int size = parseSize(argv[i]);
        if (size == 0) {
            std::fprintf(stderr, "glazolad-render-icon: bad size '%s'\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }

    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "glazolad-render-icon: cannot read '%s'\n", argv[1]);
        return 1;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    for (const int size : sizes) {
        const QString folder = QStringLiteral("%1/%2x%2").arg(output).arg(size);
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "glazolad-render-icon: cannot create '%s'\n",
                         folder.toLocal8Bit().constData());
            return 1;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QString file = folder + QStringLiteral("/glazolad.png");
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "glazolad-render-icon: cannot write '%s'\n",
                         file.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
