// The settings window on fakes: loading, the lighting and monitor panels,
// the poll, the period sliders' preview, the global corrections, the
// location panel and the close sequence.

#include "settings_windows_rig.h"

#include "toolkit_model/main_window_table.h" // checkGeometry

#include "engine/period_values.h"
#include "store/ini_file.h"
#include "toolkit/layout/layout.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace glazolad {
namespace {

using testing::click;
using testing::closeBox;
using testing::openSettings;
using testing::press;
using testing::ProgramRig;
using testing::rampOf;
using testing::readPeriods;
using testing::settingsFile;
using testing::startWith;
using testing::typeInto;
using testing::widgetOf;
using testing::windowOf;
using toolkit::model::MouseButton;
using ui::SettingsForm;
using Option = toolkit::model::OptionButton* SettingsForm::*;

// The eight positions (brightness then contrast; morning, day, evening,
// night) that the derivation gives for a room.
std::vector<int> derived(const PeriodInputs& inputs) {
    // derivePeriodPositions reports failure through ok(). The check is an EXPECT because an ASSERT
    // macro needs a void function, and this one has a vector to return.
    const auto out = derivePeriodPositions(inputs);
    EXPECT_TRUE(out.ok());
    return {out.value.position.begin(), out.value.position.end()};
}

// Holds a list of eight raw positions to what the sliders can show, in the same order: the first
// four are brightness, the last four contrast.
std::vector<int> clampedToSliders(std::vector<int> positions) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Index 0 to 3 is brightness with a top of 200, index 4 to 7 contrast with a top of 300. A
        // raw 278 in the first half becomes 200, while 278 in the second half would stay as it is.
        positions[i] = std::clamp(positions[i], 0, i < 4 ? 200 : 300);
    }
    return positions;
}

// Gives the size as size_t, so the tests compare it with unsigned literals such as 7u and no
// signed value gets mixed in.
std::size_t comboItems(const toolkit::model::ComboBox& combo) {
    return combo.items().size();
}

// ---- Loading ----

TEST(SettingsFormLoad, NoFileGivesTheDesignValues) {
    ProgramRig rig;
    // With no Settings.ini in the rig's folder, start() makes the program itself and runs the rest
    // of its start, so what is read below comes from the program's own defaults.
    rig.start();
    SettingsForm& s = rig.program->Settings_form.get();
    EXPECT_FALSE(s.visible());
    for (Option o :
         {&SettingsForm::Option_natural_close, &SettingsForm::Option_natural_far,
          &SettingsForm::Option_natural_off, &SettingsForm::Option_artificial_close,
          &SettingsForm::Option_artificial_far, &SettingsForm::Option_artificial_off,
          &SettingsForm::Option_intensity_office, &SettingsForm::Option_intensity_chandelier,
          &SettingsForm::Option_intensity_lamp, &SettingsForm::Option_monitor_crt,
          &SettingsForm::Option_monitor_lcd}) {
        // An option that came up selected is named in the failure, since the loop itself only
        // holds pointers to members.
        EXPECT_FALSE((s.*o)->value()) << (s.*o)->name();
    }
    // The two type options have to be enabled from the start: the controls in the next loop stay
    // disabled until a monitor type is chosen.
    EXPECT_TRUE(s.Option_monitor_lcd->enabled());
    EXPECT_TRUE(s.Option_monitor_crt->enabled());
    for (toolkit::model::Control* c : std::initializer_list<toolkit::model::Control*>{
             s.Label_monitor_brightness, s.Combo_monitor_brightness_candel, s.Command_brightness,
             s.Label_monitor_contrast, s.Combo_monitor_contrast_candel, s.Command_contrast,
             s.Check_monitor_up, s.Text_persent, s.Label_monitor_percent}) {
        EXPECT_FALSE(c->enabled()) << c->name();
    }
    // Without a monitor type the boxes hold their placeholders over empty lists; the lists are
    // filled when a type is selected.
    EXPECT_EQ(s.Combo_monitor_brightness_candel->text(), "Яркость");
    EXPECT_EQ(s.Combo_monitor_contrast_candel->text(), "Контрастность");
    EXPECT_EQ(comboItems(*s.Combo_monitor_brightness_candel), 0u);
    EXPECT_EQ(comboItems(*s.Combo_monitor_contrast_candel), 0u);
    EXPECT_EQ(s.Text_cityname->text(), "Москва");
    // Numbers are written with a decimal comma in these fields, and a zone east of zero carries
    // its plus sign.
    EXPECT_EQ(s.Text_width->text(), "55,75");
    EXPECT_EQ(s.Text_longitude->text(), "37,62");
    EXPECT_EQ(s.Text_time_zone->text(), "+3");
    EXPECT_EQ(s.Text_persent->text(), "1");
    EXPECT_EQ(s.Text_brightness->text(), "0");
    EXPECT_EQ(s.Text_contrast->text(), "0");
    // The tops of 200 and 300 are the same limits clampedToSliders uses. If they change here, that
    // helper and the expected rows of the worked table have to change with them.
    EXPECT_EQ(s.Slider_day_brightness->maximum(), 200);
    EXPECT_EQ(s.Slider_day_contrast->maximum(), 300);
    EXPECT_EQ(s.Slider_day_brightness->minimum(), 0);
    EXPECT_EQ(s.Slider_day_contrast->smallChange(), 1);
    EXPECT_EQ(s.Slider_day_contrast->largeChange(), 5);
    EXPECT_EQ(s.Label_night_contrast_count->caption(), "0");
    EXPECT_EQ(s.Timer_correct_candel->interval(), 30);
    EXPECT_EQ(s.caption(), "Настройки");
    EXPECT_TRUE(s.style().fixedBorder);
    EXPECT_FALSE(s.style().minimizeButton);
    EXPECT_FALSE(s.style().maximizeButton);
    EXPECT_FALSE(s.style().inTaskbar);
}

TEST(SettingsFormLoad, TheSettingsFileKeepsItsKeysInTheWindowsOrder) {
    // The program writes the window's persisted controls in the order of its
    // list, the order the settings file has always had.
    ProgramRig rig;
    // An empty list changes no value, but seedIni still starts a program and unloads it, so the
    // file on disk is one the program wrote by itself.
    rig.seedIni({});
    std::vector<std::string> expected;
    for (const auto& [section, values] : testing::defaultSettingsFile()) {
        if (section == "Settings_form") {
            for (const auto& [key, value] : values) {
                expected.push_back(key);
            }
        }
    }
    // Without the fixed count a misspelt section name would leave both lists empty, and the
    // comparison below would pass with nothing compared.
    ASSERT_EQ(expected.size(), 29u);
    // iniKeys returns the keys as the lines of the file list them, so comparing the vectors checks
    // the order as well as the names.
    EXPECT_EQ(rig.iniKeys("Settings_form"), expected);
}

TEST(SettingsFormLoad, RunsNoRecomputationOfTheOptionsAndClearsNoLoadedValue) {
    ProgramRig rig;
    // The eight saved positions run from 11 to 18, all different and far from any derived
    // position. A recomputation during loading, or two sliders swapped, would therefore show in
    // the readings below.
    startWith(rig, settingsFile({{"Settings_form_Option_monitor_crt", "True"},
                                 {"Settings_form_Combo_monitor_brightness_candel", "120:1"},
                                 {"Settings_form_Combo_monitor_contrast_candel", "500:1"},
                                 {"Settings_form_Option_natural_far", "True"},
                                 {"Settings_form_Option_artificial_far", "True"},
                                 {"Settings_form_Option_intensity_chandelier", "True"},
                                 {"Settings_form_Check_monitor_up", "1"},
                                 {"Settings_form_Text_brightness", "-10"},
                                 {"Settings_form_Slider_morning_brightness", "11"},
                                 {"Settings_form_Slider_day_brightness", "12"},
                                 {"Settings_form_Slider_evening_brightness", "13"},
                                 {"Settings_form_Slider_night_brightness", "14"},
                                 {"Settings_form_Slider_morning_contrast", "15"},
                                 {"Settings_form_Slider_day_contrast", "16"},
                                 {"Settings_form_Slider_evening_contrast", "17"},
                                 {"Settings_form_Slider_night_contrast", "18"}}));
    // The streamed text is evaluated only when the check has failed, and then the list has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.messages.shown.front();
    SettingsForm& s = rig.program->Settings_form.get();
    // The monitor type filled the lists and kept the loaded texts.
    EXPECT_EQ(s.Combo_monitor_brightness_candel->text(), "120:1");
    EXPECT_EQ(s.Combo_monitor_contrast_candel->text(), "500:1");
    // The seven brightness and three contrast entries are the CRT lists. The LCD lists are longer,
    // 21 and 13, so the counts also tell which type filled the boxes.
    EXPECT_EQ(comboItems(*s.Combo_monitor_brightness_candel), 7u);
    EXPECT_EQ(comboItems(*s.Combo_monitor_contrast_candel), 3u);
    EXPECT_TRUE(s.Combo_monitor_brightness_candel->enabled());
    EXPECT_TRUE(s.Check_monitor_up->enabled());
    EXPECT_EQ(s.Check_monitor_up->value(), 1);
    // The artificial light gave the intensity panel its state.
    EXPECT_TRUE(s.Intensity->enabled());
    // Office lamps are disabled because the loaded room has its artificial light far away; the
    // chandelier next to it stays selected.
    EXPECT_FALSE(s.Option_intensity_office->enabled());
    EXPECT_TRUE(s.Option_intensity_chandelier->value());
    // The saved positions survive: the option clicks recomputed nothing and
    // the second pass put the sliders back after the global correction's.
    EXPECT_EQ(readPeriods(s).sliders, (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18}));
    // The global correction did recompute while loading, when only it was
    // loaded: its labels show the room of the design values, less 10.
    EXPECT_EQ(readPeriods(s).labels, testing::asLabels({68, 90, 73, 46, 96, 100, 100, 91}));
    EXPECT_EQ(s.Text_brightness->text(), "-10");
    // The ageing switch's Click while loading stored no date.
    EXPECT_EQ(ReadIni(rig.iniPath(), "Program_Settings", "Monitor_Up_Date"), "");
}

