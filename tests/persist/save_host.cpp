// A program on fakes whose save at exit the kill test interrupts.
//
//   save_host FOLDER
//
// Starts the program on Qt's offscreen platform with the executable "in"
// FOLDER, so that it loads FOLDER/Settings.ini (the test's "old" file), gives
// every persisted control of the main, settings and correction windows a new
// value and moves the main window, then tells the test on stdout: "S" when it
// is ready, and, once it has read a byte from stdin, "R" just before it
// unloads the main window (the save at exit: main, correction and settings
// windows) and "D" when the unload has returned, followed by the unload's
// length in microseconds and a line end. The test kills it with SIGKILL
// somewhere in between.

#include "fakes/fake_services.h"
#include "toolkit/model/buttons.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"
#include "toolkit/model/toolkit.h"
#include "toolkit/qt/qt_native.h"
#include "ui/correct_form.h"
#include "ui/main_form.h"
#include "ui/program.h"
#include "ui/settings_form.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace glazolad;
using namespace glazolad::testing;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "save_host: %s\n", what.c_str());
    ::_exit(2);
}

void say(char c) {
    if (::write(STDOUT_FILENO, &c, 1) != 1) {
        fail("cannot write to the test");
    }
}

struct NewValue {
    const char* control;
    const char* value; // as stored: "True"/"False", "0"/"1", digits, text
};

// Sets the controls of one window in the order given, each by its kind, as
// the user would leave them; their handlers run as they do for the user.
void setAll(toolkit::model::Form& window, const std::vector<NewValue>& values) {
    namespace model = toolkit::model;
    for (const NewValue& v : values) {
        model::Control* control = nullptr;
        for (model::Control* c : window.controls()) {
            if (c->name() == v.control) {
                control = c;
            }
        }
        if (!control) {
            fail(std::string("no control ") + v.control);
        }
        const std::string text = v.value;
        switch (control->kind()) {
        case model::ControlKind::TextBox:
            static_cast<model::TextBox*>(control)->setText(text);
            break;
        case model::ControlKind::ComboBox:
            static_cast<model::ComboBox*>(control)->setText(text);
            break;
        case model::ControlKind::OptionButton:
            static_cast<model::OptionButton*>(control)->setValue(text == "True");
            break;
        case model::ControlKind::CheckBox:
            static_cast<model::CheckBox*>(control)->setValue(std::stoi(text));
            break;
        case model::ControlKind::Slider:
            static_cast<model::Slider*>(control)->setValue(std::stoi(text));
            break;
        default:
            fail(std::string("not a persisted control: ") + v.control);
        }
    }
}

// The new state. The room and monitor are described completely, so that the
// enable switch stays on in automatic mode; the period sliders and the main
// sliders come last, after the recomputation that the fields and options
// cause. In a group of three options the old file selects two (the second
// wins on loading) and the new state the third, so that all three keys change.
const std::vector<NewValue> kSettings = {
    {"Text_brightness", "12"},
    {"Text_contrast", "-7"},
    {"Text_cityname", "Санкт-Петербург"},
    {"Text_longitude", "30,32"},
    {"Text_time_zone", "+4"},
    {"Text_width", "59,94"},
    {"Combo_monitor_contrast_candel", "500:1"},
    {"Combo_monitor_brightness_candel", "250:1"},
    {"Text_persent", "5"},
    {"Option_monitor_lcd", "True"},
    {"Check_monitor_up", "1"},
    {"Option_intensity_chandelier", "True"},
    {"Option_artificial_far", "True"},
    {"Option_natural_close", "True"},
    {"Slider_night_brightness", "41"},
    {"Slider_night_contrast", "52"},
    {"Slider_evening_brightness", "63"},
    {"Slider_evening_contrast", "74"},
    {"Slider_day_brightness", "85"},
    {"Slider_day_contrast", "96"},
    {"Slider_morning_brightness", "107"},
    {"Slider_morning_contrast", "118"},
};

const std::vector<NewValue> kCorrect = {
    {"Text_contrast_natural_off", "15"},          {"Text_brightness_natural_off", "35"},
    {"Text_contrast_natural_far", "13"},          {"Text_brightness_natural_far", "20"},
    {"Text_contrast_natural_close", "10"},        {"Text_brightness_natural_close", "-10"},
    {"Text_contrast_artificial_off", "15"},       {"Text_brightness_artificial_off", "35"},
    {"Text_contrast_artificial_far", "13"},       {"Text_brightness_artificial_far", "20"},
    {"Text_contrast_artificial_close", "11"},     {"Text_brightness_artificial_close", "13"},
    {"Text_contrast_intensity_chandelier", "13"}, {"Text_brightness_intensity_chandelier", "15"},
    {"Text_contrast_intensity_lamp", "14"},       {"Text_brightness_intensity_lamp", "19"},
    {"Text_contrast_intensity_office", "-10"},    {"Text_brightness_intensity_office", "-10"},
};

const std::vector<NewValue> kMain = {
    {"Check_settings_opened", "1"},
    {"Option_automatic_mode", "True"},
    {"Check_site", "0"},
    {"Check_autoload", "1"},
    {"Check_enabled", "1"},
    {"Slider_brightness", "140"},
    {"Slider_contrast", "160"},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_host FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);

    FakeServices fakes(folder + "/glazolad");
    fakes.clock.time = {2016, 6, 21, 12, 0, 0};
    toolkit::qt::QtNative native("Глазолад");
    toolkit::model::Toolkit toolkit(native);
    native.setToolkit(toolkit);
    ui::Program program(toolkit, fakes.services,
                        ui::ProgramValues{"https://site.example/", "https://site.example/new/",
                                          "https://site.example/error/", "mail@site.example",
                                          folder + "/Settings.ini"});

    ui::MainForm& main = program.Main_form.get();
    if (program.values.INI_Path != folder + "/Settings.ini") {
        fail("the program keeps its settings elsewhere: " + program.values.INI_Path);
    }
    setAll(program.Correct_form.get(), kCorrect);
    setAll(program.Settings_form.get(), kSettings);
    setAll(main, kMain);
    if (!main.setLeftTwips(3000) || !main.setTopTwips(2400)) {
        fail("cannot move the main window");
    }
    if (!fakes.messages.shown.empty()) {
        fail("a message was shown: " + fakes.messages.shown.front());
    }

    say('S');
    char go = 0;
    if (::read(STDIN_FILENO, &go, 1) != 1) {
        fail("the test went away");
    }
    say('R');
    const auto start = std::chrono::steady_clock::now();
    program.Main_form.unload();
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    say('D');
    // The save's own length, measured here: the test may be scheduled late
    // and hear "R" and "D" together.
    const std::string length = std::to_string(took.count()) + "\n";
    if (::write(STDOUT_FILENO, length.data(), length.size()) !=
        static_cast<ssize_t>(length.size())) {
        fail("cannot write to the test");
    }
    // Nothing is left to do; Qt's caches need not be given back.
    ::_exit(0);
}
