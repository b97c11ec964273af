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
#include "toolkit/widgets/buttons.h"
#include "toolkit/widgets/combo_box.h"
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/label_frame.h"
#include "toolkit/widgets/slider.h"
#include "toolkit/widgets/text_box.h"
#include "toolkit/widgets/timer.h"

namespace glazolad::ui {

class Program;

class SettingsForm : public toolkit::Form {
    Q_OBJECT
public:
    explicit SettingsForm(Program& program);

    // ---- Controls, the persisted ones first in the order the settings file
    // keeps them ----

    // Global corrections: percent added to all four brightness (-200..200)
    // and all four contrast (-300..300) sliders. Their tags are the preview
    // marks: the position of the last brightness (contrast) period slider
    // shown on the screen, empty when no preview is pending.
    toolkit::TextBox* Text_brightness;
    toolkit::TextBox* Text_contrast;
    // Location: city name (free text), longitude in degrees east
    // (-180..180), time zone in hours east of UTC (-12..12), latitude in
    // degrees north (-90..90); decimal comma.
    toolkit::TextBox* Text_cityname;
    toolkit::TextBox* Text_longitude;
    toolkit::TextBox* Text_time_zone;
    toolkit::TextBox* Text_width;
    // Period sliders, percent: brightness 0..200, contrast 0..300.
    toolkit::Slider* Slider_night_brightness;
    toolkit::Slider* Slider_night_contrast;
    toolkit::Slider* Slider_evening_brightness;
    toolkit::Slider* Slider_evening_contrast;
    toolkit::Slider* Slider_day_brightness;
    toolkit::Slider* Slider_day_contrast;
    toolkit::Slider* Slider_morning_brightness;
    toolkit::Slider* Slider_morning_contrast;
    // Rated static contrast ratio and luminance (cd/m²), "number:1", or the
    // placeholders "Контрастность" and "Яркость". Each tag holds the text
    // from which the period sliders were last recomputed.
    toolkit::ComboBox* Combo_monitor_contrast_candel;
    toolkit::ComboBox* Combo_monitor_brightness_candel;
    // Contrast ageing: percent (0..100) added to Text_contrast every three
    // months while Check_monitor_up is ticked.
    toolkit::TextBox* Text_persent;
    toolkit::OptionButton* Option_monitor_crt;
    toolkit::OptionButton* Option_monitor_lcd;
    toolkit::CheckBox* Check_monitor_up;
    toolkit::OptionButton* Option_intensity_office;
    toolkit::OptionButton* Option_intensity_lamp;
    toolkit::OptionButton* Option_intensity_chandelier;
    toolkit::OptionButton* Option_artificial_close;
    toolkit::OptionButton* Option_artificial_far;
    toolkit::OptionButton* Option_artificial_off;
    toolkit::OptionButton* Option_natural_off;
    toolkit::OptionButton* Option_natural_far;
    toolkit::OptionButton* Option_natural_close;

    // ---- The rest of the window ----

    toolkit::Frame* Natural_light;
    toolkit::Label* Label_natural_light;
    toolkit::Frame* Artificial_light;
    toolkit::Label* Label_artificial_light;
    toolkit::Frame* Intensity;
    toolkit::Label* Label_intensity;
    toolkit::Frame* Monitor;
    toolkit::Label* Label_monitor;
    toolkit::Label* Label_monitor_brightness;
    toolkit::CommandButton* Command_brightness; // "Неизвестно": a typical luminance
    toolkit::Label* Label_monitor_contrast;
    toolkit::CommandButton* Command_contrast; // "Неизвестно": a typical contrast
    toolkit::Label* Label_monitor_percent;

    toolkit::Frame* Location;
    toolkit::Label* Label_location;
    toolkit::Label* Label_width;
    toolkit::Label* Label_degrees;
    toolkit::Label* Label_longitude;
    toolkit::Label* Label_degrees2;
    toolkit::Label* Label_time_zone;
    toolkit::CommandButton* Command_locate;
    toolkit::CommandButton* Command_system_timezone;

    toolkit::Frame* Morning;
    toolkit::Label* Label_morning;
    toolkit::Label* Label_morning_brightness;
    toolkit::Label* Label_morning_brightness_count;
    toolkit::Label* Label_morning_contrast;
    toolkit::Label* Label_morning_contrast_count;
    toolkit::Frame* Day;
    toolkit::Label* Label_day;
    toolkit::Label* Label_day_brightness;
    toolkit::Label* Label_day_brightness_count;
    toolkit::Label* Label_day_contrast;
    toolkit::Label* Label_day_contrast_count;
    toolkit::Frame* Evening;
    toolkit::Label* Label_evening;
    toolkit::Label* Label_evening_brightness;
    toolkit::Label* Label_evening_brightness_count;
    toolkit::Label* Label_evening_contrast;
    toolkit::Label* Label_evening_contrast_count;
    toolkit::Frame* Night;
    toolkit::Label* Label_night;
    toolkit::Label* Label_night_brightness;
    toolkit::Label* Label_night_brightness_count;
    toolkit::Label* Label_night_contrast;
    toolkit::Label* Label_night_contrast_count;

    toolkit::Frame* Picture2; // the correction panel
    toolkit::Label* Label_correct;
    toolkit::Label* Label_brightness;
    toolkit::Label* Label_contrast;
    toolkit::CommandButton* Command_correct;
    // 30 ms poll while the window is shown. Its tag is "stop" while the mouse
    // button is held on a period slider.
    toolkit::Timer* Timer_correct_candel;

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

    // Period sliders.
    void Slider_morning_brightness_MouseDown();
    void Slider_morning_brightness_MouseUp();
    void Slider_morning_brightness_Scroll();
    void Slider_morning_contrast_MouseDown();
    void Slider_morning_contrast_MouseUp();
    void Slider_morning_contrast_Scroll();
    void Slider_day_brightness_MouseDown();
    void Slider_day_brightness_MouseUp();
    void Slider_day_brightness_Scroll();
    void Slider_day_contrast_MouseDown();
    void Slider_day_contrast_MouseUp();
    void Slider_day_contrast_Scroll();
    void Slider_evening_brightness_MouseDown();
    void Slider_evening_brightness_MouseUp();
    void Slider_evening_brightness_Scroll();
    void Slider_evening_contrast_MouseDown();
    void Slider_evening_contrast_MouseUp();
    void Slider_evening_contrast_Scroll();
    void Slider_night_brightness_MouseDown();
    void Slider_night_brightness_MouseUp();
    void Slider_night_brightness_Scroll();
    void Slider_night_contrast_MouseDown();
    void Slider_night_contrast_MouseUp();
    void Slider_night_contrast_Scroll();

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
    // The focus chain and the names a screen reader says.
    void setKeyboardAccess();
    void buildLayout();
    void connectHandlers();

    // The shared steps of the handlers above.
    void recomputeIfShown();
    void monitorTypeChosen(MonitorType type);
    void monitorValue(toolkit::ComboBox& combo);
    // Runs Numeric on the field; false when it failed (the message is shown
    // and the field keeps its text).
    bool validate(toolkit::TextBox& field, double minimum, double maximum);
    void holdPreview() { Timer_correct_candel->setTag(QStringLiteral("stop")); }
    void releasePreview() { Timer_correct_candel->setTag(QString()); }
    MonitorType selectedMonitorType() const;

    Program& m_program;
    bool m_polling = false; // a poll tick is running (a message box may be open in it)
};

} // namespace glazolad::ui
