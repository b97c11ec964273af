// glazolad: wires the real services of the Linux desktop to the windows and
// runs the program. Its life is the main window's: the main window's load step
// starts it, its unload step ends it, however the end comes (the tray menu, the
// close box, the desktop session ending, SIGTERM, SIGINT or SIGHUP).

#include "app/build_settings.h"
#include "app/instance_commands.h"
#include "core/settings_location.h"
#include "core/single_instance.h"
#include "platform/linux/autostart_linux.h"
#include "platform/linux/clock_linux.h"
#include "platform/linux/display_choice.h"
#include "platform/linux/guardian.h"
#include "platform/linux/ramp_holder.h"
#include "platform/linux/shortcut_portal.h"
#include "platform/linux/time_zone_bias_linux.h"
#include "platform/x11/keyboard_x11.h"
#include "platform/x11/speaker_x11.h"
#include "toolkit/model/toolkit.h"
#include "toolkit/model/toolkit_messages.h"
#include "toolkit/qt/cursor_blink.h"
#include "toolkit/qt/notification_area_qt.h"
#include "toolkit/qt/printer_functions_qt.h"
#include "toolkit/qt/program_icon.h"
#include "toolkit/qt/qt_native.h"
#include "toolkit/qt/russian_qt_texts.h"
#include "toolkit/qt/shell_qt.h"
#include "toolkit/qt/single_instance_qt.h"
#include "ui/main_form.h"
#include "ui/program.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <xcb/xcb.h>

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

// How long a second start waits for the running program's answer, ms. The
// running program answers from its event loop, which its own start may hold
// for a moment (starting the guardian).
constexpr int kHandOverWaitMs = 5000;

const char* const kNoDisplay =
    "Глазолад не может начать работу: дисплей не указан (переменная окружения DISPLAY не задана).";
const char* const kDisplayRefused =
    "Глазолад не может начать работу: не удаётся подключиться к дисплею";
const char* const kNoGuardian =
    "Глазолад: сторож glazolad-guardian не запущен. Если программа завершится аварийно, экран "
    "останется таким, каким она его оставила.";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Why the windows cannot be shown on the X display the program would use, in
// the user's words; nothing when it can be reached (or another platform is
// to be used, which Qt reports on its own).
std::optional<std::string> displayProblem() {
    const std::string platform = environment("QT_QPA_PLATFORM");
    if (!platform.empty() && platform.rfind("xcb", 0) != 0) {
        return std::nullopt;
    }
    const std::string display = environment("DISPLAY");
    if (display.empty()) {
        if (platform.empty() && !environment("WAYLAND_DISPLAY").empty()) {
            return std::nullopt;
        }
        return std::string(kNoDisplay);
    }
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed) {
        return std::string(kDisplayRefused) + " «" + display + "» (переменная окружения DISPLAY).";
    }
    return std::nullopt;
}

