// The main window on fakes: start, the enable switch, the modes, the
// scheduler, the hotkey, the tray icon and the end.

#include "program_rig.h"

#include "toolkit_model/main_window_table.h" // checkGeometry

#include "engine/gamma_ramp.h"
#include "store/ini_file.h"
#include "toolkit/layout/layout.h"
#include "toolkit/qt/qt_native.h"
#include "ui/about_form.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"
#include "ui/help_form.h"
#include "ui/settings_form.h"
#include "ui/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QTimerEvent>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace glazolad {
namespace {

using testing::ProgramRig;
using toolkit::qt::QtNative;

// The command of a shown menu that the program named so.
QAction* actionNamed(QMenu& menu, const char* name) {
    // Searches only the menu's own actions, not those of submenus, and returns the first match.
    // The result is nullptr when no action has the name, so a caller that compares two actions
    // must also rule out that both are null.
    for (QAction* action : menu.actions()) {
        if (action->objectName() == QLatin1String(name)) {
            return action;
        }
    }
    return nullptr;
}

// These texts are compared for equality with what the program showed, so a changed space or quote
// in a message fails the tests. The adjacent literals join with nothing between them, hence the
// space at the end of each piece.
const std::string kIncomplete =
    "Так как у вас выбран автоматический режим работы - вы должны указать все настройки по "
    "кнопке \"Настройки\". Используйте справку для пояснения непонятных величин.";
const std::string kFirstSettings =
    "Вы впервые открыли настройки программы. Выберите из них более соответствующие ситуации в "
    "вашем помещении. На основе настроек будут предложены варианты яркости и контрастности в "
    "зависимости от времени суток. Вы можете изменять эти значения по своему усмотрению.";
const std::string kHotkey = "Горячей клавишей восстановлены яркость и контрастность по умолчанию.";

// The expected ramp comes from the engine's own computeRamp, so the tests check which brightness
// and contrast reached the display, not the shape of the curve. The casts narrow to 16 bits, which
// the slider values used here (42 to 120) pass through unchanged.
GammaRamp rampOf(int b, int c) {
    return computeRamp(static_cast<std::int16_t>(b), static_cast<std::int16_t>(c)).value;
}

using Values = std::vector<ProgramRig::IniValue>;

// Values of the main window's section.
Values mainForm(std::initializer_list<std::pair<const char*, const char*>> keys) {
    // Two rows stand in every list, and the caller's keys are appended after them. A key given
    // again therefore comes later in the file's values and wins: with Check_site "1" in the list,
    // the row "0" here is overridden and the site is opened.
    Values values{{"Main_form", "Main_form_Check_settings_opened", "1"},
                  {"Main_form", "Main_form_Check_site", "0"}};
    for (const auto& [key, value] : keys) {
        // Callers write the bare control name: "Slider_brightness" becomes the key
        // "Main_form_Slider_brightness".
        values.push_back({"Main_form", std::string("Main_form_") + key, value});
    }
    return values;
}

// Takes the left list by value, so the shared constants such as kCompleteRoom stay as they are.
// The rows of b follow those of a, which lets a test add one more setting after a complete set.
Values operator+(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Nothing is seeded, so start() meets no settings file. That alone makes the help window open and
// disable the main window; the control values checked here are the initial ones that other tests
// rely on (both sliders 100, manual mode, switch off).
TEST(MainFormStart, FirstStartShowsHelpOverADisabledMainWindow) {
    ProgramRig rig;
    ui::MainForm& main = rig.start();
    EXPECT_TRUE(main.visible());
    EXPECT_FALSE(main.enabled());
    ASSERT_TRUE(rig.program->Help_form.exists());
    EXPECT_TRUE(rig.program->Help_form->visible());
    EXPECT_EQ(main.Check_enabled->value(), 0);
    EXPECT_TRUE(main.Option_manual_mode->value());
    EXPECT_EQ(main.Slider_brightness->value(), 100);
    EXPECT_EQ(main.Slider_contrast->value(), 100);
    // back() on an empty vector is undefined, so this has to be an ASSERT that ends the test, not
    // an EXPECT.
    ASSERT_FALSE(rig.display.loaded.empty());
    EXPECT_EQ(rig.display.loaded.back(), neutralRamp());
    // Every other window exists, hidden.
    EXPECT_TRUE(rig.program->Settings_form.exists());
    EXPECT_FALSE(rig.program->Settings_form->visible());
    EXPECT_TRUE(rig.program->Correct_form.exists());
    EXPECT_TRUE(rig.program->About_form.exists());
    EXPECT_TRUE(rig.program->Choose_city_form.exists());
    EXPECT_TRUE(rig.messages.shown.empty());
}

// Follows one enabled manual run from file to file: the saved sliders give the ramp at the start,
// and the end puts the neutral ramp on the display without writing 100 and 100 over the saved 120
// and 80.
TEST(MainFormStart, SavedEnabledManualLoadsItsSlidersAndEndsNeutral) {
    ProgramRig rig;
    rig.seedIni(mainForm({{"Check_enabled", "1"},
                          {"Check_site", "1"},
                          {"Slider_brightness", "120"},
                          {"Slider_contrast", "80"}}));
    ui::MainForm& main = rig.start();
    EXPECT_EQ(main.Check_enabled->value(), 1);
    EXPECT_EQ(main.Label_brightness_count->caption(), "120");
    EXPECT_EQ(main.Label_contrast_count->caption(), "80");
    ASSERT_FALSE(rig.display.loaded.empty());
    EXPECT_EQ(rig.display.loaded.back(), rampOf(120, 80));
    EXPECT_FALSE(main.Option_manual_mode->enabled());
    EXPECT_TRUE(rig.messages.shown.empty());

    main.unload();
    EXPECT_EQ(rig.display.loaded.back(), neutralRamp());
    EXPECT_EQ(ReadIni(rig.iniPath(), "Main_form", "Main_form_Check_enabled"), "1");
    EXPECT_EQ(ReadIni(rig.iniPath(), "Main_form", "Main_form_Slider_brightness"), "120");
    EXPECT_EQ(ReadIni(rig.iniPath(), "Main_form", "Main_form_Slider_contrast"), "80");
    // Counts the addresses opened over the whole run, start and unload together, so a second
    // opening at either end would fail here.
    ASSERT_EQ(rig.shell.opened.size(), 1u); // Check_site
    EXPECT_EQ(rig.shell.opened[0], "https://site.example/");
}

TEST(MainFormStart, AFileWrittenAtExitRestoresEveryControl) {
    ProgramRig rig;
    {
        // The block ends the name main before rig.make() is called again, so the later checks can
        // only reach the second window through the reference start() returns then.
        ui::MainForm& main = rig.start();
        // Each value set here differs from its initial one (manual mode, site ticked, sliders at
        // 100). A value that was not saved or not read back would show as the initial one.
        main.Option_automatic_mode->setValue(true);
        main.Check_site->setValue(0);
        main.Slider_brightness->setValue(70);
        main.Slider_contrast->setValue(140);
        main.unload();
    }
    rig.make();
    ui::MainForm& again = rig.start();
    EXPECT_TRUE(again.Option_automatic_mode->value());
    EXPECT_FALSE(again.Option_manual_mode->value());
    EXPECT_EQ(again.Check_site->value(), 0);
    EXPECT_EQ(again.Slider_brightness->value(), 70);
    EXPECT_EQ(again.Slider_contrast->value(), 140);
    // The automatic mode's handler ran: sliders disabled, settings enabled.
    EXPECT_FALSE(again.Slider_brightness->enabled());
    EXPECT_TRUE(again.Command_settings->enabled());
    // Only the presence of each key is checked, since the controls above have already shown the
    // values of the ones this test changed.
    for (const char* key : {"Main_form_Check_settings_opened", "Main_form_Option_automatic_mode",
                            "Main_form_Check_site", "Main_form_Check_autoload",
                            "Main_form_Check_enabled", "Main_form_Option_manual_mode",
                            "Main_form_Slider_brightness", "Main_form_Slider_contrast"}) {
        EXPECT_FALSE(ReadIni(rig.iniPath(), "Main_form", key).empty()) << key;
    }
    EXPECT_FALSE(ReadIni(rig.iniPath(), "Program_Settings", "Form_Left").empty());
}

TEST(MainFormStart, ABadStoredValueNamesSettingsAndKeepsWhatWasSet) {
    ProgramRig rig;
    // Walk order: settings_opened, automatic, site, autoload, ... The word in
    // Check_site stops the pass there: automatic mode is already set, the rest
    // keeps its initial value.
    rig.seedIni(mainForm({{"Option_automatic_mode", "True"},
                          {"Option_manual_mode", "False"},
                          {"Check_site", "да"},
                          {"Slider_brightness", "50"}}));
    // Brightness was seeded as 50 and is still 100 below, which shows that the pass ended at the
    // word in Check_site and did not just skip it.
    ui::MainForm& main = rig.start();
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0],
              "Ошибка функции Settings №13, 'Несоответствие типа', строка 4");
    EXPECT_TRUE(main.Option_automatic_mode->value());
    EXPECT_EQ(main.Slider_brightness->value(), 100);
    EXPECT_EQ(main.Check_site->value(), 1);
}

