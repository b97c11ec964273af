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
#include "toolkit/widgets/form_ref.h"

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
    // settingsFolder: where Settings.ini is kept (see settingsPath()).
    Program(Services& services, ProgramValues values);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Services& services;
    ProgramValues values;
    MonitorFunctions monitor; // SetBrightAndCont

    toolkit::FormRef<MainForm> Main_form;
    toolkit::FormRef<SettingsForm> Settings_form;
    toolkit::FormRef<CorrectForm> Correct_form;
    toolkit::FormRef<HelpForm> Help_form;
    toolkit::FormRef<AboutForm> About_form;
    toolkit::FormRef<ChooseCityForm> Choose_city_form;

    // Shows the program's standard message for a failed operation.
    void report(const Failure& failure) { services.messages.report(failure); }
    // A message box with only OK.
    void message(const std::string& text) { services.messages.show(text); }
};

} // namespace glazolad::ui
