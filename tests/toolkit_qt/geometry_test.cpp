// A window laid out by its table with Qt's own text measurements, checked
// against what the real widgets draw: every control holds its text where the
// style draws it and is at least the least size Qt gives it, no two siblings
// overlap, and the table's order is the screen's. Run at the device scale 1
// and 2 (QT_SCALE_FACTOR). With GLAZOLAD_SCREENSHOTS set to a folder, the
// window is saved there as a PNG.

#include "qt_driver.h"
#include "sample_window.h"

#include "toolkit/model/toolkit.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace glazolad::toolkit::qt {
namespace {

using model::ControlKind;

// Where the widget's style draws its text, and the size Qt's own metrics of
// the widget's font give that text.
struct TextRoom {
    QRect area;
    QSize text;
};

std::optional<TextRoom> textRoom(const model::Control& c, QWidget& w) {
    QStyle* style = w.style();
    const QFontMetrics fm(w.font());
    switch (c.kind()) {
    case ControlKind::CommandButton:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: {
        auto& button = static_cast<QAbstractButton&>(w);
        QStyleOptionButton opt;
        opt.initFrom(&w);
        opt.text = button.text();
        const auto element = c.kind() == ControlKind::CommandButton ? QStyle::SE_PushButtonContents
                             : c.kind() == ControlKind::CheckBox    ? QStyle::SE_CheckBoxContents
                                                                 : QStyle::SE_RadioButtonContents;
        return TextRoom{style->subElementRect(element, &opt, &w),
                        fm.size(Qt::TextShowMnemonic, button.text())};
    }
    case ControlKind::Label: {
        auto& label = static_cast<QLabel&>(w);
        const QRect area = label.contentsRect();
        const QSize text = label.wordWrap() ? fm.boundingRect(QRect(0, 0, area.width(), 100000),
                                                              Qt::TextWordWrap, label.text())
                                                  .size()
                                            : fm.size(0, label.text());
        return TextRoom{area, text};
    }
    case ControlKind::TextBox: {
        auto* line = dynamic_cast<QLineEdit*>(&w);
        if (!line) {
            return std::nullopt;
        }
        QStyleOptionFrame opt;
        opt.initFrom(&w);
        opt.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &w);
        // QLineEdit draws inside the contents less a margin of 2 and 1.
        const QRect area =
            style->subElementRect(QStyle::SE_LineEditContents, &opt, &w).adjusted(2, 1, -2, -1);
        return TextRoom{
            area, fm.size(0, QString::fromStdString(static_cast<const model::TextBox&>(c).text()))};
    }
    case ControlKind::ComboBox: {
        auto& combo = static_cast<QComboBox&>(w);
        QStyleOptionComboBox opt;
        opt.initFrom(&w);
        opt.editable = true;
        opt.frame = true;
        const QRect area =
            style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &w);
        int widest = 0;
        for (int i = 0; i < combo.count(); ++i) {
            widest = std::max(widest, fm.horizontalAdvance(combo.itemText(i)));
        }
        widest = std::max(widest, fm.horizontalAdvance(combo.currentText()));
        return TextRoom{area, QSize(widest, fm.height())};
    }
    default:
        return std::nullopt;
    }
}

struct SampleWindow {
    QtNative native{"Глазолад"};
    model::Toolkit toolkit{native};
    std::unique_ptr<model::Form> form = std::make_unique<model::Form>(toolkit, "Main_form");
    layout::Table table = buildSampleWindow(*form);

    SampleWindow() {
        form->setLayout(table);
        form->show();
        settle();
    }
    ~SampleWindow() {
        form.reset();
        settle();
    }
};

