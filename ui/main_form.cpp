/*
 * Runs the main window: it builds the controls, sets the screen's brightness and contrast and
 * answers the tray icon and the restore hotkey. Form_Load creates the tray icon, loads the saved
 * settings and starts the keyboard watch; finishStart then builds the secondary windows after the
 * first paint. Levels go to the screen through the monitor's SetBrightAndCont: from this window's
 * sliders in manual mode, from the settings window's period sliders by way of Timer_sun_Timer and
 * Change_Lights in automatic mode, and as the neutral 100/100 when switched off or reset.
 * Form_Unload must save before it resets the sliders and the screen.
 */
#include "ui/main_form.h"

#include "core/file_access.h"
#include "core/gamma_support.h"
#include "core/settings_location.h"
#include "sun/day_schedule.h"
#include "sun/period_of_day.h"
#include "toolkit/layout/layout.h"
#include "ui/about_form.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"
#include "ui/help_form.h"
#include "ui/opening.h"
#include "ui/program.h"
#include "ui/settings_form.h"
#include "ui/slider_functions.h"
#include "ui/tray_icon.h"
#include "ui/window_state.h"

#include <initializer_list>
#include <string>

namespace glazolad::ui {

using toolkit::layout::Align;
using toolkit::layout::Entry;
namespace model = toolkit::model;

namespace {

const char* const kCaption = "Глазолад v.1.2 FINAL, 2016 г.";
const char* const kToolTip = "Глазолад v.1.2 FINAL";
// Shown by Check_enabled_Click when automatic mode is switched on while a required choice is still
// open in the settings window.
const char* const kIncompleteSettings =
    "Так как у вас выбран автоматический режим работы - вы должны указать все настройки по "
    "кнопке \"Настройки\". Используйте справку для пояснения непонятных величин.";
const char* const kFirstSettings =
    "Вы впервые открыли настройки программы. Выберите из них более соответствующие ситуации в "
    "вашем помещении. На основе настроек будут предложены варианты яркости и контрастности в "
    "зависимости от времени суток. Вы можете изменять эти значения по своему усмотрению.";
const char* const kHotkeyRestored =
    "Горячей клавишей восстановлены яркость и контрастность по умолчанию.";

// How often the keyboard is asked whether Escape is down when it cannot tell
// of key changes by itself, ms.
constexpr int kKeyboardFallbackPoll = 50;

// When the main window has not been painted by then, the rest of the start
// runs anyway, ms.
constexpr int kRestOfStartFallback = 1000;

// The green of the enable switch while it takes input.
constexpr model::Color kEnabledGreen{0, 128, 0};

// Narrows a slider's position to the 16 bits SetBrightAndCont is given. This window's ranges end
// at 200 and 300, far inside the 32767 that fits.
std::int16_t valueOf(const model::Slider& slider) {
    return static_cast<std::int16_t>(slider.value());
}

} // namespace

// Creates the controls, gives them their design values and connects the handlers last, so that no
// value set here runs a handler of this window. The tray icon, the settings file and the keyboard
// are left to Form_Load.
MainForm::MainForm(Program& program)
    : model::Form(program.toolkit, "Main_form"), m_program(program) {
    Form_Initialize();
    setCaption(kCaption);
    setFormStyle(
        {.fixedBorder = true, .minimizeButton = true, .maximizeButton = false, .inTaskbar = false});

    // Made in the keyboard's order: row by row, left to right; the panel's
    // rows likewise.
    Command_morning = &create<model::CommandButton>("Command_morning");
    Command_day = &create<model::CommandButton>("Command_day");
    Command_evening = &create<model::CommandButton>("Command_evening");
    Command_night = &create<model::CommandButton>("Command_night");
    Command_settings = &create<model::CommandButton>("Command_settings");
    Command_help = &create<model::CommandButton>("Command_help");
    Command_about = &create<model::CommandButton>("Command_about");
    Label_brightness = &create<model::Label>("Label_brightness");
    Slider_brightness = &create<model::Slider>("Slider_brightness");
    Label_brightness_count = &create<model::Label>("Label_brightness_count");
    Label_contrast = &create<model::Label>("Label_contrast");
    Slider_contrast = &create<model::Slider>("Slider_contrast");
    Label_contrast_count = &create<model::Label>("Label_contrast_count");
    Command_defaults = &create<model::CommandButton>("Command_defaults");
    // Made before the six controls that follow, because each of them takes it as its parent.
    Picture1 = &create<model::Frame>("Picture1");
    Check_autoload = &create<model::CheckBox>("Check_autoload", Picture1);
    Label_state_working = &create<model::Label>("Label_state_working", Picture1);
    Check_enabled = &create<model::CheckBox>("Check_enabled", Picture1);
    Option_manual_mode = &create<model::OptionButton>("Option_manual_mode", Picture1);
    Check_site = &create<model::CheckBox>("Check_site", Picture1);
    Option_automatic_mode = &create<model::OptionButton>("Option_automatic_mode", Picture1);
    Label_site = &create<model::Label>("Label_site");
    Label_URL_program = &create<model::Label>("Label_URL_program");
    Label_error_site = &create<model::Label>("Label_error_site");
    Label_URL_Error = &create<model::Label>("Label_URL_Error");
    Check_settings_opened = &create<model::CheckBox>("Check_settings_opened");
    Timer_key = &create<model::Timer>("Timer_key");
    Timer_sun = &create<model::Timer>("Timer_sun");
    // The program's own timers, in no list of the settings file.
    m_keyboardPoll = &create<model::Timer>("Timer_keyboard_poll");
    m_startFallback = &create<model::Timer>("Timer_start_fallback");

    // This order is separate from the order of creation above, which alone decides the tab order;
    // rearranging one does not change the other.
    addControls({Check_settings_opened,
                 Option_automatic_mode,
                 Check_site,
                 Check_autoload,
                 Check_enabled,
                 Option_manual_mode,
                 Slider_brightness,
                 Slider_contrast,
                 Command_morning,
                 Command_day,
                 Command_evening,
                 Command_night,
                 Command_settings,
                 Command_help,
                 Command_about,
                 Label_brightness,
                 Label_brightness_count,
                 Label_contrast,
                 Label_contrast_count,
                 Command_defaults,
                 Picture1,
                 Label_state_working,
                 Label_site,
                 Label_URL_program,
                 Label_error_site,
                 Label_URL_Error,
                 Timer_key,
                 Timer_sun});

    // Design values.
    Command_morning->setCaption("Утро");
    Command_day->setCaption("День");
    Command_evening->setCaption("Вечер");
    Command_night->setCaption("Ночь");
    // They stay disabled until Check_enabled_Click has found the automatic settings complete;
    // switchedOff disables them again.
    for (auto* button : {Command_morning, Command_day, Command_evening, Command_night}) {
        button->setEnabled(false);
    }
    Command_settings->setCaption("Настройки");
    // Matches the manual mode chosen below: the settings belong to automatic mode, and
    // Option_automatic_mode_Click enables the button.
    Command_settings->setEnabled(false);
    Command_help->setCaption("Справка");
    Command_about->setCaption("О программе");
    Label_brightness->setCaption("Текущая яркость:");
    // The neutral level is 100 for both quantities, so brightness runs from 0 to twice neutral,
    // and contrast below from 0 to three times neutral.
    Slider_brightness->setRange(0, 200);
    Slider_brightness->setValue(100);
    Slider_brightness->setSteps(1, 5);
    // Written by hand to match the slider's 100, since the handlers that keep the count in step
    // are not connected yet.
    Label_brightness_count->setCaption("100");
    Label_contrast->setCaption("Текущая контрастность:");
    Slider_contrast->setRange(0, 300);
    Slider_contrast->setValue(100);
    Slider_contrast->setSteps(1, 5);
    Label_contrast_count->setCaption("100");
    Command_defaults->setCaption("По умолчанию (ESC + D)");
    Check_settings_opened->setCaption("(настройки открывались)");
    // Never meant for the user's eyes: it is a stored flag in the shape of a check box, and
    // Command_settings_Click reads it to decide whether the first-time explanation is due.
    Check_settings_opened->setVisible(false);
    Check_autoload->setCaption("Автозапуск при загрузке");
    Check_enabled->setCaption("Программа включена");
    // Green while it takes input; greyed like the rest when the window is disabled.
    Check_enabled->setForeColor(kEnabledGreen);
    Check_site->setCaption("Посещать сайт автора при выходе");
    // Ticked by default, so the site is opened at exit unless the box has been cleared;
    // Form_Unload tests for exactly this 1.
    Check_site->setValue(1);
    Label_state_working->setCaption("Режим работы");
    // A copy of the label's own font is changed, so its family and size stay as they were and the
    // weight alone differs.
    model::Font bold = Label_state_working->font();
    bold.bold = true;
    Label_state_working->setFont(bold);
    Picture1->setBorder(true);
    Option_manual_mode->setCaption("Ручной");
    Option_manual_mode->setValue(true);
    Option_automatic_mode->setCaption("Автоматический");
    Label_site->setCaption("Ссылка на страницу обновлений программы:");
    Label_error_site->setCaption("Ссылка на форму сообщения об ошибке:");
    // Their captions are the addresses themselves, which Form_Load fills in from the program's
    // values.
    for (auto* link : {Label_URL_program, Label_URL_Error}) {
        link->setLink(true);
    }
    // The short interval costs nothing at rest, because watchKeyboard and Timer_key_Timer keep
    // this timer off while Escape is up.
    Timer_key->setInterval(1);
    // One minute: a change of period reaches the screen at most about that long after it is due.
    Timer_sun->setInterval(60000);
    Timer_sun->setEnabled(false);
    m_keyboardPoll->setInterval(kKeyboardFallbackPoll);
    m_keyboardPoll->setEnabled(false);
    m_startFallback->setInterval(kRestOfStartFallback);
    m_startFallback->setEnabled(false);

    TrayMenu_Command_morning = &pmnuTray.add("TrayMenu_Command_morning", "Утро");
    TrayMenu_Command_day = &pmnuTray.add("TrayMenu_Command_day", "День");
    TrayMenu_Command_evening = &pmnuTray.add("TrayMenu_Command_evening", "Вечер");
    TrayMenu_Command_night = &pmnuTray.add("TrayMenu_Command_night", "Ночь");
    TrayMenu_Command_settings = &pmnuTray.add("TrayMenu_Command_settings", "Настройки");
    TrayMenu_Command_exit = &pmnuTray.add("TrayMenu_Command_exit", "Выход");
    // The last item added is the default one: six items give index 5, the exit item. An item added
    // after it would take over that role unless this line changes.
    pmnuTray.setDefaultItem(pmnuTray.items().size() - 1);

    buildLayout();
    setKeyboardAccess();
    connectHandlers();
}

// Ties the sliders and links to the labels that describe them, since a slider has no text of its
// own and a link's text is a bare address.
void MainForm::setKeyboardAccess() {
    // The tab order is the order the controls were made in.
    Slider_brightness->setLabelledBy(Label_brightness);
    Slider_contrast->setLabelledBy(Label_contrast);
    Label_URL_program->setLabelledBy(Label_site);
    Label_URL_Error->setLabelledBy(Label_error_site);
}

// Defined here, where tray_icon.h is included, because destroying the owned TrayIcon needs its
// complete type.
MainForm::~MainForm() = default;

void MainForm::Form_Initialize() {
    // Qt needs no control libraries registered, and the program-wide
    // addresses were fixed when the program was built (ProgramValues).
}

// The numbers are row, column, row span and column span in a grid four columns wide: Command_about
// at 1, 2, 1, 2 takes the last two columns of the second row. The controls made inside Picture1
// count their rows and columns from 0 again, within the panel.
void MainForm::buildLayout() {
    setLayout({
        {Command_morning, 0, 0, 1, 1, Align::Fill},
        {Command_day, 0, 1, 1, 1, Align::Fill},
        {Command_evening, 0, 2, 1, 1, Align::Fill},
        {Command_night, 0, 3, 1, 1, Align::Fill},
        {Command_settings, 1, 0, 1, 1, Align::Fill},
        {Command_help, 1, 1, 1, 1, Align::Fill},
        {Command_about, 1, 2, 1, 2, Align::Fill},
        {Label_brightness, 2, 0},
        Entry(Slider_brightness, 2, 1, 1, 2, Align::Fill).withMinWidth(220),
        // Room for "300" so that the counts never change the window's width.
        Entry(Label_brightness_count, 2, 3).withSample("3000"),
        {Label_contrast, 3, 0},
        Entry(Slider_contrast, 3, 1, 1, 2, Align::Fill).withMinWidth(220),
        Entry(Label_contrast_count, 3, 3).withSample("3000"),
        {Command_defaults, 4, 0, 1, 4, Align::Fill},
        {Picture1, 5, 0, 1, 4, Align::Fill},
        {Check_autoload, 0, 0},
        {Label_state_working, 0, 1},
        {Check_enabled, 1, 0},
        {Option_manual_mode, 1, 1},
        {Check_site, 2, 0},
        {Option_automatic_mode, 2, 1},
        {Label_site, 6, 0, 1, 2},
        {Label_URL_program, 6, 2, 1, 2},
        {Label_error_site, 7, 0, 1, 2},
        {Label_URL_Error, 7, 2, 1, 2},
    });
}

// Connects everything that exists once the constructor has run; the tray icon's own signals are
// connected in Form_Load, where the icon is created.
void MainForm::connectHandlers() {
    Check_enabled->Click.connect([this] { Check_enabled_Click(); });
    Option_manual_mode->Click.connect([this] { Option_manual_mode_Click(); });
    Option_automatic_mode->Click.connect([this] { Option_automatic_mode_Click(); });
    Command_morning->Click.connect([this] { Command_morning_Click(); });
    Command_day->Click.connect([this] { Command_day_Click(); });
    Command_evening->Click.connect([this] { Command_evening_Click(); });
    Command_night->Click.connect([this] { Command_night_Click(); });
    Slider_brightness->Scroll.connect([this] { Slider_brightness_Scroll(); });
    Slider_brightness->Change.connect([this] { Slider_brightness_Change(); });
    Slider_contrast->Scroll.connect([this] { Slider_contrast_Scroll(); });
    Slider_contrast->Change.connect([this] { Slider_contrast_Change(); });
    Command_defaults->Click.connect([this] { Command_defaults_Click(); });
    Command_settings->Click.connect([this] { Command_settings_Click(); });
    Command_help->Click.connect([this] { Command_help_Click(); });
    Command_about->Click.connect([this] { Command_about_Click(); });
    Label_URL_program->Click.connect([this] { Label_URL_program_Click(); });
    Label_URL_Error->Click.connect([this] { Label_URL_Error_Click(); });
    Check_autoload->Click.connect([this] { Check_autoload_Click(); });
    Timer_sun->Tick.connect([this] { Timer_sun_Timer(); });
    Timer_key->Tick.connect([this] { Timer_key_Timer(); });
    // The poll runs the same function as the descriptor watch set up in watchKeyboard, so both
    // ways of learning about Escape behave alike.
    m_keyboardPoll->Tick.connect([this] { onKeyboardReadable(); });
    m_startFallback->Tick.connect([this] { finishStart(); });

    // The menu items share the handlers of the window's buttons. setPeriodButtonsEnabled does not
    // touch the menu, so it is the handlers that must check the mode and the switch.
    TrayMenu_Command_morning->Click.connect([this] { Command_morning_Click(); });
    TrayMenu_Command_day->Click.connect([this] { Command_day_Click(); });
    TrayMenu_Command_evening->Click.connect([this] { Command_evening_Click(); });
    TrayMenu_Command_night->Click.connect([this] { Command_night_Click(); });
    TrayMenu_Command_settings->Click.connect([this] { Command_settings_Click(); });
    TrayMenu_Command_exit->Click.connect([this] { TrayMenu_Command_exit_Click(); });
}

// ---- Start and end ----

void MainForm::Form_Load() {
    // m_trayIcon owns the icon, while m_tray is a plain pointer that also says whether the icon is
    // in use: Form_Unload sets it to null although the object lives on.
    m_trayIcon =
        std::make_unique<TrayIcon>(m_program.services.tray, m_program.services.messages, *this);
    m_tray = m_trayIcon.get();
    m_tray->setToolTipText(kToolTip);
    // The notifications arrive as this window's mouse moves.
    m_tray->MouseMove.connect([this](double x, double y) {
        // A notification that still arrives after Form_Unload finds m_tray null and is dropped.
        if (m_tray) {
            m_tray->CallEvent(x, y);
        }
    });
    m_tray->OnIcon.connect([this](std::int16_t code) { cTray_OnIcon(code); });
    m_tray->Add();

    // Needed before anything below: loading the settings and both tests for a first start depend
    // on this path.
    m_program.values.INI_Path = settingsPathFor(m_program.services.executablePath);

    // Said once: a ramp the display refuses is otherwise passed over in silence.
    if (const auto reason = gammaUnavailableReason(m_program.services.display)) {
        m_program.message(*reason);
    }

    // Centred unless the settings file gives a position.
    moveToCentre();
    // Comes after the centring, so that a saved position wins over it, and after the tray icon,
    // since loading can already run the enable check and open the settings window.
    Settings(m_program, kLoad, *this, 0);

    // With the switch off, the screen is set to neutral explicitly, so that it does not depend on
    // whether loading the box ran its Click handler.
    if (Check_enabled->value() == 0) {
        m_program.monitor.SetBrightAndCont(100, 100);
    }
    // Set before the second centring below, because the length of these captions affects the
    // window's size.
    Label_URL_program->setCaption(m_program.values.URL_Program);
    Label_URL_Error->setCaption(m_program.values.URL_Error);

    watchKeyboard();

    if (!pathExists(m_program.values.INI_Path)) {
        // First start, or the user deleted the file to return to the
        // defaults: centred, at the size its captions now give it.
        moveToCentre();
    }
    // The hidden windows are not needed for the first picture: they are
    // built right after it, before anything else is handled.
    afterFirstPaint([this] { finishStart(); });
    // Either the first paint or this timer gets to finishStart first; the later call finds the
    // start no longer pending and returns.
    m_startFallback->setEnabled(true);
    // A window the load step opened (the settings window, after a failed
    // enable check) stays in front of this one.
    showFromHidden();
}

// Completes the start once, whichever comes first: the first paint, the fallback timer or the end
// of the program. The state moves to Running before the work begins, so a call that arrives while
// restOfStart is still opening windows returns at once instead of starting it again.
void MainForm::finishStart() {
    if (m_start != Start::Pending) {
        return;
    }
    m_start = Start::Running;
    m_startFallback->setEnabled(false);
    restOfStart();
    m_start = Start::Done;
}

// Builds the secondary windows ahead of use and, when there is no settings file yet, opens the
// help over the main window. StartFinished is raised last, when the windows exist and the help, if
// due, is open.
void MainForm::restOfStart() {
    // Windows already used (the enable check may have read the settings
    // window) are not created again.
    m_program.Settings_form.get();
    m_program.Correct_form.get();
    m_program.Help_form.get();
    m_program.About_form.get();
    m_program.Choose_city_form.get();

    if (!pathExists(m_program.values.INI_Path)) {
        Command_help_Click();
        // The help window stays in front of this one.
        showFromHidden();
        // Acts like a click on the icon: the main window has just been shown, so this normally
        // ends in focusSequence, which brings the help window forward. As the help is open, the
        // main window is not hidden.
        cTray_OnIcon(2);
    }
    StartFinished.raise();
}

// True just while restOfStart runs, false both before it and after it.
bool MainForm::startFinishing() const {
    return m_start == Start::Running;
}

void MainForm::Form_Unload() {
    // An end before the first paint: the start is completed first, so the
    // windows save what they would have saved.
    finishStart();
    // Must come before Command_defaults_Click below, which moves both sliders to 100; saved after
    // that, the user's levels would be lost.
    Settings(m_program, kSave, *this, 0);
    // The settings window goes last, because closing the correction window can reach back to it.
    m_program.Help_form.unload();
    m_program.Choose_city_form.unload();
    m_program.About_form.unload();
    m_program.Correct_form.unload();
    m_program.Settings_form.unload();
    if (m_tray) {
        // The icon object stays until this window is destroyed: "Выход" runs
        // inside the icon's own notification, which must return first.
        m_tray->Delete();
        // Turns off the guarded uses of the icon in the MouseMove handler and in cTray_OnIcon.
        m_tray = nullptr;
    }
    // The timers and the keyboard watch stop before the levels are reset, so that no later tick
    // can put a period's levels back on the screen.
    Timer_key->setEnabled(false);
    Timer_sun->setEnabled(false);
    m_keyboardPoll->setEnabled(false);
    m_keyboardWatch.setEnabled(false);
    // Leaves the screen neutral at exit instead of at the last levels the program applied.
    Command_defaults_Click();
    if (Check_site->value() == 1) {
        m_program.services.shell.open(m_program.values.URL_Site);
    }
}

void MainForm::TrayMenu_Command_exit_Click() {
    unload();
}

// ---- The enable switch and the modes ----

void MainForm::Check_enabled_Click() {
    // Switching on locks the mode and applies levels: manual mode takes the sliders as they stand,
    // while automatic mode first checks that the settings are complete and then starts the
    // scheduler.
    if (Check_enabled->value() == 0) {
        switchedOff();
        return;
    }
    // The mode cannot be changed while the program is on; switchedOff gives the choice back.
    Option_manual_mode->setEnabled(false);
    Option_automatic_mode->setEnabled(false);
    if (Option_manual_mode->value()) {
        m_program.monitor.SetBrightAndCont(valueOf(*Slider_brightness), valueOf(*Slider_contrast));
        return;
    }
    SettingsForm& settings = m_program.Settings_form.get();
    // One option of each group must be chosen. A single open group is enough to refuse automatic
    // mode.
    const bool natural = settings.Option_natural_close->value() ||
                         settings.Option_natural_far->value() ||
                         settings.Option_natural_off->value();
    const bool artificial = settings.Option_artificial_close->value() ||
                            settings.Option_artificial_far->value() ||
                            settings.Option_artificial_off->value();
    // This group counts as answered when its frame is disabled, since the user could not choose
    // anything in it then.
    const bool intensity =
        !settings.Intensity->enabled() || settings.Option_intensity_office->value() ||
        settings.Option_intensity_chandelier->value() || settings.Option_intensity_lamp->value();
    const bool monitor =
        settings.Option_monitor_lcd->value() || settings.Option_monitor_crt->value();
    const bool values = settings.monitorGiven();
    if (!(natural && artificial && intensity && monitor && values)) {
        m_program.message(kIncompleteSettings);
        // Unticking runs this handler again, which gives the modes back, resets
        // the captions, loads the neutral ramp and disables the period buttons.
        Check_enabled->setValue(0);
        // Opened after the box is unticked, so the user fills in the settings with the program off
        // and has to switch it on again afterwards.
        Command_settings_Click();
        return;
    }
    // The first tick would come only after a full minute, so the handler is also called directly
    // to apply the current period at once.
    Timer_sun->setEnabled(true);
    Timer_sun_Timer();
    setPeriodButtonsEnabled(true);
}

// Undoes what switching on did: it stops the scheduler, unlocks the modes, sets the neutral levels
// and disables the period buttons.
void MainForm::switchedOff() {
    Timer_sun->setEnabled(false);
    Option_manual_mode->setEnabled(true);
    Option_automatic_mode->setEnabled(true);
    // Timer_sun_Timer replaces the captions of these two buttons with the day's own, so the plain
    // ones are put back; the day and night captions are not changed there.
    Command_morning->setCaption("Утро");
    Command_evening->setCaption("Вечер");
    m_program.monitor.SetBrightAndCont(100, 100);
    setPeriodButtonsEnabled(false);
}

void MainForm::setPeriodButtonsEnabled(bool enabled) {
    for (auto* b : {Command_morning, Command_day, Command_evening, Command_night}) {
        b->setEnabled(enabled);
    }
}

// Decides just which controls can be used; the screen is left alone until the program is switched
// on. The option buttons are disabled while it is on, so the user changes the mode only while it
// is off.
void MainForm::Option_manual_mode_Click() {
    Slider_brightness->setEnabled(true);
    Slider_contrast->setEnabled(true);
    Command_settings->setEnabled(false);
    Label_brightness->setEnabled(true);
    Label_contrast->setEnabled(true);
}

// The mirror of manual mode: the sliders are locked because Change_Lights moves them to show the
// levels of the period.
void MainForm::Option_automatic_mode_Click() {
    Slider_brightness->setEnabled(false);
    Slider_contrast->setEnabled(false);
    Command_settings->setEnabled(true);
    Label_brightness->setEnabled(false);
    Label_contrast->setEnabled(false);
}

// ---- Period buttons and the scheduler ----

void MainForm::Command_morning_Click() {
    // The check is needed because the tray menu reaches this handler even when the button is
    // disabled. Levels chosen this way last until the next tick of Timer_sun, which applies the
    // period that fits the clock.
    if (Option_automatic_mode->value() && Check_enabled->value() == 1) {
        Change_Lights(kPeriodMorning);
    }
}

void MainForm::Command_day_Click() {
    if (Option_automatic_mode->value() && Check_enabled->value() == 1) {
        Change_Lights(kPeriodDay);
    }
}

void MainForm::Command_evening_Click() {
    if (Option_automatic_mode->value() && Check_enabled->value() == 1) {
        Change_Lights(kPeriodEvening);
    }
}

void MainForm::Command_night_Click() {
    if (Option_automatic_mode->value() && Check_enabled->value() == 1) {
        Change_Lights(kPeriodNight);
    }
}

// Works out the day's schedule from the place and time zone typed in the settings window and
// today's date, renews the two captions, then applies the period the clock is in. The whole
// schedule is computed anew at each tick, so a new date or an edited place needs no extra
// handling.
void MainForm::Timer_sun_Timer() {
    SettingsForm& settings = m_program.Settings_form.get();
    const LocalDateTime now = m_program.services.clock.now();
    const DaySchedule day =
        daySchedule(settings.Text_width->text(), settings.Text_longitude->text(),
                    settings.Text_time_zone->text(), now.year, now.month, now.day);
    // A failure is reported but does not end the tick: the captions and the period below still use
    // what the schedule returned.
    for (const Failure& failure : day.failures) {
        m_program.report(failure);
    }
    Command_morning->setCaption(day.morningCaption);
    Command_evening->setCaption(day.eveningCaption);
    if (Option_automatic_mode->value()) {
        // The clock is read again: a message box above may have waited.
        const std::int16_t code =
            Period_of_day(day.sunrise, day.sunset, m_program.services.clock.now().secondOfDay());
        Change_Lights(code);
    }
}

// Picks the pair of period sliders for the code, applies their values and copies them to the main
// window. With the day sliders at 90 and 110, kPeriodDay sets the screen to 90/110 and the main
// sliders to 90 and 110.
void MainForm::Change_Lights(const std::int16_t& code) {
    SettingsForm& settings = m_program.Settings_form.get();
    model::Slider* brightness = nullptr;
    model::Slider* contrast = nullptr;
    // kPeriodEqual has no sliders of its own and takes the morning levels.
    if (code == kPeriodMorning || code == kPeriodEqual) {
        brightness = settings.Slider_morning_brightness;
        contrast = settings.Slider_morning_contrast;
    } else if (code == kPeriodEvening) {
        brightness = settings.Slider_evening_brightness;
        contrast = settings.Slider_evening_contrast;
    } else if (code == kPeriodDay) {
        brightness = settings.Slider_day_brightness;
        contrast = settings.Slider_day_contrast;
    } else if (code == kPeriodNight) {
        brightness = settings.Slider_night_brightness;
        contrast = settings.Slider_night_contrast;
    } else {
        // An unknown code leaves the screen and the sliders as they are; past this point both
        // pointers are set.
        return;
    }
    m_program.monitor.SetBrightAndCont(valueOf(*brightness), valueOf(*contrast));
    // The locked sliders of the main window follow, so that they show what is on the screen.
    Slider_brightness->setValue(brightness->value());
    Slider_contrast->setValue(contrast->value());
}

// ---- Manual sliders and the default button ----

void MainForm::Slider_brightness_Scroll() {
    // The count follows the slider in any case; the screen follows only in a visible window, in
    // manual mode and with the program on.
    Label_brightness_count->setCaption(std::to_string(Slider_brightness->value()));
    if (visible() && Option_manual_mode->value() && Check_enabled->value() == 1) {
        // Both levels are passed together, so the other slider's value must go along: brightness
        // moved to 120 with contrast at 100 gives 120/100.
        m_program.monitor.SetBrightAndCont(valueOf(*Slider_brightness), valueOf(*Slider_contrast));
    }
}

void MainForm::Slider_contrast_Scroll() {
    Label_contrast_count->setCaption(std::to_string(Slider_contrast->value()));
    if (visible() && Option_manual_mode->value() && Check_enabled->value() == 1) {
        m_program.monitor.SetBrightAndCont(valueOf(*Slider_brightness), valueOf(*Slider_contrast));
    }
}

void MainForm::Slider_brightness_Change() {
    // The shared handler is told which window and quantity this is and gets the moved slider, its
    // count label and the other slider of the pair; in the contrast version the two sliders change
    // places.
    Slider_Change(m_program, {SliderWindow::Main, SliderQuantity::Brightness}, *Slider_brightness,
                  *Label_brightness_count, *Slider_contrast);
}

void MainForm::Slider_contrast_Change() {
    Slider_Change(m_program, {SliderWindow::Main, SliderQuantity::Contrast}, *Slider_contrast,
                  *Label_contrast_count, *Slider_brightness);
}

// Serves the button, the hotkey and the end of the program. The screen is set directly, since
// moving the sliders might not reach it when the program is off, in automatic mode or already at
// 100.
void MainForm::Command_defaults_Click() {
    Slider_brightness->setValue(100);
    Slider_contrast->setValue(100);
    m_program.monitor.SetBrightAndCont(100, 100);
}

// ---- The other windows ----

void MainForm::Command_settings_Click() {
    SettingsForm& settings = m_program.Settings_form.get();
    openOver(settings, *this);
    settings.Timer_correct_candel->setEnabled(true);
    // The explanation comes after the window is open, so the user sees the choices it speaks of; a
    // flag other than 0 suppresses it.
    if (settings.visible() && Check_settings_opened->value() == 0) {
        m_program.message(kFirstSettings);
    }
    // The tags keep the texts of the two boxes as they stand now, after the message above has been
    // closed.
    settings.Combo_monitor_brightness_candel->setTag(
        settings.Combo_monitor_brightness_candel->text());
    settings.Combo_monitor_contrast_candel->setTag(settings.Combo_monitor_contrast_candel->text());
    Change_Sliders(m_program);
}

void MainForm::Command_help_Click() {
    openOver(m_program.Help_form.get(), *this);
}

void MainForm::Command_about_Click() {
    openOver(m_program.About_form.get(), *this);
}

void MainForm::Label_URL_program_Click() {
    m_program.services.shell.open(m_program.values.URL_Program);
}

void MainForm::Label_URL_Error_Click() {
    m_program.services.shell.open(m_program.values.URL_Error);
}

void MainForm::Check_autoload_Click() {
    // Ticked registers this executable to start by itself, cleared removes the entry; both report
    // whether the change was written.
    const bool written =
        Check_autoload->value() == 1
            ? m_program.services.autostart.enable(m_program.services.executablePath)
            : m_program.services.autostart.disable();
    if (!written) {
        // The box keeps the state the user gave it.
        m_program.report(Failure::make("Check_autoload_Click", ErrorNumber::PermissionDenied,
                                       Check_autoload->value() == 1 ? 2 : 3));
    }
}

// ---- The tray icon ----

void MainForm::cTray_OnIcon(std::int16_t code) {
    // Code 2 switches between shown and hidden: a hidden or minimised window is brought back, and
    // a shown one goes to focusSequence, which hides it when no secondary window is open.
    if (code == 2) {
        // A minimised window has no other way back (no task-bar button): it
        // counts as hidden.
        if (!visible() || minimized()) {
            showFromHidden();
            return;
        }
        focusSequence();
        return;
    }
    if (code == 5) {
        // The menu opens only while the main window takes input. When it is disabled behind
        // another window, that window is brought forward instead, so no menu command can run past
        // it.
        if (enabled()) {
            if (m_tray) {
                m_tray->CallPopupMenu(pmnuTray, 2, std::nullopt, TrayMenu_Command_exit);
            }
            return;
        }
        focusSequence();
    }
}

// Differs from code 2 of the icon in one case: a window that is already shown and enabled is
// activated, not hidden.
void MainForm::bringBack() {
    if (!visible() || minimized() || enabled()) {
        showFromHidden();
        return;
    }
    focusSequence();
}

// Asks with existing() rather than get(), so that the question does not create a window; one not
// built yet counts as not shown.
bool MainForm::secondaryWindowShown() const {
    for (const model::Form* form : std::initializer_list<const model::Form*>{
             m_program.About_form.existing(), m_program.Choose_city_form.existing(),
             m_program.Correct_form.existing(), m_program.Help_form.existing(),
             m_program.Settings_form.existing()}) {
        if (form && form->visible()) {
            return true;
        }
    }
    return false;
}

void MainForm::showFromHidden() {
    // The window is also activated when it is disabled but no secondary window is shown, as there
    // is then nothing to bring in front of it.
    if (enabled() || !secondaryWindowShown()) {
        show();
        activate();
        return;
    }
    // Disabled behind an open window: shown behind it (a disabled window
    // takes no activation), without the focus.
    show();
    focusSequence();
}

// Activates the shown secondary windows one after another, so the last one activated should end in
// front. With none shown it hides the main window, which is how a click on the icon puts the
// program away.
void MainForm::focusSequence() {
    auto shown = [](model::Form* form) { return form && form->visible(); };
    model::Form* about = m_program.About_form.existing();
    model::Form* city = m_program.Choose_city_form.existing();
    model::Form* correct = m_program.Correct_form.existing();
    model::Form* help = m_program.Help_form.existing();
    model::Form* settings = m_program.Settings_form.existing();
    if (shown(about)) {
        about->activate();
    }
    if (shown(city)) {
        city->activate();
    }
    if (shown(correct)) {
        correct->activate();
    }
    if (shown(help)) {
        help->activate();
    }
    // Left out while the city or the correction window is shown, so that it does not come in front
    // of them: with settings and correction open, only the correction window is activated.
    if (shown(settings) && !shown(city) && !shown(correct)) {
        settings->activate();
    }
    // showFromHidden gets here only with a secondary window shown, so a window it has just shown
    // is not hidden again.
    if (!shown(correct) && !shown(city) && !shown(help) && !shown(settings) && !shown(about)) {
        hide();
    }
}

// ---- The restore hotkey ----

void MainForm::watchKeyboard() {
    // Sets up the two ways to notice Escape: a watch on the keyboard's descriptor, and a poll
    // every 50 ms when the keyboard is not event-driven. Both lead to onKeyboardReadable, which
    // starts Timer_key. Escape may already be down at this moment, so its present state is taken
    // first.
    Keyboard& keyboard = m_program.services.keyboard;
    // Timer_key ticks only while Escape is down: an idle program does no work.
    Timer_key->setEnabled(keyboard.escapeDown());
    m_keyboardWatch =
        m_program.toolkit.watch(keyboard.fileDescriptor(), [this] { onKeyboardReadable(); });
    m_keyboardPoll->setEnabled(!keyboard.eventDriven());
}

void MainForm::onKeyboardReadable() {
    Keyboard& keyboard = m_program.services.keyboard;
    // The pending events are processed first, because the descriptor tested next may have changed
    // through that.
    const bool escape = keyboard.processEvents();
    // A negative number is no open descriptor, so there is nothing left to watch.
    if (keyboard.fileDescriptor() < 0) {
        m_keyboardWatch.setEnabled(false);
    }
    // Without the test for unloading, a late key event would restart the timer that Form_Unload
    // has stopped.
    if (escape && !isUnloaded()) {
        Timer_key->setEnabled(true);
    }
}

void MainForm::restoreFromShortcut() {
    if (m_hotkeyMessageOpen || isUnloaded()) {
        return;
    }
    // Done before the message opens, so that the message can be read even if the levels had made
    // the screen unreadable.
    Command_defaults_Click();
    // While its message is open the hotkey does not stack further boxes.
    m_hotkeyMessageOpen = true;
    m_program.message(kHotkeyRestored);
    m_hotkeyMessageOpen = false;
}

// Checks for the hotkey at each tick while Escape is down and stops the timer once Escape is
// released, until onKeyboardReadable starts it again.
void MainForm::Timer_key_Timer() {
    Keyboard& keyboard = m_program.services.keyboard;
    const std::int16_t escape = keyboard.GetAsyncKeyState(VirtualKey::Escape);
    const std::int16_t numpad4 = keyboard.GetAsyncKeyState(VirtualKey::Numpad4);
    const std::int16_t d = keyboard.GetAsyncKeyState(VirtualKey::D);
    // Escape must be held together with either D or the numeric keypad's 4. The states are
    // compared for equality, so one that carries any other bit beside kKeyDown does not count on
    // this tick.
    const bool held = escape == kKeyDown && (d == kKeyDown || numpad4 == kKeyDown);
    if (held) {
        restoreFromShortcut();
    }
    // Escape is asked for anew because restoreFromShortcut may have waited on its message since
    // the first reading. The timer stops only when both readings show the key up; otherwise the
    // next tick decides.
    if (!keyboard.escapeDown() && !(escape & kKeyDown)) {
        Timer_key->setEnabled(false);
    }
}

} // namespace glazolad::ui
