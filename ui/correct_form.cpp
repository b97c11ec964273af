/*
 * Builds the window of the eighteen amounts subtracted from the monitor's norms, corrects what is
 * entered and passes the amounts on. The constructor makes the controls, ties each field to its
 * caption and its member of CorrectionTexts in m_fields, and then sets up texts, layout, spoken
 * names and handlers. The order of m_fields, nine for brightness and nine for contrast with three
 * to a panel, is what the index arithmetic rests on. A change in a field goes through validate,
 * loading and saving go through Settings, and a close by the user gives the settings window back
 * and calls Change_Sliders.
 */
#include "ui/correct_form.h"

#include "engine/period_values.h"
#include "store/numeric.h"
#include "toolkit/layout/layout.h"
#include "toolkit/model/text.h"
#include "ui/program.h"
#include "ui/settings_form.h"
#include "ui/slider_functions.h"
#include "ui/window_state.h"

namespace glazolad::ui {

using toolkit::layout::Align;
using toolkit::layout::Entry;
using toolkit::layout::Table;
using toolkit::model::CommandButton;
using toolkit::model::Font;
using toolkit::model::Frame;
using toolkit::model::Label;
using toolkit::model::TextBox;

namespace {

// The captions in the window name no unit, so this text is where the user learns that a field
// holds a percentage of the norms, 300 for brightness and 500 for contrast.
const char* const kExplanation =
    "Для среднего человека нормой считается яркость монитора 300 кд/м² и контрастность "
    "500 кд/м², когда монитор стоит на открытом месте при дневном свете. В полях ниже "
    "указано, сколько процентов вычитается из этих норм в той или иной ситуации освещения. "
    "Значения вычитаются потому, что чем больше разница между яркостью и контрастностью "
    "монитора и яркостью и контрастностью помещения, тем сильнее напряжение глаз. Так как "
    "зрение у всех людей разное, вы можете изменить эти значения по своему усмотрению.";

// The situations of each panel's three fields, in the order of the fields.
const char* const kSituations[] = {"Монитор рядом с окном",
                                   "Монитор далеко от окна",
                                   "Свет в помещение не поступает",
                                   "Монитор рядом с источником света",
                                   "Монитор далеко от источника света",
                                   "Освещение в помещении отсутствует",
                                   "Лампы дневного света (офис)",
                                   "Люстра",
                                   "Настольная лампа"};

// The widest text a field keeps room for: a saved "-100" and the cursor.
const char* const kFieldSample = "-1000";

} // namespace

// The steps build on each other: panels before the controls in them, controls before m_fields
// points to them, m_fields before the defaults are written, captions before setKeyboardAccess
// copies them, and the handlers last. A further amount needs a box, a caption, a place in
// addControls, a row in m_fields and a handler, and it upsets the counts of 3 and 9 that are
// applied to the index of m_fields.
CorrectForm::CorrectForm(Program& program)
    : Form(program.toolkit, "Correct_form"), m_program(program) {
    setCaption("Коррекция автоматических настроек вручную");
    setFormStyle({});

    // The panels first, as they hold the fields; then the fields in the
    // keyboard's order, panel by panel, each top to bottom; the button last.
    Natural_brightness_light = &create<Frame>("Natural_brightness_light");
    Artificial_brightness_light = &create<Frame>("Artificial_brightness_light");
    Intensity_brightness = &create<Frame>("Intensity_brightness");
    Natural_contrast_light = &create<Frame>("Natural_contrast_light");
    Artificial_contrast_light = &create<Frame>("Artificial_contrast_light");
    Intensity_contrast = &create<Frame>("Intensity_contrast");

    // Makes a field with the panel as its parent. The pointer is read at the time of the call, so
    // the frames above have to be made before the first use.
    auto text = [this](const char* name, Frame* panel) { return &create<TextBox>(name, panel); };
    // Moving one of these calls changes the way the keyboard goes through the fields, not what is
    // saved: the order of the settings file is that of addControls below. The order here matches
    // m_fields, where the index arithmetic depends on it.
    Text_brightness_natural_close = text("Text_brightness_natural_close", Natural_brightness_light);
    Text_brightness_natural_far = text("Text_brightness_natural_far", Natural_brightness_light);
    Text_brightness_natural_off = text("Text_brightness_natural_off", Natural_brightness_light);
    Text_brightness_artificial_close =
        text("Text_brightness_artificial_close", Artificial_brightness_light);
    Text_brightness_artificial_far =
        text("Text_brightness_artificial_far", Artificial_brightness_light);
    Text_brightness_artificial_off =
        text("Text_brightness_artificial_off", Artificial_brightness_light);
    Text_brightness_intensity_office =
        text("Text_brightness_intensity_office", Intensity_brightness);
    Text_brightness_intensity_chandelier =
        text("Text_brightness_intensity_chandelier", Intensity_brightness);
    Text_brightness_intensity_lamp = text("Text_brightness_intensity_lamp", Intensity_brightness);
    Text_contrast_natural_close = text("Text_contrast_natural_close", Natural_contrast_light);
    Text_contrast_natural_far = text("Text_contrast_natural_far", Natural_contrast_light);
    Text_contrast_natural_off = text("Text_contrast_natural_off", Natural_contrast_light);
    Text_contrast_artificial_close =
        text("Text_contrast_artificial_close", Artificial_contrast_light);
    Text_contrast_artificial_far = text("Text_contrast_artificial_far", Artificial_contrast_light);
    Text_contrast_artificial_off = text("Text_contrast_artificial_off", Artificial_contrast_light);
    Text_contrast_intensity_office = text("Text_contrast_intensity_office", Intensity_contrast);
    Text_contrast_intensity_chandelier =
        text("Text_contrast_intensity_chandelier", Intensity_contrast);
    Text_contrast_intensity_lamp = text("Text_contrast_intensity_lamp", Intensity_contrast);

    // These three are made without a panel, as they stand on the form itself, above the panels.
    Label_correct = &create<Label>("Label_correct");
    Label_brightness = &create<Label>("Label_brightness");
    Label_contrast = &create<Label>("Label_contrast");
    // Used for six headings and then eighteen captions. Each caption gets the same panel as the
    // field it describes, because buildLayout puts the two side by side in one row of that panel.
    auto label = [this](const char* name, Frame* panel) { return &create<Label>(name, panel); };
    Label_brightness_natural_light =
        label("Label_brightness_natural_light", Natural_brightness_light);
    Label_brightness_artificial_light =
        label("Label_brightness_artificial_light", Artificial_brightness_light);
    Label_brightness_intensity = label("Label_brightness_intensity", Intensity_brightness);
    Label_contrast_natural_light = label("Label_contrast_natural_light", Natural_contrast_light);
    Label_contrast_artificial_light =
        label("Label_contrast_artificial_light", Artificial_contrast_light);
    Label_contrast_intensity = label("Label_contrast_intensity", Intensity_contrast);
    Label_brightness_natural_close =
        label("Label_brightness_natural_close", Natural_brightness_light);
    Label_brightness_natural_far = label("Label_brightness_natural_far", Natural_brightness_light);
    Label_brightness_natural_off = label("Label_brightness_natural_off", Natural_brightness_light);
    Label_brightness_artificial_close =
        label("Label_brightness_artificial_close", Artificial_brightness_light);
    Label_brightness_artificial_far =
        label("Label_brightness_artificial_far", Artificial_brightness_light);
    Label_brightness_artificial_off =
        label("Label_brightness_artificial_off", Artificial_brightness_light);
    Label_brightness_intensity_office =
        label("Label_brightness_intensity_office", Intensity_brightness);
    Label_brightness_intensity_chandelier =
        label("Label_brightness_intensity_chandelier", Intensity_brightness);
    Label_brightness_intensity_lamp =
        label("Label_brightness_intensity_lamp", Intensity_brightness);
    Label_contrast_natural_close = label("Label_contrast_natural_close", Natural_contrast_light);
    Label_contrast_natural_far = label("Label_contrast_natural_far", Natural_contrast_light);
    Label_contrast_natural_off = label("Label_contrast_natural_off", Natural_contrast_light);
    Label_contrast_artificial_close =
        label("Label_contrast_artificial_close", Artificial_contrast_light);
    Label_contrast_artificial_far =
        label("Label_contrast_artificial_far", Artificial_contrast_light);
    Label_contrast_artificial_off =
        label("Label_contrast_artificial_off", Artificial_contrast_light);
    Label_contrast_intensity_office = label("Label_contrast_intensity_office", Intensity_contrast);
    Label_contrast_intensity_chandelier =
        label("Label_contrast_intensity_chandelier", Intensity_contrast);
    Label_contrast_intensity_lamp = label("Label_contrast_intensity_lamp", Intensity_contrast);
    Command_defaults = &create<CommandButton>("Command_defaults");

    // The settings file keeps the amounts in this order.
    addControls({Text_contrast_natural_off,
                 Text_brightness_natural_off,
                 Text_contrast_natural_far,
                 Text_brightness_natural_far,
                 Text_contrast_natural_close,
                 Text_brightness_natural_close,
                 Text_contrast_artificial_off,
                 Text_brightness_artificial_off,
                 Text_contrast_artificial_far,
                 Text_brightness_artificial_far,
                 Text_contrast_artificial_close,
                 Text_brightness_artificial_close,
                 Text_contrast_intensity_chandelier,
                 Text_brightness_intensity_chandelier,
                 Text_contrast_intensity_lamp,
                 Text_brightness_intensity_lamp,
                 Text_contrast_intensity_office,
                 Text_brightness_intensity_office,
                 Label_correct,
                 Label_brightness,
                 Label_contrast,
                 Natural_brightness_light,
                 Artificial_brightness_light,
                 Intensity_brightness,
                 Natural_contrast_light,
                 Artificial_contrast_light,
                 Intensity_contrast,
                 Label_brightness_natural_light,
                 Label_brightness_artificial_light,
                 Label_brightness_intensity,
                 Label_contrast_natural_light,
                 Label_contrast_artificial_light,
                 Label_contrast_intensity,
                 Label_brightness_natural_close,
                 Label_brightness_natural_far,
                 Label_brightness_natural_off,
                 Label_brightness_artificial_close,
                 Label_brightness_artificial_far,
                 Label_brightness_artificial_off,
                 Label_brightness_intensity_office,
                 Label_brightness_intensity_chandelier,
                 Label_brightness_intensity_lamp,
                 Label_contrast_natural_close,
                 Label_contrast_natural_far,
                 Label_contrast_natural_off,
                 Label_contrast_artificial_close,
                 Label_contrast_artificial_far,
                 Label_contrast_artificial_off,
                 Label_contrast_intensity_office,
                 Label_contrast_intensity_chandelier,
                 Label_contrast_intensity_lamp,
                 Command_defaults});

    // Each field's amount in the derivation's table, whose initial values
    // are the defaults: one table for both.
    m_fields = {
        {Text_brightness_natural_close, Label_brightness_natural_close,
         &CorrectionTexts::brightness_natural_close},
        {Text_brightness_natural_far, Label_brightness_natural_far,
         &CorrectionTexts::brightness_natural_far},
        {Text_brightness_natural_off, Label_brightness_natural_off,
         &CorrectionTexts::brightness_natural_off},
        {Text_brightness_artificial_close, Label_brightness_artificial_close,
         &CorrectionTexts::brightness_artificial_close},
        {Text_brightness_artificial_far, Label_brightness_artificial_far,
         &CorrectionTexts::brightness_artificial_far},
        {Text_brightness_artificial_off, Label_brightness_artificial_off,
         &CorrectionTexts::brightness_artificial_off},
        {Text_brightness_intensity_office, Label_brightness_intensity_office,
         &CorrectionTexts::brightness_intensity_office},
        {Text_brightness_intensity_chandelier, Label_brightness_intensity_chandelier,
         &CorrectionTexts::brightness_intensity_chandelier},
        {Text_brightness_intensity_lamp, Label_brightness_intensity_lamp,
         &CorrectionTexts::brightness_intensity_lamp},
        {Text_contrast_natural_close, Label_contrast_natural_close,
         &CorrectionTexts::contrast_natural_close},
        {Text_contrast_natural_far, Label_contrast_natural_far,
         &CorrectionTexts::contrast_natural_far},
        {Text_contrast_natural_off, Label_contrast_natural_off,
         &CorrectionTexts::contrast_natural_off},
        {Text_contrast_artificial_close, Label_contrast_artificial_close,
         &CorrectionTexts::contrast_artificial_close},
        {Text_contrast_artificial_far, Label_contrast_artificial_far,
         &CorrectionTexts::contrast_artificial_far},
        {Text_contrast_artificial_off, Label_contrast_artificial_off,
         &CorrectionTexts::contrast_artificial_off},
        {Text_contrast_intensity_office, Label_contrast_intensity_office,
         &CorrectionTexts::contrast_intensity_office},
        {Text_contrast_intensity_chandelier, Label_contrast_intensity_chandelier,
         &CorrectionTexts::contrast_intensity_chandelier},
        {Text_contrast_intensity_lamp, Label_contrast_intensity_lamp,
         &CorrectionTexts::contrast_intensity_lamp},
    };

    // Design values: the defaults, before any handler is connected.
    const CorrectionTexts defaults;
    // The two halves of m_fields list the situations in the same order, so i % 9 serves both:
    // field 4 (brightness, artificial, far) and field 13 (contrast, artificial, far) both get
    // "Монитор далеко от источника света".
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // The member pointer picks this field's own default out of the structure. amounts() reads
        // through the same pointer, so a wrong pair in m_fields would misplace both the default
        // and the amount handed on.
        m_fields[i].box->setText(defaults.*m_fields[i].amount);
        // Three characters are enough for 100 and -99; -100 has four.
        m_fields[i].box->setTypingLimit(3);
        m_fields[i].caption->setCaption(kSituations[i % 9]);
    }
    Label_correct->setCaption(kExplanation);
    Label_correct->setWordWrap(true);
    Label_brightness->setCaption("Вычитаемая яркость:");
    Label_contrast->setCaption("Вычитаемая контрастность:");
    // Brightness and contrast share their panel headings, so a heading alone does not tell the two
    // sections apart.
    for (Label* heading : {Label_brightness_natural_light, Label_contrast_natural_light}) {
        heading->setCaption("Естественное освещение");
    }
    for (Label* heading : {Label_brightness_artificial_light, Label_contrast_artificial_light}) {
        heading->setCaption("Искусственное освещение");
    }
    for (Label* heading : {Label_brightness_intensity, Label_contrast_intensity}) {
        heading->setCaption("Интенсивность освещения");
    }
    for (Label* heading : {Label_brightness, Label_contrast, Label_brightness_natural_light,
                           Label_brightness_artificial_light, Label_brightness_intensity,
                           Label_contrast_natural_light, Label_contrast_artificial_light,
                           Label_contrast_intensity}) {
        // Starts from the heading's own font, so that only the weight changes and the family and
        // size stay as they were.
        Font bold = heading->font();
        bold.bold = true;
        heading->setFont(bold);
    }
    Command_defaults->setCaption("По умолчанию");

