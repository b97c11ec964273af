// bare_qt: the smallest yardstick, a Qt window with one label and a
// notification-area icon, and nothing else. With "--tick MS" it also runs a
// timer every MS milliseconds whose handler does nothing: what a 30 ms poll
// costs any Qt program in wake-ups alone.

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(240, 180, 40));
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.show();
    QLabel window("Голая программа Qt");
    window.setWindowTitle("Голая программа Qt");
    window.resize(240, 80);
    window.show();
    QTimer tick;
    if (argc == 3 && std::strcmp(argv[1], "--tick") == 0) {
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.start(std::atoi(argv[2]));
    }
    return app.exec();
}
