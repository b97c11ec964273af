#pragma once
// Main_form: the program's control panel and the start-up window. Its life is
// the program's life: its load step starts the program, its unload step ends
// it. It carries the enable switch, the two modes, the manual sliders, the
// period buttons, the buttons that open the other windows, the tray icon and
// its menu, the once-a-minute scheduler and the restore hotkey.

#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/popup_menu.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/timer.h"
#include "toolkit/model/toolkit.h"

#include <cstdint>
#include <memory>

namespace glazolad::ui {

class Program;
class TrayIcon;

class MainForm : public toolkit::model::Form {
public:
    explicit MainForm(Program& program);
    ~MainForm() override;

    // Controls, in the order the settings file keeps the persisted ones.
    toolkit::model::CheckBox* Check_settings_opened;
    toolkit::model::OptionButton* Option_automatic_mode;
    toolkit::model::CheckBox* Check_site;
    toolkit::model::CheckBox* Check_autoload;
    toolkit::model::CheckBox* Check_enabled;
    toolkit::model::OptionButton* Option_manual_mode;
    toolkit::model::Slider* Slider_brightness; // percent, 0..200
    toolkit::model::Slider* Slider_contrast;   // percent, 0..300

    toolkit::model::CommandButton* Command_morning;
    toolkit::model::CommandButton* Command_day;
    toolkit::model::CommandButton* Command_evening;
    toolkit::model::CommandButton* Command_night;
    toolkit::model::CommandButton* Command_settings;
    toolkit::model::CommandButton* Command_help;
    toolkit::model::CommandButton* Command_about;
    toolkit::model::Label* Label_brightness;
    toolkit::model::Label* Label_brightness_count;
    toolkit::model::Label* Label_contrast;
    toolkit::model::Label* Label_contrast_count;
    toolkit::model::CommandButton* Command_defaults;
    toolkit::model::Frame* Picture1;
    toolkit::model::Label* Label_state_working;
    toolkit::model::Label* Label_site;
    toolkit::model::Label* Label_URL_program;
    toolkit::model::Label* Label_error_site;
    toolkit::model::Label* Label_URL_Error;
    toolkit::model::Timer* Timer_key; // 1 ms: the restore hotkey
    toolkit::model::Timer* Timer_sun; // 60 000 ms: the scheduler

    // The tray icon's pop-up menu and its six commands.
    toolkit::model::PopupMenu pmnuTray{"pmnuTray"};
    toolkit::model::PopupMenu::Item* TrayMenu_Command_morning;
    toolkit::model::PopupMenu::Item* TrayMenu_Command_day;
    toolkit::model::PopupMenu::Item* TrayMenu_Command_evening;
    toolkit::model::PopupMenu::Item* TrayMenu_Command_night;
    toolkit::model::PopupMenu::Item* TrayMenu_Command_settings;
    toolkit::model::PopupMenu::Item* TrayMenu_Command_exit;

    // The notification-area icon; null before the load step and after unload.
    TrayIcon* cTray() const { return m_tray; }

    // Handlers, also called by other windows and by the tray menu.
    void Check_enabled_Click();
    void Option_manual_mode_Click();
    void Option_automatic_mode_Click();
    void Command_morning_Click();
    void Command_day_Click();
    void Command_evening_Click();
    void Command_night_Click();
    void Slider_brightness_Scroll();
    void Slider_brightness_Change();
    void Slider_contrast_Scroll();
    void Slider_contrast_Change();
    void Command_defaults_Click();
    void Command_settings_Click();
    void Command_help_Click();
    void Command_about_Click();
    void Label_URL_program_Click();
    void Label_URL_Error_Click();
    void Check_autoload_Click();
    void cTray_OnIcon(std::int16_t code);
    void TrayMenu_Command_exit_Click();

    // The scheduler: the minute tick, and applying the values of a period
    // (1 morning, 2 day, 3 evening, 4 night, 5 equal sunrise and sunset).
    void Timer_sun_Timer();
    void Change_Lights(const std::int16_t& code);

    // The restore hotkey's tick: ESC with D (or the keypad's 4) held.
    void Timer_key_Timer();
    // What the hotkey does, for the desktop's own shortcut of the restore
    // action (the global shortcuts portal): the neutral ramp and the hotkey's
    // message, one box at a time.
    void restoreFromShortcut();

    // The focus sequence of the tray icon: brings the open secondary windows
    // to the front, or hides this window when none is open.
    void focusSequence();

    // What a left click on the tray icon does while this window is hidden,
    // whatever its state: a second start of the program asks for it.
    void bringBack();

    // The rest of the load step, after the main window is shown: creates
    // the other windows hidden (each loads itself) and, when there is no
    // settings file, opens the help window. It runs once, right after the
    // main window's first paint, or earlier when an input event, a timer's
    // tick or a socket's notification comes first, or when this is called
    // (the unload step calls it); later calls do nothing.
    void finishStart();
    // Whether finishStart is running (it may be waiting in a message box).
    bool startFinishing() const;

    // The rest of the start has run.
    toolkit::model::Event<> StartFinished;

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void Form_Initialize();
    void buildLayout();
    // The focus chain and the names a screen reader says.
    void setKeyboardAccess();
    void connectHandlers();
    void watchKeyboard();
    void onKeyboardReadable();
    void setPeriodButtonsEnabled(bool enabled);
    // Un-tick branch of the enable switch.
    void switchedOff();
    // Shows this window normal (it was hidden or minimised): in front with
    // the focus, or, while disabled behind an open secondary window, behind
    // that window without the focus.
    void showFromHidden();
    bool secondaryWindowShown() const;
    // The action of finishStart.
    void restOfStart();

    enum class Start { Pending, Running, Done };

    Program& m_program;
    // The icon lives as long as this window: "Выход" unloads the window from
    // inside the icon's own notification, which must return first.
    std::unique_ptr<TrayIcon> m_trayIcon;
    TrayIcon* m_tray = nullptr; // m_trayIcon while the window is loaded
    toolkit::model::Toolkit::Watch m_keyboardWatch;
    // Where the keyboard cannot tell of key changes, it is asked this often.
    toolkit::model::Timer* m_keyboardPoll = nullptr;
    // When the window has not been painted by then, the rest of the start
    // runs anyway.
    toolkit::model::Timer* m_startFallback = nullptr;
    Start m_start = Start::Pending;
    bool m_hotkeyMessageOpen = false; // the hotkey's own message box is showing
};

} // namespace glazolad::ui
