// The Qt layer on two screens of Qt's offscreen platform (two_screens.json: a
// large one with a short one under it): the work areas it tells the model,
// and a window the desktop moves across the border following the model's
// choice of screen, laid out once for it.

#include "qt_window.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>

namespace glazolad::toolkit::qt {
namespace {

using model::Rect;
using model::Size;

const Rect kLarge{0, 0, 1920, 1040};
const Rect kSmall{0, 1040, 1920, 600};

TEST(Screens, TheWorkAreasThePrimarysFirst) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    QtNative native{"Глазолад"};
    const std::vector<Rect> areas = native.workAreas();
    ASSERT_EQ(areas.size(), 2u);
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(areas.front(), (Rect{primary.x(), primary.y(), primary.width(), primary.height()}));
    EXPECT_EQ(areas, (std::vector<Rect>{kLarge, kSmall}));
}

// A column of options: as many as the short screen holds only tighter.
layout::Table column(QtWindow& w, int rows) {
    layout::Table table;
    for (int i = 0; i < rows; ++i) {
        auto& option = w.make<model::OptionButton>("Option_" + std::to_string(i));
        option.setCaption("Монитор далеко от источника света");
        table.push_back({&option, i, 0});
    }
    return table;
}

TEST(Screens, AWindowMovedAcrossTheBorderIsLaidOutOnceForTheScreenItBelongsTo) {
    // A number of rows that the short screen holds only tighter, in Qt's
    // own font, and the spacing it is laid out with there: the first of the
    // tighter ones that fits.
    int rows = 0;
    Size usual, tighter;
    for (int n = 1; n < 200 && rows == 0; ++n) {
        QtWindow probe;
        const layout::Table table = column(probe, n);
        usual = layout::compute(table, probe.native, 1).client;
        if (usual.height <= kSmall.height) {
            continue;
        }
        for (const layout::Spacing spacing :
             {layout::Spacing{8, 5}, layout::Spacing{7, 4}, layout::Spacing{6, 3}}) {
            tighter = layout::compute(table, probe.native, 1, spacing).client;
            if (tighter.height <= kSmall.height) {
                rows = n;
                break;
            }
        }
    }
    ASSERT_GT(rows, 0);
    QtWindow w;
    w.form->setLeftTwips(100 * 15);
    w.form->setTopTwips(100 * 15);
    ASSERT_TRUE(w.show(column(w, rows)));
    ASSERT_EQ(w.form->clientSize(), usual);
    QWidget* window = qt::window(*w.form);

    int resizes = 0;
    Size last = w.form->clientSize();
    auto moveTo = [&](int y) {
        window->move(100, y); // as the desktop moves it: reported back
        settle();
        if (!(w.form->clientSize() == last)) {
            ++resizes;
            last = w.form->clientSize();
        }
        EXPECT_EQ(window->size(), QSize(last.width, last.height));
    };
    struct Case {
        const char* what;
        int y;
        Size expected;
        Rect screen;
    };
    // Across the border, the usual frame's lower part is the larger one, the
    // tighter frame's upper part.
    const int across = kSmall.y - (usual.height + tighter.height) / 4;
    const std::vector<Case> cases = {
        {"the large screen's bottom edge", kSmall.y - usual.height, usual, kLarge},
        {"across the border", across, tighter, kSmall},
        {"still there", across, tighter, kSmall},
        {"on the short screen", kSmall.y, tighter, kSmall},
        {"back above the border", kSmall.y - usual.height / 2, usual, kLarge},
    };
    const int expectedResizes = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moveTo(c.y);
        EXPECT_EQ(w.form->framePosition(), (model::Point{100, c.y}));
        EXPECT_EQ(w.form->clientSize(), c.expected);
        EXPECT_EQ(w.form->workArea(), c.screen);
    }
    EXPECT_EQ(resizes, expectedResizes);
}

} // namespace
} // namespace glazolad::toolkit::qt
