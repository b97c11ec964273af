#include "ui/settings_form.h"

#include "store/contrast_ageing.h"
#include "store/ini_file.h"
#include "store/numeric.h"
#include "sun/time_zone_rules.h"
#include "toolkit/widgets/keyboard_access.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"
#include "ui/main_form.h"
#include "ui/program.h"
#include "ui/slider_functions.h"
#include "ui/window_state.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <span>
#include <string_view>

namespace glazolad::ui {

namespace {

// Statement numbers of Command_system_timezone_Click, as its failure message
// gives them: 1 read the system's bias, 2 turn it into the zone text, 3 store
// the text in Text_time_zone.
constexpr int kTimezoneLineBias = 1;

constexpr int kPollInterval = 30; // ms

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void makeBold(toolkit::Label* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

void makePanel(toolkit::Frame* frame) {
    frame->setFrameShape(QFrame::StyledPanel);
}

// A field wide enough for `sample` (its widest expected text) and the frame.
void fitWidth(toolkit::TextBox* box, const char* sample) {
    const int text = box->fontMetrics().horizontalAdvance(QString::fromUtf8(sample));
    box->setFixedWidth(text + box->fontMetrics().averageCharWidth() * 2 + 12);
}

void setPeriodSlider(toolkit::Slider* slider, int maximum) {
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(5);
    slider->setValue(0);
    slider->setMinimumWidth(220);
}

void fillCombo(toolkit::ComboBox* combo, std::span<const std::string_view> items) {
    for (std::string_view item : items) {
        combo->addItem(fromUtf8(item));
    }
}

} // namespace

SettingsForm::SettingsForm(Program& program) : toolkit::Form("Settings_form"), m_program(program) {
    setWindowTitle(QStringLiteral("Настройки"));
    setFormStyle({.fixedBorder = true,
                  .minimizeButton = false,
                  .maximizeButton = false,
                  .inTaskbar = false});

    Natural_light = new toolkit::Frame("Natural_light", this);
    Artificial_light = new toolkit::Frame("Artificial_light", this);
    Intensity = new toolkit::Frame("Intensity", this);
    Monitor = new toolkit::Frame("Monitor", this);
    Location = new toolkit::Frame("Location", this);
    Morning = new toolkit::Frame("Morning", this);
    Day = new toolkit::Frame("Day", this);
    Evening = new toolkit::Frame("Evening", this);
    Night = new toolkit::Frame("Night", this);
    Picture2 = new toolkit::Frame("Picture2", this);

    Text_brightness = new toolkit::TextBox("Text_brightness", Picture2);
    Text_contrast = new toolkit::TextBox("Text_contrast", Picture2);
    Text_cityname = new toolkit::TextBox("Text_cityname", Location);
    Text_longitude = new toolkit::TextBox("Text_longitude", Location);
    Text_time_zone = new toolkit::TextBox("Text_time_zone", Location);
    Text_width = new toolkit::TextBox("Text_width", Location);
    Slider_night_brightness = new toolkit::Slider("Slider_night_brightness", Night);
    Slider_night_contrast = new toolkit::Slider("Slider_night_contrast", Night);
    Slider_evening_brightness = new toolkit::Slider("Slider_evening_brightness", Evening);
    Slider_evening_contrast = new toolkit::Slider("Slider_evening_contrast", Evening);
    Slider_day_brightness = new toolkit::Slider("Slider_day_brightness", Day);
    Slider_day_contrast = new toolkit::Slider("Slider_day_contrast", Day);
    Slider_morning_brightness = new toolkit::Slider("Slider_morning_brightness", Morning);
    Slider_morning_contrast = new toolkit::Slider("Slider_morning_contrast", Morning);
    Combo_monitor_contrast_candel = new toolkit::ComboBox("Combo_monitor_contrast_candel", Monitor);
    Combo_monitor_brightness_candel =
        new toolkit::ComboBox("Combo_monitor_brightness_candel", Monitor);
    Text_persent = new toolkit::TextBox("Text_persent", Monitor);
    Option_monitor_crt = new toolkit::OptionButton("Option_monitor_crt", Monitor);
    Option_monitor_lcd = new toolkit::OptionButton("Option_monitor_lcd", Monitor);
    Check_monitor_up = new toolkit::CheckBox("Check_monitor_up", Monitor);
    Option_intensity_office = new toolkit::OptionButton("Option_intensity_office", Intensity);
    Option_intensity_lamp = new toolkit::OptionButton("Option_intensity_lamp", Intensity);
    Option_intensity_chandelier =
        new toolkit::OptionButton("Option_intensity_chandelier", Intensity);
    Option_artificial_close =
        new toolkit::OptionButton("Option_artificial_close", Artificial_light);
    Option_artificial_far = new toolkit::OptionButton("Option_artificial_far", Artificial_light);
    Option_artificial_off = new toolkit::OptionButton("Option_artificial_off", Artificial_light);
    Option_natural_off = new toolkit::OptionButton("Option_natural_off", Natural_light);
    Option_natural_far = new toolkit::OptionButton("Option_natural_far", Natural_light);
    Option_natural_close = new toolkit::OptionButton("Option_natural_close", Natural_light);

    Label_natural_light = new toolkit::Label("Label_natural_light", Natural_light);
    Label_artificial_light = new toolkit::Label("Label_artificial_light", Artificial_light);
    Label_intensity = new toolkit::Label("Label_intensity", Intensity);
    Label_monitor = new toolkit::Label("Label_monitor", Monitor);
    Label_monitor_brightness = new toolkit::Label("Label_monitor_brightness", Monitor);
    Command_brightness = new toolkit::CommandButton("Command_brightness", Monitor);
    Label_monitor_contrast = new toolkit::Label("Label_monitor_contrast", Monitor);
    Command_contrast = new toolkit::CommandButton("Command_contrast", Monitor);
    Label_monitor_percent = new toolkit::Label("Label_monitor_percent", Monitor);

    Label_location = new toolkit::Label("Label_location", Location);
    Label_width = new toolkit::Label("Label_width", Location);
    Label_degrees = new toolkit::Label("Label_degrees", Location);
    Label_longitude = new toolkit::Label("Label_longitude", Location);
    Label_degrees2 = new toolkit::Label("Label_degrees2", Location);
    Label_time_zone = new toolkit::Label("Label_time_zone", Location);
    Command_locate = new toolkit::CommandButton("Command_locate", Location);
    Command_system_timezone = new toolkit::CommandButton("Command_system_timezone", this);

    Label_morning = new toolkit::Label("Label_morning", Morning);
    Label_morning_brightness = new toolkit::Label("Label_morning_brightness", Morning);
    Label_morning_brightness_count = new toolkit::Label("Label_morning_brightness_count", Morning);
    Label_morning_contrast = new toolkit::Label("Label_morning_contrast", Morning);
    Label_morning_contrast_count = new toolkit::Label("Label_morning_contrast_count", Morning);
    Label_day = new toolkit::Label("Label_day", Day);
    Label_day_brightness = new toolkit::Label("Label_day_brightness", Day);
    Label_day_brightness_count = new toolkit::Label("Label_day_brightness_count", Day);
    Label_day_contrast = new toolkit::Label("Label_day_contrast", Day);
    Label_day_contrast_count = new toolkit::Label("Label_day_contrast_count", Day);
    Label_evening = new toolkit::Label("Label_evening", Evening);
    Label_evening_brightness = new toolkit::Label("Label_evening_brightness", Evening);
    Label_evening_brightness_count = new toolkit::Label("Label_evening_brightness_count", Evening);
    Label_evening_contrast = new toolkit::Label("Label_evening_contrast", Evening);
    Label_evening_contrast_count = new toolkit::Label("Label_evening_contrast_count", Evening);
    Label_night = new toolkit::Label("Label_night", Night);
    Label_night_brightness = new toolkit::Label("Label_night_brightness", Night);
    Label_night_brightness_count = new toolkit::Label("Label_night_brightness_count", Night);
    Label_night_contrast = new toolkit::Label("Label_night_contrast", Night);
    Label_night_contrast_count = new toolkit::Label("Label_night_contrast_count", Night);

    Label_correct = new toolkit::Label("Label_correct", Picture2);
    Label_brightness = new toolkit::Label("Label_brightness", Picture2);
    Label_contrast = new toolkit::Label("Label_contrast", Picture2);
    Command_correct = new toolkit::CommandButton("Command_correct", Picture2);
    Timer_correct_candel = new toolkit::Timer("Timer_correct_candel", this);

    addControls({Text_brightness,
                 Text_contrast,
                 Text_cityname,
                 Text_longitude,
                 Text_time_zone,
                 Text_width,
                 Slider_night_brightness,
                 Slider_night_contrast,
                 Slider_evening_brightness,
                 Slider_evening_contrast,
                 Slider_day_brightness,
                 Slider_day_contrast,
                 Slider_morning_brightness,
                 Slider_morning_contrast,
                 Combo_monitor_contrast_candel,
                 Combo_monitor_brightness_candel,
                 Text_persent,
                 Option_monitor_crt,
                 Option_monitor_lcd,
                 Check_monitor_up,
                 Option_intensity_office,
                 Option_intensity_lamp,
                 Option_intensity_chandelier,
                 Option_artificial_close,
                 Option_artificial_far,
                 Option_artificial_off,
                 Option_natural_off,
                 Option_natural_far,
                 Option_natural_close,
                 Natural_light,
                 Label_natural_light,
                 Artificial_light,
                 Label_artificial_light,
                 Intensity,
                 Label_intensity,
                 Monitor,
                 Label_monitor,
                 Label_monitor_brightness,
                 Command_brightness,
                 Label_monitor_contrast,
                 Command_contrast,
                 Label_monitor_percent,
                 Location,
                 Label_location,
                 Label_width,
                 Label_degrees,
                 Label_longitude,
                 Label_degrees2,
                 Label_time_zone,
                 Command_locate,
                 Command_system_timezone,
                 Morning,
                 Label_morning,
                 Label_morning_brightness,
                 Label_morning_brightness_count,
                 Label_morning_contrast,
                 Label_morning_contrast_count,
                 Day,
                 Label_day,
                 Label_day_brightness,
                 Label_day_brightness_count,
                 Label_day_contrast,
                 Label_day_contrast_count,
                 Evening,
                 Label_evening,
                 Label_evening_brightness,
                 Label_evening_brightness_count,
                 Label_evening_contrast,
                 Label_evening_contrast_count,
                 Night,
                 Label_night,
                 Label_night_brightness,
                 Label_night_brightness_count,
                 Label_night_contrast,
                 Label_night_contrast_count,
                 Picture2,
                 Label_correct,
                 Label_brightness,
                 Label_contrast,
                 Command_correct,
                 Timer_correct_candel});

    // The design values are in place before any handler is connected: they
    // are what the window holds when there is no settings file.
    setDesignValues();
    buildLayout();
    setKeyboardAccess();
    connectHandlers();
}

void SettingsForm::setKeyboardAccess() {
    // Reading order: the left column panel by panel, then the right one;
    // within a panel top to bottom, left to right within a row.
    toolkit::setFocusChain({Option_natural_close,
                            Option_natural_far,
                            Option_natural_off,
                            Option_artificial_close,
                            Option_artificial_far,
                            Option_artificial_off,
                            Option_intensity_office,
                            Option_intensity_chandelier,
                            Option_intensity_lamp,
                            Option_monitor_lcd,
                            Option_monitor_crt,
                            Combo_monitor_brightness_candel,
                            Command_brightness,
                            Combo_monitor_contrast_candel,
                            Command_contrast,
                            Check_monitor_up,
                            Text_persent,
                            Text_cityname,
                            Text_width,
                            Text_longitude,
                            Text_time_zone,
                            Command_locate,
                            Command_system_timezone,
                            Slider_morning_brightness,
                            Slider_morning_contrast,
                            Slider_day_brightness,
                            Slider_day_contrast,
                            Slider_evening_brightness,
                            Slider_evening_contrast,
                            Slider_night_brightness,
                            Slider_night_contrast,
                            Text_brightness,
                            Text_contrast,
                            Command_correct});

    using toolkit::nameAfter;
    using toolkit::spokenCaption;
    const struct {
        toolkit::Label* heading;
        toolkit::Label* brightnessLabel;
        toolkit::Slider* brightness;
        toolkit::Label* contrastLabel;
        toolkit::Slider* contrast;
    } periods[] = {
        {Label_morning, Label_morning_brightness, Slider_morning_brightness, Label_morning_contrast,
         Slider_morning_contrast},
        {Label_day, Label_day_brightness, Slider_day_brightness, Label_day_contrast,
         Slider_day_contrast},
        {Label_evening, Label_evening_brightness, Slider_evening_brightness, Label_evening_contrast,
         Slider_evening_contrast},
        {Label_night, Label_night_brightness, Slider_night_brightness, Label_night_contrast,
         Slider_night_contrast},
    };
    for (const auto& p : periods) {
        // "Утро: яркость": the label alone is the same in all four panels.
        const QString period = spokenCaption(p.heading->caption()) + QStringLiteral(": ");
        nameAfter(*p.brightness, period + spokenCaption(p.brightnessLabel->caption()).toLower());
        nameAfter(*p.contrast, period + spokenCaption(p.contrastLabel->caption()).toLower());
    }
    using toolkit::labelledBy;
    labelledBy(*Combo_monitor_brightness_candel, *Label_monitor_brightness);
    labelledBy(*Combo_monitor_contrast_candel, *Label_monitor_contrast);
    nameAfter(*Text_persent, spokenCaption(Check_monitor_up->caption()) + QStringLiteral(", ") +
                                 Label_monitor_percent->caption());
    nameAfter(*Text_cityname, Label_location->caption());
    labelledBy(*Text_width, *Label_width);
    labelledBy(*Text_longitude, *Label_longitude);
    labelledBy(*Text_time_zone, *Label_time_zone);
    labelledBy(*Text_brightness, *Label_brightness);
    labelledBy(*Text_contrast, *Label_contrast);
}

void SettingsForm::setDesignValues() {
    Label_natural_light->setCaption("Естественное освещение");
    Option_natural_close->setCaption("Монитор рядом с окном");
    Option_natural_far->setCaption("Монитор далеко от окна");
    Option_natural_off->setCaption("Свет в помещение не поступает");
    Label_artificial_light->setCaption("Искусственное освещение");
    Option_artificial_close->setCaption("Монитор рядом с источником света");
    Option_artificial_far->setCaption("Монитор далеко от источника света");
    Option_artificial_off->setCaption("Освещение в помещении отсутствует");
    Label_intensity->setCaption("Интенсивность освещения");
    Option_intensity_office->setCaption("Лампы дневного света (офис)");
    Option_intensity_chandelier->setCaption("Люстра");
    Option_intensity_lamp->setCaption("Настольная лампа");

    // Until a monitor type is chosen only the two type options take input.
    Label_monitor->setCaption("Монитор и его характеристики");
    Option_monitor_lcd->setCaption("ЖК");
    Option_monitor_crt->setCaption("ЭЛТ");
    Label_monitor_brightness->setCaption("Яркость:");
    Combo_monitor_brightness_candel->setText(fromUtf8(kBrightnessPlaceholder));
    Command_brightness->setCaption("Неизвестно");
    Label_monitor_contrast->setCaption("Статистическая контрастность:");
    Combo_monitor_contrast_candel->setText(fromUtf8(kContrastPlaceholder));
    Command_contrast->setCaption("Неизвестно");
    Check_monitor_up->setCaption("Повышать контрастность каждые 3 месяца на:");
    Text_persent->setText("1");
    Text_persent->setTypingLimit(3);
    Label_monitor_percent->setCaption("%");
    for (QWidget* w : std::initializer_list<QWidget*>{
             Label_monitor_brightness, Combo_monitor_brightness_candel, Command_brightness,
             Label_monitor_contrast, Combo_monitor_contrast_candel, Command_contrast,
             Check_monitor_up, Text_persent, Label_monitor_percent}) {
        w->setEnabled(false);
    }

    Label_location->setCaption("Географическое местоположение");
    Text_cityname->setText("Москва");
    Label_width->setCaption("Широта:");
    Text_width->setText("55,75");
    Text_width->setTypingLimit(6);
    Label_degrees->setCaption("(в градусах)");
    Label_longitude->setCaption("Долгота:");
    Text_longitude->setText("37,62");
    Text_longitude->setTypingLimit(7);
    Label_degrees2->setCaption("(в градусах)");
    Label_time_zone->setCaption("Временная зона:");
    Text_time_zone->setText("+3");
    Text_time_zone->setTypingLimit(3);
    Command_locate->setCaption("Выбрать город и временную зону");
    Command_system_timezone->setCaption("Системная временная зона");

    Label_morning->setCaption("Утро");
    Label_day->setCaption("День");
    Label_evening->setCaption("Вечер");
    Label_night->setCaption("Ночь");
    for (auto* label : {Label_morning_brightness, Label_day_brightness, Label_evening_brightness,
                        Label_night_brightness}) {
        label->setCaption("Яркость:");
    }
    for (auto* label : {Label_morning_contrast, Label_day_contrast, Label_evening_contrast,
                        Label_night_contrast}) {
        label->setCaption("Контрастность:");
    }
    for (auto* slider : {Slider_morning_brightness, Slider_day_brightness,
                         Slider_evening_brightness, Slider_night_brightness}) {
        setPeriodSlider(slider, 200);
    }
    for (auto* slider : {Slider_morning_contrast, Slider_day_contrast, Slider_evening_contrast,
                         Slider_night_contrast}) {
        setPeriodSlider(slider, 300);
    }
    for (auto* count :
         {Label_morning_brightness_count, Label_morning_contrast_count, Label_day_brightness_count,
          Label_day_contrast_count, Label_evening_brightness_count, Label_evening_contrast_count,
          Label_night_brightness_count, Label_night_contrast_count}) {
        count->setCaption("0");
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    Label_correct->setCaption("Коррекция настроек");
    Label_brightness->setCaption("Яркость для всех ползунков:");
    Text_brightness->setText("0");
    Text_brightness->setTypingLimit(4);
    Label_contrast->setCaption("Контрастность для всех ползунков:");
    Text_contrast->setText("0");
    Text_contrast->setTypingLimit(4);
    Command_correct->setCaption("Коррекция автоматических настроек вручную");

    Timer_correct_candel->setInterval(kPollInterval);
    Timer_correct_candel->setEnabled(true);

    for (auto* heading :
         {Label_natural_light, Label_artificial_light, Label_intensity, Label_monitor,
          Label_location, Label_morning, Label_day, Label_evening, Label_night, Label_correct}) {
        makeBold(heading);
    }
}

void SettingsForm::buildLayout() {
    auto* root = new QHBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    root->addLayout(left);
    root->addLayout(right);

    auto optionPanel = [&](toolkit::Frame* frame, toolkit::Label* heading,
                           std::initializer_list<toolkit::OptionButton*> options) {
        makePanel(frame);
        auto* v = new QVBoxLayout(frame);
        v->addWidget(heading);
        for (auto* option : options) {
            v->addWidget(option);
        }
        left->addWidget(frame);
    };
    optionPanel(Natural_light, Label_natural_light,
                {Option_natural_close, Option_natural_far, Option_natural_off});
    optionPanel(Artificial_light, Label_artificial_light,
                {Option_artificial_close, Option_artificial_far, Option_artificial_off});
    optionPanel(Intensity, Label_intensity,
                {Option_intensity_office, Option_intensity_chandelier, Option_intensity_lamp});

    makePanel(Monitor);
    auto* monitor = new QGridLayout(Monitor);
    monitor->addWidget(Label_monitor, 0, 0, 1, 3);
    auto* types = new QHBoxLayout;
    types->addWidget(Option_monitor_lcd);
    types->addWidget(Option_monitor_crt);
    types->addStretch();
    monitor->addLayout(types, 1, 0, 1, 3);
    monitor->addWidget(Label_monitor_brightness, 2, 0);
    monitor->addWidget(Combo_monitor_brightness_candel, 2, 1);
    monitor->addWidget(Command_brightness, 2, 2);
    monitor->addWidget(Label_monitor_contrast, 3, 0);
    monitor->addWidget(Combo_monitor_contrast_candel, 3, 1);
    monitor->addWidget(Command_contrast, 3, 2);
    auto* ageing = new QHBoxLayout;
    ageing->addWidget(Check_monitor_up);
    ageing->addWidget(Text_persent);
    ageing->addWidget(Label_monitor_percent);
    ageing->addStretch();
    monitor->addLayout(ageing, 4, 0, 1, 3);
    // Room for the placeholder "Контрастность" and for "1200:1".
    const int comboText = Combo_monitor_contrast_candel->fontMetrics().horizontalAdvance(
        fromUtf8(kContrastPlaceholder) + "MM");
    Combo_monitor_brightness_candel->setMinimumWidth(comboText + 24);
    Combo_monitor_contrast_candel->setMinimumWidth(comboText + 24);
    fitWidth(Text_persent, "100");
    left->addWidget(Monitor);

    makePanel(Location);
    auto* location = new QGridLayout(Location);
    location->addWidget(Label_location, 0, 0, 1, 3);
    location->addWidget(Text_cityname, 1, 0, 1, 3);
    location->addWidget(Label_width, 2, 0);
    location->addWidget(Text_width, 2, 1);
    location->addWidget(Label_degrees, 2, 2);
    location->addWidget(Label_longitude, 3, 0);
    location->addWidget(Text_longitude, 3, 1);
    location->addWidget(Label_degrees2, 3, 2);
    location->addWidget(Label_time_zone, 4, 0);
    location->addWidget(Text_time_zone, 4, 1);
    location->addWidget(Command_locate, 5, 0, 1, 3);
    location->setColumnStretch(2, 1);
    fitWidth(Text_width, "-90,000");
    fitWidth(Text_longitude, "-180,000");
    fitWidth(Text_time_zone, "+5,75");
    left->addWidget(Location);
    left->addWidget(Command_system_timezone);
    left->addStretch();

    auto periodPanel = [&](toolkit::Frame* frame, toolkit::Label* heading,
                           toolkit::Label* brightnessLabel, toolkit::Slider* brightness,
                           toolkit::Label* brightnessCount, toolkit::Label* contrastLabel,
                           toolkit::Slider* contrast, toolkit::Label* contrastCount) {
        makePanel(frame);
        auto* g = new QGridLayout(frame);
        g->setVerticalSpacing(2);
        g->addWidget(heading, 0, 0, 1, 2);
        g->addWidget(brightnessLabel, 1, 0);
        g->addWidget(brightness, 1, 1);
        g->addWidget(brightnessCount, 2, 1);
        g->addWidget(contrastLabel, 3, 0);
        g->addWidget(contrast, 3, 1);
        g->addWidget(contrastCount, 4, 1);
        g->setColumnStretch(1, 1);
        right->addWidget(frame);
    };
    periodPanel(Morning, Label_morning, Label_morning_brightness, Slider_morning_brightness,
                Label_morning_brightness_count, Label_morning_contrast, Slider_morning_contrast,
                Label_morning_contrast_count);
    periodPanel(Day, Label_day, Label_day_brightness, Slider_day_brightness,
                Label_day_brightness_count, Label_day_contrast, Slider_day_contrast,
                Label_day_contrast_count);
    periodPanel(Evening, Label_evening, Label_evening_brightness, Slider_evening_brightness,
                Label_evening_brightness_count, Label_evening_contrast, Slider_evening_contrast,
                Label_evening_contrast_count);
    periodPanel(Night, Label_night, Label_night_brightness, Slider_night_brightness,
                Label_night_brightness_count, Label_night_contrast, Slider_night_contrast,
                Label_night_contrast_count);

    makePanel(Picture2);
    auto* correction = new QGridLayout(Picture2);
    correction->addWidget(Label_correct, 0, 0, 1, 2);
    correction->addWidget(Label_brightness, 1, 0);
    correction->addWidget(Text_brightness, 1, 1, Qt::AlignLeft);
    correction->addWidget(Label_contrast, 2, 0);
    correction->addWidget(Text_contrast, 2, 1, Qt::AlignLeft);
    correction->addWidget(Command_correct, 3, 0, 1, 2);
    correction->setColumnStretch(1, 1);
    fitWidth(Text_brightness, "-200");
    fitWidth(Text_contrast, "-300");
    right->addWidget(Picture2);
    right->addStretch();
}

void SettingsForm::connectHandlers() {
    using S = SettingsForm;
    using toolkit::OptionButton;
    connect(Option_natural_close, &OptionButton::Click, this, &S::Option_natural_close_Click);
    connect(Option_natural_far, &OptionButton::Click, this, &S::Option_natural_far_Click);
    connect(Option_natural_off, &OptionButton::Click, this, &S::Option_natural_off_Click);
    connect(Option_artificial_close, &OptionButton::Click, this, &S::Option_artificial_close_Click);
    connect(Option_artificial_far, &OptionButton::Click, this, &S::Option_artificial_far_Click);
    connect(Option_artificial_off, &OptionButton::Click, this, &S::Option_artificial_off_Click);
    connect(Option_intensity_office, &OptionButton::Click, this, &S::Option_intensity_office_Click);
    connect(Option_intensity_chandelier, &OptionButton::Click, this,
            &S::Option_intensity_chandelier_Click);
    connect(Option_intensity_lamp, &OptionButton::Click, this, &S::Option_intensity_lamp_Click);
    connect(Option_monitor_crt, &OptionButton::Click, this, &S::Option_monitor_crt_Click);
    connect(Option_monitor_lcd, &OptionButton::Click, this, &S::Option_monitor_lcd_Click);
    connect(Combo_monitor_brightness_candel, &toolkit::ComboBox::LostFocus, this,
            &S::Combo_monitor_brightness_candel_LostFocus);
    connect(Combo_monitor_contrast_candel, &toolkit::ComboBox::LostFocus, this,
            &S::Combo_monitor_contrast_candel_LostFocus);
    connect(Command_brightness, &toolkit::CommandButton::Click, this, &S::Command_brightness_Click);
    connect(Command_contrast, &toolkit::CommandButton::Click, this, &S::Command_contrast_Click);
    connect(Check_monitor_up, &toolkit::CheckBox::Click, this, &S::Check_monitor_up_Click);
    connect(Text_persent, &toolkit::TextBox::Change, this, &S::Text_persent_Change);
    connect(Timer_correct_candel, &toolkit::Timer::Tick, this, &S::Timer_correct_candel_Timer);

    using toolkit::Slider;
    auto sliderHandlers = [this](Slider* slider, void (S::*down)(), void (S::*up)(),
                                 void (S::*scroll)()) {
        connect(slider, &Slider::MouseDown, this, down);
        connect(slider, &Slider::MouseUp, this, up);
        connect(slider, &Slider::Scroll, this, scroll);
    };
    sliderHandlers(Slider_morning_brightness, &S::Slider_morning_brightness_MouseDown,
                   &S::Slider_morning_brightness_MouseUp, &S::Slider_morning_brightness_Scroll);
    sliderHandlers(Slider_morning_contrast, &S::Slider_morning_contrast_MouseDown,
                   &S::Slider_morning_contrast_MouseUp, &S::Slider_morning_contrast_Scroll);
    sliderHandlers(Slider_day_brightness, &S::Slider_day_brightness_MouseDown,
                   &S::Slider_day_brightness_MouseUp, &S::Slider_day_brightness_Scroll);
    sliderHandlers(Slider_day_contrast, &S::Slider_day_contrast_MouseDown,
                   &S::Slider_day_contrast_MouseUp, &S::Slider_day_contrast_Scroll);
    sliderHandlers(Slider_evening_brightness, &S::Slider_evening_brightness_MouseDown,
                   &S::Slider_evening_brightness_MouseUp, &S::Slider_evening_brightness_Scroll);
    sliderHandlers(Slider_evening_contrast, &S::Slider_evening_contrast_MouseDown,
                   &S::Slider_evening_contrast_MouseUp, &S::Slider_evening_contrast_Scroll);
    sliderHandlers(Slider_night_brightness, &S::Slider_night_brightness_MouseDown,
                   &S::Slider_night_brightness_MouseUp, &S::Slider_night_brightness_Scroll);
    sliderHandlers(Slider_night_contrast, &S::Slider_night_contrast_MouseDown,
                   &S::Slider_night_contrast_MouseUp, &S::Slider_night_contrast_Scroll);

    connect(Text_brightness, &toolkit::TextBox::Change, this, &S::Text_brightness_Change);
    connect(Text_contrast, &toolkit::TextBox::Change, this, &S::Text_contrast_Change);
    connect(Command_correct, &toolkit::CommandButton::Click, this, &S::Command_correct_Click);
    connect(Text_width, &toolkit::TextBox::Change, this, &S::Text_width_Change);
    connect(Text_longitude, &toolkit::TextBox::Change, this, &S::Text_longitude_Change);
    connect(Text_time_zone, &toolkit::TextBox::Change, this, &S::Text_time_zone_Change);
    connect(Command_locate, &toolkit::CommandButton::Click, this, &S::Command_locate_Click);
    connect(Command_system_timezone, &toolkit::CommandButton::Click, this,
            &S::Command_system_timezone_Click);
}

// ---- Opening and closing ----

void SettingsForm::Form_Load() {
    Settings(m_program, kLoad, *this);
}

void SettingsForm::Form_Unload() {
    // Shown: the user closed it. Hidden: the program is ending.
    const bool byUser = isVisible();
    MainForm& main = m_program.Main_form.get();
    if (byUser) {
        main.Check_settings_opened->setValue(1);
    }
    Settings(m_program, kSave, *this);
    if (main.Check_enabled->value() == 1) {
        // In automatic mode the current period's values go to the screen at
        // once; in manual mode the tick applies nothing.
        main.Timer_sun_Timer();
    } else {
        m_program.monitor.SetBrightAndCont(100, 100);
    }
    if (byUser) {
        main.setEnabled(true);
        // Opened from the tray menu while the main window was hidden, the
        // main window stays hidden.
        if (main.isVisible()) {
            main.activate();
        }
    }
}

// ---- Lighting panels ----

void SettingsForm::recomputeIfShown() {
    // Loading sets the saved options while the window is hidden: that must
    // not recompute the sliders, whose saved positions come after.
    if (isVisible()) {
        Change_Sliders(m_program);
    }
}

void SettingsForm::Option_natural_close_Click() {
    recomputeIfShown();
}

void SettingsForm::Option_natural_far_Click() {
    recomputeIfShown();
}

void SettingsForm::Option_natural_off_Click() {
    recomputeIfShown();
}

void SettingsForm::Option_artificial_close_Click() {
    Intensity->setEnabled(true);
    Label_intensity->setEnabled(true);
    Option_intensity_office->setEnabled(true);
    Option_intensity_chandelier->setEnabled(true);
    Option_intensity_lamp->setEnabled(true);
    recomputeIfShown();
}

void SettingsForm::Option_artificial_far_Click() {
    Intensity->setEnabled(true);
    Label_intensity->setEnabled(true);
    Option_intensity_chandelier->setEnabled(true);
    Option_intensity_lamp->setEnabled(true);
    // Office lamps do not light a monitor far from them; a selection made
    // before stays (and still counts).
    Option_intensity_office->setEnabled(false);
    recomputeIfShown();
}

void SettingsForm::Option_artificial_off_Click() {
    Intensity->setEnabled(false);
    Label_intensity->setEnabled(false);
    for (auto* option :
         {Option_intensity_office, Option_intensity_chandelier, Option_intensity_lamp}) {
        option->setEnabled(false);
        option->setValue(false);
    }
    recomputeIfShown();
}

void SettingsForm::Option_intensity_office_Click() {
    recomputeIfShown();
}

void SettingsForm::Option_intensity_chandelier_Click() {
    recomputeIfShown();
}

void SettingsForm::Option_intensity_lamp_Click() {
    recomputeIfShown();
}

// ---- Monitor panel ----

MonitorType SettingsForm::selectedMonitorType() const {
    if (Option_monitor_lcd->value()) {
        return MonitorType::Lcd;
    }
    if (Option_monitor_crt->value()) {
        return MonitorType::Crt;
    }
    return MonitorType::None;
}

void SettingsForm::monitorTypeChosen(MonitorType type) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             Label_monitor_brightness, Label_monitor_contrast, Combo_monitor_brightness_candel,
             Combo_monitor_contrast_candel, Command_brightness, Command_contrast}) {
        w->setEnabled(true);
    }
    if (type == MonitorType::Crt) {
        Check_monitor_up->setEnabled(true);
        Text_persent->setEnabled(true);
        Label_monitor_percent->setEnabled(true);
    } else {
        // An LCD does not fade: no ageing.
        Check_monitor_up->setEnabled(false);
        Check_monitor_up->setValue(0);
        Text_persent->setEnabled(false);
        Label_monitor_percent->setEnabled(false);
    }
    // While the window is loading the saved texts must stay; the lists are
    // empty then anyway.
    if (isVisible()) {
        Combo_monitor_brightness_candel->clear();
        Combo_monitor_brightness_candel->setText(fromUtf8(kBrightnessPlaceholder));
        Combo_monitor_contrast_candel->clear();
        Combo_monitor_contrast_candel->setText(fromUtf8(kContrastPlaceholder));
    }
    fillCombo(Combo_monitor_brightness_candel, brightnessItems(type));
    fillCombo(Combo_monitor_contrast_candel, contrastItems(type));
}