// ---- The hidden windows come after the first picture ----

struct HiddenWindows {
    // The order of these fields matters: existing() and the constants below fill them by position,
    // as settings, correct, help, about, city.
    bool settings, correct, help, about, city;
    // The defaulted comparison goes through all five fields, so one EXPECT_EQ also catches a
    // window that was built too early, not just one that is absent.
    bool operator==(const HiddenWindows&) const = default;
};

// Asks exists() and not get(), because asking must not itself build a window; the tests call this
// repeatedly between the steps of a start.
HiddenWindows existing(const ui::Program& program) {
    return {program.Settings_form.exists(), program.Correct_form.exists(),
            program.Help_form.exists(), program.About_form.exists(),
            program.Choose_city_form.exists()};
}

constexpr HiddenWindows kNone{false, false, false, false, false};
constexpr HiddenWindows kAll{true, true, true, true, true};
// With a settings file the load step's ageing check reads the settings
// window, which is built then.
constexpr HiddenWindows kSettingsOnly{true, false, false, false, false};

// Walks the start in three steps: after get() only the settings window exists, after the paint
// event still only that one, and after the event loop has run all five do. It uses make() and
// get() instead of start() so that the state before completion can be seen.
TEST(MainFormStart, TheHiddenWindowsAreBuiltRightAfterTheFirstPaint) {
    ProgramRig rig;
    rig.seedIni(mainForm({{"Slider_brightness", "120"}}) +
                Values{{"Settings_form", "Settings_form_Text_cityname", "Тверь"}});
    rig.make();
    ui::MainForm& main = rig.program->Main_form.get();
    EXPECT_TRUE(main.visible());
    EXPECT_EQ(main.Slider_brightness->value(), 120);
    EXPECT_EQ(existing(*rig.program), kSettingsOnly);

    // The main window's first paint (the offscreen platform exposes no
    // window, so it is sent here as the display would cause it): the windows
    // are built once the paint has returned, each loaded from the file.
    int finished = 0;
    // Connected before the paint is sent, so the counter sees every completion from here on and
    // can prove that there is exactly one.
    main.StartFinished.connect([&] { ++finished; });
    QWidget* window = QtNative::windowOf(main);
    QPaintEvent paint(window->rect());
    // sendEvent delivers the event at once and returns when the window has handled it. The
    // unchanged state right after it shows that the building is queued and not done inside the
    // paint.
    QCoreApplication::sendEvent(window, &paint);
    EXPECT_EQ(existing(*rig.program), kSettingsOnly);
    EXPECT_EQ(finished, 0);
    // Runs what the paint left queued; this is the step in which the remaining windows are built.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(existing(*rig.program), kAll);
    EXPECT_EQ(rig.program->Settings_form->Text_cityname->text(), "Тверь");
    EXPECT_FALSE(rig.program->Settings_form->visible());
    EXPECT_FALSE(main.startFinishing());
    main.finishStart(); // once only
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(rig.messages.shown.empty());
}

