// The layout tables: geometry from the native layer's text measurements, so
// that every caption fits at any scale, nothing overlaps and the table's
// order is the screen's order.

#include "test_window.h"

#include "main_window_table.h"
#include "toolkit/layout/layout.h"

#include <gtest/gtest.h>

#include <map>

namespace glazolad::toolkit::model {
namespace {

// The main window's controls and layout, with its captions.
struct MainWindow {
    // Members are built in this order and destroyed in reverse: the toolkit takes the native
    // layer, the form takes the toolkit, and the table points at controls made in the form. Moving
    // one above what it takes would hand it an object not yet constructed. The form is not shown
    // here, so the layout is computed for a window without a native counterpart.
    RecordingNative native;
    Toolkit toolkit{native};
    Form form{toolkit, "Main_form"};
    Table table = mainWindowTable(form);
};

// The parameter is the scale. It goes both to the computation and to the checks, which would
// otherwise compare sizes measured at different scales.
class MainWindowGeometry : public ::testing::TestWithParam<double> {};

// Checks the table itself first, then the geometry computed from it, so that a clash of cells is
// reported by name and not only as overlapping rectangles.
TEST_P(MainWindowGeometry, EveryCaptionFitsNothingOverlapsAndTheOrderIsKept) {
    MainWindow w;
    const double scale = GetParam();
    EXPECT_TRUE(layout::problems(w.table).empty());
    const auto g = layout::compute(w.table, w.native.metrics, scale);
    checkGeometry(w.table, g, w.native.metrics, scale);
    // The counts have room for "3000": a value never changes the width.
    EXPECT_GE(rectOf(g, *w.form.find("Label_brightness_count")).width,
              4 * RuleMetrics::charWidth({}, scale));
}

// The table is already built when the two captions change, and it refers to the buttons by
// pointer. The geometry has to be computed after the change, so that the longer texts are what
// gets measured.
TEST_P(MainWindowGeometry, TheLongestCaptionsOfTheSchedulerStillFit) {
    MainWindow w;
    const double scale = GetParam();
    // The search by name gives a plain control, and neither a missing name nor the type is checked
    // here. The name must therefore be one that mainWindowTable gives to a CommandButton.
    static_cast<CommandButton*>(w.form.find("Command_morning"))->setCaption("Восход 04:45");
    static_cast<CommandButton*>(w.form.find("Command_evening"))->setCaption("Закат 21:17");
    const auto g = layout::compute(w.table, w.native.metrics, scale);
    checkGeometry(w.table, g, w.native.metrics, scale);
}

// Both tests above run once at each scale. At 1.5 an odd length no longer gives a whole number (7
// becomes 10.5), which the whole factors cannot show.
INSTANTIATE_TEST_SUITE_P(Scales, MainWindowGeometry, ::testing::Values(1.0, 1.5, 2.0));

TEST(Layout, TheSameTableGivesTheSameGeometryAndScaleTwoDoublesIt) {
    MainWindow w;
    const auto one = layout::compute(w.table, w.native.metrics, 1);
    const auto again = layout::compute(w.table, w.native.metrics, 1);
    const auto two = layout::compute(w.table, w.native.metrics, 2);
    // Stops the test when the counts differ, because the loop uses an index of the first list to
    // read the second.
    ASSERT_EQ(one.placements.size(), again.placements.size());
    for (std::size_t i = 0; i < one.placements.size(); ++i) {
        EXPECT_EQ(one.placements[i].rect, again.placements[i].rect);
        // The rule metrics scale exactly, so every rectangle doubles.
        EXPECT_EQ(two.placements[i].rect,
                  (Rect{one.placements[i].rect.x * 2, one.placements[i].rect.y * 2,
                        one.placements[i].rect.width * 2, one.placements[i].rect.height * 2}))
            << one.placements[i].control->name();
    }
    // The client size is a result of its own beside the placements, so doubled rectangles alone
    // would not prove that the window doubles too.
    EXPECT_EQ(two.client, (Size{one.client.width * 2, one.client.height * 2}));
}

// One column of five rows: the long caption in row 0 sets the width, and the four "%" labels below
// are much narrower, so each alignment gives a visibly different place or width.
TEST(Layout, AlignmentInTheCell) {
    Shown w;
    auto& wide = w.form.create<Label>("Label_monitor_contrast");
    wide.setCaption("Статистическая контрастность:");
    // The names are in the order of rows 1 to 4 of the table, so narrow[i] is the entry with the
    // alignment it is named after and lands in placements[i + 1].
    std::vector<Label*> narrow;
    for (const char* name : {"Left", "Centre", "Right", "Fill"}) {
        narrow.push_back(&w.form.create<Label>(name));
        narrow.back()->setCaption("%");
    }
    const Table table = {{&wide, 0, 0},
                         {narrow[0], 1, 0, 1, 1, Align::Left},
                         {narrow[1], 2, 0, 1, 1, Align::Centre},
                         {narrow[2], 3, 0, 1, 1, Align::Right},
                         {narrow[3], 4, 0, 1, 1, Align::Fill}};
    const auto g = layout::compute(table, w.native.metrics, 1);
    // The widest label serves as the measure of the column. This holds only while its caption is
    // longer than the others; a longer one below would make the column wider than this rectangle.
    const Rect column = g.placements[0].rect;
    const int own = w.native.metrics.measureText({}, "%", 0, 1).width;
    EXPECT_EQ(g.placements[1].rect.x, column.x);
    // The room left over is halved: in a column 200 wide, a text 8 wide starts (200 - 8) / 2 = 96
    // from the column's left edge.
    EXPECT_EQ(g.placements[2].rect.x, column.x + (column.width - own) / 2);
    EXPECT_EQ(g.placements[3].rect.right(), column.right());
    EXPECT_EQ(g.placements[4].rect.x, column.x);
    EXPECT_EQ(g.placements[4].rect.width, column.width);
}

// The button's caption has 30 characters against 7 and 12 in the labels above it, so the two
// columns must grow to hold it. The position of the second label shows where the extra went: had
// the first column taken a share, that label would have moved to the right.
TEST(Layout, ASpanningEntryWidensOnlyTheLastColumnItSpans) {
    Shown w;
    auto& a = w.form.create<Label>("Label_width");
    auto& b = w.form.create<Label>("Label_degrees");
    auto& across = w.form.create<CommandButton>("Command_locate");
    a.setCaption("Широта:");
    b.setCaption("(в градусах)");
    across.setCaption("Выбрать город и временную зону");
    const Table table = {{&a, 0, 0}, {&b, 0, 1}, {&across, 1, 0, 1, 2}};
    const auto g = layout::compute(table, w.native.metrics, 1);
    checkGeometry(table, g, w.native.metrics, 1);
    // The first column keeps its own width.
    EXPECT_EQ(g.placements[1].rect.x - g.placements[0].rect.x,
              w.native.metrics.measureText({}, "Широта:", 0, 1).width + 6);
}

// The two entries share a column, but only the list may decide its width. If the description's
// unwrapped length counted, the column would become as wide as the whole text, which would then
// fit on one line and fail the height check.
TEST(Layout, AWrappedLabelTakesItsColumnsWidthAndGrowsDownwards) {
    Shown w;
    auto& description = w.form.create<Label>("Label_description");
    description.setWordWrap(true);
    description.setCaption("Будут выставлены координаты долготы и широты для выбранного города. "
                           "Проверьте правильность временной зоны.");
    auto& list = w.form.create<ListBox>("List_cities");
    list.addItems({"Абакан 91,43 53,72", "Аль-Мадина 39,61 24,47", "Москва 37,62 55,75"});
    const Table table = {{&description, 0, 0, 1, 1, Align::Fill},
                         Entry(&list, 1, 0, 1, 1, Align::Fill).withLines(22)};
    const auto g = layout::compute(table, w.native.metrics, 1);
    checkGeometry(table, g, w.native.metrics, 1);
    const Rect text = g.placements[0].rect;
    const Rect cities = g.placements[1].rect;
    EXPECT_EQ(text.width, cities.width);
    EXPECT_GT(text.height, RuleMetrics::lineHeight({}, 1)); // several lines
    // The list holds three items but is given room for 22 lines, so the height follows withLines
    // and not the number of items.
    EXPECT_EQ(cities.height, 22 * RuleMetrics::lineHeight({}, 1) + 4);
}

// checkGeometry is not used here, since it requires a placement for every entry in the table and
// the hidden one must have none.
TEST(Layout, AHiddenControlTakesNoRoom) {
    Shown w;
    auto& hidden = w.form.create<CheckBox>("Check_settings_opened");
    auto& shown = w.form.create<CheckBox>("Check_autoload");
    hidden.setCaption("(настройки открывались)");
    shown.setCaption("Автозапуск");
    hidden.setVisible(false);
    const auto g = layout::compute({{&hidden, 0, 0}, {&shown, 1, 0}}, w.native.metrics, 1);
    // An assertion that stops the test, because the next line reads the first placement.
    ASSERT_EQ(g.placements.size(), 1u);
    EXPECT_EQ(g.placements[0].control, &shown);
    // The hidden caption has 23 characters and the visible one 10. A client area narrower than the
    // hidden text alone proves that the column was not sized for it.
    EXPECT_LT(g.client.width,
              w.native.metrics.measureText({}, "(настройки открывались)", 0, 1).width);
}

TEST(Layout, NestedPanelsHoldTheirControlsAndTheirGroups) {
    // The settings window's monitor panel inside the left column.
    Shown w;
    auto& monitor = w.form.create<Frame>("Monitor");
    monitor.setBorder(true);
    auto& heading = w.form.create<Label>("Label_monitor", &monitor);
    heading.setCaption("Монитор и его характеристики");
    Font bold;
    bold.bold = true;
    heading.setFont(bold);
    auto& lcd = w.form.create<OptionButton>("Option_monitor_lcd", &monitor);
    lcd.setCaption("ЖК");
    auto& crt = w.form.create<OptionButton>("Option_monitor_crt", &monitor);
    crt.setCaption("ЭЛТ");
    auto& label = w.form.create<Label>("Label_monitor_contrast", &monitor);
    label.setCaption("Статистическая контрастность:");
    auto& combo = w.form.create<ComboBox>("Combo_monitor_contrast_candel", &monitor);
    combo.setText("Контрастность");
    combo.addItem("1200:1");
    auto& unknown = w.form.create<CommandButton>("Command_contrast", &monitor);
    unknown.setCaption("Неизвестно");
    auto& ageing = w.form.create<CheckBox>("Check_monitor_up", &monitor);
    ageing.setCaption("Повышать контрастность каждые 3 месяца на:");
    // This box and the city's hold no text, so the samples in the table stand for the contents
    // they must have room for.
    auto& percent = w.form.create<TextBox>("Text_persent", &monitor);
    auto& location = w.form.create<Frame>("Location");
    auto& city = w.form.create<TextBox>("Text_cityname", &location);
    // Rows and columns count within a container: the Monitor frame, its heading and the city box
    // all stand at 0, 0 without a clash, as they lie in the form, in Monitor and in Location. Both
    // frames need entries of their own, or the controls inside them would be a problem of the
    // table.
    const Table table = {
        {&monitor, 0, 0, 1, 1, Align::Fill},
        {&location, 1, 0, 1, 1, Align::Fill},
        {&heading, 0, 0, 1, 3},
        {&lcd, 1, 0},
        {&crt, 1, 1},
        {&label, 2, 0},
        Entry(&combo, 2, 1, 1, 1, Align::Fill).withSample("Контрастность"),
        {&unknown, 2, 2},
        {&ageing, 3, 0, 1, 2},
        Entry(&percent, 3, 2).withSample("100"),
        Entry(&city, 0, 0).withSample("Санкт-Петербург"),
    };
    EXPECT_TRUE(layout::problems(table).empty());
    for (double scale : {1.0, 2.0}) {
        const auto g = layout::compute(table, w.native.metrics, scale);
        checkGeometry(table, g, w.native.metrics, scale);
        // The panels fill the column: the same width, one above the other.
        const Rect top = rectOf(g, monitor);
        const Rect below = rectOf(g, location);
        EXPECT_EQ(top.width, below.width);
        EXPECT_EQ(top.x, below.x);
        EXPECT_GE(below.y, top.bottom());
    }
}

// A period panel's rows: a count right under its slider, the next row at
// the usual gap; a row only partly asking for it keeps its gap, and an entry
// spanning a closed row holds both rows with no gap between them.
TEST(Layout, ARowCloseUnderTheOneAboveHasNoGapAboveIt) {
    Shown w;
    auto& label = w.form.create<Label>("Label_day_brightness");
    label.setCaption("Яркость:");
    auto& slider = w.form.create<Slider>("Slider_day_brightness");
    auto& count = w.form.create<Label>("Label_day_brightness_count");
    count.setCaption("100");
    auto& next = w.form.create<Label>("Label_day_contrast");
    next.setCaption("Контрастность:");
    auto& beside = w.form.create<Label>("Label_beside");
    beside.setCaption("%");
    // With a single line the list stays shorter than the two rows it spans, so its height comes
    // from filling them. A taller list could stretch the rows and upset the sums below.
    auto& tall = w.form.create<ListBox>("List_cities");
    tall.addItems({"Москва 37,62 55,75"});
    // The gap at scale 1, the scale this test computes with.
    const int gap = 6;
    const Table table = {
        {&label, 0, 0},
        Entry(&slider, 0, 1, 1, 1, Align::Fill).withMinWidth(220),
        Entry(&count, 1, 1, 1, 1, Align::Right).withSample("300").closeUnderRowAbove(),
        Entry(&tall, 0, 2, 2, 1, Align::Fill).withLines(1),
        // Asks for it, but its row also holds an entry that does not.
        Entry(&next, 2, 0).closeUnderRowAbove(),
        {&beside, 2, 1},
    };
    const auto g = layout::compute(table, w.native.metrics, 1);
    checkGeometry(table, g, w.native.metrics, 1);
    const Rect s = rectOf(g, slider);
    const Rect c = rectOf(g, count);
    const Rect list = rectOf(g, tall);
    EXPECT_EQ(c.right(), s.right());
    // The first row is as high as the taller of its label and slider; the list is left out because
    // it spans two rows. With a slider 30 high and both the label and the count 16, the count
    // starts 30 below the slider's top, the list is 46 high and the next row starts at 52.
    const int rowOne = std::max(s.height, rectOf(g, label).height);
    EXPECT_EQ(c.y, s.y + rowOne); // the slider's row, then the count at once
    // The list fills the two rows it spans, with no gap between them.
    EXPECT_EQ(list.y, s.y);
    EXPECT_EQ(list.height, rowOne + c.height);
    EXPECT_EQ(rectOf(g, next).y, list.bottom() + gap);
    EXPECT_EQ(rectOf(g, beside).y, list.bottom() + gap);
}

TEST(Layout, ProblemsOfATable) {
    Shown w;
    auto& a = w.form.create<Label>("Label_a");
    auto& b = w.form.create<Label>("Label_b");
    auto& frame = w.form.create<Frame>("Picture2");
    auto& inside = w.form.create<Label>("Label_correct", &frame);
    auto& timer = w.form.create<Timer>("Timer_key");
    // A second window, needed for a label that belongs to another form. It must live as long as
    // the cases, whose tables point at that label.
    Shown other;
    auto& foreign = other.form.create<Label>("Label_name");
    // The text in what only names the case in a failure. The messages are compared as a whole
    // list, so an extra, missing or reworded one fails; an empty list means a sound table.
    struct Case {
        const char* what;
        Table table;
        std::vector<std::string> problems;
    };
    // Each faulty table breaks one rule and must give exactly one message. The foreign label, for
    // example, stands in row 1 so that it does not also share a cell. In the shared case the first
    // label covers columns 0 and 1, and the later entry is the one reported.
    const std::vector<Case> cases = {
        {"sound", {{&a, 0, 0}, {&b, 0, 1}}, {}},
        {"twice", {{&a, 0, 0}, {&a, 0, 1}}, {"Label_a is in the table twice"}},
        {"shared cell", {{&a, 0, 0, 1, 2}, {&b, 0, 1}}, {"Label_b shares a cell with Label_a"}},
        {"frame left out",
         {{&inside, 0, 0}},
         {"Label_correct sits in Picture2, which the table leaves out"}},
        {"timer", {{&timer, 0, 0}}, {"Timer_key is a timer, which takes no room"}},
        {"span", {{&a, 0, 0, 0, 1}}, {"Label_a has a position below 0 or a span below 1"}},
        {"another window",
         {{&a, 0, 0}, {&foreign, 1, 0}},
         {"Label_name belongs to another window"}},
        {"same cell in two containers is no clash", {{&frame, 0, 0}, {&inside, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout::problems(c.table), c.problems) << c.what;
    }
}

} // namespace
} // namespace glazolad::toolkit::model