// ---- The worked table, through the window as a user fills it in ----

struct WorkedRow {
    // Also serves as the suffix of the generated test's name, so it must be unique among the rows
    // and made of ASCII letters and digits without blanks.
    const char* what;
    // Clicked from first to last. The test requires an option to be enabled when its turn comes,
    // so an intensity option belongs after the artificial light it depends on.
    std::vector<Option> clicks;
    Option monitor; // nullptr: no type chosen
    // The two ratios are typed only when a monitor type is given. In a row with nullptr they are
    // ignored, hence the empty strings there.
    const char* brightness;
    const char* contrast;
    const char* globalBrightness; // typed into Text_brightness, "" leaves it
    const char* globalContrast;
    std::vector<int> expected; // brightness M, D, E, N, then contrast M, D, E, N
};

// Needs no state of its own: the rig is created in the test body, so a row gets a fresh program
// and a fresh settings file.
class SettingsFormWorkedTable : public ::testing::TestWithParam<WorkedRow> {};

TEST_P(SettingsFormWorkedTable, SlidersAndLabelsReadBack) {
    const WorkedRow& row = GetParam();
    ProgramRig rig;
    startWith(rig, settingsFile());
    SettingsForm& s = openSettings(rig);
    for (Option o : row.clicks) {
        // A click on a disabled option changes nothing, and the row would then fail later with
        // puzzling numbers. Stopping here names the option that could not be clicked.
        ASSERT_TRUE((s.*o)->shownEnabled()) << (s.*o)->name();
        click(*(s.*o));
        ASSERT_TRUE((s.*o)->value()) << (s.*o)->name();
    }
    if (row.monitor) {
        // The type goes first: choosing it on a shown window refills the lists and puts the
        // placeholders back, which would wipe ratios typed before it.
        click(*(s.*row.monitor));
        typeInto(*s.Combo_monitor_brightness_candel, row.brightness);
        // The tick is fired by hand, so the typed ratio is applied at a known moment instead of
        // after a wait. It reads the text and, when that is a complete value differing from the
        // tag, recomputes the periods.
        ASSERT_TRUE(s.Timer_correct_candel->fire());
        typeInto(*s.Combo_monitor_contrast_candel, row.contrast);
        ASSERT_TRUE(s.Timer_correct_candel->fire());
    }
    if (*row.globalBrightness) {
        // Typed as a user who puts the sign in front last.
        std::string digits = row.globalBrightness;
        // For "-10" this leaves "10" to be typed first. The minus is then put in front with the
        // Home key, so the field passes through 10 before it reaches -10.
        std::erase(digits, '-');
        typeInto(*s.Text_brightness, digits);
        if (row.globalBrightness[0] == '-') {
            QTest::keyClick(&widgetOf(*s.Text_brightness), Qt::Key_Home);
            QTest::keyClicks(&widgetOf(*s.Text_brightness), "-");
        }
        // The field corrects what is typed into it. Asserting the final text separates a trouble
        // with typing from one with the sliders' arithmetic.
        ASSERT_EQ(s.Text_brightness->text(), row.globalBrightness);
    }
    // The contrast corrections in the rows carry no minus sign, so this text can be typed in one
    // go.
    if (*row.globalContrast) {
        typeInto(*s.Text_contrast, row.globalContrast);
        ASSERT_EQ(s.Text_contrast->text(), row.globalContrast);
    }
    const auto reading = readPeriods(s);
    // Sliders and count labels are compared separately because they can differ: a slider set from
    // code leaves its label alone, while a recomputation writes both.
    EXPECT_EQ(reading.sliders, row.expected);
    EXPECT_EQ(reading.labels, testing::asLabels(row.expected));
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.messages.shown.front();
}

// The rows can be checked against one another. The two far-far LCD rows differ only in the rated
// brightness, 300:1 against 500:1: day brightness 75 becomes 75 * 300 / 500 = 45, and contrast
// stays as it was. The last row is CloseCloseLampCrt with the global corrections added: day
// brightness 88 - 10 = 78 and day contrast 95 + 20 = 115.
INSTANTIATE_TEST_SUITE_P(
    WorkedRows, SettingsFormWorkedTable,
    ::testing::Values(
        WorkedRow{
            "NothingChosen", {}, nullptr, "", "", "", "", {78, 100, 83, 56, 96, 100, 100, 91}},
        WorkedRow{"FarFarChandelierLcdAtTheNorms",
                  {&SettingsForm::Option_natural_far, &SettingsForm::Option_artificial_far,
                   &SettingsForm::Option_intensity_chandelier},
                  &SettingsForm::Option_monitor_lcd,
                  "300:1",
                  "500:1",
                  "",
                  "",
                  {58, 75, 64, 42, 87, 91, 92, 83}},
        WorkedRow{"FarFarChandelierLcdBrighterThanTheNorm",
                  {&SettingsForm::Option_natural_far, &SettingsForm::Option_artificial_far,
                   &SettingsForm::Option_intensity_chandelier},
                  &SettingsForm::Option_monitor_lcd,
                  "500:1",
                  "500:1",
                  "",
                  "",
                  {35, 45, 38, 25, 87, 91, 92, 83}},
        WorkedRow{"CloseCloseLampCrt",
                  {&SettingsForm::Option_natural_close, &SettingsForm::Option_artificial_close,
                   &SettingsForm::Option_intensity_lamp},
                  &SettingsForm::Option_monitor_crt,
                  "120:1",
                  "500:1",
                  "",
                  "",
                  {68, 88, 74, 49, 90, 95, 96, 86}},
        WorkedRow{"NoDaylightNoLight",
                  {&SettingsForm::Option_natural_off, &SettingsForm::Option_artificial_off},
                  nullptr,
                  "",
                  "",
                  "",
                  "",
                  {39, 50, 44, 28, 86, 90, 91, 82}},
        WorkedRow{"OfficeNearAWindow",
                  {&SettingsForm::Option_artificial_close, &SettingsForm::Option_intensity_office,
                   &SettingsForm::Option_natural_close},
                  nullptr,
                  "",
                  "",
                  "",
                  "",
                  {82, 105, 86, 58, 100, 105, 105, 95}},
        WorkedRow{"CloseCloseLampCrtWithGlobalCorrections",
                  {&SettingsForm::Option_natural_close, &SettingsForm::Option_artificial_close,
                   &SettingsForm::Option_intensity_lamp},
                  &SettingsForm::Option_monitor_crt,
                  "120:1",
                  "500:1",
                  "-10",
                  "20",
                  {58, 78, 64, 39, 110, 115, 116, 106}}),
    [](const ::testing::TestParamInfo<WorkedRow>& info) { return std::string(info.param.what); });

// ---- Lighting panels ----

TEST(SettingsFormLighting, OptionsRecomputeOnlyWhileTheWindowIsShown) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    SettingsForm& s = rig.program->Settings_form.get();
    // Setting the value from code on the hidden window selects the option without a recomputation,
    // so the sliders keep the zeros they were loaded with.
    s.Option_natural_off->setValue(true);
    s.Option_artificial_off->setValue(true);
    EXPECT_EQ(readPeriods(s).sliders, std::vector<int>(8, 0)); // hidden: nothing
    // Opening the window brings the periods up to date with the options chosen while it was
    // hidden. The numbers are those of the row NoDaylightNoLight.
    openSettings(rig);
    EXPECT_EQ(readPeriods(s).sliders, (std::vector<int>{39, 50, 44, 28, 86, 90, 91, 82}));
    // Natural off alone is one subtraction among others.
    click(*s.Option_artificial_close);
    // That makes 72 for brightness and 94 for contrast, where both lights off gave 50 and 90
    // before the click. The terms are written out so that the two subtractions can be seen.
    EXPECT_EQ(s.Slider_day_brightness->value(), 100 - 25 - 3);
    EXPECT_EQ(s.Slider_day_contrast->value(), 100 - 5 - 1);
}

