#include "ui/main_form.h"

#include "core/gamma_support.h"
#include "core/settings_location.h"
#include "sun/day_schedule.h"
#include "sun/period_of_day.h"
#include "toolkit/widgets/keyboard_access.h"
#include "ui/about_form.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"
#include "ui/help_form.h"
#include "ui/program.h"
#include "ui/settings_form.h"
#include "ui/slider_functions.h"
#include "ui/tray_icon.h"
#include "ui/window_state.h"

#include <QAction>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

namespace glazolad::ui {

namespace {

const char* const kCaption = "Глазолад v.1.2 FINAL, 2016 г.";
const char* const kToolTip = "Глазолад v.1.2 FINAL";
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

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

std::int16_t valueOf(const toolkit::Slider& slider) {
    return static_cast<std::int16_t>(slider.value());
}

bool isPlaceholder(const QString& text, const char* placeholder) {
    return text.toUpper() == QString::fromUtf8(placeholder).toUpper();
}

} // namespace

MainForm::MainForm(Program& program) : toolkit::Form("Main_form"), m_program(program) {
    Form_Initialize();
    setWindowTitle(QString::fromUtf8(kCaption));
    setFormStyle(
        {.fixedBorder = true, .minimizeButton = true, .maximizeButton = false, .inTaskbar = false});

    Picture1 = new toolkit::Frame("Picture1", this);
    Check_settings_opened = new toolkit::CheckBox("Check_settings_opened", this);
    Option_automatic_mode = new toolkit::OptionButton("Option_automatic_mode", Picture1);
    Check_site = new toolkit::CheckBox("Check_site", Picture1);
    Check_autoload = new toolkit::CheckBox("Check_autoload", Picture1);
    Check_enabled = new toolkit::CheckBox("Check_enabled", Picture1);
    Option_manual_mode = new toolkit::OptionButton("Option_manual_mode", Picture1);
    Slider_brightness = new toolkit::Slider("Slider_brightness", this);
    Slider_contrast = new toolkit::Slider("Slider_contrast", this);

    Command_morning = new toolkit::CommandButton("Command_morning", this);
    Command_day = new toolkit::CommandButton("Command_day", this);
    Command_evening = new toolkit::CommandButton("Command_evening", this);
    Command_night = new toolkit::CommandButton("Command_night", this);
    Command_settings = new toolkit::CommandButton("Command_settings", this);
    Command_help = new toolkit::CommandButton("Command_help", this);
    Command_about = new toolkit::CommandButton("Command_about", this);
    Label_brightness = new toolkit::Label("Label_brightness", this);
    Label_brightness_count = new toolkit::Label("Label_brightness_count", this);
    Label_contrast = new toolkit::Label("Label_contrast", this);
    Label_contrast_count = new toolkit::Label("Label_contrast_count", this);
    Command_defaults = new toolkit::CommandButton("Command_defaults", this);
    Label_state_working = new toolkit::Label("Label_state_working", Picture1);
    Label_site = new toolkit::Label("Label_site", this);
    Label_URL_program = new toolkit::Label("Label_URL_program", this);
    Label_error_site = new toolkit::Label("Label_error_site", this);
    Label_URL_Error = new toolkit::Label("Label_URL_Error", this);
    Timer_key = new toolkit::Timer("Timer_key", this);
    Timer_sun = new toolkit::Timer("Timer_sun", this);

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
    for (auto* button : {Command_morning, Command_day, Command_evening, Command_night}) {
        button->setEnabled(false);
    }
    Command_settings->setCaption("Настройки");
    Command_settings->setEnabled(false);
    Command_help->setCaption("Справка");
    Command_about->setCaption("О программе");
    Label_brightness->setCaption("Текущая яркость:");
    Slider_brightness->setRange(0, 200);
    Slider_brightness->setValue(100);
    Slider_brightness->setSingleStep(1);
    Slider_brightness->setPageStep(5);
    Label_brightness_count->setCaption("100");
    Label_contrast->setCaption("Текущая контрастность:");
    Slider_contrast->setRange(0, 300);
    Slider_contrast->setValue(100);
    Slider_contrast->setSingleStep(1);
    Slider_contrast->setPageStep(5);
    Label_contrast_count->setCaption("100");
    Command_defaults->setCaption("По умолчанию (ESC + D)");
    Check_settings_opened->setCaption("(настройки открывались)");
    Check_settings_opened->setVisible(false);
    Check_autoload->setCaption("Автозапуск при загрузке");
    Check_enabled->setCaption("Программа включена");
    // Green while it takes input; greyed like the rest when the window is disabled.
    Check_enabled->setStyleSheet("QCheckBox:enabled { color: rgb(0, 128, 0); }");
    Check_site->setCaption("Посещать сайт автора при выходе");
    Check_site->setValue(1);
    Label_state_working->setCaption("Режим работы");
    QFont bold = Label_state_working->font();
    bold.setBold(true);
    Label_state_working->setFont(bold);
    Option_manual_mode->setCaption("Ручной");
    Option_manual_mode->setValue(true);
    Option_automatic_mode->setCaption("Автоматический");
    Label_site->setCaption("Ссылка на страницу обновлений программы:");
    Label_error_site->setCaption("Ссылка на форму сообщения об ошибке:");
    for (auto* link : {Label_URL_program, Label_URL_Error}) {
        link->setForeColor(palette().color(QPalette::Link));
        link->setActsAsLink(true);
    }
    Timer_key->setInterval(1);
    Timer_sun->setInterval(60000);
    Timer_sun->setEnabled(false);

    pmnuTray = new QMenu(this);
    pmnuTray->setObjectName("pmnuTray");
    TrayMenu_Command_morning = pmnuTray->addAction("Утро");
    TrayMenu_Command_day = pmnuTray->addAction("День");
    TrayMenu_Command_evening = pmnuTray->addAction("Вечер");
    TrayMenu_Command_night = pmnuTray->addAction("Ночь");
    TrayMenu_Command_settings = pmnuTray->addAction("Настройки");
    TrayMenu_Command_exit = pmnuTray->addAction("Выход");
    TrayMenu_Command_morning->setObjectName("TrayMenu_Command_morning");
    TrayMenu_Command_day->setObjectName("TrayMenu_Command_day");
    TrayMenu_Command_evening->setObjectName("TrayMenu_Command_evening");
    TrayMenu_Command_night->setObjectName("TrayMenu_Command_night");
    TrayMenu_Command_settings->setObjectName("TrayMenu_Command_settings");
    TrayMenu_Command_exit->setObjectName("TrayMenu_Command_exit");
    pmnuTray->setDefaultAction(TrayMenu_Command_exit);

    buildLayout();
    setKeyboardAccess();
    connectHandlers();
}

void MainForm::setKeyboardAccess() {
    // Reading order: row by row, left to right; the panel's rows likewise.
    toolkit::setFocusChain({Command_morning, Command_day, Command_evening, Command_night,
                            Command_settings, Command_help, Command_about, Slider_brightness,
                            Slider_contrast, Command_defaults, Check_autoload, Check_enabled,
                            Option_manual_mode, Check_site, Option_automatic_mode,
                            Label_URL_program, Label_URL_Error});
    toolkit::labelledBy(*Slider_brightness, *Label_brightness);
    toolkit::labelledBy(*Slider_contrast, *Label_contrast);
    toolkit::nameAfter(*Label_URL_program, Label_site->caption());
    toolkit::nameAfter(*Label_URL_Error, Label_error_site->caption());
}

MainForm::~MainForm() = default;

void MainForm::Form_Initialize() {
    // Qt needs no control libraries registered, and the program-wide
    // addresses were fixed when the program was built (ProgramValues).
}

void MainForm::buildLayout() {
    auto* root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);

