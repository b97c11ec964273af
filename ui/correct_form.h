#pragma once
// Correct_form ("Коррекция автоматических настроек вручную"): the eighteen
// amounts, in percent of the norm (-100..100), that the derivation of the
// period sliders subtracts in each lighting situation, one brightness and one
// contrast amount per situation. Nothing is recomputed while the window is
// open; closing it saves the amounts and recomputes the settings window's
// period sliders at once.

#include "toolkit/widgets/buttons.h"
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/label_frame.h"
#include "toolkit/widgets/text_box.h"

#include <string>
#include <vector>

namespace glazolad::ui {

class Program;

class CorrectForm : public toolkit::Form {
    Q_OBJECT
public:
    explicit CorrectForm(Program& program);

    // The amounts, in the order the settings file keeps them.
    toolkit::TextBox* Text_contrast_natural_off;
    toolkit::TextBox* Text_brightness_natural_off;
    toolkit::TextBox* Text_contrast_natural_far;
    toolkit::TextBox* Text_brightness_natural_far;
    toolkit::TextBox* Text_contrast_natural_close;
    toolkit::TextBox* Text_brightness_natural_close;
    toolkit::TextBox* Text_contrast_artificial_off;
    toolkit::TextBox* Text_brightness_artificial_off;
    toolkit::TextBox* Text_contrast_artificial_far;
    toolkit::TextBox* Text_brightness_artificial_far;
    toolkit::TextBox* Text_contrast_artificial_close;
    toolkit::TextBox* Text_brightness_artificial_close;
    toolkit::TextBox* Text_contrast_intensity_chandelier;
    toolkit::TextBox* Text_brightness_intensity_chandelier;
    toolkit::TextBox* Text_contrast_intensity_lamp;
    toolkit::TextBox* Text_brightness_intensity_lamp;
    toolkit::TextBox* Text_contrast_intensity_office;
    toolkit::TextBox* Text_brightness_intensity_office;

    toolkit::Label* Label_correct; // the explanation at the top
    toolkit::Label* Label_brightness;
    toolkit::Label* Label_contrast;
    toolkit::Frame* Natural_brightness_light;
    toolkit::Frame* Artificial_brightness_light;
    toolkit::Frame* Intensity_brightness;
    toolkit::Frame* Natural_contrast_light;
    toolkit::Frame* Artificial_contrast_light;
    toolkit::Frame* Intensity_contrast;
    toolkit::Label* Label_brightness_natural_light;
    toolkit::Label* Label_brightness_artificial_light;
    toolkit::Label* Label_brightness_intensity;
    toolkit::Label* Label_contrast_natural_light;
    toolkit::Label* Label_contrast_artificial_light;
    toolkit::Label* Label_contrast_intensity;
    // Each field's caption, named like the field with Label_ for Text_.
    toolkit::Label* Label_brightness_natural_close;
    toolkit::Label* Label_brightness_natural_far;
    toolkit::Label* Label_brightness_natural_off;
    toolkit::Label* Label_brightness_artificial_close;
    toolkit::Label* Label_brightness_artificial_far;
    toolkit::Label* Label_brightness_artificial_off;
    toolkit::Label* Label_brightness_intensity_office;
    toolkit::Label* Label_brightness_intensity_chandelier;
    toolkit::Label* Label_brightness_intensity_lamp;
    toolkit::Label* Label_contrast_natural_close;
    toolkit::Label* Label_contrast_natural_far;
    toolkit::Label* Label_contrast_natural_off;
    toolkit::Label* Label_contrast_artificial_close;
    toolkit::Label* Label_contrast_artificial_far;
    toolkit::Label* Label_contrast_artificial_off;
    toolkit::Label* Label_contrast_intensity_office;
    toolkit::Label* Label_contrast_intensity_chandelier;
    toolkit::Label* Label_contrast_intensity_lamp;
    toolkit::CommandButton* Command_defaults; // "По умолчанию"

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

protected:
    void Form_Load() override;
    // Saves the amounts; when the user closed the window, gives the settings
    // window back and recomputes its period sliders.
    void Form_Unload() override;

private:
    struct Field {
        toolkit::TextBox* box;
        toolkit::Label* caption;
        std::string defaultText;
    };

    void buildLayout();
    // The focus chain and the names a screen reader says.
    void setKeyboardAccess();
    void connectHandlers();
    void validate(toolkit::TextBox& field);

    Program& m_program;
    // In the order of the defaults: the nine brightness fields by situation
    // (natural close, far, off; artificial close, far, off; office,
    // chandelier, lamp), then the nine contrast fields likewise.
    std::vector<Field> m_fields;
};

} // namespace glazolad::ui