    buildLayout();
    setKeyboardAccess();
    // Last, so that the texts set above do not run validate, which could report a failure while
    // the window is still being built.
    connectHandlers();
}

// A caption occurs once under brightness and once under contrast, so a field announced by its
// caption alone would be ambiguous. The names are put together once from the captions of that
// moment: the constructor has to set the captions first, and a caption changed later does not
// reach the name.
void CorrectForm::setKeyboardAccess() {
    // The fields were made in the keyboard's order. Each is named after its
    // section, its panel and its caption: "Вычитаемая яркость, Естественное
    // освещение: Монитор рядом с окном".
    const Label* headings[] = {Label_brightness_natural_light,  Label_brightness_artificial_light,
                               Label_brightness_intensity,      Label_contrast_natural_light,
                               Label_contrast_artificial_light, Label_contrast_intensity};
    // Field 13 is not below 9, so its section is contrast, and 13 / 3 is 4, the heading
    // Label_contrast_artificial_light. Its name becomes "Вычитаемая контрастность, Искусственное
    // освещение: Монитор далеко от источника света". The headings have to stand in the panel order
    // of m_fields for this to hold.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const Label* section = i < 9 ? Label_brightness : Label_contrast;
        m_fields[i].box->setAccessibleName(toolkit::model::spokenCaption(section->caption()) +
                                           ", " + headings[i / 3]->caption() + ": " +
                                           m_fields[i].caption->caption());
    }
}

