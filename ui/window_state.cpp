#include "ui/window_state.h"

#include "core/file_access.h"
#include "core/settings_location.h"
#include "store/contrast_ageing.h"
#include "store/ini_file.h"
#include "store/window_state.h"
#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"
#include "ui/main_form.h"
#include "ui/program.h"
#include "ui/settings_form.h"

#include <vector>

namespace glazolad::ui {

namespace {

// Statement numbers of Settings, as its failure message gives them.
// (1 and 2 are the text box and the combo box, whose texts cannot fail.)
constexpr int kLineOption = 3;
constexpr int kLineCheck = 4;
constexpr int kLineSlider = 5;
constexpr int kLineLeft = 6;
constexpr int kLineTop = 7;
constexpr int kLineEnabled = 8;
constexpr int kLineAgeingDate = 9;   // Monitor_Up_Date is not a date
constexpr int kLineAgeingRaise = 10; // a raise of the contrast correction

const char* const kProgramSection = "Program_Settings";

struct Walk {
    Program& program;
    const std::string& file;
    std::string section;

    std::string read(const std::string& key) const { return ReadIni(file, section, key); }
    std::string keyOf(const toolkit::model::Control& control) const {
        return section + "_" + control.name();
    }
};

// One pass over the window's controls; false when a stored value did not fit
// its control (the message has been shown and the pass ends there).
bool loadPass(Walk& walk, toolkit::model::Form& window, bool slidersOnly) {
    for (toolkit::model::Control* control : window.controls()) {
        const std::string key = walk.keyOf(*control);
        switch (control->kind()) {
        case toolkit::model::ControlKind::TextBox:
            if (!slidersOnly) {
                static_cast<toolkit::model::TextBox*>(control)->setText(walk.read(key));
            }
            break;
        case toolkit::model::ControlKind::ComboBox:
            if (!slidersOnly) {
                static_cast<toolkit::model::ComboBox*>(control)->setText(walk.read(key));
            }
            break;
        case toolkit::model::ControlKind::OptionButton: {
            if (slidersOnly) {
                break;
            }
            const auto value = optionFromStored(walk.read(key), kLineOption);
            if (!value.ok()) {
                walk.program.report(*value.failure);
                return false;
            }
            static_cast<toolkit::model::OptionButton*>(control)->setValue(value.value);
            break;
        }
        case toolkit::model::ControlKind::CheckBox: {
            // The enable switch comes last, once the rest of its window holds
            // its stored state.
            if (slidersOnly || control->name() == "Check_enabled") {
                break;
            }
            const auto value = checkFromStored(walk.read(key), kLineCheck);
            if (!value.ok()) {
                walk.program.report(*value.failure);
                return false;
            }
            static_cast<toolkit::model::CheckBox*>(control)->setValue(value.value);
            break;
        }
        case toolkit::model::ControlKind::Slider: {
            const auto value = sliderFromStored(walk.read(key), kLineSlider);
            if (!value.ok()) {
                walk.program.report(*value.failure);
                return false;
            }
            static_cast<toolkit::model::Slider*>(control)->setValue(value.value);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

void mainWindowStep(Program& program, MainForm& main, const std::string& file) {
    const auto left = twipsFromStored(ReadIni(file, kProgramSection, "Form_Left"), kLineLeft);
    if (!left.ok()) {
        program.report(*left.failure);
        return;
    }
    if (!main.setLeftTwips(left.value)) {
        program.report(Failure::make(kSettingsName, ErrorNumber::Overflow, kLineLeft));
        return;
    }
    const auto top = twipsFromStored(ReadIni(file, kProgramSection, "Form_Top"), kLineTop);
    if (!top.ok()) {
        program.report(*top.failure);
        return;
    }
    if (!main.setTopTwips(top.value)) {
        program.report(Failure::make(kSettingsName, ErrorNumber::Overflow, kLineTop));
        return;
    }
    const auto enabled =
        checkFromStored(ReadIni(file, "Main_form", "Main_form_Check_enabled"), kLineEnabled);
    if (!enabled.ok()) {
        program.report(*enabled.failure);
        return;
    }
    main.Check_enabled->setValue(enabled.value);
    if (main.Option_automatic_mode->value()) {
        main.Option_automatic_mode_Click();
    }
    if (main.Option_manual_mode->value()) {
        main.Option_manual_mode_Click();
    }
}

// Contrast ageing: raises the global contrast correction once per three whole
// months since Monitor_Up_Date, when the user has switched it on.
void ageingStep(Program& program, const std::string& file, bool firstPass) {
    const std::string date = ReadIni(file, kProgramSection, "Monitor_Up_Date");
    SettingsForm& settings = program.Settings_form.get();
    if (date.empty() || !firstPass || settings.Check_monitor_up->value() != 1) {
        return;
    }
    const LocalDateTime now = program.services.clock.now();
    const auto aged =
        ageContrast(date, CalendarDate{now.year, now.month, now.day}, settings.Text_persent->text(),
                    settings.Text_contrast->text(), true);
    if (!aged.ok()) {
        Failure failure = *aged.failure;
        failure.line = failure.line == kAgeingLineMonths ? kLineAgeingDate : kLineAgeingRaise;
        program.report(failure);
        return;
    }
    if (aged.value.newDate) {
        // Its Change handler holds the field to its range and recomputes.
        settings.Text_contrast->setText(aged.value.contrast);
        WriteIni(file, kProgramSection, "Monitor_Up_Date", *aged.value.newDate);
    }
}

void load(Program& program, toolkit::model::Form& window, bool slidersOnly) {
    const std::string& file = program.values.INI_Path;
    if (file.empty() || !pathExists(file)) {
        return;
    }
    Walk walk{program, file, window.name()};
    const bool passed = loadPass(walk, window, slidersOnly);
    if (!slidersOnly) {
        if (!passed) {
            return; // a stop in the first pass ends the whole load
        }
        // The second pass puts the stored slider positions back after all the
        // recomputation that loading the fields caused.
        Settings(program, kLoad, window, 1);
    } else if (!passed) {
        return; // a stop in the second pass ends only the second pass
    }
    if (MainForm* main = program.Main_form.existing(); main == &window) {
        mainWindowStep(program, *main, file);
    }
    ageingStep(program, file, !slidersOnly);
}

void save(Program& program, toolkit::model::Form& window) {
    const std::string& file = program.values.INI_Path;
    if (file.empty()) {
        return;
    }
    // A folder that cannot be made shows in the write that follows.
    if (const std::string folder = folderOf(file); !folder.empty()) {
        createFolders(folder);
    }
    Walk walk{program, file, window.name()};
    // Every key of the window is set in one replacement of the file.
    std::vector<IniEntry> entries;
    for (toolkit::model::Control* control : window.controls()) {
        std::string value;
        switch (control->kind()) {
        case toolkit::model::ControlKind::TextBox:
            value = static_cast<toolkit::model::TextBox*>(control)->text();
            break;
        case toolkit::model::ControlKind::ComboBox:
            value = static_cast<toolkit::model::ComboBox*>(control)->text();
            break;
        case toolkit::model::ControlKind::OptionButton:
            value = storedOption(static_cast<toolkit::model::OptionButton*>(control)->value());
            break;
        case toolkit::model::ControlKind::CheckBox:
            value = storedCheck(static_cast<toolkit::model::CheckBox*>(control)->value());
            break;
        case toolkit::model::ControlKind::Slider:
            value = storedSlider(static_cast<toolkit::model::Slider*>(control)->value());
            break;
        default:
            continue;
        }
        entries.push_back({walk.section, walk.keyOf(*control), std::move(value)});
    }
    if (MainForm* main = program.Main_form.existing()) {
        entries.push_back({kProgramSection, "Form_Left", storedTwips(main->leftTwips())});
        entries.push_back({kProgramSection, "Form_Top", storedTwips(main->topTwips())});
    }
    WriteIniKeys(file, entries);
}

} // namespace

void Settings(Program& program, std::int16_t direction, toolkit::model::Form& window,
              std::int16_t slidersOnly) {
    if (direction == kLoad) {
        load(program, window, slidersOnly != 0);
    } else if (direction == kSave) {
        save(program, window);
    }
}

} // namespace glazolad::ui