void SettingsForm::Option_monitor_crt_Click() {
    monitorTypeChosen(MonitorType::Crt);
}

void SettingsForm::Option_monitor_lcd_Click() {
    monitorTypeChosen(MonitorType::Lcd);
}

void SettingsForm::monitorValue(toolkit::ComboBox& combo) {
    const std::string text = combo.text().toStdString();
    if (!isMonitorValue(text)) {
        const bool brightness = &combo == Combo_monitor_brightness_candel;
        combo.setText(fromUtf8(brightness ? kBrightnessPlaceholder : kContrastPlaceholder));
        return;
    }
    if (isVisible()) {
        Change_Sliders(m_program);
        combo.setTag(combo.text());
    }
}

void SettingsForm::Combo_monitor_brightness_candel_LostFocus() {
    monitorValue(*Combo_monitor_brightness_candel);
}

void SettingsForm::Combo_monitor_contrast_candel_LostFocus() {
    monitorValue(*Combo_monitor_contrast_candel);
}

void SettingsForm::Command_brightness_Click() {
    // Only the text changes: the poll applies it at its next tick.
    const auto typical =
        unknownBrightnessText(selectedMonitorType(), m_program.services.clock.now().year);
    if (typical) {
        Combo_monitor_brightness_candel->setText(QString::fromStdString(*typical));
    }
}

