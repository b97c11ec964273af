// baseline_qt: the yardstick for the program's memory and start-up time. A bare
// Qt Widgets program of about forty widgets in one window, of the same kinds
// as the main window's (labels, buttons, sliders, check boxes, option buttons,
// text fields, a combo box) and a notification-area icon. It does nothing
// else: no timers, no settings file, no display service. It prints nothing;
// bench/measure.sh times it from its start to its window painted and reads its
// memory, side by side with the program.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A plain round icon drawn in code, so that the baseline needs no image
// plug-in.
QIcon drawnIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(240, 180, 40));
    painter.setPen(QPen(QColor(90, 60, 10), 2));
    painter.drawEllipse(3, 3, 26, 26);
    return QIcon(pixmap);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QIcon icon = drawnIcon();
    QApplication::setWindowIcon(icon);

    QWidget window;
    window.setWindowTitle("Базовая программа Qt");
    auto* layout = new QVBoxLayout(&window);

    // Two frames: two option buttons and four check boxes (8 widgets).
    auto* modes = new QGroupBox("Режим");
    auto* modesLayout = new QVBoxLayout(modes);
    modesLayout->addWidget(new QRadioButton("Ручной"));
    modesLayout->addWidget(new QRadioButton("Автоматический"));
    auto* checks = new QGroupBox("Флажки");
    auto* checksLayout = new QVBoxLayout(checks);
    for (const char* caption : {"Включено", "Запуск при входе", "Открывать сайт", "Звук"}) {
        checksLayout->addWidget(new QCheckBox(caption));
    }
    auto* top = new QHBoxLayout;
    top->addWidget(modes);
    top->addWidget(checks);
    layout->addLayout(top);

    // Two sliders with their captions and counts (6 widgets).
    auto* sliders = new QGridLayout;
    const char* sliderCaptions[] = {"Яркость", "Контрастность"};
    for (int row = 0; row < 2; ++row) {
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, row == 0 ? 200 : 300);
        slider->setValue(100);
        auto* count = new QLabel("100");
        QObject::connect(slider, &QSlider::valueChanged, count,
                         [count](int value) { count->setNum(value); });
        sliders->addWidget(new QLabel(sliderCaptions[row]), row, 0);
        sliders->addWidget(slider, row, 1);
        sliders->addWidget(count, row, 2);
    }
    layout->addLayout(sliders);

    // A frame of four text fields and a combo box with their captions (11).
    auto* fields = new QGroupBox("Место");
    auto* fieldsLayout = new QGridLayout(fields);
    const char* fieldCaptions[] = {"Широта", "Долгота", "Часовой пояс", "Город"};
    const char* fieldTexts[] = {"55,75", "37,62", "3", "Москва"};
    for (int row = 0; row < 4; ++row) {
        fieldsLayout->addWidget(new QLabel(fieldCaptions[row]), row, 0);
        fieldsLayout->addWidget(new QLineEdit(fieldTexts[row]), row, 1);
    }
    auto* combo = new QComboBox;
    combo->addItems({"300:1", "500:1", "1000:1"});
    fieldsLayout->addWidget(new QLabel("Монитор"), 4, 0);
    fieldsLayout->addWidget(combo, 4, 1);
    layout->addWidget(fields);

    // Buttons in two rows (8 widgets) and a row of labels (4): with the window,
    // 38 widgets.
    auto* buttons = new QGridLayout;
    const char* buttonCaptions[] = {"Утро",      "День",    "Вечер",       "Ночь",
                                    "Настройки", "Справка", "О программе", "По умолчанию"};
    for (int i = 0; i < 8; ++i) {
        buttons->addWidget(new QPushButton(buttonCaptions[i]), i / 4, i % 4);
    }
    layout->addLayout(buttons);
    auto* labels = new QHBoxLayout;
    for (const char* caption : {"Состояние:", "работает", "Сайт:", "example.org"}) {
        labels->addWidget(new QLabel(caption));
    }
    layout->addLayout(labels);

    QSystemTrayIcon tray(icon);
    tray.setToolTip("Базовая программа Qt");
    tray.show();

    window.show();
    return app.exec();
}