// Each case sends one event that is not a paint while the start is still incomplete, and a filter
// records which windows exist when the event arrives. A handler that ran earlier could meet a
// window that has not been loaded from the file.
TEST(MainFormStart, AnythingHandledBeforeTheFirstPaintFindsTheWindowsBuilt) {
    struct Case {
        const char* what;
        std::function<void(ui::MainForm&)> act;
    };
    const std::vector<Case> cases = {
        {"a key press",
         [](ui::MainForm& main) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QCoreApplication::sendEvent(QtNative::windowOf(main), &press);
         }},
        {"a mouse click",
         [](ui::MainForm& main) {
             // The press goes straight to the button's widget, not to the window, which is why the
             // filter below is installed on both.
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(QtNative::widgetOf(*main.Command_defaults), &press);
         }},
        {"a timer's tick",
         [](ui::MainForm& main) {
             QTimer timer;
             timer.setSingleShot(true);
             // The filter does not watch the timer, so the timeout handler sends an event of its
             // own to the window. What the filter records is then the state found by code that a
             // tick runs.
             QObject::connect(&timer, &QTimer::timeout, [&main] {
                 QEvent seen(QEvent::User);
                 QCoreApplication::sendEvent(QtNative::windowOf(main), &seen);
             });
             timer.start(0);
             // The tick is built by hand because processEvents() would also run other queued work
             // and hide whether the tick itself completed the start. The timer has to be started
             // first: only an active timer has an id, and QTimer ignores a tick that carries
             // another id.
             QTimerEvent tick(timer.timerId());
             QCoreApplication::sendEvent(&timer, &tick);
         }},
    };
    for (const Case& c : cases) {
        ProgramRig rig;
        rig.seedIni(mainForm({}));
        rig.make();
        ui::MainForm& main = rig.program->Main_form.get();
        ASSERT_EQ(existing(*rig.program), kSettingsOnly) << c.what;
        // Begins as kNone so that a filter that was never called fails the comparison with kAll.
        HiddenWindows seen = kNone;
        // Holds references to the program and to the result, so both are declared before it and
        // outlive it.
        struct Seen : QObject {
            ui::Program& program;
            HiddenWindows& seen;
            Seen(ui::Program& p, HiddenWindows& s) : program(p), seen(s) {}
            bool eventFilter(QObject*, QEvent* event) override {
                // Paints are left out, since a paint is the one event that may arrive before the
                // windows are built. Any other event overwrites the record, so the last one seen
                // is what counts.
                if (event->type() != QEvent::Paint) {
                    seen = existing(program);
                }
                // Returning false lets the event go on to the widget; the filter only looks.
                return false;
            }
        } watch(*rig.program, seen);
        QWidget* window = QtNative::windowOf(main);
        QWidget* button = QtNative::widgetOf(*main.Command_defaults);
        // Of several filters on one object the one installed last runs first, so the record is
        // taken before the widget handles the event itself.
        window->installEventFilter(&watch);
        button->installEventFilter(&watch);
        c.act(main);
        EXPECT_EQ(seen, kAll) << c.what;
        window->removeEventFilter(&watch);
        button->removeEventFilter(&watch);
    }
}

// Completion has to cope with windows that already exist: the load step has built two of the five
// and shows one of them. finishStart() must add the other three, keep the settings window open and
// show no message again.
TEST(MainFormStart, TheEnableCheckBuildsTheWindowsItNeedsAtOnce) {
    ProgramRig rig;
    // Enabled in automatic mode with an incomplete room: the enable check
    // opens the settings window during the load step, whose derivation reads
    // the correction window.
    rig.seedIni(mainForm({{"Check_enabled", "1"},
                          {"Option_automatic_mode", "True"},
                          {"Option_manual_mode", "False"}}));
    rig.make();
    // The result is dropped; the call is made because it builds the main window and runs its load
    // step.
    rig.program->Main_form.get();
    EXPECT_EQ(existing(*rig.program), (HiddenWindows{true, true, false, false, false}));
    EXPECT_TRUE(rig.program->Settings_form->visible());
    ASSERT_FALSE(rig.messages.shown.empty());
    EXPECT_EQ(rig.messages.shown[0], kIncomplete);
    // A copy, taken before finishStart(), so that the comparison below notices any message added
    // by the completion.
    const auto messages = rig.messages.shown;
    rig.program->Main_form->finishStart();
    EXPECT_EQ(existing(*rig.program), kAll);
    EXPECT_TRUE(rig.program->Settings_form->visible()); // the same window
    EXPECT_EQ(rig.messages.shown, messages);
}

// finishStart() is called directly in place of a paint. Without a file the load step has no ageing
// check to make, so not even the settings window exists beforehand, and the help window shows only
// with the completion.
TEST(MainFormStart, WithoutAFileNothingIsBuiltBeforeThePaintAndHelpOpensAfterIt) {
    ProgramRig rig;
    rig.make();
    ui::MainForm& main = rig.program->Main_form.get();
    EXPECT_EQ(existing(*rig.program), kNone);
    EXPECT_TRUE(main.visible());
    main.finishStart();
    EXPECT_EQ(existing(*rig.program), kAll);
    EXPECT_TRUE(rig.program->Help_form->visible());
    EXPECT_FALSE(main.enabled());
}

