#pragma once
// Helpers of the settings, correction and city windows' tests: a complete
// settings file with chosen values, opening the settings window as the main
// window does, and clicking and typing as a user does, on the widgets of the
// Qt layer.

#include "program_rig.h"

#include "engine/gamma_ramp.h"
#include "toolkit/model/buttons.h"
#include "toolkit/model/text_box.h"
#include "toolkit/qt/qt_native.h"
#include "toolkit_qt/widget_helpers.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace glazolad::testing {

// Every key of a settings file written from scratch, with the values the
// windows hold when there is no file, except that the settings window counts
// as closed once already (so that opening it shows no first-time message).
inline const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>&
defaultSettingsFile() {
    static const std::vector<
        std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>
        file = {
            {"Main_form",
             {{"Main_form_Check_settings_opened", "1"},
              {"Main_form_Option_automatic_mode", "False"},
              {"Main_form_Check_site", "1"},
              {"Main_form_Check_autoload", "0"},
              {"Main_form_Check_enabled", "0"},
              {"Main_form_Option_manual_mode", "True"},
              {"Main_form_Slider_brightness", "100"},
              {"Main_form_Slider_contrast", "100"}}},
            {"Program_Settings", {{"Form_Left", "1500"}, {"Form_Top", "1500"}}},
            {"Correct_form",
             {{"Correct_form_Text_contrast_natural_off", "5"},
              {"Correct_form_Text_brightness_natural_off", "25"},
              {"Correct_form_Text_contrast_natural_far", "3"},
              {"Correct_form_Text_brightness_natural_far", "10"},
              {"Correct_form_Text_contrast_natural_close", "0"},
              {"Correct_form_Text_brightness_natural_close", "0"},
              {"Correct_form_Text_contrast_artificial_off", "5"},
              {"Correct_form_Text_brightness_artificial_off", "25"},
              {"Correct_form_Text_contrast_artificial_far", "3"},
              {"Correct_form_Text_brightness_artificial_far", "10"},
              {"Correct_form_Text_contrast_artificial_close", "1"},
              {"Correct_form_Text_brightness_artificial_close", "3"},
              {"Correct_form_Text_contrast_intensity_chandelier", "3"},
              {"Correct_form_Text_brightness_intensity_chandelier", "5"},
              {"Correct_form_Text_contrast_intensity_lamp", "4"},
              {"Correct_form_Text_brightness_intensity_lamp", "9"},
              {"Correct_form_Text_contrast_intensity_office", "0"},
              {"Correct_form_Text_brightness_intensity_office", "0"}}},
            {"Settings_form",
             {{"Settings_form_Text_brightness", "0"},
              {"Settings_form_Text_contrast", "0"},
              {"Settings_form_Text_cityname", "Москва"},
              {"Settings_form_Text_longitude", "37,62"},
              {"Settings_form_Text_time_zone", "+3"},
              {"Settings_form_Text_width", "55,75"},
              {"Settings_form_Slider_night_brightness", "0"},
              {"Settings_form_Slider_night_contrast", "0"},
              {"Settings_form_Slider_evening_brightness", "0"},
              {"Settings_form_Slider_evening_contrast", "0"},
              {"Settings_form_Slider_day_brightness", "0"},
              {"Settings_form_Slider_day_contrast", "0"},
              {"Settings_form_Slider_morning_brightness", "0"},
              {"Settings_form_Slider_morning_contrast", "0"},
              {"Settings_form_Combo_monitor_contrast_candel", "Контрастность"},
              {"Settings_form_Combo_monitor_brightness_candel", "Яркость"},
              {"Settings_form_Text_persent", "1"},
              {"Settings_form_Option_monitor_crt", "False"},
              {"Settings_form_Option_monitor_lcd", "False"},
              {"Settings_form_Check_monitor_up", "0"},
              {"Settings_form_Option_intensity_office", "False"},
              {"Settings_form_Option_intensity_lamp", "False"},
              {"Settings_form_Option_intensity_chandelier", "False"},
              {"Settings_form_Option_artificial_close", "False"},
              {"Settings_form_Option_artificial_far", "False"},
              {"Settings_form_Option_artificial_off", "False"},
              {"Settings_form_Option_natural_off", "False"},
              {"Settings_form_Option_natural_far", "False"},
              {"Settings_form_Option_natural_close", "False"}}},
        };
    return file;
}

// The complete file with some values replaced; a key it does not hold (such
// as Monitor_Up_Date) goes into [Program_Settings].
inline std::string settingsFile(std::map<std::string, std::string> values = {}) {
    std::string text;
    for (const auto& [section, keys] : defaultSettingsFile()) {
        text += "[" + section + "]\n";
        for (const auto& [key, value] : keys) {
            const auto it = values.find(key);
            text += key + "=" + (it == values.end() ? value : it->second) + "\n";
            if (it != values.end()) {
                values.erase(it);
            }
        }
        if (section == "Program_Settings") {
            for (const auto& [key, value] : values) {
                text += key + "=" + value + "\n";
            }
        }
    }
    return text;
}

