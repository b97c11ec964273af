#pragma once
// Correct_form ("Коррекция автоматических настроек вручную"): the eighteen
// amounts, in percent of the norm (-100..100), that the derivation of the
// period sliders subtracts in each lighting situation, one brightness and one
// contrast amount per situation. Nothing is recomputed while the window is
// open; closing it saves the amounts and recomputes the settings window's
// period sliders at once.

#include "engine/period_values.h"
#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/text_box.h"

#include <string>
#include <vector>

namespace glazolad::ui {

class Program;

class CorrectForm : public toolkit::model::Form {
public:
    explicit CorrectForm(Program& program);

    // The amounts, in the order the settings file keeps them.
    toolkit::model::TextBox* Text_contrast_natural_off;
    toolkit::model::TextBox* Text_brightness_natural_off;
    toolkit::model::TextBox* Text_contrast_natural_far;
    toolkit::model::TextBox* Text_brightness_natural_far;
    toolkit::model::TextBox* Text_contrast_natural_close;
    toolkit::model::TextBox* Text_brightness_natural_close;
    toolkit::model::TextBox* Text_contrast_artificial_off;
    toolkit::model::TextBox* Text_brightness_artificial_off;
    toolkit::model::TextBox* Text_contrast_artificial_far;
    toolkit::model::TextBox* Text_brightness_artificial_far;
    toolkit::model::TextBox* Text_contrast_artificial_close;
    toolkit::model::TextBox* Text_brightness_artificial_close;
    toolkit::model::TextBox* Text_contrast_intensity_chandelier;
    toolkit::model::TextBox* Text_brightness_intensity_chandelier;
    toolkit::model::TextBox* Text_contrast_intensity_lamp;
    toolkit::model::TextBox* Text_brightness_intensity_lamp;
    toolkit::model::TextBox* Text_contrast_intensity_office;
    toolkit::model::TextBox* Text_brightness_intensity_office;

    toolkit::model::Label* Label_correct; // the explanation at the top
    toolkit::model::Label* Label_brightness;
    toolkit::model::Label* Label_contrast;
    toolkit::model::Frame* Natural_brightness_light;
    toolkit::model::Frame* Artificial_brightness_light;
    toolkit::model::Frame* Intensity_brightness;
    toolkit::model::Frame* Natural_contrast_light;
    toolkit::model::Frame* Artificial_contrast_light;
    toolkit::model::Frame* Intensity_contrast;
    toolkit::model::Label* Label_brightness_natural_light;
    toolkit::model::Label* Label_brightness_artificial_light;
    toolkit::model::Label* Label_brightness_intensity;
    toolkit::model::Label* Label_contrast_natural_light;
    toolkit::model::Label* Label_contrast_artificial_light;
    toolkit::model::Label* Label_contrast_intensity;
    // Each field's caption, named like the field with Label_ for Text_.
    toolkit::model::Label* Label_brightness_natural_close;
    toolkit::model::Label* Label_brightness_natural_far;
    toolkit::model::Label* Label_brightness_natural_off;
    toolkit::model::Label* Label_brightness_artificial_close;
    toolkit::model::Label* Label_brightness_artificial_far;
    toolkit::model::Label* Label_brightness_artificial_off;
    toolkit::model::Label* Label_brightness_intensity_office;
    toolkit::model::Label* Label_brightness_intensity_chandelier;
    toolkit::model::Label* Label_brightness_intensity_lamp;
    toolkit::model::Label* Label_contrast_natural_close;
    toolkit::model::Label* Label_contrast_natural_far;
    toolkit::model::Label* Label_contrast_natural_off;
    toolkit::model::Label* Label_contrast_artificial_close;
    toolkit::model::Label* Label_contrast_artificial_far;
    toolkit::model::Label* Label_contrast_artificial_off;
    toolkit::model::Label* Label_contrast_intensity_office;
    toolkit::model::Label* Label_contrast_intensity_chandelier;
    toolkit::model::Label* Label_contrast_intensity_lamp;
    toolkit::model::CommandButton* Command_defaults; // "По умолчанию"

    // Each field's Change: the text held to -100..100.
    void Text_brightness_natural_close_Change();
    void Text_brightness_natural_far_Change();
    void Text_brightness_natural_off_Change();
    void Text_brightness_artificial_close_Change();
    void Text_brightness_artificial_far_Change();
    void Text_brightness_artificial_off_Change();
    void Text_brightness_intensity_office_Change();
    void Text_brightness_intensity_chandelier_Change();
    void Text_brightness_intensity_lamp_Change();
    void Text_contrast_natural_close_Change();
    void Text_contrast_natural_far_Change();
    void Text_contrast_natural_off_Change();
    void Text_contrast_artificial_close_Change();
    void Text_contrast_artificial_far_Change();
    void Text_contrast_artificial_off_Change();
    void Text_contrast_intensity_office_Change();
    void Text_contrast_intensity_chandelier_Change();
    void Text_contrast_intensity_lamp_Change();
    // Puts back every field's default, brightness fields first.
    void Command_defaults_Click();

    // The eighteen amounts as the fields hold them, for the derivation.
    CorrectionTexts amounts() const;

protected:
    void Form_Load() override;
    // Saves the amounts; when the user closed the window, gives the settings
    // window back and recomputes its period sliders.
    void Form_Unload() override;

private:
    struct Field {
        toolkit::model::TextBox* box;
        toolkit::model::Label* caption;
        std::string CorrectionTexts::*amount; // its amount, and the default there
    };

    void buildLayout();
    // The focus chain and the names a screen reader says.
    void setKeyboardAccess();
    void connectHandlers();
    void validate(toolkit::model::TextBox& field);

    Program& m_program;
    // In the order of the defaults: the nine brightness fields by situation
    // (natural close, far, off; artificial close, far, off; office,
    // chandelier, lamp), then the nine contrast fields likewise.
    std::vector<Field> m_fields;
};

} // namespace glazolad::ui