TEST(SettingsFormLighting, IntensityPanelFollowsTheArtificialLight) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    SettingsForm& s = openSettings(rig);
    click(*s.Option_artificial_close);
    // The lamp is selected so that switching the light off has a selection to clear; otherwise the
    // checks for an empty selection would hold from the start.
    click(*s.Option_intensity_lamp);
    // No light: the panel and its options disabled, none selected.
    click(*s.Option_artificial_off);
    EXPECT_FALSE(s.Intensity->enabled());
    EXPECT_FALSE(s.Label_intensity->enabled());
    for (auto* o :
         {s.Option_intensity_office, s.Option_intensity_chandelier, s.Option_intensity_lamp}) {
        EXPECT_FALSE(o->enabled());
        EXPECT_FALSE(o->value());
        // The model and the Qt widget keep separate enabled states. Checking the widget as well
        // proves that the change reached what the user sees.
        EXPECT_FALSE(widgetOf(*o).isEnabled()) << o->name();
    }
    // Near the light: all three back, still none selected.
    click(*s.Option_artificial_close);
    EXPECT_TRUE(s.Intensity->enabled());
    for (auto* o :
         {s.Option_intensity_office, s.Option_intensity_chandelier, s.Option_intensity_lamp}) {
        EXPECT_TRUE(o->shownEnabled());
        EXPECT_TRUE(widgetOf(*o).isEnabled()) << o->name();
        // The lamp chosen before the light went off does not come back by itself; the user has to
        // pick an intensity again.
        EXPECT_FALSE(o->value());
    }
    // Far from it with office lamps chosen: they stay chosen, disabled, and
    // still count (office lamps ignore the far options).
    click(*s.Option_intensity_office);
    // The order matters: office lamps can be chosen only while the light is near, and moving it
    // away afterwards disables the option without clearing it.
    click(*s.Option_artificial_far);
    EXPECT_TRUE(s.Option_intensity_office->value());
    EXPECT_FALSE(s.Option_intensity_office->enabled());
    EXPECT_TRUE(s.Option_intensity_chandelier->shownEnabled());
    EXPECT_TRUE(s.Option_intensity_lamp->shownEnabled());
    // The day stands at 100, the same as with nothing chosen at all, so the far light took nothing
    // off.
    EXPECT_EQ(s.Slider_day_brightness->value(), 100);
    EXPECT_TRUE(rig.messages.shown.empty());
}

// ---- Monitor panel ----

TEST(SettingsFormMonitor, LcdWhileShownRefillsTheListsWithThePlaceholdersBack) {
    ProgramRig rig;
    // Starts from a CRT with both ratios and the ageing switch set, so that every part the change
    // of type has to reset holds something beforehand.
    startWith(rig, settingsFile({{"Settings_form_Option_monitor_crt", "True"},
                                 {"Settings_form_Combo_monitor_brightness_candel", "120:1"},
                                 {"Settings_form_Combo_monitor_contrast_candel", "500:1"},
                                 {"Settings_form_Check_monitor_up", "1"}}));
    SettingsForm& s = openSettings(rig);
    // Taken after opening, when the loaded ratios have been applied. The positions must come
    // through the change of type untouched.
    const auto before = readPeriods(s);
    click(*s.Option_monitor_lcd);
    // The sizes are asserted, not just expected, because the lines below index the lists directly:
    // entries 20 and 12 exist only in lists of at least 21 and 13.
    ASSERT_EQ(comboItems(*s.Combo_monitor_brightness_candel), 21u);
    ASSERT_EQ(comboItems(*s.Combo_monitor_contrast_candel), 13u);
    EXPECT_EQ(s.Combo_monitor_brightness_candel->items()[0], "200:1");
    EXPECT_EQ(s.Combo_monitor_brightness_candel->items()[20], "1200:1");
    EXPECT_EQ(s.Combo_monitor_contrast_candel->items()[12], "1500:1");
    // The list the user drops down is the model's.
    EXPECT_EQ(testing::widgetAs<QComboBox>(*s.Combo_monitor_brightness_candel).count(), 21);
    EXPECT_EQ(s.Combo_monitor_brightness_candel->text(), "Яркость");
    EXPECT_EQ(s.Combo_monitor_contrast_candel->text(), "Контрастность");
    // The ageing switch goes with a CRT. Choosing an LCD unticks it as well as disabling it, so no
    // tick is left behind on a control the user cannot reach.
    EXPECT_EQ(s.Check_monitor_up->value(), 0);
    EXPECT_FALSE(s.Check_monitor_up->enabled());
    EXPECT_FALSE(s.Text_persent->enabled());
    EXPECT_FALSE(s.Label_monitor_percent->enabled());
    // Nothing recomputed, not even by the next tick: the placeholders are no
    // values.
    s.Timer_correct_candel->fire();
    EXPECT_EQ(readPeriods(s).sliders, before.sliders);
    // Back to CRT: 7 and 3 items, ageing controls enabled.
    click(*s.Option_monitor_crt);
    // The lists are replaced, not added to: after the 21 and 13 LCD entries the boxes are back at
    // the CRT's 7 and 3.
    EXPECT_EQ(comboItems(*s.Combo_monitor_brightness_candel), 7u);
    EXPECT_EQ(comboItems(*s.Combo_monitor_contrast_candel), 3u);
    EXPECT_TRUE(s.Check_monitor_up->enabled());
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(SettingsFormMonitor, UnknownButtonsPutInTypicalValuesForThePollToApply) {
    struct Case {
        Option type;
        int year;
        const char* brightness;
    };
    // For an LCD the typical brightness depends on the clock's year, 500:1 in 2016 and 900:1 in
    // 2024. The CRT case runs in 2024 as well and still gives 120:1, and the contrast is 500:1 in
    // all three.
    for (const Case& c : {Case{&SettingsForm::Option_monitor_lcd, 2016, "500:1"},
                          Case{&SettingsForm::Option_monitor_lcd, 2024, "900:1"},
                          Case{&SettingsForm::Option_monitor_crt, 2024, "120:1"}}) {
        ProgramRig rig;
        // A new rig starts in 2016, so the case's year has to be in place before the button reads
        // the clock.
        rig.clock.time = {c.year, 3, 1, 12, 0, 0};
        startWith(rig, settingsFile());
        SettingsForm& s = openSettings(rig);
        click(*(s.*c.type));
        s.Slider_day_brightness->setValue(3); // by hand: kept until a recomputation
        click(*s.Command_brightness);
        click(*s.Command_contrast);
        EXPECT_EQ(s.Combo_monitor_brightness_candel->text(), c.brightness) << c.year;
        EXPECT_EQ(s.Combo_monitor_contrast_candel->text(), "500:1");
        EXPECT_EQ(s.Slider_day_brightness->value(), 3); // the text only
        s.Timer_correct_candel->fire();
        // Any position other than 3 proves the recomputation; the exact numbers are the worked
        // table's business.
        EXPECT_NE(s.Slider_day_brightness->value(), 3);
        // The tag holds the text that was last applied. The poll compares text and tag, and equal
        // ones mean there is nothing to do.
        EXPECT_EQ(s.Combo_monitor_brightness_candel->tag(), c.brightness);
        EXPECT_EQ(s.Combo_monitor_contrast_candel->tag(), "500:1");
    }
}

TEST(SettingsFormMonitor, ATypedValueAppliesWithinOneTickAndAnIncompleteOneOnlyAtFocusLoss) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_natural_far", "True"},
                                 {"Settings_form_Option_artificial_far", "True"},
                                 {"Settings_form_Option_intensity_chandelier", "True"},
                                 {"Settings_form_Option_monitor_lcd", "True"},
                                 {"Settings_form_Combo_monitor_brightness_candel", "300:1"},
                                 {"Settings_form_Combo_monitor_contrast_candel", "500:1"}}));
    SettingsForm& s = openSettings(rig);
    // These are the numbers of the row FarFarChandelierLcdAtTheNorms. They show that the loaded
    // room was applied on opening, before anything is typed.
    ASSERT_EQ(readPeriods(s).sliders, (std::vector<int>{58, 75, 64, 42, 87, 91, 92, 83}));

    // The same room as the loaded file, but with the ratio about to be typed. The expected
    // positions come straight from the derivation, so the test checks when the window applies a
    // text and not the arithmetic.
    PeriodInputs room;
    room.options = {NaturalLight::Far, ArtificialLight::Far, LightIntensity::Chandelier};
    room.monitor = MonitorType::Lcd;
    room.rated_brightness = "450:1";
    room.rated_contrast = "500:1";

    typeInto(*s.Combo_monitor_brightness_candel, "450:1");
    // The box must still have the focus here. Otherwise leaving it could have applied the text,
    // and the tick would prove nothing.
    ASSERT_TRUE(s.Combo_monitor_brightness_candel->hasFocus());
    s.Timer_correct_candel->fire();
    EXPECT_EQ(readPeriods(s).sliders, derived(room));
    EXPECT_EQ(s.Combo_monitor_brightness_candel->tag(), "450:1");
    // Applying must not take the focus away, since the user may still be typing in the box.
    EXPECT_TRUE(s.Combo_monitor_brightness_candel->hasFocus());

    // A hand-moved slider stays until something recomputes: the next ticks
    // find the text applied already; leaving the box applies it again.
    s.Slider_day_brightness->setValue(3);
    s.Timer_correct_candel->fire();
    EXPECT_EQ(s.Slider_day_brightness->value(), 3);
    // Moving the focus to the city field makes the brightness box lose it. That applies a complete
    // value even when the tag already equals the text, which a tick would not do.
    s.Text_cityname->setFocus();
    EXPECT_EQ(readPeriods(s).sliders, derived(room));

    // "450" is not a value yet: the ticks leave it, the focus loss replaces it.
    typeInto(*s.Combo_monitor_brightness_candel, "450");
    s.Slider_day_brightness->setValue(3);
    s.Timer_correct_candel->fire();
    EXPECT_EQ(s.Combo_monitor_brightness_candel->text(), "450");
    EXPECT_EQ(s.Slider_day_brightness->value(), 3);
    s.Text_cityname->setFocus();
    EXPECT_EQ(s.Combo_monitor_brightness_candel->text(), "Яркость");
    // The placeholder is no value, so putting it in recomputes nothing and the hand-moved slider
    // keeps its 3.
    EXPECT_EQ(s.Slider_day_brightness->value(), 3);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(SettingsFormMonitor, TextsOfTheWrongFormBecomeThePlaceholderOnFocusLoss) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_monitor_lcd", "True"}}));
    SettingsForm& s = openSettings(rig);
    // The texts cover a second number other than 1, letters, a missing number, one part too many,
    // a trailing blank and a missing ":1". None of them is a complete value.
    for (const char* text : {"450:2", "abc:1", ":1", "450:1:1", "450,5:1 ", "450"}) {
        for (toolkit::model::ComboBox* combo :
             {s.Combo_monitor_brightness_candel, s.Combo_monitor_contrast_candel}) {
            // Typing also gives the box the focus it is about to lose, so both boxes are taken
            // through the same steps in turn.
            typeInto(*combo, text);
            s.Timer_correct_candel->fire();
            EXPECT_EQ(combo->text(), text); // the poll leaves it alone
            s.Text_cityname->setFocus();
            EXPECT_EQ(combo->text(),
                      combo == s.Combo_monitor_brightness_candel ? "Яркость" : "Контрастность")
                << text;
        }
    }
    // An emptied box too.
    typeInto(*s.Combo_monitor_contrast_candel, "");
    QTest::keyClick(testing::widgetAs<QComboBox>(*s.Combo_monitor_contrast_candel).lineEdit(),
                    Qt::Key_Backspace);
    // The box must really be empty at this point. With a complete text left in it, the focus loss
    // below would have nothing to replace.
    ASSERT_EQ(s.Combo_monitor_contrast_candel->text(), "");
    s.Text_cityname->setFocus();
    EXPECT_EQ(s.Combo_monitor_contrast_candel->text(), "Контрастность");
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(SettingsFormMonitor, AHiddenWindowAppliesNothingOnFocusLoss) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_monitor_lcd", "True"}}));
    SettingsForm& s = rig.program->Settings_form.get();
    // The text is a complete value, so nothing but the hidden window keeps it from being applied.
    s.Combo_monitor_brightness_candel->setText("400:1");
    // The handler is called directly, as a hidden window has no focus to lose.
    s.Combo_monitor_brightness_candel_LostFocus();
    // An empty tag means the text was not applied, and the zeros in the next check mean nothing
    // was recomputed.
    EXPECT_EQ(s.Combo_monitor_brightness_candel->tag(), "");
    EXPECT_EQ(readPeriods(s).sliders, std::vector<int>(8, 0));
    // The poll of a hidden window stops itself.
    s.Timer_correct_candel->setEnabled(true);
    s.Timer_correct_candel->fire();
    // The tick of a hidden window switches the timer off instead of doing any work, so a poll left
    // running ends itself after one round.
    EXPECT_FALSE(s.Timer_correct_candel->enabled());
    EXPECT_EQ(readPeriods(s).sliders, std::vector<int>(8, 0));
}