// Ending early must not lose what the load step changed. The seeded contrast of 10 is raised once
// by 5 percent points to 15, and the file must hold 15 whether or not the other windows had been
// built when the end came.
TEST(MainFormStart, AnEndBeforeTheFirstPaintSavesWhatAnEndAfterItSaves) {
    // The file an end leaves, with the start completed or not: the same.
    auto fileAfterEnd = [](bool painted) {
        ProgramRig rig;
        rig.seedIni(mainForm({}) + Values{{"Settings_form", "Settings_form_Check_monitor_up", "1"},
                                          {"Settings_form", "Settings_form_Text_persent", "5"},
                                          {"Settings_form", "Settings_form_Text_contrast", "10"},
                                          {"Program_Settings", "Monitor_Up_Date", "31.01.2016"}});
        // Set before make(), because the ageing check compares the stored date with the clock
        // during the load. From 31.01.2016 to 30.04.2016 counts as three full months, which is one
        // raise.
        rig.clock.time = {2016, 4, 30, 12, 0, 0};
        rig.make();
        ui::MainForm& main = rig.program->Main_form.get();
        if (painted) {
            main.finishStart();
        }
        main.unload();
        // Binary mode keeps line ends as they are on disk, so the two runs are compared byte for
        // byte.
        std::ifstream in(rig.iniPath(), std::ios::binary);
        // The empty braces make the end-of-stream iterator, so this reads the whole file. The text
        // is returned as a string because the rig is destroyed when the lambda ends.
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string after = fileAfterEnd(true);
    // Checked first, since two files that both lacked the raise, or were both empty, would also be
    // equal.
    EXPECT_NE(after.find("Settings_form_Text_contrast=15"), std::string::npos) << after;
    EXPECT_EQ(fileAfterEnd(false), after);
}

TEST(MainFormEnable, StateTableOfTheModes) {
    ProgramRig rig;
    rig.seedIni(mainForm({}));
    ui::MainForm& main = rig.start();
    // Adds four bools as integers: 0 means that all four period buttons are disabled, 4 that all
    // are enabled.
    auto periodButtons = [&] {
        return main.Command_morning->enabled() + main.Command_day->enabled() +
               main.Command_evening->enabled() + main.Command_night->enabled();
    };
    // Manual, off.
    EXPECT_TRUE(main.Slider_brightness->enabled());
    EXPECT_FALSE(main.Command_settings->enabled());
    EXPECT_TRUE(main.Option_automatic_mode->enabled());
    EXPECT_EQ(periodButtons(), 0);
    // Manual, on: the modes are locked.
    main.Check_enabled->setValue(1);
    EXPECT_FALSE(main.Option_manual_mode->enabled());
    EXPECT_FALSE(main.Option_automatic_mode->enabled());
    EXPECT_EQ(periodButtons(), 0);
    // The switch goes off before the mode changes, because the option buttons are locked while it
    // is on and the next rows describe automatic mode switched off.
    main.Check_enabled->setValue(0);
    // Automatic, off.
    main.Option_automatic_mode->setValue(true);
    EXPECT_FALSE(main.Slider_brightness->enabled());
    EXPECT_FALSE(main.Label_brightness->enabled());
    EXPECT_TRUE(main.Command_settings->enabled());
    EXPECT_EQ(periodButtons(), 0);
}

TEST(MainFormEnable, IncompleteSettingsInAutomaticModeUntickAndOpenSettings) {
    ProgramRig rig;
    ui::MainForm& main = rig.start();
    // The first start leaves the help window open over a disabled main window. It is unloaded, the
    // main window enabled and the messages cleared, so that what is counted below comes from the
    // tick alone.
    rig.program->Help_form.unload();
    main.setEnabled(true);
    rig.messages.shown.clear();
    main.Option_automatic_mode->setValue(true);
    // Cleared after the change of mode, so that front() below is the first ramp the tick itself
    // loads.
    rig.display.loaded.clear();

    // The value set here does not last: the handler finds the settings incomplete and unticks the
    // box before setValue() returns, so value() reads 0 below and the mode buttons are free again.
    main.Check_enabled->setValue(1);
    // The message, then (the file has never recorded a closed settings
    // window) the first-opening message over the settings window.
    ASSERT_EQ(rig.messages.shown.size(), 2u);
    EXPECT_EQ(rig.messages.shown[0], kIncomplete);
    EXPECT_EQ(rig.messages.shown[1], kFirstSettings);
    EXPECT_EQ(main.Check_enabled->value(), 0);
    EXPECT_TRUE(main.Option_manual_mode->enabled());
    EXPECT_TRUE(main.Option_automatic_mode->enabled());
    EXPECT_FALSE(main.Command_morning->enabled());
    ASSERT_FALSE(rig.display.loaded.empty());
    EXPECT_EQ(rig.display.loaded.front(), neutralRamp());
    EXPECT_TRUE(rig.program->Settings_form->visible());
    EXPECT_FALSE(main.enabled());
    EXPECT_FALSE(main.Timer_sun->enabled());
}

// A settings window that describes a room and an LCD monitor completely,
// with the period sliders of the derivation's second worked row.
const Values kCompleteRoom = [] {
    // Built by a lambda so that the list can be const. The four pairs of sliders all differ, so a
    // loaded ramp tells which period was applied: 58/87 morning, 75/91 day, 64/92 evening, 42/83
    // night.
    Values v;
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Option_natural_far", "True"},
             {"Option_artificial_far", "True"},
             {"Option_intensity_chandelier", "True"},
             {"Option_monitor_lcd", "True"},
             {"Combo_monitor_brightness_candel", "300:1"},
             {"Combo_monitor_contrast_candel", "500:1"},
             {"Slider_morning_brightness", "58"},
             {"Slider_morning_contrast", "87"},
             {"Slider_day_brightness", "75"},
             {"Slider_day_contrast", "91"},
             {"Slider_evening_brightness", "64"},
             {"Slider_evening_contrast", "92"},
             {"Slider_night_brightness", "42"},
             {"Slider_night_contrast", "83"}}) {
        v.push_back({"Settings_form", std::string("Settings_form_") + key, value});
    }
    return v;
}();

// Both option buttons are written because each is stored under a key of its own, and manual mode
// is the initial choice.
const Values kAutomaticEnabled = mainForm(
    {{"Option_automatic_mode", "True"}, {"Option_manual_mode", "False"}, {"Check_enabled", "1"}});

