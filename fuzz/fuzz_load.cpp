// The program's start over arbitrary Settings.ini bytes: the input is the
// file; the program, on fakes of every service and Qt's offscreen platform,
// loads its three persisted windows from it (the main window's load creates
// the settings and correction windows) and is then destroyed without its
// unload step, which would save.
//
// Promises checked after every input:
// - the load finishes (libFuzzer's -timeout catches one that does not) and
//   does not crash;
// - every message shown is one the program's loading can show: the standard
//   failure message of an operation the load runs, or one of the main
//   window's two notices when the enable switch is restored on with settings
//   that are not complete;
// - the file is not rewritten, with one exception: when contrast ageing is on
//   and due (three whole months since Monitor_Up_Date), the load stores
//   today's date in Monitor_Up_Date. Then the file must equal the input with
//   exactly that one value written, byte for byte; otherwise it must equal the
//   input byte for byte. No other file is left in its folder.

#include "fakes/fake_services.h"
#include "store/contrast_ageing.h"
#include "store/ini_file.h"
#include "store/window_state.h"
#include "toolkit/model/toolkit.h"
#include "toolkit/qt/qt_native.h"
#include "ui/main_form.h"
#include "ui/program.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include <stdlib.h>
#include <unistd.h>

namespace {

using namespace glazolad;
using namespace glazolad::testing;

[[noreturn]] void fail(const std::string& what, const std::string& detail = {}) {
    std::fprintf(stderr, "LOAD: %s\n%s\n", what.c_str(), detail.c_str());
    std::abort();
}

void require(bool condition, const char* what, const std::string& detail = {}) {
    if (!condition) {
        fail(what, detail);
    }
}

// The day the fake clock shows; ageing is due for stored dates up to 21.03.2016.
constexpr LocalDateTime kNow{2016, 6, 21, 12, 0, 0};
constexpr CalendarDate kToday{2016, 6, 21};

// Operations whose standard failure message a start can show: the walk and
// its ageing step, the settings file's two operations, the field check and
// the derivation that loading the fields runs, the slider labels, and what
// restoring the enable switch runs (the scheduler's tick, the sun, the period,
// the ramp) and the main window's own load step.
constexpr std::array<std::string_view, 13> kLoadOperations = {
    "Settings",        "ReadIni",          "WriteIni",      "Numeric",         "Change_Sliders",
    "Slider_Change",   "SetBrightAndCont", "GetSunRiseSet", "GetMilitaryTime", "Period_of_day",
    "Timer_sun_Timer", "Change_Lights",    "Form_Load"};

// The main window's notices when the switch is restored on in automatic mode
// with settings that are not complete: it asks for them and opens the settings
// window, which greets a first opening.
const std::string kIncompleteSettings =
    "Так как у вас выбран автоматический режим работы - вы должны указать все настройки по "
    "кнопке \"Настройки\". Используйте справку для пояснения непонятных величин.";
const std::string kFirstSettings =
    "Вы впервые открыли настройки программы. Выберите из них более соответствующие ситуации в "
    "вашем помещении. На основе настроек будут предложены варианты яркости и контрастности в "
    "зависимости от времени суток. Вы можете изменять эти значения по своему усмотрению.";

bool allowedMessage(const std::string& text) {
    if (text == kIncompleteSettings || text == kFirstSettings) {
        return true;
    }
    // "Ошибка функции NAME №N, 'DESCRIPTION', строка L"
    const std::string_view prefix = "Ошибка функции ";
    const std::string_view view(text);
    if (view.substr(0, prefix.size()) != prefix) {
        return false;
    }
    const std::size_t end = view.find(" №", prefix.size());
    if (end == std::string_view::npos || view.find(", строка ", end) == std::string_view::npos) {
        return false;
    }
    const std::string_view name = view.substr(prefix.size(), end - prefix.size());
    return std::find(kLoadOperations.begin(), kLoadOperations.end(), name) != kLoadOperations.end();
}

// ---------------------------------------------------------------- files

std::string g_root;

void removeRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
}

// The program's folder and a scratch folder for the expected file, on a memory
// file system when there is one: the ageing write flushes to the disk.
void makeFolders() {
    std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                          "/glazolad-fuzz-load-XXXXXX";
    require(::mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    g_root = pattern;
    std::atexit(removeRoot);
    std::filesystem::create_directories(g_root + "/program");
    std::filesystem::create_directories(g_root + "/expected");
}

std::string programFolder() {
    return g_root + "/program";
}
std::string iniPath() {
    return programFolder() + "/Settings.ini";
}
std::string expectedPath() {
    return g_root + "/expected/Settings.ini";
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    require(static_cast<bool>(out), "cannot write the input file");
}

void emptyFolder(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::filesystem::remove_all(entry.path());
    }
}

// Whether a load of `input` should age the contrast: ageing switched on and
// Monitor_Up_Date a date at least three whole months before today. (It may
// still write nothing: the percentage or the correction may not be numbers.)
bool ageingDue(const std::string& path) {
    const auto check =
        checkFromStored(ReadIni(path, "Settings_form", "Settings_form_Check_monitor_up"), 1);
    if (!check.ok() || check.value != 1) {
        return false;
    }
    const auto date = parseShortDate(ReadIni(path, "Program_Settings", "Monitor_Up_Date"));
    return date && wholeMonthsBetween(*date, kToday) >= kAgeingMonths;
}

// ---------------------------------------------------------------- one start

struct Rig : FakeServices {
    toolkit::qt::QtNative native{"Глазолад"};
    toolkit::model::Toolkit toolkit{native};
    Rig() : FakeServices(programFolder() + "/glazolad") {
        clock.time = kNow;
        native.setToolkit(toolkit);
    }
};

void startAndDestroy(Rig& rig) {
    auto program = std::make_unique<ui::Program>(
        rig.toolkit, rig.services,
        ui::ProgramValues{"https://site.example/", "https://site.example/new/",
                          "https://site.example/error/", "mail@site.example", iniPath()});
    program->Main_form.get();
    require(program->values.INI_Path == iniPath(), "the program reads another settings file",
            program->values.INI_Path);
    require(rig.shell.opened.empty(), "the start opened an address");
    program.reset();
    // Objects released from the event loop (unloaded windows, widgets).
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Qt's warnings of the offscreen platform (no tray, no raise()) would bury
// the fuzzer's own report; a fatal message still ends the run.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        fail("Qt fatal message", message.toStdString());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(quietQt);
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    static int argc = 1;
    static char name[] = "fuzz_load";
    static char* argv[] = {name, nullptr};
    // Made once: every input is one start of the program in this application.
    static QApplication app(argc, argv);
    makeFolders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    emptyFolder(programFolder());
    writeBytes(iniPath(), input);

    Rig rig;
    startAndDestroy(rig);

    for (const std::string& text : rig.messages.shown) {
        require(allowedMessage(text), "a message the load cannot show", text);
    }

    for (const auto& entry : std::filesystem::directory_iterator(programFolder())) {
        require(entry.path().filename() == "Settings.ini", "a file left beside Settings.ini",
                entry.path().filename().string());
    }
    const std::string after = readBytes(iniPath());
    if (after == input) {
        return 0;
    }
    // The one write a load may make.
    writeBytes(expectedPath(), input);
    require(ageingDue(expectedPath()), "the load rewrote the file", after);
    WriteIni(expectedPath(), "Program_Settings", "Monitor_Up_Date", formatShortDate(kToday));
    require(after == readBytes(expectedPath()), "the ageing step changed more than Monitor_Up_Date",
            after);
    return 0;
}
