// The layout tables: geometry from the native layer's text measurements, so
// that every caption fits at any scale, nothing overlaps and the table's
// order is the screen's order.

#include "test_window.h"

#include "toolkit/layout/layout.h"

#include <gtest/gtest.h>

#include <map>

namespace glazolad::toolkit::model {
namespace {

using layout::Align;
using layout::Entry;
using layout::Table;

// The main window's controls and layout, with its captions.
struct MainWindow {
    RecordingNative native;
    Toolkit toolkit{native};
    Form form{toolkit, "Main_form"};
    Table table;

    MainWindow() {
        auto button = [&](const char* name, const char* caption) -> CommandButton& {
            auto& b = form.create<CommandButton>(name);
            b.setCaption(caption);
            return b;
        };
        auto label = [&](const char* name, const char* caption, Frame* in = nullptr) -> Label& {
            auto& l = form.create<Label>(name, in);
            l.setCaption(caption);
            return l;
        };
        auto& morning = button("Command_morning", "Утро");
        auto& day = button("Command_day", "День");
        auto& evening = button("Command_evening", "Вечер");
        auto& night = button("Command_night", "Ночь");
        auto& settings = button("Command_settings", "Настройки");
        auto& help = button("Command_help", "Справка");
        auto& about = button("Command_about", "О программе");
        auto& brightness = label("Label_brightness", "Текущая яркость:");
        auto& sliderB = form.create<Slider>("Slider_brightness");
        auto& countB = label("Label_brightness_count", "100");
        auto& contrast = label("Label_contrast", "Текущая контрастность:");
        auto& sliderC = form.create<Slider>("Slider_contrast");
        auto& countC = label("Label_contrast_count", "100");
        auto& defaults = button("Command_defaults", "По умолчанию (ESC + D)");
        auto& panel = form.create<Frame>("Picture1");
        panel.setBorder(true);
        auto check = [&](const char* name, const char* caption) -> CheckBox& {
            auto& c = form.create<CheckBox>(name, &panel);
            c.setCaption(caption);
            return c;
        };
        auto& autoload = check("Check_autoload", "Автозапуск при загрузке");
        auto& enabled = check("Check_enabled", "Программа включена");
        auto& site = check("Check_site", "Посещать сайт автора при выходе");
        auto& mode = label("Label_state_working", "Режим работы", &panel);
        Font bold;
        bold.bold = true;
        mode.setFont(bold);
        auto& manual = form.create<OptionButton>("Option_manual_mode", &panel);
        manual.setCaption("Ручной");
        auto& automatic = form.create<OptionButton>("Option_automatic_mode", &panel);
        automatic.setCaption("Автоматический");
        auto& updates = label("Label_site", "Ссылка на страницу обновлений программы:");
        auto& link = label("Label_URL_program", "https://glazolad.example/download/");
        link.setLink(true);

        countB.setAlignment(TextAlign::Right);
        table = {
            {&morning, 0, 0, 1, 1, Align::Fill},
            {&day, 0, 1, 1, 1, Align::Fill},
            {&evening, 0, 2, 1, 1, Align::Fill},
            {&night, 0, 3, 1, 1, Align::Fill},
            {&settings, 1, 0, 1, 1, Align::Fill},
            {&help, 1, 1, 1, 1, Align::Fill},
            {&about, 1, 2, 1, 2, Align::Fill},
            {&brightness, 2, 0},
            Entry(&sliderB, 2, 1, 1, 2, Align::Fill).withMinWidth(220),
            Entry(&countB, 2, 3, 1, 1, Align::Right).withSample("3000"),
            {&contrast, 3, 0},
            Entry(&sliderC, 3, 1, 1, 2, Align::Fill).withMinWidth(220),
            Entry(&countC, 3, 3, 1, 1, Align::Right).withSample("3000"),
            {&defaults, 4, 0, 1, 4, Align::Centre},
            {&panel, 5, 0, 1, 4, Align::Fill},
            {&autoload, 0, 0},
            {&mode, 0, 1},
            {&enabled, 1, 0},
            {&manual, 1, 1},
            {&site, 2, 0},
            {&automatic, 2, 1},
            {&updates, 6, 0, 1, 2},
            {&link, 6, 2, 1, 2},
        };
    }
};

// The size the entry's texts need at the width it was given (a wrapped
// label's lines depend on it).
Size needed(const Entry& e, RuleMetrics& m, double scale, int width) {
    return layout::naturalSize(e, m, scale, width);
}

Rect rectOf(const layout::Geometry& g, const Control& control) {
    for (const auto& p : g.placements) {
        if (p.control == &control) {
            return p.rect;
        }
    }
    ADD_FAILURE() << control.name() << " not placed";
    return {};
}

// The checks every table must pass at every scale.
void checkGeometry(const Table& table, const layout::Geometry& g, RuleMetrics& metrics,
                   double scale) {
    std::map<const Control*, Rect> at;
    for (const auto& p : g.placements) {
        EXPECT_TRUE(at.emplace(p.control, p.rect).second) << p.control->name() << " placed twice";
    }
    std::map<const Control*, const Entry*> entryOf;
    for (const Entry& e : table) {
        entryOf[e.control] = &e;
        ASSERT_TRUE(at.count(e.control)) << e.control->name() << " not placed";
        const Rect r = at[e.control];
        // Every control at least as large as its measured text and frame.
        if (e.control->kind() != ControlKind::Frame) {
            const Size need = needed(e, metrics, scale, r.width);
            EXPECT_GE(r.width, need.width) << e.control->name() << " at scale " << scale;
            EXPECT_GE(r.height, need.height) << e.control->name() << " at scale " << scale;
        }
        // Inside its container.
        const Size outer = e.control->container() ? at[e.control->container()].size() : g.client;
        EXPECT_TRUE((Rect{0, 0, outer.width, outer.height}.contains(r)))
            << e.control->name() << " leaves its container at scale " << scale;
    }
    for (const Entry& a : table) {
        for (const Entry& b : table) {
            if (&a == &b || a.control->container() != b.control->container()) {
                continue;
            }
            const Rect ra = at[a.control];
            const Rect rb = at[b.control];
            // No two siblings overlap.
            EXPECT_FALSE(ra.overlaps(rb)) << a.control->name() << " overlaps " << b.control->name();
            // The table's order kept: a later column lies to the right, a
            // later row below.
            if (a.row == b.row && a.column + a.columnSpan <= b.column) {
                EXPECT_LE(ra.right(), rb.x) << a.control->name() << " / " << b.control->name();
            }
            if (a.row + a.rowSpan <= b.row) {
                EXPECT_LE(ra.bottom(), rb.y) << a.control->name() << " / " << b.control->name();
            }
        }
    }
}

class MainWindowGeometry : public ::testing::TestWithParam<double> {};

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

TEST_P(MainWindowGeometry, TheLongestCaptionsOfTheSchedulerStillFit) {
    MainWindow w;
    const double scale = GetParam();
    static_cast<CommandButton*>(w.form.find("Command_morning"))->setCaption("Восход 04:45");
    static_cast<CommandButton*>(w.form.find("Command_evening"))->setCaption("Закат 21:17");
    const auto g = layout::compute(w.table, w.native.metrics, scale);
    checkGeometry(w.table, g, w.native.metrics, scale);
}

INSTANTIATE_TEST_SUITE_P(Scales, MainWindowGeometry, ::testing::Values(1.0, 1.5, 2.0));

TEST(Layout, TheSameTableGivesTheSameGeometryAndScaleTwoDoublesIt) {
    MainWindow w;
    const auto one = layout::compute(w.table, w.native.metrics, 1);
    const auto again = layout::compute(w.table, w.native.metrics, 1);
    const auto two = layout::compute(w.table, w.native.metrics, 2);
    ASSERT_EQ(one.placements.size(), again.placements.size());
    for (std::size_t i = 0; i < one.placements.size(); ++i) {
        EXPECT_EQ(one.placements[i].rect, again.placements[i].rect);
        // The rule metrics scale exactly, so every rectangle doubles.
        EXPECT_EQ(two.placements[i].rect,
                  (Rect{one.placements[i].rect.x * 2, one.placements[i].rect.y * 2,
                        one.placements[i].rect.width * 2, one.placements[i].rect.height * 2}))
            << one.placements[i].control->name();
    }
    EXPECT_EQ(two.client, (Size{one.client.width * 2, one.client.height * 2}));
}

TEST(Layout, AlignmentInTheCell) {
    Shown w;
    auto& wide = w.form.create<Label>("Label_monitor_contrast");
    wide.setCaption("Статистическая контрастность:");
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
    const Rect column = g.placements[0].rect;
    const int own = w.native.metrics.measureText({}, "%", 0, 1).width;
    EXPECT_EQ(g.placements[1].rect.x, column.x);
    EXPECT_EQ(g.placements[2].rect.x, column.x + (column.width - own) / 2);
    EXPECT_EQ(g.placements[3].rect.right(), column.right());
    EXPECT_EQ(g.placements[4].rect.x, column.x);
    EXPECT_EQ(g.placements[4].rect.width, column.width);
}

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
    EXPECT_EQ(cities.height, 22 * RuleMetrics::lineHeight({}, 1) + 4);
}

TEST(Layout, AHiddenControlTakesNoRoom) {
    Shown w;
    auto& hidden = w.form.create<CheckBox>("Check_settings_opened");
    auto& shown = w.form.create<CheckBox>("Check_autoload");
    hidden.setCaption("(настройки открывались)");
    shown.setCaption("Автозапуск");
    hidden.setVisible(false);
    const auto g = layout::compute({{&hidden, 0, 0}, {&shown, 1, 0}}, w.native.metrics, 1);
    ASSERT_EQ(g.placements.size(), 1u);
    EXPECT_EQ(g.placements[0].control, &shown);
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
    auto& percent = w.form.create<TextBox>("Text_persent", &monitor);
    auto& location = w.form.create<Frame>("Location");
    auto& city = w.form.create<TextBox>("Text_cityname", &location);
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

TEST(Layout, ProblemsOfATable) {
    Shown w;
    auto& a = w.form.create<Label>("Label_a");
    auto& b = w.form.create<Label>("Label_b");
    auto& frame = w.form.create<Frame>("Picture2");
    auto& inside = w.form.create<Label>("Label_correct", &frame);
    auto& timer = w.form.create<Timer>("Timer_key");
    Shown other;
    auto& foreign = other.form.create<Label>("Label_name");
    struct Case {
        const char* what;
        Table table;
        std::vector<std::string> problems;
    };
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
