// glazolad: wires the real services of the Linux desktop to the windows and
// runs the program. Its life is the main window's: the main window's load step
// starts it, its unload step ends it, however the end comes (the tray menu, the
// close box, the desktop session ending, SIGTERM, SIGINT or SIGHUP).

#include "app/build_settings.h"
#include "platform/autostart_linux.h"
#include "platform/clock_linux.h"
#include "platform/display_x11.h"
#include "platform/guardian.h"
#include "platform/keyboard_x11.h"
#include "platform/qt/message_service_qt.h"
#include "platform/qt/printer_functions_qt.h"
#include "platform/qt/shell_qt.h"
#include "platform/settings_location.h"
#include "platform/speaker_x11.h"
#include "platform/time_zone_bias_linux.h"
#include "platform/toolkit/cursor_blink.h"
#include "ui/main_form.h"
#include "ui/program.h"
#include "ui/program_icon.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: the event loop does the rest.
    [[maybe_unused]] auto written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP end the program the way the tray menu's "Выход"
// does, from the event loop.
void catchEndingSignals(const std::function<void()>& end) {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [end] {
        char buffer[16];
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        end();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Only the main window's unload step ends the program: closing a message
    // box while the main window is hidden must not.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("glazolad");
    QApplication::setWindowIcon(glazolad::ui::programIcon());
    // A settings window left open with a field focused costs no wake-ups of
    // a blinking cursor once the user has left it alone for a while.
    glazolad::toolkit::CursorBlinkTimeout cursorBlink(10000);

    glazolad::X11Display display;
    // Loads the neutral ramp should this process end without its unload step
    // (SIGKILL, a crash, the toolkit's X connection lost).
    glazolad::Guardian guardian = glazolad::startGuardian(glazolad::guardianPathBesideExecutable());
    glazolad::X11Speaker speaker;
    glazolad::QtMessageService messages;
    glazolad::SystemClock clock;
    glazolad::X11Keyboard keyboard;
    glazolad::XdgAutostart autostart;
    glazolad::QtShell shell;
    glazolad::LocalTimeZoneBias timeZoneBias;
    glazolad::QtPrinterFunctions printer(messages);

    glazolad::ui::Services services{
        display,   speaker, messages,     clock,   keyboard,
        autostart, shell,   timeZoneBias, printer, glazolad::currentExecutablePath()};
    glazolad::ui::ProgramValues values{glazolad::build::kUrlSite,
                                       glazolad::build::kUrlProgram,
                                       glazolad::build::kUrlError,
                                       glazolad::build::kUrlMail,
                                       {}};
    glazolad::ui::Program program(services, values);

    // An end asked for while the load step still runs (it may be waiting in
    // a message box) ends that box's loop and waits for the load step to
    // return; the unload step follows at once.
    bool starting = true;
    bool endWhileStarting = false;
    auto end = [&program, &starting, &endWhileStarting] {
        auto* main = program.Main_form.existing();
        if (starting || (main && main->startFinishing())) {
            endWhileStarting = true;
            QCoreApplication::exit(0);
            return;
        }
        if (main) {
            main->unload();
        }
    };
    catchEndingSignals(end);

    // A monitor plugged in, a mode change or a wake-up that resets the
    // adapter: the display loads the program's ramp again on every CRTC.
    if (display.fileDescriptor() >= 0) {
        auto* randr = new QSocketNotifier(display.fileDescriptor(), QSocketNotifier::Read, &app);
        QObject::connect(randr, &QSocketNotifier::activated, &app, [&display, randr] {
            if (!display.processEvents()) {
                randr->setEnabled(false);
            }
        });
    }
    // The desktop session is ending: unload as on "Выход", before the session
    // manager takes the display away.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [end](QSessionManager&) { end(); });

    glazolad::ui::MainForm& main = program.Main_form.get();
    starting = false;
    // The loop ends as soon as the unload step has: nothing of the windows'
    // is handled after it (a late mouse event would reach a window that is
    // going away). exit() rather than quit(), which a window may refuse, and
    // which ends no loop of a message box that is open at that moment.
    QObject::connect(
        &main, &glazolad::toolkit::Form::unloaded, &app, [] { QCoreApplication::exit(0); },
        Qt::DirectConnection);
    // What only the start needed (the settings file's texts read again and
    // again, the windows' first layouts) goes back to the system.
    QObject::connect(&main, &glazolad::ui::MainForm::startFinished, &app, [] { malloc_trim(0); });
    if (endWhileStarting) {
        main.unload();
    }
    const int result = main.isUnloaded() ? 0 : app.exec();
    // An end asked for while the rest of the start ran after the first paint.
    if (endWhileStarting && !main.isUnloaded()) {
        main.unload();
    }
    // The unload step has put the neutral ramp back: the guardian may go.
    guardian.finished();
    return result;
}
