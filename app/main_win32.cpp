// glazolad.exe: wires the Windows services to the windows and runs the
// program. Its life is the main window's: the main window's load step starts
// it, its unload step ends it, however the end comes (the tray menu's
// "Выход", the close box, the user logging off or shutting Windows down).
//
// The windows are the same as on Linux, drawn by the Win32 native layer of
// the window toolkit; the executable carries the manifest of toolkit/win32/
// (common controls 6, per-monitor DPI awareness), the program's icon and its
// version. Settings.ini lives beside the executable.

#include "app/build_settings.h"
#include "app/instance_commands.h"
#include "core/ramp.h"
#include "core/settings_location.h"
#include "core/single_instance.h"
#include "platform/win32/autostart_win32.h"
#include "platform/win32/clock_win32.h"
#include "platform/win32/display_win32.h"
#include "platform/win32/guardian_win32.h"
#include "platform/win32/keyboard_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/single_instance_win32.h"
#include "platform/win32/speaker_win32.h"
#include "platform/win32/time_zone_bias_win32.h"
#include "toolkit/model/toolkit.h"
#include "toolkit/model/toolkit_messages.h"
#include "toolkit/win32/native_win32.h"
#include "toolkit/win32/notification_area_win32.h"
#include "toolkit/win32/printer_functions_win32.h"
#include "ui/main_form.h"
#include "ui/program.h"

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

namespace {

namespace model = glazolad::toolkit::model;
namespace win32 = glazolad::win32;

// How long a second start waits for the running program's answer, ms. The
// running program answers from its message loop, which its own start may
// hold for a moment (starting the guardian).
constexpr int kHandOverWaitMs = 5000;

const wchar_t* const kTitle = L"Глазолад";
const char* const kNoGuardian =
    "Сторож glazolad-guardian.exe не запущен (его нет в папке программы или он не отвечает). "
    "Если программа завершится аварийно, экран останется таким, каким она его оставила.";

// The displays, and what Windows refused of them told to the user: a
// refusal (the machine's gamma range policy) is said once per display, in a
// message box after the handler that loaded the ramp has returned.
class ReportingDisplay final : public glazolad::Display {
public:
    ReportingDisplay(win32::Win32Display& display, model::Native& native,
                     glazolad::MessageService& messages)
        : m_display(display), m_native(native), m_messages(messages) {}

    bool setRamp(const glazolad::GammaRamp& ramp) override {
        const bool loaded = m_display.setRamp(ramp);
        if (auto report = m_display.takeRefusalReport()) {
            m_native.post([this, text = std::move(*report)] { m_messages.show(text); });
        }
        return loaded;
    }
    std::vector<glazolad::CrtcInfo> crtcs() override { return m_display.crtcs(); }

private:
    win32::Win32Display& m_display;
    model::Native& m_native;
    glazolad::MessageService& m_messages;
};

} // namespace