void SettingsForm::Command_contrast_Click() {
    const auto typical = unknownContrastText(selectedMonitorType());
    if (typical) {
        Combo_monitor_contrast_candel->setText(QString::fromStdString(*typical));
    }
}

void SettingsForm::Check_monitor_up_Click() {
    // The three-month count starts on the day the user ticks the box; the
    // tick that loading gives stores nothing.
    if (isVisible() && Check_monitor_up->value() == 1) {
        const LocalDateTime now = m_program.services.clock.now();
        WriteIni(m_program.values.INI_Path, "Program_Settings", "Monitor_Up_Date",
                 formatShortDate(CalendarDate{now.year, now.month, now.day}));
    }
}

void SettingsForm::Text_persent_Change() {
    validate(*Text_persent, 0, 100);
}

void SettingsForm::Timer_correct_candel_Timer() {
    // A message box opened by a tick (a failed recomputation) runs its own
    // event loop, in which this timer goes on ticking: a nested tick would
    // apply the same value again and stack another box.
    if (m_polling) {
        return;
    }
    m_polling = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_polling};

    if (!isVisible()) {
        Timer_correct_candel->setEnabled(false);
        return;
    }
    if (Timer_correct_candel->tag() == u"stop") {
        return;
    }
    // Most ticks find nothing new: a combo whose text and tag are as the last
    // tick saw them is not read again.
    for (toolkit::ComboBox* combo :
         {Combo_monitor_brightness_candel, Combo_monitor_contrast_candel}) {
        if (combo->takeChange() && combo->text() != combo->tag() &&
            isMonitorValue(combo->text().toStdString())) {
            monitorValue(*combo);
        }
    }
    for (toolkit::TextBox* mark : {Text_brightness, Text_contrast}) {
        if (!mark->tag().isEmpty()) {
            m_program.monitor.SetBrightAndCont(100, 100);
            mark->setTag(QString());
        }
    }
}