// Covers the scheduler from the file to the display: the date gives the sun times in the captions,
// the clock picks the period, and the period's sliders from the settings window reach both the
// display and the main window's own sliders.
TEST(MainFormScheduler, EnabledAutomaticAppliesTheCurrentPeriodAtOnce) {
    ProgramRig rig;
    rig.clock.time = {2016, 12, 21, 12, 0, 0}; // Moscow: day (08:58 to 15:58)
    rig.seedIni(kAutomaticEnabled + kCompleteRoom);
    ui::MainForm& main = rig.start();
    // The streamed part is evaluated only when the expectation fails, and then the list is not
    // empty, so front() has an element to read.
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.messages.shown.front();
    EXPECT_EQ(main.Check_enabled->value(), 1);
    EXPECT_TRUE(main.Timer_sun->enabled());
    EXPECT_EQ(main.Command_morning->caption(), "Утро (8:58:00)");
    EXPECT_EQ(main.Command_evening->caption(), "Вечер (15:58:00)");
    EXPECT_EQ(rig.display.loaded.back(), rampOf(75, 91));
    EXPECT_EQ(main.Slider_brightness->value(), 75);
    EXPECT_EQ(main.Slider_contrast->value(), 91);

    // A minute later it is evening; the tick follows the clock.
    rig.clock.time = {2016, 12, 21, 15, 55, 0};
    main.Timer_sun_Timer();
    EXPECT_EQ(rig.display.loaded.back(), rampOf(64, 92));
    // The night button applies night until the next tick.
    main.Command_night_Click();
    EXPECT_EQ(rig.display.loaded.back(), rampOf(42, 83));
    EXPECT_EQ(main.Label_brightness_count->caption(), "42");
    main.Timer_sun_Timer();
    EXPECT_EQ(rig.display.loaded.back(), rampOf(64, 92));
}

TEST(MainFormScheduler, BothComputationsFailingGiveMidnightAndTheMorningValues) {
    ProgramRig rig;
    // A width that is not a number makes the computation of sunrise and of sunset fail alike,
    // while the rest of the room stays complete and the switch stays on.
    rig.seedIni(kAutomaticEnabled + kCompleteRoom +
                Values{{"Settings_form", "Settings_form_Text_width", "-"}});
    ui::MainForm& main = rig.start();
    // Each tick computes sunrise and sunset: two messages naming the sun.
    ASSERT_GE(rig.messages.shown.size(), 2u);
    for (const auto& text : rig.messages.shown) {
        // rfind with position 0 can match only at the very beginning, so this tests that the text
        // starts with the prefix; the rest of the message is left open.
        EXPECT_EQ(text.rfind("Ошибка функции GetSunRiseSet №13", 0), 0u) << text;
    }
    EXPECT_EQ(main.Command_morning->caption(), "Утро (0:00:00)");
    EXPECT_EQ(main.Command_evening->caption(), "Вечер (0:00:00)");
    EXPECT_EQ(rig.display.loaded.back(), rampOf(58, 87)); // code 5: morning
}

TEST(MainFormScheduler, PeriodButtonsActOnlyInAutomaticEnabledOperation) {
    ProgramRig rig;
    rig.seedIni(mainForm({}) + kCompleteRoom);
    ui::MainForm& main = rig.start();
    // The start may already have loaded ramps, so the number before the clicks is kept and
    // compared instead of expecting none.
    const auto loads = rig.display.loaded.size();
    // The handler is called directly and the tray command raised by hand, which goes past the
    // disabled state of the buttons. What is tested is the check inside the handlers.
    main.Command_night_Click();
    main.TrayMenu_Command_night->Click.raise();
    EXPECT_EQ(rig.display.loaded.size(), loads);
    EXPECT_EQ(main.Slider_brightness->value(), 100);
}

// Every timer of the windows the program has made.
std::vector<toolkit::model::Timer*> timersOf(ui::Program& program) {
    // existing() gives a null pointer for a window that has not been made, so collecting the
    // timers builds nothing and cannot add timers to the count.
    toolkit::model::Form* const forms[] = {
        program.Main_form.existing(),   program.Settings_form.existing(),
        program.Correct_form.existing(), program.Help_form.existing(),
        program.About_form.existing(),  program.Choose_city_form.existing()};
    std::vector<toolkit::model::Timer*> timers;
    for (toolkit::model::Form* form : forms) {
        if (form == nullptr) {
            continue;
        }
        for (toolkit::model::Control* c : form->allControls()) {
            if (c->kind() == toolkit::model::ControlKind::Timer) {
                // The cast holds because kind() has just told that the control is a timer.
                timers.push_back(static_cast<toolkit::model::Timer*>(c));
            }
        }
    }
    return timers;
}

// Left alone after its start, the program keeps no timer running but the
// scheduler's minute: each timer that runs then gets its interval twice (a
// hidden window's poll sees that it is hidden and stops), and what still
// runs after that would wake the program for ever.
TEST(MainFormRest, NoTimerRunsAtRestButTheSchedulersMinute) {
    const Values manualEnabled =
        mainForm({{"Check_enabled", "1"}, {"Slider_brightness", "50"}, {"Slider_contrast", "50"}});
    const struct {
        const char* what;
        Values ini;
        bool keyboardEvents;
        std::set<std::string> running;
    } cases[] = {
        {"manual mode, enabled", manualEnabled, true, {}},
        {"manual mode, switched off", mainForm({}), true, {}},
        {"automatic mode, switched off",
         mainForm({{"Option_automatic_mode", "True"}, {"Option_manual_mode", "False"}}) +
             kCompleteRoom,
         true,
         {}},
        {"automatic mode, enabled", kAutomaticEnabled + kCompleteRoom, true, {"Timer_sun"}},
        // A display that reports no key presses: ESC + D can only be polled.
        {"manual mode, a keyboard that sends no events", manualEnabled, false,
         {"Timer_keyboard_poll"}},
    };
    for (const auto& c : cases) {
        ProgramRig rig;
        rig.clock.time = {2016, 12, 21, 12, 0, 0};
        rig.seedIni(c.ini);
        // Set before the start, so that the program meets the keyboard in this state from its load
        // on.
        rig.keyboard.eventsArrive = c.keyboardEvents;
        rig.start();
        rig.settle();
        // No real time passes: nativeTick() stands for the interval running out. The list is taken
        // afresh in each round, so timers of a window made by the first round are ticked in the
        // second.
        for (int round = 0; round < 2; ++round) {
            for (toolkit::model::Timer* timer : timersOf(*rig.program)) {
                timer->nativeTick();
            }
        }
        // Collected by name into a set, so the comparison does not depend on the order of windows
        // or controls. An unexpected timer shows by its name in the failure.
        std::set<std::string> running;
        for (toolkit::model::Timer* timer : timersOf(*rig.program)) {
            if (timer->running()) {
                running.insert(timer->name());
            }
        }
        EXPECT_EQ(running, c.running) << c.what;
        EXPECT_TRUE(rig.messages.shown.empty()) << c.what;
    }
}

