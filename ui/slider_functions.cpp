/*
 * Reads the settings and correction windows into one set of inputs, lets the derivation turn it
 * into eight slider positions, and writes those positions and their count labels back to the
 * settings window. Separately, it handles the move of a single slider, which refreshes that
 * slider's label and may send a brightness and contrast pair to the monitor. The controls
 * themselves hold the state: nothing is cached here, so each call works from what the windows hold
 * at that moment.
 */
#include "ui/slider_functions.h"

#include "engine/period_values.h"
#include "toolkit/model/buttons.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"
#include "ui/correct_form.h"
#include "ui/main_form.h"
#include "ui/program.h"
#include "ui/settings_form.h"

#include <array>
#include <string>

namespace glazolad::ui {

namespace {

std::string textOf(const toolkit::model::TextBox* box) {
    return box->text();
}

// Takes a snapshot of the controls without changing them. In each option group the first selected
// button wins, and with none selected the field keeps the value PeriodInputs starts with.
PeriodInputs readInputs(const SettingsForm& s, const CorrectForm& c) {
    PeriodInputs in;
    if (s.Option_natural_close->value()) {
        in.options.natural = NaturalLight::Close;
    } else if (s.Option_natural_far->value()) {
        in.options.natural = NaturalLight::Far;
    } else if (s.Option_natural_off->value()) {
        in.options.natural = NaturalLight::Off;
    }
    if (s.Option_artificial_close->value()) {
        in.options.artificial = ArtificialLight::Close;
    } else if (s.Option_artificial_far->value()) {
        in.options.artificial = ArtificialLight::Far;
    } else if (s.Option_artificial_off->value()) {
        in.options.artificial = ArtificialLight::Off;
    }
    // A disabled option that is still selected counts.
    if (s.Option_intensity_office->value()) {
        in.options.intensity = LightIntensity::Office;
    } else if (s.Option_intensity_chandelier->value()) {
        in.options.intensity = LightIntensity::Chandelier;
    } else if (s.Option_intensity_lamp->value()) {
        in.options.intensity = LightIntensity::Lamp;
    }
    // One group: at most one of the two is selected.
    if (s.Option_monitor_lcd->value()) {
        in.monitor = MonitorType::Lcd;
    } else if (s.Option_monitor_crt->value()) {
        in.monitor = MonitorType::Crt;
    }
    // These fields go over as typed text, placeholders included; nothing is parsed or checked
    // here.
    in.rated_brightness = s.Combo_monitor_brightness_candel->text();
    in.rated_contrast = s.Combo_monitor_contrast_candel->text();

    in.corrections = c.amounts();

    in.global_brightness = textOf(s.Text_brightness);
    in.global_contrast = textOf(s.Text_contrast);
    return in;
}

} // namespace

void Change_Sliders(Program& program) {
    SettingsForm& settings = program.Settings_form.get();
    CorrectForm& correct = program.Correct_form.get();
    const auto derived = derivePeriodPositions(readInputs(settings, correct));

    // The order in which the sliders are set, as PeriodSlider numbers them.
    const std::array<toolkit::model::Slider*, kPeriodSliderCount> sliders = {
        settings.Slider_morning_brightness, settings.Slider_day_brightness,
        settings.Slider_evening_brightness, settings.Slider_night_brightness,
        settings.Slider_morning_contrast,   settings.Slider_day_contrast,
        settings.Slider_evening_contrast,   settings.Slider_night_contrast};
    // Must keep the same order as the sliders array, because one index pairs a slider with its
    // label.
    const std::array<toolkit::model::Label*, kPeriodSliderCount> labels = {
        settings.Label_morning_brightness_count, settings.Label_day_brightness_count,
        settings.Label_evening_brightness_count, settings.Label_night_brightness_count,
        settings.Label_morning_contrast_count,   settings.Label_day_contrast_count,
        settings.Label_evening_contrast_count,   settings.Label_night_contrast_count};

    // On a failure, reached covers only the leading positions: with 3, the morning, day and
    // evening brightness sliders move and the other five keep their values. It must not exceed
    // kPeriodSliderCount, since it indexes both arrays.
    for (std::size_t i = 0; i < derived.value.reached; ++i) {
        // A position beyond the slider's range ends at its nearest end.
        sliders[i]->setValue(derived.value.position[i]);
    }
    if (!derived.ok()) {
        program.report(*derived.failure);
        return;
    }
    // The captions are read back from the sliders, not from the derived positions, so a brightness
    // of 230 on a 0..200 slider is labelled 200.
    for (std::size_t i = 0; i < kPeriodSliderCount; ++i) {
        labels[i]->setCaption(std::to_string(sliders[i]->value()));
    }
}

void Slider_Change(Program& program, SliderRole role, toolkit::model::Slider& slider,
                   toolkit::model::Label& countLabel, toolkit::model::Slider& other) {
    // Comes before the focus test so that the label also follows changes made by code.
    countLabel.setCaption(std::to_string(slider.value()));
    // Only a move by the user of this very slider goes to the screen: the
    // slider has the keyboard focus of the active window.
    if (program.toolkit.focusedControl() != &slider || !slider.form().visible()) {
        return;
    }
    const bool brightness = role.quantity == SliderQuantity::Brightness;
    // The monitor takes brightness first, whichever slider moved: a contrast slider at 120 whose
    // partner stands at 80 gives b = 80 and c = 120.
    const auto b = static_cast<std::int16_t>(brightness ? slider.value() : other.value());
    const auto c = static_cast<std::int16_t>(brightness ? other.value() : slider.value());
    switch (role.window) {
    case SliderWindow::Settings: {
        // A preview: the settings window's poll puts the neutral ramp back
        // once the mouse button is released.
        SettingsForm& settings = program.Settings_form.get();
        (brightness ? settings.Text_brightness : settings.Text_contrast)
            ->setTag(std::to_string(slider.value()));
        program.monitor.SetBrightAndCont(b, c);
        break;
    }
    case SliderWindow::Main: {
        const MainForm& main = program.Main_form.get();
        if (main.visible() && main.Option_manual_mode->value() &&
            main.Check_enabled->value() == 1) {
            program.monitor.SetBrightAndCont(b, c);
        }
        break;
    }
    }
}

} // namespace glazolad::ui
