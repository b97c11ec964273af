#include "ui/correct_form.h"

#include "engine/period_values.h"
#include "store/numeric.h"
#include "toolkit/widgets/keyboard_access.h"
#include "ui/program.h"
#include "ui/settings_form.h"
#include "ui/slider_functions.h"
#include "ui/window_state.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace glazolad::ui {

namespace {

const char* const kExplanation =
    "Для среднего человека нормой считается яркость монитора 300 кд/м² и контрастность "
    "500 кд/м², когда монитор стоит на открытом месте при дневном свете. В полях ниже "
    "указано, сколько процентов вычитается из этих норм в той или иной ситуации освещения. "
    "Значения вычитаются потому, что чем больше разница между яркостью и контрастностью "
    "монитора и яркостью и контрастностью помещения, тем сильнее напряжение глаз. Так как "
    "зрение у всех людей разное, вы можете изменить эти значения по своему усмотрению.";

void makeBold(toolkit::Label* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

} // namespace

CorrectForm::CorrectForm(Program& program) : toolkit::Form("Correct_form"), m_program(program) {
    setWindowTitle(QStringLiteral("Коррекция автоматических настроек вручную"));
    setFormStyle({.fixedBorder = true,
                  .minimizeButton = false,
                  .maximizeButton = false,
                  .inTaskbar = false});

    Natural_brightness_light = new toolkit::Frame("Natural_brightness_light", this);
    Artificial_brightness_light = new toolkit::Frame("Artificial_brightness_light", this);
    Intensity_brightness = new toolkit::Frame("Intensity_brightness", this);
    Natural_contrast_light = new toolkit::Frame("Natural_contrast_light", this);
    Artificial_contrast_light = new toolkit::Frame("Artificial_contrast_light", this);
    Intensity_contrast = new toolkit::Frame("Intensity_contrast", this);

    auto text = [](const char* name, toolkit::Frame* panel) {
        return new toolkit::TextBox(name, panel);
    };
    Text_contrast_natural_off = text("Text_contrast_natural_off", Natural_contrast_light);
    Text_brightness_natural_off = text("Text_brightness_natural_off", Natural_brightness_light);
    Text_contrast_natural_far = text("Text_contrast_natural_far", Natural_contrast_light);
    Text_brightness_natural_far = text("Text_brightness_natural_far", Natural_brightness_light);
    Text_contrast_natural_close = text("Text_contrast_natural_close", Natural_contrast_light);
    Text_brightness_natural_close = text("Text_brightness_natural_close", Natural_brightness_light);
    Text_contrast_artificial_off = text("Text_contrast_artificial_off", Artificial_contrast_light);
    Text_brightness_artificial_off =
        text("Text_brightness_artificial_off", Artificial_brightness_light);
    Text_contrast_artificial_far = text("Text_contrast_artificial_far", Artificial_contrast_light);
    Text_brightness_artificial_far =
        text("Text_brightness_artificial_far", Artificial_brightness_light);
    Text_contrast_artificial_close =
        text("Text_contrast_artificial_close", Artificial_contrast_light);
    Text_brightness_artificial_close =
        text("Text_brightness_artificial_close", Artificial_brightness_light);
    Text_contrast_intensity_chandelier =
        text("Text_contrast_intensity_chandelier", Intensity_contrast);
    Text_brightness_intensity_chandelier =
        text("Text_brightness_intensity_chandelier", Intensity_brightness);
    Text_contrast_intensity_lamp = text("Text_contrast_intensity_lamp", Intensity_contrast);
    Text_brightness_intensity_lamp = text("Text_brightness_intensity_lamp", Intensity_brightness);
    Text_contrast_intensity_office = text("Text_contrast_intensity_office", Intensity_contrast);
    Text_brightness_intensity_office =
        text("Text_brightness_intensity_office", Intensity_brightness);

    Label_correct = new toolkit::Label("Label_correct", this);
    Label_brightness = new toolkit::Label("Label_brightness", this);
    Label_contrast = new toolkit::Label("Label_contrast", this);
    auto label = [](const char* name, toolkit::Frame* panel) {
        return new toolkit::Label(name, panel);
    };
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
    Command_defaults = new toolkit::CommandButton("Command_defaults", this);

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

    // The defaults are the derivation's own: one table for both.
    const CorrectionTexts defaults;
    m_fields = {
        {Text_brightness_natural_close, Label_brightness_natural_close,
         defaults.brightness_natural_close},
        {Text_brightness_natural_far, Label_brightness_natural_far,
         defaults.brightness_natural_far},
        {Text_brightness_natural_off, Label_brightness_natural_off,
         defaults.brightness_natural_off},
        {Text_brightness_artificial_close, Label_brightness_artificial_close,
         defaults.brightness_artificial_close},
        {Text_brightness_artificial_far, Label_brightness_artificial_far,
         defaults.brightness_artificial_far},
        {Text_brightness_artificial_off, Label_brightness_artificial_off,
         defaults.brightness_artificial_off},
        {Text_brightness_intensity_office, Label_brightness_intensity_office,
         defaults.brightness_intensity_office},
        {Text_brightness_intensity_chandelier, Label_brightness_intensity_chandelier,
         defaults.brightness_intensity_chandelier},
        {Text_brightness_intensity_lamp, Label_brightness_intensity_lamp,
         defaults.brightness_intensity_lamp},
        {Text_contrast_natural_close, Label_contrast_natural_close,
         defaults.contrast_natural_close},
        {Text_contrast_natural_far, Label_contrast_natural_far, defaults.contrast_natural_far},
        {Text_contrast_natural_off, Label_contrast_natural_off, defaults.contrast_natural_off},
        {Text_contrast_artificial_close, Label_contrast_artificial_close,
         defaults.contrast_artificial_close},
        {Text_contrast_artificial_far, Label_contrast_artificial_far,
         defaults.contrast_artificial_far},
        {Text_contrast_artificial_off, Label_contrast_artificial_off,
         defaults.contrast_artificial_off},
        {Text_contrast_intensity_office, Label_contrast_intensity_office,
         defaults.contrast_intensity_office},
        {Text_contrast_intensity_chandelier, Label_contrast_intensity_chandelier,
         defaults.contrast_intensity_chandelier},
        {Text_contrast_intensity_lamp, Label_contrast_intensity_lamp,
         defaults.contrast_intensity_lamp},
    };

    // Design values: the defaults, before any handler is connected.
    const char* const situations[] = {"Монитор рядом с окном",
                                      "Монитор далеко от окна",
                                      "Свет в помещение не поступает",
                                      "Монитор рядом с источником света",
                                      "Монитор далеко от источника света",
                                      "Освещение в помещении отсутствует",
                                      "Лампы дневного света (офис)",
                                      "Люстра",
                                      "Настольная лампа"};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i].box->setText(QString::fromStdString(m_fields[i].defaultText));
        m_fields[i].box->setTypingLimit(3);
        m_fields[i].caption->setCaption(situations[i % 9]);
    }
    Label_correct->setCaption(kExplanation);
    Label_correct->setWordWrap(true);
    Label_brightness->setCaption("Вычитаемая яркость:");
    Label_contrast->setCaption("Вычитаемая контрастность:");
    for (auto* heading : {Label_brightness_natural_light, Label_contrast_natural_light}) {
        heading->setCaption("Естественное освещение");
    }
    for (auto* heading : {Label_brightness_artificial_light, Label_contrast_artificial_light}) {
        heading->setCaption("Искусственное освещение");
    }
    for (auto* heading : {Label_brightness_intensity, Label_contrast_intensity}) {
        heading->setCaption("Интенсивность освещения");
    }
    for (auto* heading : {Label_brightness, Label_contrast, Label_brightness_natural_light,
                          Label_brightness_artificial_light, Label_brightness_intensity,
                          Label_contrast_natural_light, Label_contrast_artificial_light,
                          Label_contrast_intensity}) {
        makeBold(heading);
    }
    Command_defaults->setCaption("По умолчанию");

    buildLayout();
    setKeyboardAccess();
    connectHandlers();
}