TEST(SettingsFormMonitor, MonitorIsGivenWhenNeitherBoxHoldsItsPlaceholderInAnyCase) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_monitor_lcd", "True"}}));
    SettingsForm& s = rig.program->Settings_form.get();
    // The cases below spell the placeholders out, so the constants are pinned first. If one were
    // changed, this line would fail along with the cases that depend on it.
    EXPECT_EQ(SettingsForm::kBrightnessPlaceholder, "Яркость");
    EXPECT_EQ(SettingsForm::kContrastPlaceholder, "Контрастность");
    struct Case {
        const char* brightness;
        const char* contrast;
        bool given;
    };
    // Upper and lower case must be matched for Cyrillic letters: "ЯРКОСТЬ" counts as the
    // placeholder, which a comparison folding only ASCII letters would miss. Apart from case the
    // match is exact, so "Яркость " with a trailing blank counts as given.
    for (const Case& c :
         {Case{"Яркость", "Контрастность", false}, Case{"500:1", "Контрастность", false},
          Case{"Яркость", "500:1", false}, Case{"ЯРКОСТЬ", "500:1", false},
          Case{"500:1", "кОНТРАСТНОСТЬ", false}, Case{"500:1", "700:1", true},
          // Another word, or the other box's placeholder, is
          // no placeholder of this box.
          Case{"Контрастность", "Яркость", true}, Case{"Яркость ", "700:1", true}}) {
        s.Combo_monitor_brightness_candel->setText(c.brightness);
        s.Combo_monitor_contrast_candel->setText(c.contrast);
        // monitorGiven() looks only for the placeholders and does not ask whether a text is a
        // valid ratio: the two placeholders swapped between the boxes count as given.
        EXPECT_EQ(s.monitorGiven(), c.given) << c.brightness << " / " << c.contrast;
    }
}

TEST(SettingsFormMonitor, AgeingSwitchStoresTodayOnlyWhenTickedOnAShownWindow) {
    ProgramRig rig;
    // A day above 12 makes the expected "30.04.2016" unambiguous: the day comes first, then the
    // month.
    rig.clock.time = {2016, 4, 30, 9, 0, 0};
    startWith(rig, settingsFile({{"Settings_form_Option_monitor_crt", "True"}}));
    SettingsForm& s = openSettings(rig);
    click(*s.Check_monitor_up);
    ASSERT_EQ(s.Check_monitor_up->value(), 1);
    EXPECT_EQ(ReadIni(rig.iniPath(), "Program_Settings", "Monitor_Up_Date"), "30.04.2016");
    // The clock moves on before the switch is unticked. Had the date stayed the same, a wrong
    // rewrite on unticking could not be told from the old value.
    rig.clock.time = {2016, 5, 2, 9, 0, 0};
    click(*s.Check_monitor_up); // unticked: the date stays
    EXPECT_EQ(ReadIni(rig.iniPath(), "Program_Settings", "Monitor_Up_Date"), "30.04.2016");
    click(*s.Check_monitor_up); // ticked again: the count starts anew
    EXPECT_EQ(ReadIni(rig.iniPath(), "Program_Settings", "Monitor_Up_Date"), "02.05.2016");
}

TEST(SettingsFormMonitor, AgeingStepIsHeldToPercent) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_monitor_crt", "True"}}));
    SettingsForm& s = openSettings(rig);
    // Typed key by key: 1 and 15 are within range, and 150 is over 100 and is replaced at the last
    // key.
    typeInto(*s.Text_persent, "150");
    EXPECT_EQ(s.Text_persent->text(), "100");
    typeInto(*s.Text_persent, "x");
    EXPECT_EQ(s.Text_persent->text(), "0");
    // Set from code, so the whole text arrives at once; a negative step is raised to 0.
    s.Text_persent->setText("-5");
    EXPECT_EQ(s.Text_persent->text(), "0");
    typeInto(*s.Text_persent, "1234");
    EXPECT_EQ(s.Text_persent->text(), "100"); // "123" held to 100, a fourth refused
}

// ---- The poll and the preview of a period slider ----

QPoint handleCentre(const toolkit::model::Slider& slider) {
    // A drag has to begin on the handle, whose place depends on the value. The point must
    // therefore be asked for after the slider has been set, as the test below does.
    return testing::sliderHandle(slider).center();
}

