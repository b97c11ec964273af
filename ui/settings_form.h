#pragma once
// Settings_form ("Настройки"): the description of the room and the monitor
// (left column: natural light, artificial light, light intensity, the monitor
// and its characteristics, the location and time zone), the eight period
// sliders with their count labels and the two global corrections (right
// column). Its controls are the automatic mode's settings: the scheduler, the
// enable check and the derivation read them directly.
//
// While the window is hidden (it is created hidden and loaded from the
// settings file) the option handlers change enabled states and lists but never
// recompute the period sliders; the two global corrections recompute on every
// change, hidden or not. The 30 ms poll applies a typed or picked monitor
// value and ends a period slider's screen preview once the mouse is released.

#include "engine/monitor_rules.h"
#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"
#include "toolkit/model/timer.h"

#include <string>
#include <string_view>

namespace glazolad::ui {

class Program;

class SettingsForm : public toolkit::model::Form {
public:
    explicit SettingsForm(Program& program);

    // What the two monitor fields show while the user has given no value
    // (the monitor rules' placeholders).
    static constexpr std::string_view kBrightnessPlaceholder = ::glazolad::kBrightnessPlaceholder;
    static constexpr std::string_view kContrastPlaceholder = ::glazolad::kContrastPlaceholder;
    // Whether both monitor fields hold something other than their
    // placeholder (compared with the program's one case fold).
    bool monitorGiven() const;

    // ---- Controls, the persisted ones first in the order the settings file
    // keeps them ----

    // Global corrections: percent added to all four brightness (-200..200)
    // and all four contrast (-300..300) sliders. Their tags are the preview
    // marks: the position of the last brightness (contrast) period slider
    // shown on the screen, empty when no preview is pending.
    toolkit::model::TextBox* Text_brightness;
    toolkit::model::TextBox* Text_contrast;
    // Location: city name (free text), longitude in degrees east
    // (-180..180), time zone in hours east of UTC (-12..12), latitude in
    // degrees north (-90..90); decimal comma.
    toolkit::model::TextBox* Text_cityname;
    toolkit::model::TextBox* Text_longitude;
    toolkit::model::TextBox* Text_time_zone;
    toolkit::model::TextBox* Text_width;
    // Period sliders, percent: brightness 0..200, contrast 0..300.
    toolkit::model::Slider* Slider_night_brightness;
    toolkit::model::Slider* Slider_night_contrast;
    toolkit::model::Slider* Slider_evening_brightness;
    toolkit::model::Slider* Slider_evening_contrast;
    toolkit::model::Slider* Slider_day_brightness;
    toolkit::model::Slider* Slider_day_contrast;
    toolkit::model::Slider* Slider_morning_brightness;
    toolkit::model::Slider* Slider_morning_contrast;
    // Rated static contrast ratio and luminance (cd/m²), "number:1", or the
    // placeholders kContrastPlaceholder and kBrightnessPlaceholder. Each tag holds the text
    // from which the period sliders were last recomputed.
    toolkit::model::ComboBox* Combo_monitor_contrast_candel;
    toolkit::model::ComboBox* Combo_monitor_brightness_candel;
    // Contrast ageing: percent (0..100) added to Text_contrast every three
    // months while Check_monitor_up is ticked.
    toolkit::model::TextBox* Text_persent;
    toolkit::model::OptionButton* Option_monitor_crt;
    toolkit::model::OptionButton* Option_monitor_lcd;
    toolkit::model::CheckBox* Check_monitor_up;
    toolkit::model::OptionButton* Option_intensity_office;
    toolkit::model::OptionButton* Option_intensity_lamp;
    toolkit::model::OptionButton* Option_intensity_chandelier;
    toolkit::model::OptionButton* Option_artificial_close;
    toolkit::model::OptionButton* Option_artificial_far;
    toolkit::model::OptionButton* Option_artificial_off;
    toolkit::model::OptionButton* Option_natural_off;
    toolkit::model::OptionButton* Option_natural_far;
    toolkit::model::OptionButton* Option_natural_close;

    // ---- The rest of the window ----

    toolkit::model::Frame* Natural_light;
    toolkit::model::Label* Label_natural_light;
    toolkit::model::Frame* Artificial_light;
    toolkit::model::Label* Label_artificial_light;
    toolkit::model::Frame* Intensity;
    toolkit::model::Label* Label_intensity;
    toolkit::model::Frame* Monitor;
    toolkit::model::Label* Label_monitor;
    toolkit::model::Label* Label_monitor_brightness;
    toolkit::model::CommandButton* Command_brightness; // "Неизвестно": a typical luminance
    toolkit::model::Label* Label_monitor_contrast;
    toolkit::model::CommandButton* Command_contrast; // "Неизвестно": a typical contrast
    toolkit::model::Label* Label_monitor_percent;