// One table describes two levels. The rows 0 to 5 place what stands on the form, while the entries
// added by the panel lambda count their rows from 0 again, inside the frame that is the parent of
// those controls.
void CorrectForm::buildLayout() {
    // The explanation wraps at the width of the panels below it; the panels
    // above and below each other share their columns, and so their widths.
    Table table = {
        {Label_correct, 0, 0, 1, 3, Align::Fill},
        {Label_brightness, 1, 0, 1, 3},
        {Natural_brightness_light, 2, 0, 1, 1, Align::Fill},
        {Artificial_brightness_light, 2, 1, 1, 1, Align::Fill},
        {Intensity_brightness, 2, 2, 1, 1, Align::Fill},
        {Label_contrast, 3, 0, 1, 3},
        {Natural_contrast_light, 4, 0, 1, 1, Align::Fill},
        {Artificial_contrast_light, 4, 1, 1, 1, Align::Fill},
        {Intensity_contrast, 4, 2, 1, 1, Align::Fill},
        {Command_defaults, 5, 0, 1, 3, Align::Right},
    };
    // Each panel: its heading, then a caption and its field on each row.
    auto panel = [&](Frame* frame, Label* heading, std::size_t first) {
        frame->setBorder(true);
        table.push_back({heading, 0, 0, 1, 2});
        for (std::size_t i = 0; i < 3; ++i) {
            // The caption and the box were made as children of one particular frame, so first has
            // to be the index where that frame's three fields begin.
            const Field& f = m_fields[first + i];
            // Row 0 holds the heading, so the panel's fields take the rows 1 to 3.
            const int row = static_cast<int>(i) + 1;
            table.push_back({f.caption, row, 0});
            table.push_back(Entry(f.box, row, 1).withSample(kFieldSample));
        }
    };
    // The last argument goes up in steps of three along m_fields. Natural_contrast_light, for one,
    // starts at 9 and so shows the fields 9, 10 and 11: close, far and off.
    panel(Natural_brightness_light, Label_brightness_natural_light, 0);
    panel(Artificial_brightness_light, Label_brightness_artificial_light, 3);
    panel(Intensity_brightness, Label_brightness_intensity, 6);
    panel(Natural_contrast_light, Label_contrast_natural_light, 9);
    panel(Artificial_contrast_light, Label_contrast_artificial_light, 12);
    panel(Intensity_contrast, Label_contrast_intensity, 15);
    setLayout(std::move(table));
}