TEST(Geometry, EveryControlHoldsItsTextNothingOverlapsAndTheOrderIsKept) {
    SampleWindow s;
    EXPECT_TRUE(layout::problems(s.table).empty());
    QWidget* top = window(*s.form);
    ASSERT_NE(top, nullptr);
    // The window takes its layout's size.
    EXPECT_EQ(top->size(), QSize(s.form->clientSize().width, s.form->clientSize().height));

    std::map<const model::Control*, QRect> at;
    for (const layout::Entry& e : s.table) {
        QWidget* w = widget(*e.control);
        ASSERT_NE(w, nullptr) << e.control->name();
        at[e.control] = w->geometry();
        const std::string name = e.control->name();
        // Where the layout put it, and inside its container.
        const auto placed = s.form->placed(*e.control);
        ASSERT_TRUE(placed) << name;
        EXPECT_EQ(w->geometry(), QRect(placed->x, placed->y, placed->width, placed->height))
            << name;
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << name;
        // At least Qt's own least size for the widget; a push button's is
        // the style's taste for 80 pixels, not what its caption needs.
        const QSize least = w->minimumSizeHint();
        if (e.control->kind() != ControlKind::CommandButton) {
            EXPECT_GE(w->width(), least.width()) << name;
        }
        EXPECT_GE(w->height(), least.height()) << name;
        // The text fits where the style draws it.
        if (const auto room = textRoom(*e.control, *w)) {
            EXPECT_GE(room->area.width(), room->text.width()) << name;
            EXPECT_GE(room->area.height(), room->text.height()) << name;
        }
    }
    for (const layout::Entry& a : s.table) {
        for (const layout::Entry& b : s.table) {
            if (&a == &b || a.control->container() != b.control->container()) {
                continue;
            }
            const QRect ra = at[a.control];
            const QRect rb = at[b.control];
            EXPECT_FALSE(ra.intersects(rb))
                << a.control->name() << " overlaps " << b.control->name();
            if (a.row == b.row && a.column + a.columnSpan <= b.column) {
                EXPECT_LE(ra.x() + ra.width(), rb.x())
                    << a.control->name() << " / " << b.control->name();
            }
            if (a.row + a.rowSpan <= b.row) {
                EXPECT_LE(ra.y() + ra.height(), rb.y())
                    << a.control->name() << " / " << b.control->name();
            }
        }
    }

    if (const QByteArray folder = qgetenv("GLAZOLAD_SCREENSHOTS"); !folder.isEmpty()) {
        const QString path =
            QDir(QString::fromLocal8Bit(folder))
                .filePath(QStringLiteral("sample_window_scale%1.png").arg(top->devicePixelRatio()));
        EXPECT_TRUE(top->grab().save(path)) << path.toStdString();
    }
}

TEST(Geometry, ALongerCaptionIsLaidOutAgainAndStillFits) {
    SampleWindow s;
    auto* mode = static_cast<model::CheckBox*>(s.form->find("Check_site"));
    const int before = widget(*mode)->width();
    mode->setCaption("Посещать сайт автора при выходе из программы каждый раз");
    settle();
    QWidget* w = widget(*mode);
    EXPECT_GT(w->width(), before);
    const auto room = textRoom(*mode, *w);
    ASSERT_TRUE(room);
    EXPECT_GE(room->area.width(), room->text.width());
    EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
}

TEST(Metrics, TextMeasuredAtScaleTwoIsAboutTwiceAsLarge) {
    QtNative native("Глазолад");
    for (const char* text : {"Текущая контрастность:", "По умолчанию (ESC + D)", "3000"}) {
        const model::Size one = native.measureText({}, text, 0, 1);
        const model::Size two = native.measureText({}, text, 0, 2);
        EXPECT_GT(one.width, 0) << text;
        EXPECT_NEAR(two.width, 2.0 * one.width, 0.1 * one.width) << text;
        EXPECT_NEAR(two.height, 2.0 * one.height, 0.15 * one.height) << text;
    }
    // Wrapping breaks a long caption into lines no wider than asked.
    const char* caption = "Будут выставлены координаты долготы и широты для выбранного города.";
    const model::Size wrapped = native.measureText({}, caption, 150, 1);
    EXPECT_LE(wrapped.width, 150);
    EXPECT_GE(wrapped.height, 3 * native.fontMetrics({}, 1).lineHeight);
    model::Font bold;
    bold.bold = true;
    EXPECT_GT(native.measureText(bold, "Режим работы", 0, 1).width,
              native.measureText({}, "Режим работы", 0, 1).width);
}

} // namespace
} // namespace glazolad::toolkit::qt