// ---- Period sliders ----

void SettingsForm::Slider_morning_brightness_MouseDown() {
    holdPreview();
}
void SettingsForm::Slider_morning_brightness_MouseUp() {
    releasePreview();
}
void SettingsForm::Slider_morning_brightness_Scroll() {
    Slider_Change(m_program, *Slider_morning_brightness, *Label_morning_brightness_count,
                  *Slider_morning_contrast);
}

void SettingsForm::Slider_morning_contrast_MouseDown() {
    holdPreview();
}
void SettingsForm::Slider_morning_contrast_MouseUp() {
    releasePreview();
}
void SettingsForm::Slider_morning_contrast_Scroll() {
    Slider_Change(m_program, *Slider_morning_contrast, *Label_morning_contrast_count,
                  *Slider_morning_brightness);
}

void SettingsForm::Slider_day_brightness_MouseDown() {
    holdPreview();
}
void SettingsForm::Slider_day_brightness_MouseUp() {
    releasePreview();
}
void SettingsForm::Slider_day_brightness_Scroll() {
    Slider_Change(m_program, *Slider_day_brightness, *Label_day_brightness_count,
                  *Slider_day_contrast);
}

void SettingsForm::Slider_day_contrast_MouseDown() {
    holdPreview();
}
void SettingsForm::Slider_day_contrast_MouseUp() {
    releasePreview();
}
void SettingsForm::Slider_day_contrast_Scroll() {
    Slider_Change(m_program, *Slider_day_contrast, *Label_day_contrast_count,
                  *Slider_day_brightness);
}