TEST(SettingsFormPreview, HoldingASliderShowsItsPairAndTheTickAfterReleaseGivesNeutral) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    SettingsForm& s = openSettings(rig);
    // The pair 70 and 150 differs from the derived night positions 56 and 91, so the ramp checked
    // below can only come from the sliders as they stand now.
    s.Slider_night_brightness->setValue(70);
    s.Slider_night_contrast->setValue(150);
    // Counted after the two sliders were set from code, so the comparison below sees only what the
    // drag itself loaded.
    const auto loads = rig.display.loaded.size();

    QWidget& slider = widgetOf(*s.Slider_night_contrast);
    const QPoint start = handleCentre(*s.Slider_night_contrast);
    QTest::mousePress(&slider, Qt::LeftButton, {}, start);
    // The tag "stop" on the timer is the hold on the poll: while it is there, a tick neither ends
    // the preview nor applies a text from the boxes.
    EXPECT_EQ(s.Timer_correct_candel->tag(), "stop");
    QTest::mouseMove(&slider, start - QPoint(40, 0));
    // How far 40 pixels move the value depends on the width of the slider, so the new value is
    // read back and the expectations are built from it.
    const int held = s.Slider_night_contrast->value();
    ASSERT_LT(held, 150);
    ASSERT_GT(rig.display.loaded.size(), loads);
    // The preview takes both sliders of the period: the night brightness, left at 70, and the
    // contrast being dragged.
    EXPECT_EQ(rig.display.loaded.back(), rampOf(70, held));
    EXPECT_EQ(s.Label_night_contrast_count->caption(), std::to_string(held));
    // The preview leaves its mark in a tag: Text_contrast for a contrast slider, Text_brightness
    // for a brightness one. A later tick knows from it that there is a preview to end.
    EXPECT_EQ(s.Text_contrast->tag(), std::to_string(held));
    EXPECT_EQ(s.Text_brightness->tag(), "");
    // While the button is down the ticks end nothing.
    s.Timer_correct_candel->fire();
    s.Timer_correct_candel->fire();
    EXPECT_EQ(rig.display.loaded.back(), rampOf(70, held));

    QTest::mouseRelease(&slider, Qt::LeftButton, {}, start - QPoint(40, 0));
    EXPECT_EQ(s.Timer_correct_candel->tag(), "");
    EXPECT_EQ(rig.display.loaded.back(), rampOf(70, held)); // until the tick
    s.Timer_correct_candel->fire();
    EXPECT_EQ(rig.display.loaded.back(), neutralRamp());
    EXPECT_EQ(s.Text_contrast->tag(), "");
    // Ending the preview resets the screen and the mark, not the setting: the slider keeps the
    // position it was dragged to.
    EXPECT_EQ(s.Slider_night_contrast->value(), held);
    // Nothing more to end.
    const auto after = rig.display.loaded.size();
    s.Timer_correct_candel->fire();
    // With the mark gone the tick loads no ramp. Otherwise the poll would write to the display at
    // every interval.
    EXPECT_EQ(rig.display.loaded.size(), after);
}

TEST(SettingsFormPreview, AnArrowKeyChangesTheScreenForOneTickOnly) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    SettingsForm& s = openSettings(rig);
    // Both sliders of the evening are set, because the expected ramp needs the pair: one step
    // right from 90 gives 91 with the contrast at 100.
    s.Slider_evening_contrast->setValue(100);
    s.Slider_evening_brightness->setValue(90);
    // A key press does not hold the poll the way the mouse button does, so the very next tick ends
    // the preview.
    press(*s.Slider_evening_brightness, Qt::Key_Right);
    EXPECT_EQ(s.Label_evening_brightness_count->caption(), "91");
    EXPECT_EQ(rig.display.loaded.back(), rampOf(91, 100));
    EXPECT_EQ(s.Text_brightness->tag(), "91");
    s.Timer_correct_candel->fire();
    EXPECT_EQ(rig.display.loaded.back(), neutralRamp());
    EXPECT_EQ(s.Text_brightness->tag(), "");
}

TEST(SettingsFormPreview, EachPeriodSliderPreviewsItsOwnPeriodAndHoldsThePoll) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    SettingsForm& s = openSettings(rig);
    struct Row {
        // Pointers to members let one loop run through all eight sliders, with the count label
        // that belongs to each.
        toolkit::model::Slider* SettingsForm::*slider;
        toolkit::model::Label* SettingsForm::*count;
        bool brightness;
        int brightnessAt; // the pair as the screen shows it after one step right
        int contrastAt;
    };
    // Every slider stands apart from all the others, so that the screen
    // tells which pair a preview took.
    const std::pair<toolkit::model::Slider * SettingsForm::*, int> start[] = {
        {&SettingsForm::Slider_morning_brightness, 11},
        {&SettingsForm::Slider_morning_contrast, 21},
        {&SettingsForm::Slider_day_brightness, 12},
        {&SettingsForm::Slider_day_contrast, 22},
        {&SettingsForm::Slider_evening_brightness, 13},
        {&SettingsForm::Slider_evening_contrast, 23},
        {&SettingsForm::Slider_night_brightness, 14},
        {&SettingsForm::Slider_night_contrast, 24},
    };
    // Each row is the pair of its own period from the list above with one of the two raised by
    // one. Morning starts at 11 and 21, so its brightness row expects 12 and 21 and its contrast
    // row 11 and 22. The 12 is also the day's brightness, but the 21 beside it still belongs to
    // the morning alone.
    const Row rows[] = {
        {&SettingsForm::Slider_morning_brightness, &SettingsForm::Label_morning_brightness_count,
         true, 12, 21},
        {&SettingsForm::Slider_morning_contrast, &SettingsForm::Label_morning_contrast_count, false,
         11, 22},
        {&SettingsForm::Slider_day_brightness, &SettingsForm::Label_day_brightness_count, true, 13,
         22},
        {&SettingsForm::Slider_day_contrast, &SettingsForm::Label_day_contrast_count, false, 12,
         23},
        {&SettingsForm::Slider_evening_brightness, &SettingsForm::Label_evening_brightness_count,
         true, 14, 23},
        {&SettingsForm::Slider_evening_contrast, &SettingsForm::Label_evening_contrast_count, false,
         13, 24},
        {&SettingsForm::Slider_night_brightness, &SettingsForm::Label_night_brightness_count, true,
         15, 24},
        {&SettingsForm::Slider_night_contrast, &SettingsForm::Label_night_contrast_count, false, 14,
         25},
    };
    for (const Row& row : rows) {
        // All eight go back to their starting values for every row, since the row before moved one
        // of them.
        for (const auto& [slider, value] : start) {
            (s.*slider)->setValue(value);
        }
        toolkit::model::Slider& slider = *(s.*row.slider);
        // Setting the sliders from code left the labels alone, so this is the text from before the
        // step and may not match the slider at this moment.
        const std::string before = (s.*row.count)->caption();
        const auto others = readPeriods(s).labels;

        press(slider, Qt::Key_Right);
        EXPECT_EQ((s.*row.count)->caption(), std::to_string(slider.value())) << slider.name();
        EXPECT_NE((s.*row.count)->caption(), before) << slider.name();
        const auto labels = readPeriods(s).labels;
        // Counts the labels that differ from the snapshot. Exactly one may, and with the check on
        // the slider's own label above it is known which.
        int changed = 0;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            changed += labels[i] != others[i] ? 1 : 0;
        }
        EXPECT_EQ(changed, 1) << slider.name() << ": only its own count label changes";
        EXPECT_EQ(rig.display.loaded.back(), rampOf(row.brightnessAt, row.contrastAt))
            << slider.name();
        // The same two tags as in the drag test: the preview marks the field of its own kind and
        // leaves the other one empty.
        toolkit::model::TextBox& mark = row.brightness ? *s.Text_brightness : *s.Text_contrast;
        toolkit::model::TextBox& other = row.brightness ? *s.Text_contrast : *s.Text_brightness;
        EXPECT_EQ(mark.tag(), std::to_string(slider.value())) << slider.name();
        EXPECT_EQ(other.tag(), "") << slider.name();

        // A press holds the poll, whichever button; the release lets it go.
        for (MouseButton button : {MouseButton::Left, MouseButton::Right}) {
            // The press goes straight to the model here, without a widget, which makes it easy to
            // repeat for both buttons and needs no handle position.
            ASSERT_TRUE(slider.userMouseDown(button)) << slider.name();
            EXPECT_EQ(s.Timer_correct_candel->tag(), "stop") << slider.name();
            ASSERT_TRUE(slider.userMouseUp(button)) << slider.name();
            EXPECT_EQ(s.Timer_correct_candel->tag(), "") << slider.name();
        }
        // Releasing the button only lifts the hold. It takes this tick to give the neutral ramp
        // back and clear the mark.
        s.Timer_correct_candel->fire();
        EXPECT_EQ(rig.display.loaded.back(), neutralRamp()) << slider.name();
        EXPECT_EQ(mark.tag(), "") << slider.name();
    }
    // A value set from code moves no count label and previews nothing.
    const auto loads = rig.display.loaded.size();
    // The 23 expected next was left by the fourth row, which stepped the day contrast from 22 to
    // 23. The later rows set the slider back to 22 from code without touching the label, and 150
    // does not touch it either.
    s.Slider_day_contrast->setValue(150);
    EXPECT_EQ(s.Label_day_contrast_count->caption(), "23");
    EXPECT_EQ(rig.display.loaded.size(), loads);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(SettingsFormPreview, StopHoldsBothTheComboApplyAndTheEndOfAPreview) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_monitor_lcd", "True"}}));
    SettingsForm& s = openSettings(rig);
    // Kept from before the key press, which moves the day brightness away from its derived
    // position.
    const auto sliders = readPeriods(s).sliders;
    press(*s.Slider_day_brightness, Qt::Key_Left); // a preview mark
    const GammaRamp previewed = rig.display.loaded.back();
    // The hold is placed while two things wait for the poll: the preview mark left by the key and,
    // after the next line, a ratio that has not been applied.
    ASSERT_TRUE(s.Slider_day_brightness->userMouseDown(MouseButton::Left));
    s.Combo_monitor_brightness_candel->setText("600:1");
    s.Timer_correct_candel->fire();
    EXPECT_EQ(rig.display.loaded.back(), previewed);
    // The morning slider is the witness because the key press did not touch it; the day slider has
    // already left its derived position.
    EXPECT_EQ(s.Slider_morning_brightness->value(), sliders[0]);
    EXPECT_FALSE(s.Text_brightness->tag().empty());
    // The first tick after the release does both.
    ASSERT_TRUE(s.Slider_day_brightness->userMouseUp(MouseButton::Left));
    s.Timer_correct_candel->fire();
    EXPECT_EQ(rig.display.loaded.back(), neutralRamp());
    EXPECT_EQ(s.Combo_monitor_brightness_candel->tag(), "600:1");
    // The contrast box still holds its placeholder, so the room has a rated brightness only and
    // rated_contrast keeps its default.
    PeriodInputs room;
    room.monitor = MonitorType::Lcd;
    room.rated_brightness = "600:1";
    EXPECT_EQ(readPeriods(s).sliders, derived(room));
    // Guards the check above: if 600:1 gave the same positions as before, their equality would not
    // show that anything had been applied.
    EXPECT_NE(readPeriods(s).sliders, sliders);
}