// Each full three months between the stored date and today add 5 to a contrast of 10. Six months
// give 10 + 2 * 5 = 20. Five give 15, and the stored date moves to today and not to three months
// on, so the two spare months are not carried over. Without a raise the date stays as it was.
TEST(MainFormStart, ContrastAgeingThroughARealLoad) {
    const struct {
        const char* stored;
        LocalDateTime today;
        const char* contrast;      // Text_contrast after the start
        const char* monitorUpDate; // Monitor_Up_Date after the start
    } cases[] = {
        {"31.01.2016", {2016, 4, 30, 12, 0, 0}, "15", "30.04.2016"}, // three months: one raise
        {"31.01.2016", {2016, 4, 29, 12, 0, 0}, "10", "31.01.2016"}, // not yet three
        {"21.01.2016", {2016, 6, 21, 12, 0, 0}, "15", "21.06.2016"}, // five: one, two lost
        {"21.12.2015", {2016, 6, 21, 12, 0, 0}, "20", "21.06.2016"}, // six: two raises
        {"21.12.2017", {2016, 6, 21, 12, 0, 0}, "10", "21.12.2017"}, // in the future
    };
    for (const auto& c : cases) {
        ProgramRig rig;
        rig.seedIni(mainForm({}) + Values{{"Settings_form", "Settings_form_Check_monitor_up", "1"},
                                          {"Settings_form", "Settings_form_Text_persent", "5"},
                                          {"Settings_form", "Settings_form_Text_contrast", "10"},
                                          {"Program_Settings", "Monitor_Up_Date", c.stored}});
        // Must precede the start, since the check runs while the program loads.
        rig.clock.time = c.today;
        rig.start();
        EXPECT_EQ(rig.program->Settings_form->Text_contrast->text(), c.contrast) << c.stored;
        EXPECT_EQ(ReadIni(rig.iniPath(), "Program_Settings", "Monitor_Up_Date"), c.monitorUpDate)
            << c.stored;
        EXPECT_TRUE(rig.messages.shown.empty()) << c.stored;
    }
}

// The handler compares the key state with 0x8000 exactly, so a key counts only if it is down and
// did not go down since the previous query. A held pair therefore acts from its second tick on,
// and each query changes what the next one reads.
TEST(MainFormHotkey, OnlyKeysReadingExactly0x8000Count) {
    ProgramRig rig;
    rig.seedIni(
        mainForm({{"Check_enabled", "1"}, {"Slider_brightness", "50"}, {"Slider_contrast", "50"}}));
    ui::MainForm& main = rig.start();
    EXPECT_FALSE(main.Timer_key->enabled()); // idle: no polling at all
    rig.keyboard.press(VirtualKey::Escape);
    rig.keyboard.press(VirtualKey::D);
    // Delivers the key events; the calls of Timer_key_Timer() below then stand for the single
    // ticks, so the test sets their number exactly.
    rig.keyboard.processEvents();
    main.Timer_key->setEnabled(true);
    // First tick: both went down since the previous query (0x8001): nothing.
    main.Timer_key_Timer();
    EXPECT_TRUE(rig.messages.shown.empty());
    EXPECT_EQ(main.Slider_brightness->value(), 50);
    // Next tick: both read 0x8000.
    main.Timer_key_Timer();
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0], kHotkey);
    EXPECT_EQ(main.Slider_brightness->value(), 100);
    EXPECT_EQ(rig.display.loaded.back(), neutralRamp());
    // Still held: restores and tells again; the check remembers nothing.
    main.Timer_key_Timer();
    EXPECT_EQ(rig.messages.shown.size(), 2u);
    // ESC with the keypad's 4 works as well; D alone does nothing.
    rig.keyboard.release(VirtualKey::D);
    main.Timer_key_Timer();
    EXPECT_EQ(rig.messages.shown.size(), 2u);
    // A newly pressed key needs two ticks again, even though Escape has been held all along: the
    // first reads 0x8001 for it, the second 0x8000.
    rig.keyboard.press(VirtualKey::Numpad4);
    main.Timer_key_Timer(); // 0x8001
    main.Timer_key_Timer();
    EXPECT_EQ(rig.messages.shown.size(), 3u);
    rig.keyboard.release(VirtualKey::Escape);
    rig.keyboard.release(VirtualKey::Numpad4);
    rig.keyboard.processEvents();
    main.Timer_key_Timer();
    EXPECT_FALSE(main.Timer_key->enabled()); // Escape up: the poll stops
    // A tap of both between two ticks has no effect.
    rig.keyboard.tap(VirtualKey::Escape);
    rig.keyboard.tap(VirtualKey::D);
    // Both keys are up again when the tick asks, so neither reads 0x8000 and the count stays at
    // three.
    main.Timer_key_Timer();
    EXPECT_EQ(rig.messages.shown.size(), 3u);
}