void SettingsForm::Slider_evening_brightness_MouseDown() {
    holdPreview();
}
void SettingsForm::Slider_evening_brightness_MouseUp() {
    releasePreview();
}
void SettingsForm::Slider_evening_brightness_Scroll() {
    Slider_Change(m_program, *Slider_evening_brightness, *Label_evening_brightness_count,
                  *Slider_evening_contrast);
}

void SettingsForm::Slider_evening_contrast_MouseDown() {
    holdPreview();
}
void SettingsForm::Slider_evening_contrast_MouseUp() {
    releasePreview();
}
void SettingsForm::Slider_evening_contrast_Scroll() {
    Slider_Change(m_program, *Slider_evening_contrast, *Label_evening_contrast_count,
                  *Slider_evening_brightness);
}

void SettingsForm::Slider_night_brightness_MouseDown() {
    holdPreview();
}
void SettingsForm::Slider_night_brightness_MouseUp() {
    releasePreview();
}
void SettingsForm::Slider_night_brightness_Scroll() {
    Slider_Change(m_program, *Slider_night_brightness, *Label_night_brightness_count,
                  *Slider_night_contrast);
}

void SettingsForm::Slider_night_contrast_MouseDown() {
    holdPreview();
}
void SettingsForm::Slider_night_contrast_MouseUp() {
    releasePreview();
}
void SettingsForm::Slider_night_contrast_Scroll() {
    Slider_Change(m_program, *Slider_night_contrast, *Label_night_contrast_count,
                  *Slider_night_brightness);
}