    auto* periods = new QHBoxLayout;
    for (auto* b : {Command_morning, Command_day, Command_evening, Command_night}) {
        periods->addWidget(b);
    }
    root->addLayout(periods);

    auto* windows = new QHBoxLayout;
    for (auto* b : {Command_settings, Command_help, Command_about}) {
        windows->addWidget(b);
    }
    root->addLayout(windows);

    auto* sliders = new QGridLayout;
    sliders->addWidget(Label_brightness, 0, 0);
    sliders->addWidget(Slider_brightness, 0, 1);
    sliders->addWidget(Label_brightness_count, 0, 2);
    sliders->addWidget(Label_contrast, 1, 0);
    sliders->addWidget(Slider_contrast, 1, 1);
    sliders->addWidget(Label_contrast_count, 1, 2);
    Slider_brightness->setMinimumWidth(220);
    Slider_contrast->setMinimumWidth(220);
    // Room for "300" so that the labels never change the window's width.
    const int countWidth = Label_contrast_count->fontMetrics().horizontalAdvance("3000");
    Label_brightness_count->setMinimumWidth(countWidth);
    Label_contrast_count->setMinimumWidth(countWidth);
    root->addLayout(sliders);
    root->addWidget(Command_defaults);

    Picture1->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QGridLayout(Picture1);
    panel->addWidget(Check_autoload, 0, 0);
    panel->addWidget(Label_state_working, 0, 1);
    panel->addWidget(Check_enabled, 1, 0);
    panel->addWidget(Option_manual_mode, 1, 1);
    panel->addWidget(Check_site, 2, 0);
    panel->addWidget(Option_automatic_mode, 2, 1);
    root->addWidget(Picture1);

