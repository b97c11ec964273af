/*
 * Builds the window in which the user describes the room light, the monitor and the place, and
 * sets brightness and contrast for four periods of the day. The constructor makes the controls,
 * gives them starting values, lays them out and only then connects the handlers. Changes to the
 * room options and the monitor values lead to Change_Sliders while the window is visible; the two
 * correction fields call it even while hidden. A poll picks up combo box texts that come from a
 * list or a button, and ends previews. Form_Load and Form_Unload hand the window to Settings,
 * which fills and stores the controls.
 */
#include "ui/settings_form.h"

#include "core/text.h"
#include "store/contrast_ageing.h"
#include "store/ini_file.h"
#include "store/numeric.h"
#include "sun/time_zone_rules.h"
#include "toolkit/layout/layout.h"
#include "toolkit/model/text.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"
#include "ui/main_form.h"
#include "ui/opening.h"
#include "ui/program.h"
#include "ui/slider_functions.h"
#include "ui/window_state.h"

#include <span>
#include <string_view>
#include <utility>

namespace glazolad::ui {

using toolkit::model::CheckBox;
using toolkit::model::ComboBox;
using toolkit::model::CommandButton;
using toolkit::model::Control;
using toolkit::model::Frame;
using toolkit::model::Label;
using toolkit::model::MouseButton;
using toolkit::model::OptionButton;
using toolkit::model::Slider;
using toolkit::model::TextAlign;
using toolkit::model::TextBox;
using toolkit::model::Timer;

namespace {

// Statement numbers of Command_system_timezone_Click, as its failure message
// gives them: 1 read the system's bias, 2 turn it into the zone text, 3 store
// the text in Text_time_zone.
constexpr int kTimezoneLineBias = 1;

constexpr int kPollInterval = 30; // ms
// The least length of a period slider's track, pixels at 96 dots per inch.
constexpr int kSliderTrack = 220;

void makeBold(Label* label) {
    toolkit::model::Font font = label->font();
    font.bold = true;
    label->setFont(std::move(font));
}

// The range comes first, so that the starting value 0 is set within its final range; the maximum
// is 200 for brightness and 300 for contrast.
void setPeriodSlider(Slider* slider, int maximum) {
    slider->setRange(0, maximum);
    slider->setSteps(1, 5);
    slider->setValue(0);
}

// Appends only: items already in the list stay, so a caller that replaces a list clears it first,
// as monitorTypeChosen does in a visible window. An empty span adds nothing.
void fillCombo(ComboBox* combo, std::span<const std::string_view> items) {
    for (std::string_view item : items) {
        combo->addItem(std::string(item));
    }
}

} // namespace

// The last steps depend on one another: setKeyboardAccess reads captions that setDesignValues
// writes, and the handlers are connected at the end, so the starting texts cause no validation and
// no recomputation. The order of creation is the Tab order, while the order in addControls is that
// of the settings file; the two are independent, and a new control needs a place in both.
SettingsForm::SettingsForm(Program& program)
    : toolkit::model::Form(program.toolkit, "Settings_form"), m_program(program) {
    setCaption("Настройки");
    setFormStyle({.fixedBorder = true,
                  .minimizeButton = false,
                  .maximizeButton = false,
                  .inTaskbar = false});

    // The panels first, then the controls that take the focus in the order
    // Tab visits them (the reading order: the left column panel by panel,
    // then the right one; within a panel top to bottom, left to right within
    // a row), then the labels and the poll.
    Natural_light = &create<Frame>("Natural_light");
    Artificial_light = &create<Frame>("Artificial_light");
    Intensity = &create<Frame>("Intensity");
    Monitor = &create<Frame>("Monitor");
    Location = &create<Frame>("Location");
    Morning = &create<Frame>("Morning");
    Day = &create<Frame>("Day");
    Evening = &create<Frame>("Evening");
    Night = &create<Frame>("Night");
    Picture2 = &create<Frame>("Picture2");

    Option_natural_close = &create<OptionButton>("Option_natural_close", Natural_light);
    Option_natural_far = &create<OptionButton>("Option_natural_far", Natural_light);
    Option_natural_off = &create<OptionButton>("Option_natural_off", Natural_light);
    Option_artificial_close = &create<OptionButton>("Option_artificial_close", Artificial_light);
    Option_artificial_far = &create<OptionButton>("Option_artificial_far", Artificial_light);
    Option_artificial_off = &create<OptionButton>("Option_artificial_off", Artificial_light);
    Option_intensity_office = &create<OptionButton>("Option_intensity_office", Intensity);
    Option_intensity_chandelier = &create<OptionButton>("Option_intensity_chandelier", Intensity);
    Option_intensity_lamp = &create<OptionButton>("Option_intensity_lamp", Intensity);
    Option_monitor_lcd = &create<OptionButton>("Option_monitor_lcd", Monitor);
    Option_monitor_crt = &create<OptionButton>("Option_monitor_crt", Monitor);
    Combo_monitor_brightness_candel = &create<ComboBox>("Combo_monitor_brightness_candel", Monitor);
    Command_brightness = &create<CommandButton>("Command_brightness", Monitor);
    Combo_monitor_contrast_candel = &create<ComboBox>("Combo_monitor_contrast_candel", Monitor);
    Command_contrast = &create<CommandButton>("Command_contrast", Monitor);
    Check_monitor_up = &create<CheckBox>("Check_monitor_up", Monitor);
    Text_persent = &create<TextBox>("Text_persent", Monitor);
    Text_cityname = &create<TextBox>("Text_cityname", Location);
    Text_width = &create<TextBox>("Text_width", Location);
    Text_longitude = &create<TextBox>("Text_longitude", Location);
    Text_time_zone = &create<TextBox>("Text_time_zone", Location);
    Command_locate = &create<CommandButton>("Command_locate", Location);
    // The window's own, below the location panel, so that it reads as a part
    // of it.
    Command_system_timezone = &create<CommandButton>("Command_system_timezone");
    Slider_morning_brightness = &create<Slider>("Slider_morning_brightness", Morning);
    Slider_morning_contrast = &create<Slider>("Slider_morning_contrast", Morning);
    Slider_day_brightness = &create<Slider>("Slider_day_brightness", Day);
    Slider_day_contrast = &create<Slider>("Slider_day_contrast", Day);
    Slider_evening_brightness = &create<Slider>("Slider_evening_brightness", Evening);
    Slider_evening_contrast = &create<Slider>("Slider_evening_contrast", Evening);
    Slider_night_brightness = &create<Slider>("Slider_night_brightness", Night);
    Slider_night_contrast = &create<Slider>("Slider_night_contrast", Night);
    Text_brightness = &create<TextBox>("Text_brightness", Picture2);
    Text_contrast = &create<TextBox>("Text_contrast", Picture2);
    Command_correct = &create<CommandButton>("Command_correct", Picture2);

    Label_natural_light = &create<Label>("Label_natural_light", Natural_light);
    Label_artificial_light = &create<Label>("Label_artificial_light", Artificial_light);
    Label_intensity = &create<Label>("Label_intensity", Intensity);
    Label_monitor = &create<Label>("Label_monitor", Monitor);
    Label_monitor_brightness = &create<Label>("Label_monitor_brightness", Monitor);
    Label_monitor_contrast = &create<Label>("Label_monitor_contrast", Monitor);
    Label_monitor_percent = &create<Label>("Label_monitor_percent", Monitor);
    Label_location = &create<Label>("Label_location", Location);
    Label_width = &create<Label>("Label_width", Location);
    Label_degrees = &create<Label>("Label_degrees", Location);
    Label_longitude = &create<Label>("Label_longitude", Location);
    Label_degrees2 = &create<Label>("Label_degrees2", Location);
    Label_time_zone = &create<Label>("Label_time_zone", Location);
    Label_morning = &create<Label>("Label_morning", Morning);
    Label_morning_brightness = &create<Label>("Label_morning_brightness", Morning);
    Label_morning_brightness_count = &create<Label>("Label_morning_brightness_count", Morning);
    Label_morning_contrast = &create<Label>("Label_morning_contrast", Morning);
    Label_morning_contrast_count = &create<Label>("Label_morning_contrast_count", Morning);
    Label_day = &create<Label>("Label_day", Day);
    Label_day_brightness = &create<Label>("Label_day_brightness", Day);
    Label_day_brightness_count = &create<Label>("Label_day_brightness_count", Day);
    Label_day_contrast = &create<Label>("Label_day_contrast", Day);
    Label_day_contrast_count = &create<Label>("Label_day_contrast_count", Day);
    Label_evening = &create<Label>("Label_evening", Evening);
    Label_evening_brightness = &create<Label>("Label_evening_brightness", Evening);
    Label_evening_brightness_count = &create<Label>("Label_evening_brightness_count", Evening);
    Label_evening_contrast = &create<Label>("Label_evening_contrast", Evening);
    Label_evening_contrast_count = &create<Label>("Label_evening_contrast_count", Evening);
    Label_night = &create<Label>("Label_night", Night);
    Label_night_brightness = &create<Label>("Label_night_brightness", Night);
    Label_night_brightness_count = &create<Label>("Label_night_brightness_count", Night);
    Label_night_contrast = &create<Label>("Label_night_contrast", Night);
    Label_night_contrast_count = &create<Label>("Label_night_contrast_count", Night);
    Label_correct = &create<Label>("Label_correct", Picture2);
    Label_brightness = &create<Label>("Label_brightness", Picture2);
    Label_contrast = &create<Label>("Label_contrast", Picture2);
    Timer_correct_candel = &create<Timer>("Timer_correct_candel");

    // The settings file keeps the persisted controls in this order.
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
    connectPeriodSliders();
}

// True only when neither box shows its placeholder; a brightness without a contrast is not enough.
// setDesignValues puts both placeholders in, and monitorTypeChosen puts them back when the type
// changes in a visible window, so after either step this is false until both values are supplied.
bool SettingsForm::monitorGiven() const {
    return !isBrightnessPlaceholder(Combo_monitor_brightness_candel->text()) &&
           !isContrastPlaceholder(Combo_monitor_contrast_candel->text());
}

void SettingsForm::setKeyboardAccess() {
    // Tab follows the order the controls were made in (see the constructor).
    // The names a screen reader says: a label beside a field names it; a
    // period slider's label is the same in all four panels, so the period
    // comes first: "Утро: яркость".
    using toolkit::model::spokenCaption;
    const struct {
        Label* heading;
        Label* brightnessLabel;
        Slider* brightness;
        Label* contrastLabel;
        Slider* contrast;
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
        const std::string period = spokenCaption(p.heading->caption()) + ": ";
        p.brightness->setAccessibleName(period +
                                        foldCase(spokenCaption(p.brightnessLabel->caption())));
        p.contrast->setAccessibleName(period + foldCase(spokenCaption(p.contrastLabel->caption())));
    }
    Combo_monitor_brightness_candel->setLabelledBy(Label_monitor_brightness);
    Combo_monitor_contrast_candel->setLabelledBy(Label_monitor_contrast);
    // The percent box has no label of its own: its meaning is spread over the tick box before it
    // and the sign after it, so both captions form its name.
    Text_persent->setAccessibleName(spokenCaption(Check_monitor_up->caption()) + ", " +
                                    Label_monitor_percent->caption());
    Text_cityname->setAccessibleName(Label_location->caption());
    Text_width->setLabelledBy(Label_width);
    Text_longitude->setLabelledBy(Label_longitude);
    Text_time_zone->setLabelledBy(Label_time_zone);
    Text_brightness->setLabelledBy(Label_brightness);
    Text_contrast->setLabelledBy(Label_contrast);
}

// The values a first start shows; the load step writes saved ones over them. The place is one
// consistent set: Москва with latitude 55,75, longitude 37,62 and zone +3, written with a decimal
// comma. No option is selected here, so selectedMonitorType gives None until the user or the
// settings file chooses a type.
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
    Combo_monitor_brightness_candel->setText(std::string(kBrightnessPlaceholder));
    Command_brightness->setCaption("Неизвестно");
    Label_monitor_contrast->setCaption("Статистическая контрастность:");
    Combo_monitor_contrast_candel->setText(std::string(kContrastPlaceholder));
    Command_contrast->setCaption("Неизвестно");
    Check_monitor_up->setCaption("Повышать контрастность каждые 3 месяца на:");
    Text_persent->setText("1");
    Text_persent->setTypingLimit(3);
    Label_monitor_percent->setCaption("%");
    // Nine controls are switched off here. monitorTypeChosen switches six of them on for either
    // type and the other three, the tick box, its percent box and the sign, for a CRT only, so a
    // control added here needs a place in one of those groups. The list type is spelled out
    // because the pointers differ in type and share only the base Control.
    for (Control* c : std::initializer_list<Control*>{
             Label_monitor_brightness, Combo_monitor_brightness_candel, Command_brightness,
             Label_monitor_contrast, Combo_monitor_contrast_candel, Command_contrast,
             Check_monitor_up, Text_persent, Label_monitor_percent}) {
        c->setEnabled(false);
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
    for (Label* label : {Label_morning_brightness, Label_day_brightness, Label_evening_brightness,
                         Label_night_brightness}) {
        label->setCaption("Яркость:");
    }
    for (Label* label : {Label_morning_contrast, Label_day_contrast, Label_evening_contrast,
                         Label_night_contrast}) {
        label->setCaption("Контрастность:");
    }
    for (Slider* slider : {Slider_morning_brightness, Slider_day_brightness,
                           Slider_evening_brightness, Slider_night_brightness}) {
        setPeriodSlider(slider, 200);
    }
    for (Slider* slider : {Slider_morning_contrast, Slider_day_contrast, Slider_evening_contrast,
                           Slider_night_contrast}) {
        setPeriodSlider(slider, 300);
    }
    // The handlers are not connected yet, so setting a slider to 0 updates no count; each count
    // gets its matching 0 by hand. Right alignment keeps the last digit in place as the number
    // grows.
    for (Label* count :
         {Label_morning_brightness_count, Label_morning_contrast_count, Label_day_brightness_count,
          Label_day_contrast_count, Label_evening_brightness_count, Label_evening_contrast_count,
          Label_night_brightness_count, Label_night_contrast_count}) {
        count->setCaption("0");
        count->setAlignment(TextAlign::Right);
    }

    Label_correct->setCaption("Коррекция настроек");
    Label_brightness->setCaption("Яркость для всех ползунков:");
    Text_brightness->setText("0");
    Text_brightness->setTypingLimit(4);
    Label_contrast->setCaption("Контрастность для всех ползунков:");
    Text_contrast->setText("0");
    Text_contrast->setTypingLimit(4);
    Command_correct->setCaption("Коррекция автоматических настроек вручную");

    // The poll is enabled with the window still hidden. A tick that comes before the window is
    // shown switches the timer off again, so it has to be enabled anew for polling to resume.
    Timer_correct_candel->setInterval(kPollInterval);
    Timer_correct_candel->setEnabled(true);

    for (Label* heading :
         {Label_natural_light, Label_artificial_light, Label_intensity, Label_monitor,
          Label_location, Label_morning, Label_day, Label_evening, Label_night, Label_correct}) {
        makeBold(heading);
    }
    for (Frame* panel : {Natural_light, Artificial_light, Intensity, Monitor, Location, Morning,
                         Day, Evening, Night, Picture2}) {
        panel->setBorder(true);
    }
}

// Row and column numbers count within a control's own parent, which is why each panel starts again
// at 0, 0. The window itself has rows 0 to 5: five panels and the time zone button on the left,
// four periods and the corrections on the right. Picture2 starts in row 4 and spans 2 rows, so it
// ends level with the button in row 5.
void SettingsForm::buildLayout() {
    using toolkit::layout::Align;
    using toolkit::layout::Entry;
    // The window is two columns: the description of the room, the monitor
    // and the place on the left, the periods and the corrections on the
    // right. The panels side by side share their rows, so each row is as
    // high as the taller of its two panels, which fills it.
    toolkit::layout::Table table = {
        {Natural_light, 0, 0, 1, 1, Align::Fill},
        {Artificial_light, 1, 0, 1, 1, Align::Fill},
        {Intensity, 2, 0, 1, 1, Align::Fill},
        {Monitor, 3, 0, 1, 1, Align::Fill},
        {Location, 4, 0, 1, 1, Align::Fill},
        {Command_system_timezone, 5, 0, 1, 1, Align::Fill},
        {Morning, 0, 1, 1, 1, Align::Fill},
        {Day, 1, 1, 1, 1, Align::Fill},
        {Evening, 2, 1, 1, 1, Align::Fill},
        {Night, 3, 1, 1, 1, Align::Fill},
        {Picture2, 4, 1, 2, 1, Align::Fill},

        // The three lighting panels: a heading over the options.
        {Label_natural_light, 0, 0},
        {Option_natural_close, 1, 0},
        {Option_natural_far, 2, 0},
        {Option_natural_off, 3, 0},
        {Label_artificial_light, 0, 0},
        {Option_artificial_close, 1, 0},
        {Option_artificial_far, 2, 0},
        {Option_artificial_off, 3, 0},
        {Label_intensity, 0, 0},
        {Option_intensity_office, 1, 0},
        {Option_intensity_chandelier, 2, 0},
        {Option_intensity_lamp, 3, 0},

        // The monitor: the types, a value per row with its "Неизвестно", and
        // the ageing with its percent. The two boxes keep room for the
        // placeholder "Контрастность", the wider of the two.
        {Label_monitor, 0, 0, 1, 4},
        {Option_monitor_lcd, 1, 0},
        {Option_monitor_crt, 1, 1},
        {Label_monitor_brightness, 2, 0},
        Entry(Combo_monitor_brightness_candel, 2, 1, 1, 1, Align::Fill)
            .withSample(std::string(kContrastPlaceholder)),
        {Command_brightness, 2, 2, 1, 2, Align::Fill},
        {Label_monitor_contrast, 3, 0},
        Entry(Combo_monitor_contrast_candel, 3, 1, 1, 1, Align::Fill)
            .withSample(std::string(kContrastPlaceholder)),
        {Command_contrast, 3, 2, 1, 2, Align::Fill},
        {Check_monitor_up, 4, 0, 1, 2},
        Entry(Text_persent, 4, 2).withSample("100"),
        {Label_monitor_percent, 4, 3},

        // The location: the city over the three numbers with their units.
        {Label_location, 0, 0, 1, 3},
        {Text_cityname, 1, 0, 1, 3, Align::Fill},
        {Label_width, 2, 0},
        Entry(Text_width, 2, 1).withSample("-90,000"),
        {Label_degrees, 2, 2},
        {Label_longitude, 3, 0},
        Entry(Text_longitude, 3, 1).withSample("-180,000"),
        {Label_degrees2, 3, 2},
        {Label_time_zone, 4, 0},
        Entry(Text_time_zone, 4, 1).withSample("+5,75"),
        {Command_locate, 5, 0, 1, 3, Align::Fill},

        // The corrections: a field per row, the button to the table below.
        {Label_correct, 0, 0, 1, 2},
        {Label_brightness, 1, 0},
        Entry(Text_brightness, 1, 1).withSample("-200"),
        {Label_contrast, 2, 0},
        Entry(Text_contrast, 2, 1).withSample("-300"),
        {Command_correct, 3, 0, 1, 2, Align::Fill},
    };

    // A period: its heading, then for brightness and for contrast the label
    // and the slider, with the count at the right end right under the
    // slider, close to it as its own.
    const struct {
        Label* heading;
        Label* brightnessLabel;
        Slider* brightness;
        Label* brightnessCount;
        Label* contrastLabel;
        Slider* contrast;
        Label* contrastCount;
    } periods[] = {
        {Label_morning, Label_morning_brightness, Slider_morning_brightness,
         Label_morning_brightness_count, Label_morning_contrast, Slider_morning_contrast,
         Label_morning_contrast_count},
        {Label_day, Label_day_brightness, Slider_day_brightness, Label_day_brightness_count,
         Label_day_contrast, Slider_day_contrast, Label_day_contrast_count},
        {Label_evening, Label_evening_brightness, Slider_evening_brightness,
         Label_evening_brightness_count, Label_evening_contrast, Slider_evening_contrast,
         Label_evening_contrast_count},
        {Label_night, Label_night_brightness, Slider_night_brightness, Label_night_brightness_count,
         Label_night_contrast, Slider_night_contrast, Label_night_contrast_count},
    };
    // Each period uses five rows and two columns of its own panel: row 0 the heading across both
    // columns, rows 1 and 2 brightness with its count, rows 3 and 4 contrast with its count. The
    // counts stand in column 1, under the slider and not under the label. One loop lays out all
    // four panels, so they stay alike when a row is changed.
    for (const auto& p : periods) {
        table.push_back({p.heading, 0, 0, 1, 2});
        table.push_back({p.brightnessLabel, 1, 0});
        table.push_back(Entry(p.brightness, 1, 1, 1, 1, Align::Fill).withMinWidth(kSliderTrack));
        table.push_back(Entry(p.brightnessCount, 2, 1, 1, 1, Align::Right)
                            .withSample("300")
                            .closeUnderRowAbove());
        table.push_back({p.contrastLabel, 3, 0});
        table.push_back(Entry(p.contrast, 3, 1, 1, 1, Align::Fill).withMinWidth(kSliderTrack));
        table.push_back(Entry(p.contrastCount, 4, 1, 1, 1, Align::Right)
                            .withSample("300")
                            .closeUnderRowAbove());
    }
    setLayout(std::move(table));
}

void SettingsForm::connectHandlers() {
    Option_natural_close->Click.connect([this] { Option_natural_close_Click(); });
    Option_natural_far->Click.connect([this] { Option_natural_far_Click(); });
    Option_natural_off->Click.connect([this] { Option_natural_off_Click(); });
    Option_artificial_close->Click.connect([this] { Option_artificial_close_Click(); });
    Option_artificial_far->Click.connect([this] { Option_artificial_far_Click(); });
    Option_artificial_off->Click.connect([this] { Option_artificial_off_Click(); });
    Option_intensity_office->Click.connect([this] { Option_intensity_office_Click(); });
    Option_intensity_chandelier->Click.connect([this] { Option_intensity_chandelier_Click(); });
    Option_intensity_lamp->Click.connect([this] { Option_intensity_lamp_Click(); });
    Option_monitor_crt->Click.connect([this] { Option_monitor_crt_Click(); });
    Option_monitor_lcd->Click.connect([this] { Option_monitor_lcd_Click(); });
    // The combo boxes are connected for the loss of focus only. A value picked from the list or
    // filled in by a button is found by the poll, which compares text and tag, so it is applied
    // without waiting for the user to leave the box.
    Combo_monitor_brightness_candel->LostFocus.connect(
        [this] { Combo_monitor_brightness_candel_LostFocus(); });
    Combo_monitor_contrast_candel->LostFocus.connect(
        [this] { Combo_monitor_contrast_candel_LostFocus(); });
    Command_brightness->Click.connect([this] { Command_brightness_Click(); });
    Command_contrast->Click.connect([this] { Command_contrast_Click(); });
    Check_monitor_up->Click.connect([this] { Check_monitor_up_Click(); });
    Text_persent->Change.connect([this] { Text_persent_Change(); });
    Timer_correct_candel->Tick.connect([this] { Timer_correct_candel_Timer(); });

    Text_brightness->Change.connect([this] { Text_brightness_Change(); });
    Text_contrast->Change.connect([this] { Text_contrast_Change(); });
    Command_correct->Click.connect([this] { Command_correct_Click(); });
    Text_width->Change.connect([this] { Text_width_Change(); });
    Text_longitude->Change.connect([this] { Text_longitude_Change(); });
    Text_time_zone->Change.connect([this] { Text_time_zone_Change(); });
    Command_locate->Click.connect([this] { Command_locate_Click(); });
    Command_system_timezone->Click.connect([this] { Command_system_timezone_Click(); });
}

// Each slider is listed with the other one of its period, in both directions:
// Slider_day_brightness names Slider_day_contrast, and the reverse. Slider_Change thus gets the
// pair whichever one is moved; a wrong partner would hand it a value from another period.
void SettingsForm::connectPeriodSliders() {
    using Quantity = SliderQuantity;
    const struct {
        Slider* slider;
        Label* count;
        Slider* other; // the other slider of its period
        Quantity quantity;
    } sliders[] = {
        {Slider_morning_brightness, Label_morning_brightness_count, Slider_morning_contrast,
         Quantity::Brightness},
        {Slider_morning_contrast, Label_morning_contrast_count, Slider_morning_brightness,
         Quantity::Contrast},
        {Slider_day_brightness, Label_day_brightness_count, Slider_day_contrast,
         Quantity::Brightness},
        {Slider_day_contrast, Label_day_contrast_count, Slider_day_brightness, Quantity::Contrast},
        {Slider_evening_brightness, Label_evening_brightness_count, Slider_evening_contrast,
         Quantity::Brightness},
        {Slider_evening_contrast, Label_evening_contrast_count, Slider_evening_brightness,
         Quantity::Contrast},
        {Slider_night_brightness, Label_night_brightness_count, Slider_night_contrast,
         Quantity::Brightness},
        {Slider_night_contrast, Label_night_contrast_count, Slider_night_brightness,
         Quantity::Contrast},
    };
    for (const auto& s : sliders) {
        // While the mouse button is held on a period slider the poll applies
        // nothing and ends no preview.
        s.slider->MouseDown.connect([this](MouseButton) { holdPreview(); });
        s.slider->MouseUp.connect([this](MouseButton) { releasePreview(); });
        // s is captured by copy because the array and the loop reference end with this method,
        // while the handler lives on. The copy holds only pointers and the quantity, so it still
        // refers to the same controls.
        s.slider->Scroll.connect([this, s] {
            Slider_Change(m_program, {SliderWindow::Settings, s.quantity}, *s.slider, *s.count,
                          *s.other);
        });
    }
}
// ---- Opening and closing ----

void SettingsForm::Form_Load() {
    // Settings fills the controls while the window is hidden, and the handlers are already
    // connected by then. They still validate texts and enable controls, but their test of
    // visible() keeps the room options from recomputing and the tick box from storing a date.
    Settings(m_program, kLoad, *this);
}

// The order matters: the values are stored first, then the screen is brought in line with the
// mode, and last the main window gets its input back. visible() is read once at the top, so the
// first and the last step agree on whether the user closed the window. At program end the storing
// and the screen step still run, but the main window is neither enabled nor activated.
void SettingsForm::Form_Unload() {
    // Shown: the user closed it. Hidden: the program is ending.
    const bool byUser = visible();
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
        // Undoes the disabling done by openOver, and comes before activate because a disabled
        // window cannot take input.
        main.setEnabled(true);
        // Opened from the tray menu while the main window was hidden, the
        // main window stays hidden.
        if (main.visible()) {
            main.activate();
        }
    }
}