int main() {
    // One program per user: a second start (the autostart value and the
    // Start menu, a portable copy beside the installed one) hands the wish to
    // see the main window to the first and ends.
    std::string whyNoChannel;
    const std::wstring channel = win32::instanceChannelName(whyNoChannel);
    win32::Win32InstanceServer instance;
    if (!channel.empty()) {
        win32::Win32InstanceStart start =
            win32::startOrHandOver(channel, glazolad::kInstanceShow, kHandOverWaitMs);
        if (start.role == glazolad::InstanceRole::Second) {
            if (start.answer == glazolad::kInstanceOk) {
                return 0;
            }
            ::MessageBoxW(nullptr, L"Глазолад уже запущен, но не отвечает.", kTitle,
                          MB_OK | MB_ICONEXCLAMATION);
            return 1;
        }
        instance = std::move(start.server);
    }
    // Without the channel (the user's identity unreadable) the program runs
    // alone, as a program without the check would.

    // The tray icon's native part outlives the toolkit, which destroys the
    // windows still waiting to be destroyed when it goes: the main window's
    // tray icon takes itself out of it then.
    glazolad::toolkit::win32::Win32NotificationArea tray;
    glazolad::toolkit::win32::Win32Native native;
    model::Toolkit toolkit(native);
    native.setToolkit(toolkit);
    model::ToolkitMessages messages(toolkit);

    // The displays' ramps; its hidden window hears of mode changes, a resume
    // and an unlock through the program's message loop, and loads the last
    // ramp again.
    win32::Win32Display displays;
    ReportingDisplay display(displays, native, messages);
    // Loads the neutral ramp should this process end without its unload
    // step (ended from the task manager, a crash).
    win32::Guardian guardian = win32::startGuardian(win32::guardianPathBesideExecutable());
    if (!guardian.running()) {
        native.post([&messages] { messages.show(kNoGuardian); });
    }
    win32::Win32Speaker speaker;
    win32::Win32Clock clock;
    win32::Win32Keyboard keyboard;
    win32::Win32Autostart autostart;
    win32::Win32Shell shell;
    win32::Win32TimeZoneBias timeZoneBias;
    // The printer dialog is one of the toolkit's modal loops: no window of
    // the program's takes input while it is open, timers go on. Its library
    // is loaded when the user first prints.
    glazolad::toolkit::win32::PrintDialog printDialog;
    glazolad::toolkit::win32::Win32PrinterFunctions printer(messages, [&toolkit, &printDialog] {
        glazolad::toolkit::win32::PrinterChoice choice;
        toolkit.runModal([&choice, &printDialog] { choice = printDialog.choose(); });
        return choice;
    });

    glazolad::ui::Services services{display,
                                    speaker,
                                    messages,
                                    clock,
                                    keyboard,
                                    autostart,
                                    shell,
                                    timeZoneBias,
                                    printer,
                                    tray,
                                    glazolad::currentExecutablePath()};
    glazolad::ui::ProgramValues values{glazolad::build::kUrlSite,
                                       glazolad::build::kUrlProgram,
                                       glazolad::build::kUrlError,
                                       glazolad::build::kUrlMail,
                                       {}};
    glazolad::ui::Program program(toolkit, services, values);

    // ESC + D from raw input: the keyboard tells of each change of its keys
    // as its window takes it in, and the chord runs the hotkey's action.
    win32::RestoreChord chord([&program] {
        if (auto* main = program.Main_form.existing(); main && !main->isUnloaded()) {
            main->restoreFromShortcut();
        }
    });
    keyboard.setListener([&chord](int key, bool down) { chord.key(key, down); });

    // A second start, and glazolad-cli.exe's set and reset: the program
    // loads them itself, and so knows the ramp it holds; a refusal goes back
    // in the answer.
    bool starting = true;
    instance.setHandler([&program, &starting, &displays](const std::string& line) {
        return glazolad::answerInstanceCommand(line, program, starting, displays);
    });

    // The Windows session is ending: the unload step runs now, as on
    // "Выход", and the guardian is told that the screen is given back. While
    // the start still runs (it may be waiting in a message box) no unload
    // step can run inside it: the screen is given back alone.
    native.onSessionEnd = [&program, &starting, &displays, &guardian] {
        glazolad::ui::MainForm* main = program.Main_form.existing();
        if (!starting && main && !main->isUnloaded() && !main->startFinishing()) {
            main->unload();
        } else if (!main || !main->isUnloaded()) {
            displays.setRamp(glazolad::neutralRamp());
        }
        guardian.finished();
    };

    glazolad::ui::MainForm& main = program.Main_form.get();
    starting = false;
    // The loop ends as soon as the unload step has: nothing of the windows'
    // is handled after it.
    main.Unloaded.connect([&native] { native.quit(0); });
    const int result = main.isUnloaded() ? 0 : native.run();
    // The unloaded windows are destroyed from the event loop: here, while
    // every service they were made with still lives.
    native.processPending();
    // The unload step has put the neutral ramp back: the guardian may go.
    guardian.finished();
    return result;
}