    auto* links = new QGridLayout;
    links->addWidget(Label_site, 0, 0);
    links->addWidget(Label_URL_program, 0, 1);
    links->addWidget(Label_error_site, 1, 0);
    links->addWidget(Label_URL_Error, 1, 1);
    root->addLayout(links);
}

void MainForm::connectHandlers() {
    connect(Check_enabled, &toolkit::CheckBox::Click, this, &MainForm::Check_enabled_Click);
    connect(Option_manual_mode, &toolkit::OptionButton::Click, this,
            &MainForm::Option_manual_mode_Click);
    connect(Option_automatic_mode, &toolkit::OptionButton::Click, this,
            &MainForm::Option_automatic_mode_Click);
    connect(Command_morning, &toolkit::CommandButton::Click, this,
            &MainForm::Command_morning_Click);
    connect(Command_day, &toolkit::CommandButton::Click, this, &MainForm::Command_day_Click);
    connect(Command_evening, &toolkit::CommandButton::Click, this,
            &MainForm::Command_evening_Click);
    connect(Command_night, &toolkit::CommandButton::Click, this, &MainForm::Command_night_Click);
    connect(Slider_brightness, &toolkit::Slider::Scroll, this, &MainForm::Slider_brightness_Scroll);
    connect(Slider_brightness, &toolkit::Slider::Change, this, &MainForm::Slider_brightness_Change);
    connect(Slider_contrast, &toolkit::Slider::Scroll, this, &MainForm::Slider_contrast_Scroll);
    connect(Slider_contrast, &toolkit::Slider::Change, this, &MainForm::Slider_contrast_Change);
    connect(Command_defaults, &toolkit::CommandButton::Click, this,
            &MainForm::Command_defaults_Click);
    connect(Command_settings, &toolkit::CommandButton::Click, this,
            &MainForm::Command_settings_Click);
    connect(Command_help, &toolkit::CommandButton::Click, this, &MainForm::Command_help_Click);
    connect(Command_about, &toolkit::CommandButton::Click, this, &MainForm::Command_about_Click);
    connect(Label_URL_program, &toolkit::Label::Click, this, &MainForm::Label_URL_program_Click);
    connect(Label_URL_Error, &toolkit::Label::Click, this, &MainForm::Label_URL_Error_Click);
    connect(Check_autoload, &toolkit::CheckBox::Click, this, &MainForm::Check_autoload_Click);
    connect(Timer_sun, &toolkit::Timer::Tick, this, &MainForm::Timer_sun_Timer);
    connect(Timer_key, &toolkit::Timer::Tick, this, &MainForm::Timer_key_Timer);

    connect(TrayMenu_Command_morning, &QAction::triggered, this, &MainForm::Command_morning_Click);
    connect(TrayMenu_Command_day, &QAction::triggered, this, &MainForm::Command_day_Click);
    connect(TrayMenu_Command_evening, &QAction::triggered, this, &MainForm::Command_evening_Click);
    connect(TrayMenu_Command_night, &QAction::triggered, this, &MainForm::Command_night_Click);
    connect(TrayMenu_Command_settings, &QAction::triggered, this,
            &MainForm::Command_settings_Click);
    connect(TrayMenu_Command_exit, &QAction::triggered, this,
            &MainForm::TrayMenu_Command_exit_Click);
}

// ---- Start and end ----