TEST(SettingsFormPoll, ATextOrTagChangedByCodeIsSeenByTheNextTickAndOnlyThen) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_monitor_lcd", "True"},
                                 {"Settings_form_Combo_monitor_brightness_candel", "300:1"},
                                 {"Settings_form_Combo_monitor_contrast_candel", "500:1"}}));
    SettingsForm& s = openSettings(rig);
    toolkit::model::ComboBox& brightness = *s.Combo_monitor_brightness_candel;
    toolkit::model::ComboBox& contrast = *s.Combo_monitor_contrast_candel;
    s.Timer_correct_candel->fire(); // the texts were applied on opening: nothing to do

    // Whether a tick recomputes: a hand-moved slider goes back to its derived
    // position only when the periods are recomputed.
    auto tickRecomputes = [&] {
        // The position 3 is far from what any room of this test derives, so finding it again after
        // the tick means that nothing was recomputed.
        s.Slider_day_brightness->setValue(3);
        s.Timer_correct_candel->fire();
        return s.Slider_day_brightness->value() != 3;
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        bool recomputes;
    };
    // The cases build on one another, so their order counts. A successful tick copies the text
    // into the tag: after the emptied brightness tag it is 300:1 again, and setting it to 250:1
    // makes the two differ once more. The text completed to 500:1 is applied because the case
    // before it left the tag at 1:1; with the tag still at 500:1 nothing would happen.
    const std::vector<Case> cases = {
        {"nothing changed", [] {}, false},
        {"brightness tag emptied", [&] { brightness.setTag({}); }, true},
        {"applied again: nothing left", [] {}, false},
        {"contrast tag set to another text", [&] { contrast.setTag("600:1"); }, true},
        {"contrast text set to another value", [&] { contrast.setText("700:1"); }, true},
        {"tag set to an old text", [&] { brightness.setTag("250:1"); }, true},
        {"text set to what its tag holds", [&] { brightness.setText("400:1"); }, true},
        {"text set to the tag",
         [&] {
             // Text and tag are changed together to the same value, and the poll sees no
             // difference. A change made this way leaves the sliders stale until something else
             // recomputes.
             brightness.setTag("500:1");
             brightness.setText("500:1");
         },
         false},
        {"an invalid text", [&] { brightness.setText("500"); }, false},
        {"the invalid text again", [] {}, false},
        {"the tag changed under the invalid text", [&] { brightness.setTag("1:1"); }, false},
        {"the text completed", [&] { brightness.setText("500:1"); }, true},
        {"a pick from the list", [&] { contrast.userPick(3); }, true},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(tickRecomputes(), c.recomputes) << c.what;
        // A case that recomputed must leave nothing behind, and one that did not must not catch up
        // later.
        EXPECT_FALSE(tickRecomputes()) << c.what << ": the tick after";
    }
    // The entry at index 3 of the LCD contrast list is 600:1; the tick after the pick stored it in
    // the tag.
    EXPECT_EQ(contrast.tag(), "600:1");

    // A tag changed while a period slider is held waits for the release.
    ASSERT_TRUE(s.Slider_day_brightness->userMouseDown(MouseButton::Left));
    // The text stays at 600:1 and only its tag is emptied, which is enough for the poll to take it
    // as not yet applied.
    contrast.setTag({});
    EXPECT_FALSE(tickRecomputes());
    ASSERT_TRUE(s.Slider_day_brightness->userMouseUp(MouseButton::Left));
    EXPECT_TRUE(tickRecomputes());
    EXPECT_EQ(contrast.tag(), "600:1");
    EXPECT_TRUE(rig.messages.shown.empty());
}

// A message service whose box, like a real one, lets the poll tick while it
// is open.
class TickingMessages final : public MessageService {
public:
    // Not owned, and null until the test has a settings window to take it from; up to then show()
    // only records.
    toolkit::model::Timer* timer = nullptr;
    std::vector<std::string> shown;
    void show(const std::string& text) override {
        // Recorded before the timer fires, because the tick may come back into show(), and the
        // limit below has to count this message already.
        shown.push_back(text);
        // If every tick failed anew, show() and the tick would call each other without end. The
        // limit stops that at ten messages, so the test fails on the count instead of overflowing
        // the stack.
        if (timer && shown.size() < 10) {
            timer->fire();
        }
    }
};

TEST(SettingsFormPreview, AFailingApplyShowsOneMessageWhileItsBoxIsOpen) {
    ProgramRig rig;
    TickingMessages messages;
    // Takes the rig's fakes except for the messages, where the ticking service goes in. The rig's
    // own program is not used, as it would be bound to the rig's recording service.
    ui::Services services{rig.display,
                          rig.speaker,
                          messages,
                          rig.clock,
                          rig.keyboard,
                          rig.autostart,
                          rig.shell,
                          rig.timeZoneBias,
                          rig.printer,
                          rig.tray,
                          rig.folder.file("glazolad")};
    rig.writeIni(settingsFile({{"Settings_form_Option_monitor_lcd", "True"}}));
    // Declared after the messages and the services, so it is destroyed before them. The INI path
    // comes last in ProgramValues and points to the file just written.
    ui::Program program(rig.toolkit, services, ui::ProgramValues{"", "", "", "", rig.iniPath()});
    program.Main_form.get();
    // Opens the settings window through the main window's own handler, so it is shown and its poll
    // does not stop itself as a hidden one would.
    program.Main_form->Command_settings_Click();
    SettingsForm& s = program.Settings_form.get();
    messages.timer = s.Timer_correct_candel;
    // The form "number:1" is right, so the text gets past the check that leaves incomplete ones
    // alone, and the failure comes from the recomputation.
    s.Combo_monitor_brightness_candel->setText("0:1"); // a rated value of 0
    s.Timer_correct_candel->fire();
    // The tick fired from within the open message must find nothing to apply. A text not yet
    // marked as applied would fail again there and give a second message.
    ASSERT_EQ(messages.shown.size(), 1u);
    // rfind with position 0 can match only at the start of the text, so this checks the beginning
    // of the message and leaves the rest open.
    EXPECT_EQ(messages.shown[0].rfind("Ошибка функции Change_Sliders №11", 0), 0u)
        << messages.shown[0];
    // A text that failed still counts as applied. Without the tag every further tick would show
    // the same message again.
    EXPECT_EQ(s.Combo_monitor_brightness_candel->tag(), "0:1");
}

// ---- Global corrections ----

TEST(SettingsFormCorrections, TypedCorrectionsAreHeldToTheirRangeAndMoveTheirFourSliders) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    SettingsForm& s = openSettings(rig);
    // The positions with nothing chosen are the base to which the corrections below are added.
    ASSERT_EQ(readPeriods(s).sliders, (std::vector<int>{78, 100, 83, 56, 96, 100, 100, 91}));
    typeInto(*s.Text_brightness, "20");
    EXPECT_EQ(readPeriods(s).sliders, (std::vector<int>{98, 120, 103, 76, 96, 100, 100, 91}));
    typeInto(*s.Text_brightness, "250");
    EXPECT_EQ(s.Text_brightness->text(), "200");
    // The raw sums are 78 + 200 = 278, 300, 283 and 256, all over the brightness top, so the four
    // sliders end at 200 while contrast stays as it was.
    EXPECT_EQ(readPeriods(s).sliders, clampedToSliders({278, 300, 283, 256, 96, 100, 100, 91}));
    typeInto(*s.Text_contrast, "-350");
    EXPECT_EQ(s.Text_contrast->text(), "-300");
    // Even the largest contrast, 100, less 300 falls below 0 and is held there. The brightness
    // sliders keep their 200, as its correction did not change.
    EXPECT_EQ(readPeriods(s).sliders, (std::vector<int>{200, 200, 200, 200, 0, 0, 0, 0}));
    EXPECT_EQ(readPeriods(s).labels, testing::asLabels({200, 200, 200, 200, 0, 0, 0, 0}));
    // Also while hidden.
    rig.messages.shown.clear();
    closeBox(s);
    // Closing leaves the old window to the event loop for deletion; running that now clears it
    // away before get() creates a new, hidden one.
    testing::runDeferredDeletes();
    SettingsForm& again = rig.program->Settings_form.get();
    again.Text_brightness->setText("-100");
    EXPECT_EQ(again.Slider_day_brightness->value(), 0);
    // The correction is added to the derived position and not to where the slider stands: 100 + 10
    // gives 110, although the correction before had pushed the slider down to 0.
    again.Text_brightness->setText("10");
    EXPECT_EQ(again.Slider_day_brightness->value(), 110);
}