TEST(MainFormHotkey, TheDesktopsShortcutRestoresAsTheHotkeyDoes) {
    ProgramRig rig;
    rig.seedIni(
        mainForm({{"Check_enabled", "1"}, {"Slider_brightness", "50"}, {"Slider_contrast", "50"}}));
    ui::MainForm& main = rig.start();
    // No key is pressed here and one call is enough: the shortcut skips the two-tick rule of the
    // polled keys but ends in the same message, sliders and ramp.
    main.restoreFromShortcut();
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0], kHotkey);
    EXPECT_EQ(main.Slider_brightness->value(), 100);
    EXPECT_EQ(main.Slider_contrast->value(), 100);
    EXPECT_EQ(rig.display.loaded.back(), neutralRamp());
    EXPECT_EQ(main.Check_enabled->value(), 1) << "the switch stays as it was";
}

TEST(MainFormTray, CodesAndTheFocusSequence) {
    ProgramRig rig;
    rig.seedIni(mainForm({}));
    ui::MainForm& main = rig.start();
    ui::TrayIcon* tray = main.cTray();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->shownToolTip(), "Глазолад v.1.2 FINAL");

    // Left release (0x202) toggles the window; a double click toggles twice.
    ASSERT_TRUE(main.visible());
    tray->notify(0x201);
    EXPECT_TRUE(main.visible());
    tray->notify(0x202);
    EXPECT_FALSE(main.visible());
    tray->notify(0x202);
    EXPECT_TRUE(main.visible());
    // The mouse-move arithmetic: 0x202 at 15 twips per pixel is 7710.
    std::vector<int> codes;
    // Connected only after the first clicks, so codes holds what CallEvent() causes and nothing
    // from the notifications above.
    tray->OnIcon.connect([&](std::int16_t c) { codes.push_back(c); });
    // The x coordinate carries the notification code multiplied by the twips per pixel: 0x202 is
    // 514, and 514 * 15 = 7710. Dividing back gives the left release, which listeners receive as
    // code 2.
    tray->CallEvent(7710.0, 0.0);
    tray->CallEvent(7710.0, 1.0);         // y not 0: nothing
    ASSERT_EQ(tray->twipsPerPixel(), 15); // 96 DPI on the offscreen platform
    EXPECT_EQ(codes, std::vector<int>{2});
    EXPECT_FALSE(main.visible()); // that code 2 hid the window
    tray->notify(0x202);
    ASSERT_TRUE(main.visible());

    // With the help window open, the icon brings it forward instead of a menu.
    main.Command_help_Click();
    ASSERT_TRUE(rig.program->Help_form->visible());
    // A menu would run an event loop of its own inside notify(), and nothing in this test closes
    // one, so the call returning already shows that none was opened.
    tray->notify(0x205);
    EXPECT_TRUE(main.visible());
    // The same release that toggled the window above leaves it visible now, because the help
    // window is open.
    tray->notify(0x202);
    EXPECT_TRUE(main.visible());
}

// Follows the icon through its whole life by the calls the notification area receives: absent
// after make(), added once by the load with its tool tip, put back after the shell restarts, and
// removed as the last call of the unload.
TEST(MainFormTray, TheIconLivesInTheNotificationAreaFromTheLoadToTheUnload) {
    ProgramRig rig;
    rig.seedIni(mainForm({}));
    rig.make();
    EXPECT_FALSE(rig.tray.added());
    ui::MainForm& main = rig.start();
    EXPECT_TRUE(rig.tray.added());
    EXPECT_EQ(rig.tray.toolTip, "Глазолад v.1.2 FINAL");
    EXPECT_EQ(rig.tray.calls, std::vector<std::string>{"add Глазолад v.1.2 FINAL"});

    // The user's clicks on the icon, as the notification area reports them.
    rig.tray.leftClick();
    EXPECT_FALSE(main.visible());
    rig.tray.leftClick();
    EXPECT_TRUE(main.visible());
    // The desktop's shell started again: the icon goes back in.
    rig.tray.recreate();
    EXPECT_TRUE(rig.tray.added());
    EXPECT_EQ(rig.tray.toolTip, "Глазолад v.1.2 FINAL");

    // A minimised window has no task-bar button: the click brings it back.
    QWidget* window = QtNative::windowOf(main);
    window->showMinimized();
    // The change of window state reaches the model through events, so they have to run before
    // minimized() is asked.
    ProgramRig::settle();
    ASSERT_TRUE(main.minimized());
    // A minimised window still counts as visible in Qt, so the click must restore it and not hide
    // it as the plain toggle would.
    rig.tray.leftClick();
    ProgramRig::settle();
    EXPECT_TRUE(main.visible());
    EXPECT_FALSE(main.minimized());
    EXPECT_FALSE(window->isMinimized());

    main.unload();
    EXPECT_FALSE(rig.tray.added());
    EXPECT_EQ(rig.tray.calls.back(), "remove");
    // Clicks on an icon that is gone reach nothing.
    rig.tray.onMouse(0x202);
    EXPECT_FALSE(main.visible());
}

// The letter takes two bytes in UTF-8, so 70 letters are 140 bytes and the expected 63 are 126. A
// limit counted in bytes would cut elsewhere and fail.
TEST(MainFormTray, ALongToolTipIsCutToItsFirst63Characters) {
    ProgramRig rig;
    rig.seedIni(mainForm({}));
    ui::MainForm& main = rig.start();
    ui::TrayIcon& tray = *main.cTray();
    std::string text;
    for (int i = 0; i < 70; ++i) {
        text += "ж";
    }
    tray.setToolTipText(text);
    tray.Modify();
    std::string cut;
    for (int i = 0; i < 63; ++i) {
        cut += "ж";
    }
    EXPECT_EQ(tray.shownToolTip(), cut);
    EXPECT_EQ(rig.tray.toolTip, cut);
    tray.setToolTipText("Глазолад");
    EXPECT_EQ(tray.shownToolTip(), "Глазолад");
}