void MainForm::Form_Load() {
    m_tray = new TrayIcon(m_program.services.messages, this);
    m_tray->setHWnd(this);
    m_tray->setIcon(windowIcon());
    m_tray->setToolTipText(QString::fromUtf8(kToolTip));
    // The notifications arrive as this window's mouse moves.
    connect(m_tray, &TrayIcon::mouseMove, this, [this](double x, double y) {
        if (m_tray) {
            m_tray->CallEvent(x, y);
        }
    });
    connect(m_tray, &TrayIcon::OnIcon, this, &MainForm::cTray_OnIcon);
    m_tray->Add();

    m_program.values.INI_Path = settingsPathFor(m_program.services.executablePath);

    // Said once: a ramp the display refuses is otherwise passed over in silence.
    if (const auto reason = gammaUnavailableReason(m_program.services.display)) {
        m_program.message(*reason);
    }

    // Centred unless the settings file gives a position.
    adjustSize();
    moveToCentre();
    Settings(m_program, kLoad, *this, 0);

    if (Check_enabled->value() == 0) {
        m_program.monitor.SetBrightAndCont(100, 100);
    }
    Label_URL_program->setCaption(fromUtf8(m_program.values.URL_Program));
    Label_URL_Error->setCaption(fromUtf8(m_program.values.URL_Error));

    watchKeyboard();

    std::error_code error;
    if (!std::filesystem::exists(m_program.values.INI_Path, error)) {
        // First start, or the user deleted the file to return to the
        // defaults: centred, at the size its captions now give it.
        adjustSize();
        moveToCentre();
    }
    // The hidden windows are not needed for the first picture: they are
    // built right after it, before anything else is handled.
    m_restOfStart = new toolkit::AfterFirstPaint(
        *this, [this] { restOfStart(); }, kRestOfStartFallback, this);
    // A window the load step opened (the settings window, after a failed
    // enable check) stays in front of this one.
    showFromHidden();
}

void MainForm::finishStart() {
    if (m_restOfStart) {
        m_restOfStart->runNow();
    }
}

void MainForm::restOfStart() {
    // Windows already used (the enable check may have read the settings
    // window) are not created again.
    m_program.Settings_form.get();
    m_program.Correct_form.get();
    m_program.Help_form.get();
    m_program.About_form.get();
    m_program.Choose_city_form.get();

    std::error_code error;
    if (!std::filesystem::exists(m_program.values.INI_Path, error)) {
        Command_help_Click();
        // The help window stays in front of this one.
        showFromHidden();
        cTray_OnIcon(2);
    }
    emit startFinished();
}

bool MainForm::startFinishing() const {
    return m_restOfStart && m_restOfStart->running();
}

void MainForm::Form_Unload() {
    // An end before the first paint: the start is completed first, so the
    // windows save what they would have saved.
    finishStart();
    Settings(m_program, kSave, *this, 0);
    m_program.Help_form.unload();
    m_program.Choose_city_form.unload();
    m_program.About_form.unload();
    m_program.Correct_form.unload();
    m_program.Settings_form.unload();
    if (m_tray) {
        m_tray->Delete();
        // Released from the event loop: "Выход" runs inside the icon's own
        // notification, which must return first.
        m_tray->deleteLater();
        m_tray = nullptr;
    }
    Timer_key->setEnabled(false);
    Timer_sun->setEnabled(false);
    if (m_keyboardNotifier) {
        m_keyboardNotifier->setEnabled(false);
    }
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
    if (Check_enabled->value() == 0) {
        switchedOff();
        return;
    }
    Option_manual_mode->setEnabled(false);
    Option_automatic_mode->setEnabled(false);
    if (Option_manual_mode->value()) {
        m_program.monitor.SetBrightAndCont(valueOf(*Slider_brightness), valueOf(*Slider_contrast));
        return;
    }
    SettingsForm& settings = m_program.Settings_form.get();
    const bool natural = settings.Option_natural_close->value() ||
                         settings.Option_natural_far->value() ||
                         settings.Option_natural_off->value();
    const bool artificial = settings.Option_artificial_close->value() ||
                            settings.Option_artificial_far->value() ||
                            settings.Option_artificial_off->value();
    const bool intensity =
        !toolkit::ownEnabled(*settings.Intensity) || settings.Option_intensity_office->value() ||
        settings.Option_intensity_chandelier->value() || settings.Option_intensity_lamp->value();
    const bool monitor =
        settings.Option_monitor_lcd->value() || settings.Option_monitor_crt->value();
    const bool values =
        !isPlaceholder(settings.Combo_monitor_brightness_candel->text(), "Яркость") &&
        !isPlaceholder(settings.Combo_monitor_contrast_candel->text(), "Контрастность");
    if (!(natural && artificial && intensity && monitor && values)) {
        m_program.message(kIncompleteSettings);
        // Unticking runs this handler again, which gives the modes back, resets
        // the captions, loads the neutral ramp and disables the period buttons.
        Check_enabled->setValue(0);
        Command_settings_Click();
        return;
    }
    Timer_sun->setEnabled(true);
    Timer_sun_Timer();
    setPeriodButtonsEnabled(true);
}