// ---- Correction panel ----

bool SettingsForm::validate(toolkit::TextBox& field, double minimum, double maximum) {
    const auto corrected = Numeric(field.text().toStdString(), minimum, maximum);
    if (!corrected.ok()) {
        m_program.report(*corrected.failure);
        return false;
    }
    // Writing back the same text raises no Change, which ends the re-entry.
    field.setText(QString::fromStdString(corrected.value));
    return true;
}

void SettingsForm::Text_brightness_Change() {
    // Also while hidden and loading: the second pass of the load puts the
    // saved slider positions back afterwards.
    validate(*Text_brightness, -200, 200);
    Change_Sliders(m_program);
}

void SettingsForm::Text_contrast_Change() {
    validate(*Text_contrast, -300, 300);
    Change_Sliders(m_program);
}

void SettingsForm::Command_correct_Click() {
    setEnabled(false);
    CorrectForm& correct = m_program.Correct_form.get();
    correct.moveToCentre(this);
    correct.showOver(*this);
}

// ---- Location panel ----

void SettingsForm::Text_width_Change() {
    validate(*Text_width, -90, 90);
}

void SettingsForm::Text_longitude_Change() {
    validate(*Text_longitude, -180, 180);
}

void SettingsForm::Text_time_zone_Change() {
    validate(*Text_time_zone, -12, 12);
}

void SettingsForm::Command_locate_Click() {
    setEnabled(false);
    ChooseCityForm& chooser = m_program.Choose_city_form.get();
    chooser.moveToCentre();
    chooser.showOver(*this);
}

void SettingsForm::Command_system_timezone_Click() {
    const auto bias = m_program.services.timeZoneBias.currentBias();
    if (!bias) {
        m_program.report(Failure::make("Command_system_timezone_Click",
                                       ErrorNumber::InvalidArgument, kTimezoneLineBias));
        return;
    }
    // The field's Change validates the text; a zone such as "+5,75" is
    // stored whole although it is longer than what can be typed.
    Text_time_zone->setText(QString::fromStdString(zoneTextFromBias(*bias)));
}

} // namespace glazolad::ui