void CorrectForm::setKeyboardAccess() {
    // Panel by panel, each top to bottom: the fields' own order.
    QWidget* previous = nullptr;
    for (const Field& f : m_fields) {
        if (previous) {
            QWidget::setTabOrder(previous, f.box);
        }
        previous = f.box;
    }
    QWidget::setTabOrder(previous, Command_defaults);

    // "Вычитаемая яркость, Естественное освещение: Монитор рядом с окном".
    const toolkit::Label* headings[] = {
        Label_brightness_natural_light,  Label_brightness_artificial_light,
        Label_brightness_intensity,      Label_contrast_natural_light,
        Label_contrast_artificial_light, Label_contrast_intensity};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const toolkit::Label* section = i < 9 ? Label_brightness : Label_contrast;
        toolkit::nameAfter(*m_fields[i].box, toolkit::spokenCaption(section->caption()) +
                                                 QStringLiteral(", ") + headings[i / 3]->caption() +
                                                 QStringLiteral(": ") +
                                                 m_fields[i].caption->caption());
    }
}

void CorrectForm::buildLayout() {
    auto* root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);
    root->addWidget(Label_correct);
    root->addSpacing(Label_correct->fontMetrics().height() / 2);

    const int fieldWidth = Text_brightness_natural_close->fontMetrics().horizontalAdvance("-1000") +
                           Text_brightness_natural_close->fontMetrics().averageCharWidth() * 2 + 12;
    auto panel = [&](toolkit::Frame* frame, toolkit::Label* heading, std::size_t first) {
        frame->setFrameShape(QFrame::StyledPanel);
        auto* g = new QGridLayout(frame);
        g->addWidget(heading, 0, 0, 1, 2);
        for (std::size_t i = 0; i < 3; ++i) {
            const Field& f = m_fields[first + i];
            const int row = static_cast<int>(i) + 1;
            g->addWidget(f.caption, row, 0);
            g->addWidget(f.box, row, 1);
            f.box->setFixedWidth(fieldWidth);
        }
        g->setColumnStretch(0, 1);
    };
    panel(Natural_brightness_light, Label_brightness_natural_light, 0);
    panel(Artificial_brightness_light, Label_brightness_artificial_light, 3);
    panel(Intensity_brightness, Label_brightness_intensity, 6);
    panel(Natural_contrast_light, Label_contrast_natural_light, 9);
    panel(Artificial_contrast_light, Label_contrast_artificial_light, 12);
    panel(Intensity_contrast, Label_contrast_intensity, 15);

    // One grid for both rows of panels, so that the panels above and below
    // each other have the same width.
    auto* panels = new QGridLayout;
    panels->addWidget(Label_brightness, 0, 0, 1, 3);
    panels->addWidget(Natural_brightness_light, 1, 0);
    panels->addWidget(Artificial_brightness_light, 1, 1);
    panels->addWidget(Intensity_brightness, 1, 2);
    panels->addWidget(Label_contrast, 2, 0, 1, 3);
    panels->addWidget(Natural_contrast_light, 3, 0);
    panels->addWidget(Artificial_contrast_light, 3, 1);
    panels->addWidget(Intensity_contrast, 3, 2);
    root->addLayout(panels);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command_defaults);
    root->addLayout(buttons);

    // The explanation wraps at the width of the panels below it.
    panels->activate();
    Label_correct->setFixedWidth(panels->sizeHint().width());
}