// ---- Lighting panels ----

void SettingsForm::recomputeIfShown() {
    // Loading sets the saved options while the window is hidden: that must
    // not recompute the sliders, whose saved positions come after.
    if (visible()) {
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

// The controls are enabled outside recomputeIfShown, so a saved option set while the window is
// hidden also leaves the panel in the right state. The office lamps are included because
// Option_artificial_far_Click may have switched them off.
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

// Unlike the far option, this one also clears the choice, and does so before recomputeIfShown, so
// the recomputation finds no lamp selected. The choice is not remembered: going back to the near
// or far option enables lamps with none selected until the user picks one.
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
    // Reads the type from the buttons themselves, so no separate copy can fall out of step. None
    // is the result when neither is selected, as before the first choice.
    if (Option_monitor_lcd->value()) {
        return MonitorType::Lcd;
    }
    if (Option_monitor_crt->value()) {
        return MonitorType::Crt;
    }
    return MonitorType::None;
}

// Runs for a click and for a type set while loading. In a visible window both lists are emptied
// and the placeholders put back, since the values belong to the former type; without the clearing
// the new items would be added after the old ones. No recomputation is asked for here: it comes
// once a value is chosen.
void SettingsForm::monitorTypeChosen(MonitorType type) {
    for (Control* c : std::initializer_list<Control*>{
             Label_monitor_brightness, Label_monitor_contrast, Combo_monitor_brightness_candel,
             Combo_monitor_contrast_candel, Command_brightness, Command_contrast}) {
        c->setEnabled(true);
    }
    if (type == MonitorType::Crt) {
        Check_monitor_up->setEnabled(true);
        Text_persent->setEnabled(true);
        Label_monitor_percent->setEnabled(true);
    } else {
        // An LCD does not fade: no ageing.
        Check_monitor_up->setEnabled(false);
        // Disabling alone would leave a tick made for a CRT in place. Should this raise Click,
        // Check_monitor_up_Click finds the value 0 and stores no date. The percent text is kept.
        Check_monitor_up->setValue(0);
        Text_persent->setEnabled(false);
        Label_monitor_percent->setEnabled(false);
    }
    // While the window is loading the saved texts must stay; the lists are
    // empty then anyway.
    if (visible()) {
        Combo_monitor_brightness_candel->clear();
        Combo_monitor_brightness_candel->setText(std::string(kBrightnessPlaceholder));
        Combo_monitor_contrast_candel->clear();
        Combo_monitor_contrast_candel->setText(std::string(kContrastPlaceholder));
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

// Accepts or refuses the text of one box. A refused text is replaced by that box's own
// placeholder, picked by comparing addresses, and the sliders stay as they are. An accepted one
// recomputes the sliders in a visible window and is then kept as the tag. The tag thus means the
// value last applied, which lets the poll tell a new text from one already dealt with. In a hidden
// window an accepted text leaves sliders and tag alone.
void SettingsForm::monitorValue(ComboBox& combo) {
    if (!isMonitorValue(combo.text())) {
        const bool brightness = &combo == Combo_monitor_brightness_candel;
        combo.setText(std::string(brightness ? kBrightnessPlaceholder : kContrastPlaceholder));
        return;
    }
    if (visible()) {
        Change_Sliders(m_program);
        combo.setTag(combo.text());
    }
}

// Leaving the box applies a valid text even when the poll has already done so, because
// monitorValue does not compare text and tag. This is also the path that turns a refused text back
// into the placeholder; the poll passes such a text over.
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
        Combo_monitor_brightness_candel->setText(*typical);
    }
}

void SettingsForm::Command_contrast_Click() {
    // Without a typical text for the selected type the box keeps what it holds. Otherwise the text
    // goes the way of a typed one: the poll sees that it differs from the tag and hands it to
    // monitorValue.
    const auto typical = unknownContrastText(selectedMonitorType());
    if (typical) {
        Combo_monitor_contrast_candel->setText(*typical);
    }
}

void SettingsForm::Check_monitor_up_Click() {
    // The three-month count starts on the day the user ticks the box; the
    // tick that loading gives stores nothing.
    if (visible() && Check_monitor_up->value() == 1) {
        // Written at once, not when the window is stored on closing. Unticking leaves the stored
        // date alone, and ticking again replaces it with the current day, so the count starts
        // over.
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
    // The destructor clears the flag on every way out, the two early returns below included. A
    // return that left it set would make all later ticks stop at the first test.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_polling};

    // A hidden window needs no polling, so the timer stops itself. The test stands before the
    // combo boxes, so texts from the settings file are not applied while the window is still
    // hidden.
    if (!visible()) {
        Timer_correct_candel->setEnabled(false);
        return;
    }
    // This tag pauses the poll without stopping the timer: once it is no longer "stop", the next
    // tick resumes, about 30 ms later at most. Both the combo boxes and the end of a preview wait.
    if (Timer_correct_candel->tag() == "stop") {
        return;
    }
    // Most ticks find nothing new: a combo whose text and tag are as the last
    // tick saw them is not read again.
    const std::pair<ComboBox*, PollSeen*> combos[] = {
        {Combo_monitor_brightness_candel, &m_seenBrightness},
        {Combo_monitor_contrast_candel, &m_seenContrast},
    };
    for (const auto& [combo, seen] : combos) {
        // A new text, say 250 with an empty tag and supposing 250 is valid, takes three ticks to
        // settle. The first finds it new and monitorValue sets the tag to 250; the second sees the
        // changed tag, but text and tag are equal, so nothing is applied; the third finds no
        // change at all. A half-typed text that is not valid yet is passed over, not replaced by
        // the placeholder, so the poll does not disturb typing. changedSince stands first because
        // it must record what this tick saw.
        if (changedSince(*combo, *seen) && combo->text() != combo->tag() &&
            isMonitorValue(combo->text())) {
            monitorValue(*combo);
        }
    }
    for (TextBox* mark : {Text_brightness, Text_contrast}) {
        // A non-empty tag on either correction field marks a preview to be ended; the field's text
        // plays no part. The tag is cleared right after the reset, so one mark gives one call and
        // later ticks leave the screen alone.
        if (!mark->tag().empty()) {
            m_program.monitor.SetBrightAndCont(100, 100);
            mark->setTag({});
        }
    }
}

// Compares the box with the snapshot of an earlier tick and renews the snapshot when they differ.
// The read flag sets the first look apart: without it a box with empty text and tag would match a
// fresh snapshot and pass as seen. The tag is compared too, because monitorValue can change it
// alone. Call this once per box and tick, for the answer true uses up the change.
bool SettingsForm::changedSince(const ComboBox& combo, PollSeen& seen) {
    if (seen.read && seen.text == combo.text() && seen.tag == combo.tag()) {
        return false;
    }
    seen.read = true;
    seen.text = combo.text();
    seen.tag = combo.tag();
    return true;
}

// ---- Correction panel ----

bool SettingsForm::validate(TextBox& field, double minimum, double maximum) {
    // Numeric may return a text other than the one given. Writing that back raises Change, so the
    // field's handler enters here again with the corrected text; when Numeric gives it back as it
    // is, the nesting ends. The chain relies on Numeric leaving its own results unchanged: a
    // result altered again each time would never settle. On a failure the field keeps its text and
    // the standard message is shown.
    const auto corrected = Numeric(field.text(), minimum, maximum);
    if (!corrected.ok()) {
        m_program.report(*corrected.failure);
        return false;
    }
    // Writing back the same text raises no Change, which ends the re-entry.
    field.setText(corrected.value);
    return true;
}

void SettingsForm::Text_brightness_Change() {
    // Also while hidden and loading: the second pass of the load puts the
    // saved slider positions back afterwards.
    validate(*Text_brightness, -200, 200);
    // When validate changes the text, the nested Change has already recomputed the sliders with
    // the corrected number, and this call does so once more with the same one.
    Change_Sliders(m_program);
}

void SettingsForm::Text_contrast_Change() {
    validate(*Text_contrast, -300, 300);
    Change_Sliders(m_program);
}

// The correction window is made on first use if it does not exist yet. This window is its opener,
// so it takes no input until it is enabled again.
void SettingsForm::Command_correct_Click() {
    openOver(m_program.Correct_form.get(), *this);
}

// ---- Location panel ----

void SettingsForm::Text_width_Change() {
    // Latitude ends at the poles, hence 90 either way. Like the longitude and the time zone it
    // only goes through validate; no slider is recomputed, unlike after a change to the
    // corrections.
    validate(*Text_width, -90, 90);
}

void SettingsForm::Text_longitude_Change() {
    validate(*Text_longitude, -180, 180);
}

void SettingsForm::Text_time_zone_Change() {
    // A zone set by Command_system_timezone_Click or by loading meets these bounds too, since the
    // validation hangs on the change of text and not on who made it.
    validate(*Text_time_zone, -12, 12);
}

void SettingsForm::Command_locate_Click() {
    openOver(m_program.Choose_city_form.get(), *this);
}

void SettingsForm::Command_system_timezone_Click() {
    // The test below asks whether there is an answer, not whether it is zero: a system on UTC has
    // bias 0 and goes on to the conversion. Without an answer the failure is reported and the
    // field keeps its zone.
    const auto bias = m_program.services.timeZoneBias.currentBias();
    if (!bias) {
        m_program.report(Failure::make("Command_system_timezone_Click",
                                       ErrorNumber::InvalidArgument, kTimezoneLineBias));
        return;
    }
    // The field's Change validates the text; a zone such as "+5,75" is
    // stored whole although it is longer than what can be typed.
    Text_time_zone->setText(zoneTextFromBias(*bias));
}

} // namespace glazolad::ui