// A platform that cannot be started ends in a fatal message of the toolkit's,
// which would abort the program: it ends with the user's message instead.
QtMessageHandler g_previousHandler = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const std::string display = environment("DISPLAY");
        std::cerr << (display.empty() ? std::string(kNoDisplay)
                                      : std::string(kDisplayRefused) + " «" + display +
                                            "» (переменная окружения DISPLAY).")
                  << std::endl;
        std::_Exit(1);
    }
    if (g_previousHandler) {
        g_previousHandler(type, context, text);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (const auto problem = displayProblem()) {
        std::cerr << *problem << std::endl;
        return 1;
    }

    // One program per user and display: a second start hands the wish to see
    // the main window to the first and ends.
    std::string whyNoChannel;
    const std::string channelFolder = glazolad::instanceFolder(whyNoChannel);
    glazolad::InstanceServer instance;
    if (!channelFolder.empty()) {
        glazolad::InstanceStart start =
            glazolad::startOrHandOver(channelFolder, glazolad::instanceKeyOfSession(),
                                      glazolad::kInstanceShow, kHandOverWaitMs);
        if (start.role == glazolad::InstanceRole::Second) {
            if (start.answer == glazolad::kInstanceOk) {
                return 0;
            }
            std::cerr << "Глазолад уже запущен, но не отвечает." << std::endl;
            return 1;
        }
        instance = std::move(start.server);
        whyNoChannel = start.whyNot;
    }
    if (!instance.listening()) {
        std::cerr << "Глазолад: не удаётся проверить, не запущен ли он уже (" << whyNoChannel
                  << "); программа работает без этой проверки." << std::endl;
    }

    g_previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    // Only the main window's unload step ends the program: closing a message
    // box while the main window is hidden must not.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("glazolad");
    QApplication::setWindowIcon(glazolad::toolkit::qt::programIcon());
    // Qt's own windows (the print dialog, the buttons of message boxes) in
    // the program's language; numbers and dates keep the program's format.
    if (!glazolad::installRussianQtTexts(app)) {
        std::cerr << "Глазолад: русские тексты Qt (пакет qt6-translations-l10n) не найдены, "
                     "окна Qt будут на английском."
                  << std::endl;
    }
    // A settings window left open with a field focused costs no wake-ups of
    // a blinking cursor once the user has left it alone for a while.
    glazolad::toolkit::qt::CursorBlinkTimeout cursorBlink(10000);

    // Said once per run on standard error, never in a message box: the
    // program runs on without saving.
    if (const auto notice = glazolad::settingsNotice(
            glazolad::settingsPathFor(glazolad::currentExecutablePath()))) {
        std::cerr << "glazolad: " << *notice << "\n";
    }

    // A holder that glazolad-cli left on a compositor that takes one client
    // per output lets the outputs go first: the program keeps them from now
    // on. Where there is none, the socket is simply not there.
    if (const std::string holder = glazolad::holderSocketForSession(); !holder.empty()) {
        glazolad::askOverSocket(holder, "release", 2000);
    }
    glazolad::DisplayChoice choice;
    const std::unique_ptr<glazolad::Display> chosen = glazolad::openDisplay(&choice);
    glazolad::Display& display = *chosen;
    // Loads the neutral ramp should this process end without its unload step
    // (SIGKILL, a crash, the toolkit's X connection lost). A wlroots
    // compositor gives its own ramp back when the program goes, and a desktop
    // that takes no ramp needs none. GNOME does need one: a calibration
    // session's end puts Mutter's table back only on a monitor with a colour
    // profile.
    const bool guarded = (choice.backend == glazolad::DisplayBackend::X11 ||
                          choice.backend == glazolad::DisplayBackend::Mutter) &&
                         display.refusal().empty();
    glazolad::Guardian guardian =
        guarded ? glazolad::startGuardian(glazolad::installedGuardianPath()) : glazolad::Guardian();
    if (guarded && !guardian.running()) {
        std::cerr << kNoGuardian << std::endl;
    }
    // The windows: drawn by Qt, kept by the toolkit's control model. The
    // notification area outlives the toolkit, which destroys the windows
    // still waiting to go (the main window with its icon among them).
    glazolad::toolkit::qt::QtNative native("Глазолад");
    glazolad::toolkit::qt::QtNotificationArea tray(QApplication::windowIcon());
    glazolad::toolkit::model::Toolkit toolkit(native);
    native.setToolkit(toolkit);

    glazolad::X11Speaker speaker;
    glazolad::toolkit::model::ToolkitMessages messages(toolkit);
    glazolad::SystemClock clock;
    glazolad::X11Keyboard keyboard;
    glazolad::XdgAutostart autostart;
    glazolad::QtShell shell;
    glazolad::LocalTimeZoneBias timeZoneBias;
    glazolad::QtPrinterFunctions printer(messages);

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

    // A second start, and glazolad-cli's set and reset: where the desktop
    // lets one client alone hold an output, and lets its ramp go with it,
    // only the program can load a ramp while it runs.
    glazolad::watchInstanceChannel(
        instance, &app, [&program, &starting, &display](const std::string& line) {
            return glazolad::answerInstanceCommand(line, program, starting, display);
        });

    // A monitor plugged in, a mode change or a wake-up that resets the
    // adapter: the display loads the program's ramp again on every CRTC.
    const auto watchDisplay = [&app](auto& watched) {
        if (watched.fileDescriptor() < 0) {
            return;
        }
        auto* notifier = new QSocketNotifier(watched.fileDescriptor(), QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&watched, notifier] {
            if (!watched.processEvents()) {
                notifier->setEnabled(false);
            }
        });
    };
    watchDisplay(display);
    // The desktop session is ending: unload as on "Выход", before the session
    // manager takes the display away.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [end](QSessionManager&) { end(); });

    glazolad::ui::MainForm& main = program.Main_form.get();
    starting = false;
    // The desktop's own shortcut for the restore action, where its portal
    // offers one (on Wayland ESC + D sees keys only in the program's windows).
    std::unique_ptr<glazolad::ShortcutPortal> portal =
        glazolad::openShortcutPortal(glazolad::build::kAppId, [&program] {
            if (auto* form = program.Main_form.existing()) {
                form->restoreFromShortcut();
            }
        });
    if (portal && portal->fileDescriptor() >= 0) {
        auto* notifier = new QSocketNotifier(portal->fileDescriptor(), QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&portal, notifier] {
            if (!portal->processEvents()) {
                notifier->setEnabled(false);
            }
        });
    }
    // The loop ends as soon as the unload step has: nothing of the windows'
    // is handled after it (a late mouse event would reach a window that is
    // going away). exit() rather than quit(), which a window may refuse, and
    // which ends no loop of a message box that is open at that moment.
    main.Unloaded.connect([] { QCoreApplication::exit(0); });
    // What only the start needed (the settings file's texts read again and
    // again, the windows' first layouts) goes back to the system.
    main.StartFinished.connect([] { malloc_trim(0); });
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