void CorrectForm::connectHandlers() {
    using C = CorrectForm;
    using toolkit::TextBox;
    connect(Text_brightness_natural_close, &TextBox::Change, this,
            &C::Text_brightness_natural_close_Change);
    connect(Text_brightness_natural_far, &TextBox::Change, this,
            &C::Text_brightness_natural_far_Change);
    connect(Text_brightness_natural_off, &TextBox::Change, this,
            &C::Text_brightness_natural_off_Change);
    connect(Text_brightness_artificial_close, &TextBox::Change, this,
            &C::Text_brightness_artificial_close_Change);
    connect(Text_brightness_artificial_far, &TextBox::Change, this,
            &C::Text_brightness_artificial_far_Change);
    connect(Text_brightness_artificial_off, &TextBox::Change, this,
            &C::Text_brightness_artificial_off_Change);
    connect(Text_brightness_intensity_office, &TextBox::Change, this,
            &C::Text_brightness_intensity_office_Change);
    connect(Text_brightness_intensity_chandelier, &TextBox::Change, this,
            &C::Text_brightness_intensity_chandelier_Change);
    connect(Text_brightness_intensity_lamp, &TextBox::Change, this,
            &C::Text_brightness_intensity_lamp_Change);
    connect(Text_contrast_natural_close, &TextBox::Change, this,
            &C::Text_contrast_natural_close_Change);
    connect(Text_contrast_natural_far, &TextBox::Change, this,
            &C::Text_contrast_natural_far_Change);
    connect(Text_contrast_natural_off, &TextBox::Change, this,
            &C::Text_contrast_natural_off_Change);
    connect(Text_contrast_artificial_close, &TextBox::Change, this,
            &C::Text_contrast_artificial_close_Change);
    connect(Text_contrast_artificial_far, &TextBox::Change, this,
            &C::Text_contrast_artificial_far_Change);
    connect(Text_contrast_artificial_off, &TextBox::Change, this,
            &C::Text_contrast_artificial_off_Change);
    connect(Text_contrast_intensity_office, &TextBox::Change, this,
            &C::Text_contrast_intensity_office_Change);
    connect(Text_contrast_intensity_chandelier, &TextBox::Change, this,
            &C::Text_contrast_intensity_chandelier_Change);
    connect(Text_contrast_intensity_lamp, &TextBox::Change, this,
            &C::Text_contrast_intensity_lamp_Change);
    connect(Command_defaults, &toolkit::CommandButton::Click, this, &C::Command_defaults_Click);
}

void CorrectForm::validate(toolkit::TextBox& field) {
    const auto corrected = Numeric(field.text().toStdString(), -100, 100);
    if (!corrected.ok()) {
        m_program.report(*corrected.failure);
        return;
    }
    field.setText(QString::fromStdString(corrected.value));
}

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
    for (const Field& f : m_fields) {
        f.box->setText(QString::fromStdString(f.defaultText));
    }
}

void CorrectForm::Form_Load() {
    Settings(m_program, kLoad, *this);
}

void CorrectForm::Form_Unload() {
    Settings(m_program, kSave, *this);
    // Hidden: the program is ending, and the settings window is closed next.
    if (!isVisible()) {
        return;
    }
    SettingsForm& settings = m_program.Settings_form.get();
    settings.setEnabled(true);
    settings.activate();
    Change_Sliders(m_program);
}

} // namespace glazolad::ui