inline GammaRamp rampOf(int brightness, int contrast) {
    return computeRamp(static_cast<std::int16_t>(brightness), static_cast<std::int16_t>(contrast))
        .value;
}

// The widget that draws a control, and the window of a form, on the Qt
// layer; the test fails at once where there is none (the window does not
// exist yet, or the control is a timer).
inline QWidget& widgetOf(const toolkit::model::Control& control) {
    QWidget* widget = toolkit::qt::QtNative::widgetOf(control);
    if (!widget) {
        ADD_FAILURE() << control.name() << " has no widget";
        throw std::logic_error(control.name() + " has no widget");
    }
    return *widget;
}
template <class W> W& widgetAs(const toolkit::model::Control& control) {
    W* widget = qobject_cast<W*>(&widgetOf(control));
    if (!widget) {
        ADD_FAILURE() << control.name() << " is drawn by another kind of widget";
        throw std::logic_error(control.name() + " is drawn by another kind of widget");
    }
    return *widget;
}
inline QWidget* windowOf(const toolkit::model::Form& form) {
    return toolkit::qt::QtNative::windowOf(form);
}

// The program started from `file`, its main window enabled and active.
inline ui::MainForm& startWith(ProgramRig& rig, const std::string& file) {
    rig.writeIni(file);
    ui::MainForm& main = rig.start();
    QCoreApplication::processEvents();
    return main;
}

// Opens the settings window as the main window's button does, and makes it
// the active window so that focus moves as on a desktop.
inline ui::SettingsForm& openSettings(ProgramRig& rig) {
    rig.program->Main_form->Command_settings_Click();
    ui::SettingsForm& settings = rig.program->Settings_form.get();
    settings.activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), windowOf(settings));
    return settings;
}

// Replaces a field's text by typing `text` key by key, as a user who first
// selects all of it.
inline void typeInto(QLineEdit& line, const std::string& text) {
    line.setFocus();
    line.selectAll();
    QTest::keyClicks(&line, QString::fromStdString(text));
}
inline void typeInto(toolkit::model::TextBox& field, const std::string& text) {
    typeInto(widgetAs<QLineEdit>(field), text);
}
inline void typeInto(toolkit::model::ComboBox& combo, const std::string& text) {
    typeInto(*widgetAs<QComboBox>(combo).lineEdit(), text);
}

// Clicks a control with the mouse: an option or a check box on its
// indicator (its caption may end before the middle of a wide one), anything
// else in its centre.
inline void click(toolkit::model::Control& control) {
    QWidget& widget = widgetOf(control);
    QPoint at = widget.rect().center();
    if (control.kind() == toolkit::model::ControlKind::OptionButton ||
        control.kind() == toolkit::model::ControlKind::CheckBox) {
        at.setX(std::min(8, widget.width() - 1));
    }
    QTest::mouseClick(&widget, Qt::LeftButton, {}, at);
}

// Presses a key on a control, which gets the keyboard focus first.
inline void press(toolkit::model::Control& control, Qt::Key key) {
    QWidget& widget = widgetOf(control);
    widget.setFocus();
    QTest::keyClick(&widget, key);
}

// Where a slider's handle is drawn, in the slider's coordinates.
inline QRect sliderHandle(const toolkit::model::Slider& control) {
    return toolkit::testing::sliderHandle(widgetAs<QSlider>(control));
}

// Closes a window as its close box does.
inline void closeBox(toolkit::model::Form& form) {
    if (QWidget* window = windowOf(form)) {
        window->close();
    }
}

// The eight period sliders' positions and labels: brightness then contrast,
// morning, day, evening, night.
struct PeriodReading {
    std::vector<int> sliders;
    std::vector<std::string> labels;
};

inline PeriodReading readPeriods(const ui::SettingsForm& s) {
    PeriodReading r;
    for (const toolkit::model::Slider* slider :
         {s.Slider_morning_brightness, s.Slider_day_brightness, s.Slider_evening_brightness,
          s.Slider_night_brightness, s.Slider_morning_contrast, s.Slider_day_contrast,
          s.Slider_evening_contrast, s.Slider_night_contrast}) {
        r.sliders.push_back(slider->value());
    }
    for (const toolkit::model::Label* label :
         {s.Label_morning_brightness_count, s.Label_day_brightness_count,
          s.Label_evening_brightness_count, s.Label_night_brightness_count,
          s.Label_morning_contrast_count, s.Label_day_contrast_count,
          s.Label_evening_contrast_count, s.Label_night_contrast_count}) {
        r.labels.push_back(label->caption());
    }
    return r;
}

inline std::vector<std::string> asLabels(const std::vector<int>& values) {
    std::vector<std::string> labels;
    for (int v : values) {
        labels.push_back(std::to_string(v));
    }
    return labels;
}

// Runs what the event loop has waiting: posted calls (a window unloaded from
// one of its handlers is destroyed from there) and deletions.
inline void runDeferredDeletes() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace glazolad::testing