void MainForm::switchedOff() {
    Timer_sun->setEnabled(false);
    Option_manual_mode->setEnabled(true);
    Option_automatic_mode->setEnabled(true);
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

void MainForm::Option_manual_mode_Click() {
    Slider_brightness->setEnabled(true);
    Slider_contrast->setEnabled(true);
    Command_settings->setEnabled(false);
    Label_brightness->setEnabled(true);
    Label_contrast->setEnabled(true);
}

void MainForm::Option_automatic_mode_Click() {
    Slider_brightness->setEnabled(false);
    Slider_contrast->setEnabled(false);
    Command_settings->setEnabled(true);
    Label_brightness->setEnabled(false);
    Label_contrast->setEnabled(false);
}

// ---- Period buttons and the scheduler ----

void MainForm::Command_morning_Click() {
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

void MainForm::Timer_sun_Timer() {
    SettingsForm& settings = m_program.Settings_form.get();
    const LocalDateTime now = m_program.services.clock.now();
    const DaySchedule day = daySchedule(
        settings.Text_width->text().toStdString(), settings.Text_longitude->text().toStdString(),
        settings.Text_time_zone->text().toStdString(), now.year, now.month, now.day);
    for (const Failure& failure : day.failures) {
        m_program.report(failure);
    }
    Command_morning->setCaption(fromUtf8(day.morningCaption));
    Command_evening->setCaption(fromUtf8(day.eveningCaption));
    if (Option_automatic_mode->value()) {
        // The clock is read again: a message box above may have waited.
        const std::int16_t code =
            Period_of_day(day.sunrise, day.sunset, m_program.services.clock.now().secondOfDay());
        Change_Lights(code);
    }
}

void MainForm::Change_Lights(const std::int16_t& code) {
    SettingsForm& settings = m_program.Settings_form.get();
    toolkit::Slider* brightness = nullptr;
    toolkit::Slider* contrast = nullptr;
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
        return;
    }
    m_program.monitor.SetBrightAndCont(valueOf(*brightness), valueOf(*contrast));
    Slider_brightness->setValue(brightness->value());
    Slider_contrast->setValue(contrast->value());
}

// ---- Manual sliders and the default button ----

void MainForm::Slider_brightness_Scroll() {
    Label_brightness_count->setCaption(QString::number(Slider_brightness->value()));
    if (isVisible() && Option_manual_mode->value() && Check_enabled->value() == 1) {
        m_program.monitor.SetBrightAndCont(valueOf(*Slider_brightness), valueOf(*Slider_contrast));
    }
}

void MainForm::Slider_contrast_Scroll() {
    Label_contrast_count->setCaption(QString::number(Slider_contrast->value()));
    if (isVisible() && Option_manual_mode->value() && Check_enabled->value() == 1) {
        m_program.monitor.SetBrightAndCont(valueOf(*Slider_brightness), valueOf(*Slider_contrast));
    }
}

void MainForm::Slider_brightness_Change() {
    Slider_Change(m_program, *Slider_brightness, *Label_brightness_count, *Slider_contrast);
}

void MainForm::Slider_contrast_Change() {
    Slider_Change(m_program, *Slider_contrast, *Label_contrast_count, *Slider_brightness);
}

void MainForm::Command_defaults_Click() {
    Slider_brightness->setValue(100);
    Slider_contrast->setValue(100);
    m_program.monitor.SetBrightAndCont(100, 100);
}

// ---- The other windows ----

void MainForm::Command_settings_Click() {
    setEnabled(false);
    SettingsForm& settings = m_program.Settings_form.get();
    settings.moveToCentre(this);
    settings.showOver(*this);
    settings.Timer_correct_candel->setEnabled(true);
    if (settings.isVisible() && Check_settings_opened->value() == 0) {
        m_program.message(kFirstSettings);
    }
    settings.Combo_monitor_brightness_candel->setTag(
        settings.Combo_monitor_brightness_candel->text());
    settings.Combo_monitor_contrast_candel->setTag(settings.Combo_monitor_contrast_candel->text());
    Change_Sliders(m_program);
}

void MainForm::Command_help_Click() {
    setEnabled(false);
    HelpForm& help = m_program.Help_form.get();
    help.moveToCentre(this);
    help.showOver(*this);
}

void MainForm::Command_about_Click() {
    setEnabled(false);
    AboutForm& about = m_program.About_form.get();
    about.moveToCentre(this);
    about.showOver(*this);
}

void MainForm::Label_URL_program_Click() {
    m_program.services.shell.open(m_program.values.URL_Program);
}

void MainForm::Label_URL_Error_Click() {
    m_program.services.shell.open(m_program.values.URL_Error);
}

void MainForm::Check_autoload_Click() {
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
    if (code == 2) {
        // A minimised window has no other way back (no task-bar button): it
        // counts as hidden.
        if (!isVisible() || isMinimized()) {
            showFromHidden();
            return;
        }
        focusSequence();
        return;
    }
    if (code == 5) {
        if (isEnabled()) {
            if (m_tray) {
                m_tray->CallPopupMenu(this, pmnuTray, 2, std::nullopt, TrayMenu_Command_exit);
            }
            return;
        }
        focusSequence();
    }
}

void MainForm::bringBack() {
    if (!isVisible() || isMinimized() || isEnabled()) {
        showFromHidden();
        return;
    }
    focusSequence();
}

bool MainForm::secondaryWindowShown() const {
    for (toolkit::Form* form : std::initializer_list<toolkit::Form*>{
             m_program.About_form.existing(), m_program.Choose_city_form.existing(),
             m_program.Correct_form.existing(), m_program.Help_form.existing(),
             m_program.Settings_form.existing()}) {
        if (form && form->isVisible()) {
            return true;
        }
    }
    return false;
}

void MainForm::showFromHidden() {
    if (isEnabled() || !secondaryWindowShown()) {
        showNormal();
        activate();
        return;
    }
    // Disabled behind an open window: shown behind it, without the focus.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    showNormal();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    focusSequence();
}

void MainForm::focusSequence() {
    auto shown = [](toolkit::Form* form) { return form && form->isVisible(); };
    toolkit::Form* about = m_program.About_form.existing();
    toolkit::Form* city = m_program.Choose_city_form.existing();
    toolkit::Form* correct = m_program.Correct_form.existing();
    toolkit::Form* help = m_program.Help_form.existing();
    toolkit::Form* settings = m_program.Settings_form.existing();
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
    if (shown(settings) && !shown(city) && !shown(correct)) {
        settings->activate();
    }
    if (!shown(correct) && !shown(city) && !shown(help) && !shown(settings) && !shown(about)) {
        hide();
    }
}

// ---- The restore hotkey ----

void MainForm::watchKeyboard() {
    Keyboard& keyboard = m_program.services.keyboard;
    // Timer_key ticks only while Escape is down: an idle program does no work.
    Timer_key->setEnabled(keyboard.escapeDown());
    const int fd = keyboard.fileDescriptor();
    if (fd >= 0) {
        m_keyboardNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_keyboardNotifier, &QSocketNotifier::activated, this,
                &MainForm::onKeyboardReadable);
    }
    if (!keyboard.eventDriven()) {
        auto* poll = new QTimer(this);
        poll->setInterval(kKeyboardFallbackPoll);
        connect(poll, &QTimer::timeout, this, &MainForm::onKeyboardReadable);
        poll->start();
    }
}

