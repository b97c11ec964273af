#pragma once
// The program as its windows see it: the services of the system they call,
// the program-wide values fixed at start, the one ramp operation, and every
// window, each created (hidden, loaded) on first use and destroyed when it is
// unloaded. There is no other shared state: the windows' controls are the
// settings.

#include "core/autostart.h"
#include "core/clock.h"
#include "core/display.h"
#include "core/keyboard.h"
#include "core/message_service.h"
#include "core/printer_functions.h"
#include "core/shell.h"
#include "core/speaker.h"
#include "core/time_zone_bias.h"
#include "engine/monitor_functions.h"
#include "toolkit/model/form_ref.h"
#include "toolkit/model/notification_area.h"
#include "toolkit/model/toolkit.h"

#include <string>

namespace glazolad::ui {

class MainForm;
class SettingsForm;
class CorrectForm;
class HelpForm;
class AboutForm;
class ChooseCityForm;

// The services of the system, wired by main() (the real ones) or by a test
// (fakes). All of them outlive the Program.
struct Services {
    Display& display;
    Speaker& speaker;
    MessageService& messages;
    Clock& clock;
    Keyboard& keyboard;
    Autostart& autostart;
    Shell& shell;
    TimeZoneBias& timeZoneBias;
    PrinterFunctions& printer;
    toolkit::model::NotificationArea& tray; // the program's icon in the notification area
    std::string executablePath; // absolute path of the program's executable
};

// Program-wide values. The four addresses are fixed at start; INI_Path is set
// by the main window's load step.
struct ProgramValues {
    std::string URL_Site;
    std::string URL_Program;
    std::string URL_Error;
    std::string URL_mail; // bare, without "mailto:"
    std::string INI_Path; // full path of Settings.ini
};

class Program {
public:
    // toolkit: the window toolkit every window of the program is made in.
    Program(toolkit::model::Toolkit& toolkit, Services& services, ProgramValues values);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    toolkit::model::Toolkit& toolkit;
    Services& services;
    ProgramValues values;
    MonitorFunctions monitor; // SetBrightAndCont

    toolkit::model::FormRef<MainForm> Main_form;
    toolkit::model::FormRef<SettingsForm> Settings_form;
    toolkit::model::FormRef<CorrectForm> Correct_form;
    toolkit::model::FormRef<HelpForm> Help_form;
    toolkit::model::FormRef<AboutForm> About_form;
    toolkit::model::FormRef<ChooseCityForm> Choose_city_form;

    // Shows the program's standard message for a failed operation.
    void report(const Failure& failure) { services.messages.report(failure); }
    // A message box with only OK.
    void message(const std::string& text) { services.messages.show(text); }
};

} // namespace glazolad::ui