TEST(SettingsFormCorrections, CorrectionButtonDisablesTheWindowUntilTheTableCloses) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_natural_far", "True"}}));
    SettingsForm& s = openSettings(rig);
    // The far daylight takes 10 off the day's 100; this 10 is the entry the table is about to
    // change.
    ASSERT_EQ(s.Slider_day_brightness->value(), 90);
    click(*s.Command_correct);
    EXPECT_FALSE(s.enabled());
    // Qt's own window has to be disabled too, as that is what keeps real mouse and keyboard input
    // out.
    EXPECT_FALSE(windowOf(s)->isEnabled());
    ui::CorrectForm& correct = rig.program->Correct_form.get();
    EXPECT_TRUE(correct.visible());
    // The opener is how the table knows which window to give back when it closes.
    EXPECT_EQ(correct.opener(), &s);
    // A disabled window takes no input, its close box included.
    closeBox(s);
    EXPECT_TRUE(s.visible());
    typeInto(*correct.Text_brightness_natural_far, "20");
    EXPECT_EQ(s.Slider_day_brightness->value(), 90); // not while it is open
    closeBox(correct);
    EXPECT_TRUE(s.enabled());
    // Closing the table recomputes with the new entry: 100 - 20 = 80, where it was 100 - 10 = 90.
    EXPECT_EQ(s.Slider_day_brightness->value(), 80);
    // The entry is also in the file by now, written when the table closed.
    EXPECT_EQ(ReadIni(rig.iniPath(), "Correct_form", "Correct_form_Text_brightness_natural_far"),
              "20");
    EXPECT_TRUE(rig.messages.shown.empty());
}

// ---- Location panel ----

TEST(SettingsFormLocation, FieldsAreHeldToTheirRanges) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    SettingsForm& s = openSettings(rig);
    // Texts beyond a limit are replaced by the limit itself: 95 becomes 90, -200 becomes -180, and
    // 13 becomes 12 without a plus sign.
    typeInto(*s.Text_width, "95");
    EXPECT_EQ(s.Text_width->text(), "90");
    typeInto(*s.Text_longitude, "-200");
    EXPECT_EQ(s.Text_longitude->text(), "-180");
    typeInto(*s.Text_time_zone, "13");
    EXPECT_EQ(s.Text_time_zone->text(), "12");
    typeInto(*s.Text_time_zone, "+5,5");
    EXPECT_EQ(s.Text_time_zone->text(), "+5,"); // a fourth character is refused
    // Typed key by key "1." reads as 1; set whole, the point becomes a comma.
    typeInto(*s.Text_width, "1.5");
    EXPECT_EQ(s.Text_width->text(), "15");
    s.Text_width->setText("1.5");
    EXPECT_EQ(s.Text_width->text(), "1,5");
    // The city name is free text: blanks, a comma and digits are kept, and the short limit of the
    // zone field does not apply.
    typeInto(*s.Text_cityname, "Petaling Jaya, Selangor 12");
    EXPECT_EQ(s.Text_cityname->text(), "Petaling Jaya, Selangor 12");
}

TEST(SettingsFormLocation, SystemTimeZoneFromTheBias) {
    struct Case {
        int bias;
        const char* text;
    };
    // The bias counts minutes from local time to UTC, so the zone is -bias / 60 hours: -330 gives
    // 5.5, written "+5,5". Zero has no sign, and -840 gives 14, which is held to 12. "+5,75" is
    // longer than the three characters the field accepts from the keyboard, so the button must set
    // the text whole.
    for (const Case& c : {Case{-180, "+3"}, Case{300, "-5"}, Case{0, "0"}, Case{-330, "+5,5"},
                          Case{-345, "+5,75"}, Case{210, "-3,5"}, Case{-840, "12"}}) {
        ProgramRig rig;
        // The field starts at "-1", which is none of the expected texts, so a button that did
        // nothing would fail in every case.
        startWith(rig, settingsFile({{"Settings_form_Text_time_zone", "-1"}}));
        SettingsForm& s = openSettings(rig);
        // Changed after the window was opened: the bias has to be read at the click and not kept
        // from an earlier moment.
        rig.timeZoneBias.bias = c.bias;
        click(*s.Command_system_timezone);
        EXPECT_EQ(s.Text_time_zone->text(), c.text) << c.bias;
    }
}

TEST(SettingsFormLocation, AnUnreadableBiasIsReportedAndTheFieldKeepsItsText) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Text_time_zone", "+4"}}));
    SettingsForm& s = openSettings(rig);
    // An empty optional stands for a bias the system could not give.
    rig.timeZoneBias.bias.reset();
    click(*s.Command_system_timezone);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    // The whole text is compared, including the procedure's name and the error number, so renaming
    // the handler or changing the error shows here.
    EXPECT_EQ(rig.messages.shown[0],
              "Ошибка функции Command_system_timezone_Click №5, 'Недопустимый вызов процедуры "
              "или аргумент', строка 1");
    // The error comes before anything is written, so the loaded "+4" is neither emptied nor
    // replaced by a zero.
    EXPECT_EQ(s.Text_time_zone->text(), "+4");
}

TEST(SettingsFormLocation, LocateOpensTheChooserOverADisabledWindow) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    SettingsForm& s = openSettings(rig);
    click(*s.Command_locate);
    EXPECT_FALSE(s.enabled());
    ui::ChooseCityForm& chooser = rig.program->Choose_city_form.get();
    EXPECT_TRUE(chooser.visible());
    EXPECT_EQ(chooser.opener(), &s);
    // An index of -1 means that no city is selected when the chooser opens.
    EXPECT_EQ(chooser.List_cities->listIndex(), -1);
    // The settings window reacts to neither mouse nor keyboard meanwhile.
    click(*s.Option_natural_close);
    EXPECT_FALSE(s.Option_natural_close->value());
    // The keyboard is tried separately, since Space would select a focused option without any
    // mouse.
    press(*s.Option_natural_close, Qt::Key_Space);
    EXPECT_FALSE(s.Option_natural_close->value());
    closeBox(s);
    EXPECT_TRUE(s.visible());
}

// ---- The close sequence ----

TEST(SettingsFormClose, SwitchedOffLeavesTheNeutralRampAndRecordsTheClose) {
    ProgramRig rig;
    // Automatic mode is chosen but the correction is not switched on, so there is no pair for the
    // screen to return to when the window closes.
    ui::MainForm& main = startWith(rig, settingsFile({{"Main_form_Check_settings_opened", "0"},
                                                      {"Main_form_Option_automatic_mode", "True"},
                                                      {"Main_form_Option_manual_mode", "False"}}));
    SettingsForm& s = openSettings(rig);
    EXPECT_FALSE(main.enabled());
    ASSERT_EQ(rig.messages.shown.size(), 1u);          // the first-opening message
    press(*s.Slider_day_brightness, Qt::Key_PageDown); // a preview on the screen
    // The neutral ramp expected after closing proves something only if another ramp was on the
    // screen before.
    ASSERT_NE(rig.display.loaded.back(), neutralRamp());
    // The value comes from code, so it starts no new preview. It is the one looked for in the file
    // after closing.
    s.Slider_day_brightness->setValue(42);

    closeBox(s);
    EXPECT_EQ(rig.display.loaded.back(), neutralRamp());
    EXPECT_EQ(main.Check_settings_opened->value(), 1);
    EXPECT_TRUE(main.enabled());
    // Activating the main window goes through the event loop, so the pending events have to run
    // before the active window is asked for.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), windowOf(main));
    EXPECT_EQ(ReadIni(rig.iniPath(), "Settings_form", "Settings_form_Slider_day_brightness"), "42");
    // exists() asks without creating. Going through get() or the arrow would make a new window and
    // hide that the old one is gone.
    EXPECT_FALSE(rig.program->Settings_form.exists());
    // The next use creates it again, hidden, from the file.
    testing::runDeferredDeletes();
    EXPECT_EQ(rig.program->Settings_form->Slider_day_brightness->value(), 42);
    EXPECT_FALSE(rig.program->Settings_form->visible());
}