void MainForm::onKeyboardReadable() {
    Keyboard& keyboard = m_program.services.keyboard;
    const bool escape = keyboard.processEvents();
    if (keyboard.fileDescriptor() < 0 && m_keyboardNotifier) {
        m_keyboardNotifier->setEnabled(false);
    }
    if (escape && !isUnloaded()) {
        Timer_key->setEnabled(true);
    }
}

void MainForm::restoreFromShortcut() {
    if (m_hotkeyMessageOpen || isUnloaded()) {
        return;
    }
    Command_defaults_Click();
    // While its message is open the hotkey does not stack further boxes.
    m_hotkeyMessageOpen = true;
    m_program.message(kHotkeyRestored);
    m_hotkeyMessageOpen = false;
}

void MainForm::Timer_key_Timer() {
    Keyboard& keyboard = m_program.services.keyboard;
    const std::int16_t escape = keyboard.GetAsyncKeyState(VirtualKey::Escape);
    const std::int16_t numpad4 = keyboard.GetAsyncKeyState(VirtualKey::Numpad4);
    const std::int16_t d = keyboard.GetAsyncKeyState(VirtualKey::D);
    const bool held = escape == kKeyDown && (d == kKeyDown || numpad4 == kKeyDown);
    if (held) {
        restoreFromShortcut();
    }
    if (!keyboard.escapeDown() && !(escape & kKeyDown)) {
        Timer_key->setEnabled(false);
    }
}

} // namespace glazolad::ui