// Called once, from the constructor; a second call would connect the handlers twice. A field
// without its line here would keep whatever is entered, and amounts() would pass that on
// unchecked. The lambdas hold this, so they work on this very form and not on a copy.
void CorrectForm::connectHandlers() {
    Text_brightness_natural_close->Change.connect(
        [this] { Text_brightness_natural_close_Change(); });
    Text_brightness_natural_far->Change.connect([this] { Text_brightness_natural_far_Change(); });
    Text_brightness_natural_off->Change.connect([this] { Text_brightness_natural_off_Change(); });
    Text_brightness_artificial_close->Change.connect(
        [this] { Text_brightness_artificial_close_Change(); });
    Text_brightness_artificial_far->Change.connect(
        [this] { Text_brightness_artificial_far_Change(); });
    Text_brightness_artificial_off->Change.connect(
        [this] { Text_brightness_artificial_off_Change(); });
    Text_brightness_intensity_office->Change.connect(
        [this] { Text_brightness_intensity_office_Change(); });
    Text_brightness_intensity_chandelier->Change.connect(
        [this] { Text_brightness_intensity_chandelier_Change(); });
    Text_brightness_intensity_lamp->Change.connect(
        [this] { Text_brightness_intensity_lamp_Change(); });
    Text_contrast_natural_close->Change.connect([this] { Text_contrast_natural_close_Change(); });
    Text_contrast_natural_far->Change.connect([this] { Text_contrast_natural_far_Change(); });
    Text_contrast_natural_off->Change.connect([this] { Text_contrast_natural_off_Change(); });
    Text_contrast_artificial_close->Change.connect(
        [this] { Text_contrast_artificial_close_Change(); });
    Text_contrast_artificial_far->Change.connect([this] { Text_contrast_artificial_far_Change(); });
    Text_contrast_artificial_off->Change.connect([this] { Text_contrast_artificial_off_Change(); });
    Text_contrast_intensity_office->Change.connect(
        [this] { Text_contrast_intensity_office_Change(); });
    Text_contrast_intensity_chandelier->Change.connect(
        [this] { Text_contrast_intensity_chandelier_Change(); });
    Text_contrast_intensity_lamp->Change.connect([this] { Text_contrast_intensity_lamp_Change(); });
    Command_defaults->Click.connect([this] { Command_defaults_Click(); });
}