TEST(SettingsFormClose, AutomaticOnPutsTheCurrentPeriodOnTheScreen) {
    ProgramRig rig;
    // Set before the program starts, so that the automatic mode finds the night period from the
    // beginning.
    rig.clock.time = {2016, 12, 21, 21, 0, 0}; // Moscow: night
    ui::MainForm& main =
        startWith(rig, settingsFile({{"Main_form_Option_automatic_mode", "True"},
                                     {"Main_form_Option_manual_mode", "False"},
                                     {"Main_form_Check_enabled", "1"},
                                     {"Settings_form_Option_natural_far", "True"},
                                     {"Settings_form_Option_artificial_far", "True"},
                                     {"Settings_form_Option_intensity_chandelier", "True"},
                                     {"Settings_form_Option_monitor_lcd", "True"},
                                     {"Settings_form_Combo_monitor_brightness_candel", "300:1"},
                                     {"Settings_form_Combo_monitor_contrast_candel", "500:1"}}));
    ASSERT_EQ(main.Check_enabled->value(), 1);
    SettingsForm& s = openSettings(rig);
    // The night of the row FarFarChandelierLcdAtTheNorms: brightness 42 and contrast 83.
    ASSERT_EQ(s.Slider_night_brightness->value(), 42);
    // End takes the slider to its top of 200, a position no derivation gave, so the ramp after
    // closing must have been built from the moved slider.
    press(*s.Slider_night_brightness, Qt::Key_End);
    s.Timer_correct_candel->fire(); // the preview ends: neutral
    ASSERT_EQ(rig.display.loaded.back(), neutralRamp());
    closeBox(s);
    // The pair is the moved brightness and the contrast of 83 that nobody touched. The preview had
    // already ended, so this ramp was loaded by the closing itself.
    EXPECT_EQ(rig.display.loaded.back(), rampOf(200, 83));
    EXPECT_EQ(main.Slider_brightness->value(), 200);
    EXPECT_TRUE(main.enabled());
}

TEST(SettingsFormClose, ManualOnFromTheTrayLeavesTheRampAndTheMainWindowHidden) {
    ProgramRig rig;
    ui::MainForm& main = startWith(rig, settingsFile({{"Main_form_Check_enabled", "1"},
                                                      {"Main_form_Slider_brightness", "120"},
                                                      {"Main_form_Slider_contrast", "80"}}));
    // In manual mode the main window's own sliders give the ramp, already loaded at the start.
    ASSERT_EQ(rig.display.loaded.back(), rampOf(120, 80));
    main.hide();
    // The menu's Click is raised directly, which opens the settings window while the main window
    // is hidden.
    main.TrayMenu_Command_settings->Click.raise();
    SettingsForm& s = rig.program->Settings_form.get();
    ASSERT_TRUE(s.visible());
    EXPECT_EQ(rig.display.loaded.back(), rampOf(120, 80));
    const auto loads = rig.display.loaded.size();
    closeBox(s);
    // Comparing the number of loads is stricter than looking at the last ramp: loading the same
    // ramp again, or a neutral one in between, would be noticed.
    EXPECT_EQ(rig.display.loaded.size(), loads);
    EXPECT_FALSE(main.visible());
    // The main window was disabled for the time the settings were open and must be usable again,
    // even though it is not brought back to the screen.
    EXPECT_TRUE(main.enabled());
}

TEST(SettingsFormClose, AtProgramEndItSavesButRecordsNothingAndGivesNothingBack) {
    ProgramRig rig;
    ui::MainForm& main = startWith(rig, settingsFile({{"Main_form_Check_settings_opened", "0"}}));
    SettingsForm& s = rig.program->Settings_form.get();
    s.Text_cityname->setText("Тверь");
    // Disabled by hand, so that a close sequence which gave the main window back would be seen.
    main.setEnabled(false);
    // Emptied so that the one load counted below is the one the unloading makes.
    rig.display.loaded.clear();
    rig.program->Settings_form.unload(); // closed while hidden, as at the end
    // Still 0: the first opening is recorded when a shown window closes, and this one was never
    // shown.
    EXPECT_EQ(main.Check_settings_opened->value(), 0);
    EXPECT_FALSE(main.enabled());
    ASSERT_EQ(rig.display.loaded.size(), 1u);
    EXPECT_EQ(rig.display.loaded.back(), neutralRamp());
    EXPECT_EQ(ReadIni(rig.iniPath(), "Settings_form", "Settings_form_Text_cityname"), "Тверь");
}

// ---- The window's layout ----

// The geometry the window's table gives with the Qt layer's measurements,
// at the desktop's scale and at twice it: every control at least as large as
// its text, inside its panel, no two neighbours overlapping, the table's rows
// and columns kept.
TEST(SettingsFormLayout, EveryCaptionFitsAndNothingOverlapsAtScaleOneAndTwo) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    SettingsForm& s = openSettings(rig);
    // The native window does the measuring below and is dereferenced there, so the test cannot go
    // on without it.
    ASSERT_NE(s.native(), nullptr);
    const toolkit::layout::Table& table = s.layoutTable();
    // The table itself is checked first. Comparing with an empty list makes a failure print the
    // problems it found.
    EXPECT_EQ(toolkit::layout::problems(table), std::vector<std::string>{});
    for (double scale : {1.0, 2.0}) {
        // The checks run inside a helper shared by both rounds; the trace adds the scale to its
        // failures.
        SCOPED_TRACE(scale);
        const auto geometry = toolkit::layout::compute(table, *s.native(), scale);
        toolkit::model::checkGeometry(table, geometry, *s.native(), scale);
    }
    // Every control but the poll is laid out.
    std::set<const toolkit::model::Control*> placed;
    // Collected as a set of pointers, so that the loop below can find a control that was added to
    // the window but forgotten in the table.
    for (const auto& e : table) {
        placed.insert(e.control);
    }
    for (const toolkit::model::Control* c : s.allControls()) {
        if (c->kind() != toolkit::model::ControlKind::Timer) {
            EXPECT_TRUE(placed.count(c)) << c->name() << " is not in the table";
        }
    }
}

// What the widgets show: each caption whole in its widget, the sliders with
// room for their track, and the two columns side by side. With
// GLAZOLAD_SCREENSHOTS set to a folder, the window is saved there as a PNG.
TEST(SettingsFormLayout, TheWidgetsHoldTheirWholeTexts) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_monitor_crt", "True"}}));
    SettingsForm& s = openSettings(rig);
    for (const toolkit::model::Control* c : s.allControls()) {
        // Gives null for a control without a widget, which is then skipped. The widgetOf used
        // elsewhere in these tests returns a reference and suits only controls that have one.
        QWidget* w = toolkit::qt::QtNative::widgetOf(*c);
        if (!w) {
            continue;
        }
        ASSERT_TRUE(w->isVisible()) << c->name();
        // Measured with the widget's own font, as the controls need not all share one.
        const QFontMetrics fm(w->font());
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            // The contents rectangle leaves out frame and margins, so the text is compared with
            // the room it really has.
            EXPECT_GE(label->contentsRect().width(), fm.horizontalAdvance(text)) << c->name();
        } else if (qobject_cast<QAbstractButton*>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << c->name();
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << c->name();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Both boxes are measured with the contrast placeholder, the longer of the two, so
            // either box can hold either text.
            EXPECT_GE(combo->lineEdit()->width(), fm.horizontalAdvance(QString::fromUtf8(
                                                      SettingsForm::kContrastPlaceholder.data(),
                                                      SettingsForm::kContrastPlaceholder.size())))
                << c->name();
        }
        // Inside its parent.
        if (QWidget* parent = w->parentWidget()) {
            // A widget's geometry is given in its parent's coordinates, so it is compared with the
            // parent's rectangle, which starts at 0, 0.
            EXPECT_TRUE(parent->rect().contains(w->geometry())) << c->name();
        }
    }
    // The controls sit in different panels, and their own positions cannot be compared directly.
    // This maps them all to the coordinates of the window.
    auto rect = [&](const toolkit::model::Control& c) {
        QWidget& w = widgetOf(c);
        return QRect(w.mapTo(w.window(), QPoint(0, 0)), w.size());
    };
    // The description on the left, the periods on the right, the morning at
    // the top of its column.
    EXPECT_LE(rect(*s.Natural_light).right(), rect(*s.Morning).left());
    EXPECT_LE(rect(*s.Location).right(), rect(*s.Picture2).left());
    EXPECT_EQ(rect(*s.Natural_light).top(), rect(*s.Morning).top());
    // The system's zone right below the locate button, as wide as the panel.
    EXPECT_GT(rect(*s.Command_system_timezone).top(), rect(*s.Command_locate).bottom());
    EXPECT_EQ(rect(*s.Command_system_timezone).width(), rect(*s.Location).width());
    // A slider's count at the right end below it.
    EXPECT_GT(rect(*s.Label_day_brightness_count).top(), rect(*s.Slider_day_brightness).bottom());
    EXPECT_EQ(rect(*s.Label_day_brightness_count).right(), rect(*s.Slider_day_brightness).right());
    EXPECT_GE(widgetOf(*s.Slider_day_brightness).width(), 220);

    // With GLAZOLAD_SCREENSHOTS set to a folder, the window is saved there.
    if (const QByteArray folder = qgetenv("GLAZOLAD_SCREENSHOTS"); !folder.isEmpty()) {
        // The folder comes from the environment in the system's local encoding and is converted
        // before the file name is added.
        const QString path = QDir(QString::fromLocal8Bit(folder))
                                 .filePath(QStringLiteral("settings_form_offscreen.png"));
        // Saving creates no folder: with a path that does not exist it returns false, and the test
        // fails with that path in its message.
        EXPECT_TRUE(windowOf(s)->grab().save(path)) << path.toStdString();
    }
}

} // namespace
} // namespace glazolad