    toolkit::model::Frame* Location;
    toolkit::model::Label* Label_location;
    toolkit::model::Label* Label_width;
    toolkit::model::Label* Label_degrees;
    toolkit::model::Label* Label_longitude;
    toolkit::model::Label* Label_degrees2;
    toolkit::model::Label* Label_time_zone;
    toolkit::model::CommandButton* Command_locate;
    toolkit::model::CommandButton* Command_system_timezone;

    toolkit::model::Frame* Morning;
    toolkit::model::Label* Label_morning;
    toolkit::model::Label* Label_morning_brightness;
    toolkit::model::Label* Label_morning_brightness_count;
    toolkit::model::Label* Label_morning_contrast;
    toolkit::model::Label* Label_morning_contrast_count;
    toolkit::model::Frame* Day;
    toolkit::model::Label* Label_day;
    toolkit::model::Label* Label_day_brightness;
    toolkit::model::Label* Label_day_brightness_count;
    toolkit::model::Label* Label_day_contrast;
    toolkit::model::Label* Label_day_contrast_count;
    toolkit::model::Frame* Evening;
    toolkit::model::Label* Label_evening;
    toolkit::model::Label* Label_evening_brightness;
    toolkit::model::Label* Label_evening_brightness_count;
    toolkit::model::Label* Label_evening_contrast;
    toolkit::model::Label* Label_evening_contrast_count;
    toolkit::model::Frame* Night;
    toolkit::model::Label* Label_night;
    toolkit::model::Label* Label_night_brightness;
    toolkit::model::Label* Label_night_brightness_count;
    toolkit::model::Label* Label_night_contrast;
    toolkit::model::Label* Label_night_contrast_count;

    toolkit::model::Frame* Picture2; // the correction panel
    toolkit::model::Label* Label_correct;
    toolkit::model::Label* Label_brightness;
    toolkit::model::Label* Label_contrast;
    toolkit::model::CommandButton* Command_correct;
    // 30 ms poll while the window is shown. Its tag is "stop" while the mouse
    // button is held on a period slider.
    toolkit::model::Timer* Timer_correct_candel;

    // ---- Handlers ----

    // Lighting panels.
    void Option_natural_close_Click();
    void Option_natural_far_Click();
    void Option_natural_off_Click();
    void Option_artificial_close_Click();
    void Option_artificial_far_Click();
    void Option_artificial_off_Click();
    void Option_intensity_office_Click();
    void Option_intensity_chandelier_Click();
    void Option_intensity_lamp_Click();

    // Monitor panel.
    void Option_monitor_crt_Click();
    void Option_monitor_lcd_Click();
    void Combo_monitor_brightness_candel_LostFocus();
    void Combo_monitor_contrast_candel_LostFocus();
    void Command_brightness_Click();
    void Command_contrast_Click();
    void Check_monitor_up_Click();
    void Text_persent_Change();

    // The poll: applies a new valid monitor value, ends a finished preview.
    void Timer_correct_candel_Timer();

    // Period sliders: each one's MouseDown holds the preview (the poll's
    // tag "stop"), its MouseUp releases it, and its Scroll runs Slider_Change
    // with its count label and the other slider of its period. They are wired
    // from one table (connectPeriodSliders).

    // Correction panel.
    void Text_brightness_Change();
    void Text_contrast_Change();
    void Command_correct_Click();

    // Location panel.
    void Text_width_Change();
    void Text_longitude_Change();
    void Text_time_zone_Change();
    void Command_locate_Click();
    void Command_system_timezone_Click();

protected:
    void Form_Load() override;
    // The close sequence: records that the user has closed the window (when
    // shown), saves it, puts the screen back to what the program's state asks
    // for, and gives the main window back.
    void Form_Unload() override;

private:
    void setDesignValues();
    // The names a screen reader says. (Tab follows the order the controls
    // are made in.)
    void setKeyboardAccess();
    void buildLayout();
    void connectHandlers();
    void connectPeriodSliders();

    // The shared steps of the handlers above.
    void recomputeIfShown();
    void monitorTypeChosen(MonitorType type);
    void monitorValue(toolkit::model::ComboBox& combo);
    // Runs Numeric on the field; false when it failed (the message is shown
    // and the field keeps its text).
    bool validate(toolkit::model::TextBox& field, double minimum, double maximum);
    void holdPreview() { Timer_correct_candel->setTag("stop"); }
    void releasePreview() { Timer_correct_candel->setTag({}); }
    MonitorType selectedMonitorType() const;

    // What the poll last read of a combo box: a tick reads a combo again only
    // when its text or its tag has changed since.
    struct PollSeen {
        bool read = false;
        std::string text;
        std::string tag;
    };
    // Whether combo's text or tag differs from what seen holds, which it then
    // holds. A combo not yet read counts as changed.
    static bool changedSince(const toolkit::model::ComboBox& combo, PollSeen& seen);

    Program& m_program;
    bool m_polling = false; // a poll tick is running (a message box may be open in it)
    PollSeen m_seenBrightness;
    PollSeen m_seenContrast;
};

} // namespace glazolad::ui