// Has Numeric bring the field's text into the range -100 to 100 and writes the result back. It
// runs on a change of the text and not when the field is left, so Numeric is also given half-typed
// texts, such as the lone minus sign on the way to -50.
void CorrectForm::validate(TextBox& field) {
    const auto corrected = Numeric(field.text(), -100, 100);
    if (!corrected.ok()) {
        // The text stays as it was entered, and amounts() returns it like that until the field
        // changes again.
        m_program.report(*corrected.failure);
        return;
    }
    // Written while the field's own Change is still being handled. This may raise Change once
    // more, so the exchange comes to rest only if Numeric returns a text it has already corrected
    // unchanged.
    field.setText(corrected.value);
}

// This handler and the seventeen after it each pass their own field to validate, so correcting one
// amount leaves the others alone. A rule for a single amount belongs in its handler, a rule for
// all of them in validate.
void CorrectForm::Text_brightness_natural_close_Change() {
    validate(*Text_brightness_natural_close);
}
void CorrectForm::Text_brightness_natural_far_Change() {
    validate(*Text_brightness_natural_far);
}
void CorrectForm::Text_brightness_natural_off_Change() {
    validate(*Text_brightness_natural_off);
}
void CorrectForm::Text_brightness_artificial_close_Change() {
    validate(*Text_brightness_artificial_close);
}
void CorrectForm::Text_brightness_artificial_far_Change() {
    validate(*Text_brightness_artificial_far);
}
void CorrectForm::Text_brightness_artificial_off_Change() {
    validate(*Text_brightness_artificial_off);
}
void CorrectForm::Text_brightness_intensity_office_Change() {
    validate(*Text_brightness_intensity_office);
}
void CorrectForm::Text_brightness_intensity_chandelier_Change() {
    validate(*Text_brightness_intensity_chandelier);
}
void CorrectForm::Text_brightness_intensity_lamp_Change() {
    validate(*Text_brightness_intensity_lamp);
}
// The contrast fields share the range of the brightness fields although the two norms differ,
// since both kinds of amount are percentages.
void CorrectForm::Text_contrast_natural_close_Change() {
    validate(*Text_contrast_natural_close);
}
void CorrectForm::Text_contrast_natural_far_Change() {
    validate(*Text_contrast_natural_far);
}
void CorrectForm::Text_contrast_natural_off_Change() {
    validate(*Text_contrast_natural_off);
}
void CorrectForm::Text_contrast_artificial_close_Change() {
    validate(*Text_contrast_artificial_close);
}
void CorrectForm::Text_contrast_artificial_far_Change() {
    validate(*Text_contrast_artificial_far);
}
void CorrectForm::Text_contrast_artificial_off_Change() {
    validate(*Text_contrast_artificial_off);
}
void CorrectForm::Text_contrast_intensity_office_Change() {
    validate(*Text_contrast_intensity_office);
}
void CorrectForm::Text_contrast_intensity_chandelier_Change() {
    validate(*Text_contrast_intensity_chandelier);
}
void CorrectForm::Text_contrast_intensity_lamp_Change() {
    validate(*Text_contrast_intensity_lamp);
}