TEST(MainFormTray, RightClickOpensTheMenuOnlyWhileTheMainWindowIsEnabled) {
    ProgramRig rig;
    rig.seedIni(mainForm({}));
    ui::MainForm& main = rig.start();
    bool opened = false;
    // Queued before notify() because an open menu keeps that call from returning. The menu's own
    // event loop runs this lambda, which inspects the menu and closes it so that the test can go
    // on.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = true;
            EXPECT_EQ(menu->defaultAction(), actionNamed(*menu, "TrayMenu_Command_exit"));
            // Needed beside the comparison above, which would also hold if the menu had no default
            // action and no command of that name.
            EXPECT_NE(menu->defaultAction(), nullptr);
            EXPECT_EQ(menu->actions().size(), 6);
            menu->close();
        }
    });
    main.cTray()->notify(0x205);
    EXPECT_TRUE(opened);
    // Disabled (a secondary window open): no menu.
    main.setEnabled(false);
    opened = false;
    // Should a menu open after all, this notes it and closes it, so that the test fails instead of
    // hanging.
    QTimer::singleShot(0, [&] {
        if (QApplication::activePopupWidget()) {
            opened = true;
            QApplication::activePopupWidget()->close();
        }
    });
    main.cTray()->notify(0x205);
    // Without a menu no event loop runs inside notify(), so the queued lambda would not have run
    // yet and opened would be false for the wrong reason.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

// The calls are nested: notify() opens the menu, the menu's loop runs the lambda, and the chosen
// command unloads the main window, all before notify() returns. The icon must endure being given
// up while its own method is still running.
TEST(MainFormTray, ExitFromTheMenuEndsTheProgramFromInsideTheIconsNotification) {
    ProgramRig rig;
    rig.seedIni(mainForm({{"Check_enabled", "1"}, {"Slider_brightness", "60"}}));
    ui::MainForm& main = rig.start();
    bool unloaded = false;
    main.Unloaded.connect([&] { unloaded = true; });
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // The user picks "Выход": it is the active command, Return.
            menu->setActiveAction(actionNamed(*menu, "TrayMenu_Command_exit"));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // Return triggers the active action, so the action is set first. sendEvent handles the
            // key at once, which places the end of the program inside the menu's loop.
            QApplication::sendEvent(menu, &press);
        }
    });
    main.cTray()->notify(0x205); // the menu opens, "Выход" is chosen
    EXPECT_TRUE(unloaded);
    // The icon is asked for anew instead of through a kept pointer, because the unload has
    // released it.
    EXPECT_EQ(main.cTray(), nullptr);
    EXPECT_FALSE(rig.tray.added());
    EXPECT_EQ(rig.display.loaded.back(), neutralRamp());
    // Runs what the end has left in the event queue while the rig still exists.
    ProgramRig::settle();
}

// Checks the layout twice: as computed from the table at three scales without touching the window,
// and as the widgets really stand at the window's own scale. The automatic start matters, since it
// puts the times into the captions and makes them longest.
TEST(MainFormLayout, EveryCaptionFitsNothingOverlapsAndTheOrderIsKeptAtEveryScale) {
    ProgramRig rig;
    rig.seedIni(kAutomaticEnabled + kCompleteRoom);
    ui::MainForm& main = rig.start();
    // The scheduler's longest captions are in: "Утро (8:58:00)".
    ASSERT_NE(main.Command_morning->caption(), "Утро");
    const toolkit::layout::Table& table = main.layoutTable();
    EXPECT_TRUE(toolkit::layout::problems(table).empty());
    for (const double scale : {1.0, 1.5, 2.0}) {
        // Adds the scale to every failure reported inside the loop, as the check itself is shared
        // code.
        SCOPED_TRACE(scale);
        const auto geometry = toolkit::layout::compute(table, *main.native(), scale);
        toolkit::model::checkGeometry(table, geometry, *main.native(), scale);
    }
    // Every control but the timers and the hidden mark is laid out.
    std::set<const toolkit::model::Control*> placed;
    // Collected so that the loop below can go the other way, from the controls to the table: a
    // control added to the window but left out of the table is then found by name.
    for (const auto& e : table) {
        placed.insert(e.control);
    }
    for (const toolkit::model::Control* c : main.allControls()) {
        if (c->kind() != toolkit::model::ControlKind::Timer && c != main.Check_settings_opened) {
            EXPECT_TRUE(placed.count(c)) << c->name() << " is not in the table";
        }
    }
    // The widgets stand where the table put them, at the window's own scale.
    for (const auto& e : table) {
        const auto at = main.placed(*e.control);
        // An ASSERT, because the result is dereferenced just below.
        ASSERT_TRUE(at) << e.control->name();
        const QRect shown = QtNative::widgetOf(*e.control)->geometry();
        EXPECT_EQ(shown, QRect(at->x, at->y, at->width, at->height)) << e.control->name();
    }
}

// The box stands for an entry kept outside the program, so each change must reach the fake
// autostart. When that refuses, the user gets one message and the box keeps the tick.
TEST(MainFormAutoload, TickingWritesTheEntryAndARefusalIsReported) {
    ProgramRig rig;
    rig.seedIni(mainForm({}));
    ui::MainForm& main = rig.start();
    main.Check_autoload->setValue(1);
    ASSERT_EQ(rig.autostart.calls.size(), 1u);
    EXPECT_EQ(rig.autostart.calls[0], "enable " + rig.folder.file("glazolad"));
    main.Check_autoload->setValue(0);
    EXPECT_EQ(rig.autostart.calls.back(), "disable");
    rig.autostart.refuses = true;
    main.Check_autoload->setValue(1);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    // Only the beginning with the handler's name and the error number is fixed; the description
    // after it may differ.
    EXPECT_EQ(rig.messages.shown[0].rfind("Ошибка функции Check_autoload_Click №70", 0), 0u);
    EXPECT_EQ(main.Check_autoload->value(), 1);
}

} // namespace
} // namespace glazolad