void CorrectForm::Command_defaults_Click() {
    // Nothing is saved or recomputed until the window is closed.
    const CorrectionTexts defaults;
    for (const Field& f : m_fields) {
        // The handlers are connected by now, unlike in the constructor, so a default written here
        // can run validate just as typed text does. The values come from a fresh CorrectionTexts,
        // the same source the constructor uses.
        f.box->setText(defaults.*f.amount);
    }
}

// Returns a copy of the texts as they stand in the boxes, with no check of its own; what is typed
// later does not alter it. The structure starts with the defaults, so an amount that has no row in
// m_fields would come back as its default whatever the window shows.
CorrectionTexts CorrectForm::amounts() const {
    CorrectionTexts texts;
    for (const Field& f : m_fields) {
        texts.*f.amount = f.box->text();
    }
    return texts;
}

void CorrectForm::Form_Load() {
    // The fields hold the constructor's defaults until the first load. Form_Unload makes the same
    // call with kSave, and both hand over the whole form.
    Settings(m_program, kLoad, *this);
}

void CorrectForm::Form_Unload() {
    // Ahead of the visibility check, so that the amounts are also saved when the program ends with
    // this window hidden. Below the check they would be saved only after a close by the user.
    Settings(m_program, kSave, *this);
    // Hidden: the program is ending, and the settings window is closed next.
    if (!visible()) {
        // Past this point the work is for the settings window, which need not be enabled or
        // brought forward when it is about to close itself.
        return;
    }
    SettingsForm& settings = m_program.Settings_form.get();
    // Enabled before it is activated, because a disabled window cannot take the keyboard.
    settings.setEnabled(true);
    settings.activate();
    // Comes after the save and at the end of a close by the user, so edited amounts take effect
    // once, together, rather than with every character typed.
    Change_Sliders(m_program);
}

} // namespace glazolad::ui
