// The Windows services' own logic, run under Wine by the test command: the
// display's loads and refusals on fake devices, the keys and the chord, the
// time-zone bias, the Run value, the shell's filter, the guardian's command
// line and the UTF-16 texts.

#include "app/cli.h"
#include "core/settings_location.h"
#include "engine/gamma_ramp.h"
#include "fakes/fake_display.h"
#include "platform/win32/autostart_win32.h"
#include "platform/win32/display_win32.h"
#include "platform/win32/guardian_win32.h"
#include "platform/win32/keyboard_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/time_zone_bias_win32.h"
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <wtsapi32.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace glazolad::win32 {
namespace {

// Displays that take, refuse or lack a ramp, recording what each holds.
class FakeGammaDevices final : public GammaDevices {
public:
    // Refuses and NoRamp both turn a load down, but only NoRamp has nothing to read back.
    // Win32Display has to tell the two apart, since its report words them differently.
    enum class Kind { Takes, Refuses, NoRamp };
    // The order counts: attached() lists the names in this order and the tests expect crtcs() to
    // follow it. Tests add entries halfway through to play a monitor being plugged in.
    std::vector<std::pair<std::wstring, Kind>> devices;
    // Only loads that were taken end up here. Tests clear it to play Windows dropping the ramps,
    // so an entry found afterwards must come from a new load.
    std::map<std::wstring, DeviceRamp> held;
    // Counts attempts, refused ones included, so 0 means that no load was even tried.
    int loads = 0;

    std::vector<std::wstring> attached() override {
        std::vector<std::wstring> names;
        for (const auto& device : devices) {
            names.push_back(device.first);
        }
        return names;
    }
    bool setRamp(const std::wstring& device, const DeviceRamp& ramp) override {
        ++loads;
        if (kindOf(device) != Kind::Takes) {
            return false;
        }
        held[device] = ramp;
        return true;
    }
    std::optional<DeviceRamp> ramp(const std::wstring& device) override {
        if (kindOf(device) == Kind::NoRamp) {
            return std::nullopt;
        }
        const auto found = held.find(device);
        // A display never loaded reads as neutral. Refuses gets here too, as its loads are turned
        // down before they reach held.
        return found == held.end() ? DeviceRamp(neutralRamp()) : found->second;
    }

private:
    Kind kindOf(const std::wstring& device) const {
        for (const auto& d : devices) {
            if (d.first == device) {
                return d.second;
            }
        }
        // A name that is not in the list counts as NoRamp, so a load on a detached display fails
        // and leaves no entry in held.
        return Kind::NoRamp;
    }
};

// Expected ramps come from computeRamp itself, so these tests check where a ramp goes and not its
// curve. Both values must fit 16 bits. The check inside does not end the test: a pair that
// computeRamp refuses marks it failed and the value is still returned.
GammaRamp rampOf(int brightness, int contrast) {
    const auto built =
        computeRamp(static_cast<std::int16_t>(brightness), static_cast<std::int16_t>(contrast));
    EXPECT_TRUE(built.ok());
    return built.value;
}

using Kind = FakeGammaDevices::Kind;

TEST(Win32Display, LoadsTheRampOnEveryAttachedDisplay) {
    FakeGammaDevices devices;
    devices.devices = {{L"\\\\.\\DISPLAY1", Kind::Takes}, {L"\\\\.\\DISPLAY2", Kind::Takes}};
    Win32Display display(devices);
    const GammaRamp dim = rampOf(50, 100);
    EXPECT_TRUE(display.setRamp(dim));
    ASSERT_EQ(devices.held.size(), 2u);
    for (const auto& [name, ramp] : devices.held) {
        EXPECT_EQ(ramp, dim) << narrow(name);
    }
    const auto crtcs = display.crtcs();
    ASSERT_EQ(crtcs.size(), 2u);
    EXPECT_EQ(crtcs[1].name, "\\\\.\\DISPLAY2");
    EXPECT_EQ(crtcs[1].gammaSize, 256);
    // The ramp is one flat run with 256 entries to a channel; green is the second block, indexes
    // 256 to 511. Looking at the second display also shows that each entry is read from its own
    // device.
    EXPECT_EQ(crtcs[1].green, std::vector<std::uint16_t>(dim.begin() + 256, dim.begin() + 512));
    EXPECT_FALSE(display.takeRefusalReport());
}

// An empty list must not pass for success, as it would if the result merely started as true and no
// device changed it.
TEST(Win32Display, NoDisplayAttachedIsAFailure) {
    FakeGammaDevices devices;
    Win32Display display(devices);
    EXPECT_FALSE(display.setRamp(neutralRamp()));
    EXPECT_TRUE(display.crtcs().empty());
}

TEST(Win32Display, TellsEachRefusingDisplayOnceWithItsCause) {
    FakeGammaDevices devices;
    devices.devices = {{L"\\\\.\\DISPLAY1", Kind::Takes},
                       {L"\\\\.\\DISPLAY2", Kind::Refuses},
                       {L"\\\\.\\DISPLAY3", Kind::NoRamp}};
    Win32Display display(devices);
    // One refusal makes the whole call false, yet the loop has to go on past it: DISPLAY3 stands
    // after the refusing DISPLAY2 and is still named in the report below.
    EXPECT_FALSE(display.setRamp(rampOf(0, 300)));
    EXPECT_EQ(devices.held.count(L"\\\\.\\DISPLAY1"), 1u) << "the others still take it";
    const auto report = display.takeRefusalReport();
    ASSERT_TRUE(report);
    EXPECT_NE(report->find("\\\\.\\DISPLAY2 не принял эту гамму"), std::string::npos) << *report;
    EXPECT_NE(report->find("политика диапазона гаммы"), std::string::npos) << *report;
    EXPECT_NE(report->find("\\\\.\\DISPLAY3 не даёт управлять гаммой"), std::string::npos)
        << *report;
    EXPECT_EQ(report->find("DISPLAY1"), std::string::npos) << *report;

    // The same refusals again: nothing new to tell.
    EXPECT_FALSE(display.setRamp(rampOf(0, 250)));
    // Contrast 250 instead of 300 makes it another request, so what was already told is remembered
    // by display and not by the values asked for.
    EXPECT_FALSE(display.takeRefusalReport());

    // A display attached later that refuses is news.
    devices.devices.emplace_back(L"\\\\.\\DISPLAY4", Kind::Refuses);
    // DISPLAY2 and DISPLAY3 refuse this load as well, but they were told before, so the new report
    // is about DISPLAY4.
    EXPECT_FALSE(display.setRamp(rampOf(10, 250)));
    const auto later = display.takeRefusalReport();
    ASSERT_TRUE(later);
    EXPECT_NE(later->find("DISPLAY4"), std::string::npos);
    EXPECT_EQ(later->find("DISPLAY2"), std::string::npos);
}

TEST(Win32Display, ItsWindowAnswersWhatDropsTheRamps) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool reloads;
    };
    // Windows sends several of these messages for both directions of an event, so wParam has to be
    // looked at too: a resume, an unlock or a returning console reloads, while a suspend or a lock
    // does not.
    const Case cases[] = {
        {"a change of displays or modes", WM_DISPLAYCHANGE, 32, true},
        {"a resume", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, true},
        {"a resume the user started", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, true},
        {"a suspend", WM_POWERBROADCAST, PBT_APMSUSPEND, false},
        {"an unlock", WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, true},
        {"a lock", WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, false},
        {"a console coming back", WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, true},
        {"another message", WM_SETTINGCHANGE, 0, false},
    };
    for (const Case& c : cases) {
        FakeGammaDevices devices;
        devices.devices = {{L"\\\\.\\DISPLAY1", Kind::Takes}};
        Win32Display display(devices, true);
        const HWND window = static_cast<HWND>(display.window());
        // GTEST_SKIP returns from the whole test, so the remaining cases are not run either.
        if (!window) {
            GTEST_SKIP() << "no desktop to create a window on (Wine without an X display)";
        }
        // A ramp has to be loaded first, because a change before the first ramp loads nothing.
        // Clearing held then plays the drop.
        ASSERT_TRUE(display.setRamp(rampOf(70, 90)));
        devices.held.clear();
        ::SendMessageW(window, c.message, c.wParam, 0);
        // SendMessageW returns only after the window has handled the message, so the count can be
        // read at once. The display is new for each case, hence 1 and not a running total.
        EXPECT_EQ(display.reloads(), c.reloads ? 1 : 0) << c.what;
        EXPECT_EQ(devices.held.count(L"\\\\.\\DISPLAY1"), c.reloads ? 1u : 0u) << c.what;
    }
}

TEST(Win32Display, RefusalReportNamesEveryDisplayInOneText) {
    // The first list holds the displays without gamma control, the second those that refused this
    // ramp. Two names in a list are joined by a comma and take the plural wording.
    const std::string two = refusalReport({}, {"A", "B"});
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(two.rfind("Дисплеи A, B не приняли эту гамму", 0), 0u) << two;
    const std::string both = refusalReport({"C"}, {"A"});
    EXPECT_EQ(both.rfind("Дисплей C не даёт управлять гаммой", 0), 0u) << both;
    // The leading space is part of the check: the sentence on refusals follows the one on missing
    // control in the same text.
    EXPECT_NE(both.find(" Дисплей A не принял"), std::string::npos) << both;
}

TEST(Win32Display, AChangeLoadsTheLastRampAgainOnWhatIsAttachedThen) {
    FakeGammaDevices devices;
    devices.devices = {{L"\\\\.\\DISPLAY1", Kind::Takes}};
    Win32Display display(devices);
    // Called directly, as the window would do on a message, so this test needs no desktop.
    display.answerChange();
    EXPECT_EQ(devices.loads, 0) << "nothing is loaded before the first ramp";
    EXPECT_EQ(display.reloads(), 0);

    const GammaRamp dim = rampOf(60, 80);
    ASSERT_TRUE(display.setRamp(dim));
    // Windows dropped the ramp with the mode change; a second monitor came.
    devices.held.clear();
    devices.devices.emplace_back(L"\\\\.\\DISPLAY2", Kind::Takes);
    display.answerChange();
    // One change counts as one reload however many displays it loads, here two.
    EXPECT_EQ(display.reloads(), 1);
    EXPECT_EQ(devices.held[L"\\\\.\\DISPLAY1"], dim);
    // DISPLAY2 was not attached when the ramp was set, so it can hold it only if the list of
    // displays is asked for again at the reload. A name missing from held would give a default
    // ramp here and show up as a mismatch.
    EXPECT_EQ(devices.held[L"\\\\.\\DISPLAY2"], dim);
}

// glazolad-cli.exe's commands on the Windows display service.
TEST(Win32Cli, SetResetAndShowOnEveryDisplay) {
    FakeGammaDevices devices;
    devices.devices = {{L"\\\\.\\DISPLAY1", Kind::Takes}, {L"\\\\.\\DISPLAY2", Kind::Takes}};
    Win32Display display(devices);
    testing::FakeSpeaker speaker;
    testing::RecordingMessages messages;
    // Each command gets output streams of its own, while the display and its devices live on
    // between commands. That is how show sees what set loaded before it.
    auto run = [&](std::vector<std::string> args, std::string* shown = nullptr) {
        std::ostringstream out, err;
        const int status = runCli(args, &display, speaker, messages, out, err);
        if (shown) {
            *shown = out.str();
        }
        return status;
    };
    ASSERT_EQ(run({"set", "50", "100"}), kCliOk);
    EXPECT_EQ(devices.held[L"\\\\.\\DISPLAY2"], rampOf(50, 100));
    std::string shown;
    ASSERT_EQ(run({"show"}, &shown), kCliOk);
    // The pair given to set must come back unchanged, with one line for each display in the order
    // they are attached.
    EXPECT_EQ(shown, "\\\\.\\DISPLAY1: размер гаммы 256, яркость 50, контрастность 100\n"
                     "\\\\.\\DISPLAY2: размер гаммы 256, яркость 50, контрастность 100\n");
    ASSERT_EQ(run({"reset"}), kCliOk);
    EXPECT_EQ(devices.held[L"\\\\.\\DISPLAY1"], neutralRamp());
    ASSERT_EQ(run({"show"}, &shown), kCliOk);
    // After a reset the pair 100/100 is told in words as neutral, not as two separate numbers.
    EXPECT_NE(shown.find("DISPLAY2: размер гаммы 256, нейтральная (100/100)"), std::string::npos)
        << shown;

    devices.devices.emplace_back(L"\\\\.\\DISPLAY3", Kind::Refuses);
    // One refusing display fails the whole command, even though the two others take the ramp.
    EXPECT_EQ(run({"set", "0", "300"}), kCliFailed);
    EXPECT_TRUE(display.takeRefusalReport());
}

// A scan code other than 0 decides alone, so the chord stays on the same physical keys in any
// layout: 0x20 with virtual key 0xDB is still D, while 0x23 typing a d is not. Only with scan code
// 0 does the virtual key decide. The result 0 means a key the program does not use.
TEST(Win32Keyboard, KnowsTheProgramsKeysByScanCodeElseByVirtualKey) {
    struct Case {
        std::uint16_t makeCode, flags, vkey;
        int expected;
    };
    // The arrow key Left and keypad 4 share scan code 0x4B and, with NumLock off, the virtual key
    // too; only the E0 flag separates them. The break flag must not change the answer, or a
    // release would not be matched to its press.
    const Case cases[] = {
        {0x01, 0, VK_ESCAPE, VirtualKey::Escape},
        {0x20, 0, 'D', VirtualKey::D},
        {0x20, 0, 0xDB, VirtualKey::D}, // a layout that gives the key another virtual key
        {0x20, RI_KEY_BREAK, 'D', VirtualKey::D},
        {0x23, 0, 'D', 0}, // another physical key that types d
        {0x4B, 0, VK_NUMPAD4, VirtualKey::Numpad4},
        {0x4B, 0, VK_LEFT, VirtualKey::Numpad4}, // NumLock off
        {0x4B, RI_KEY_E0, VK_LEFT, 0},           // the arrow key Left
        {0x05, 0, '4', 0},                       // the 4 above the letters
        {0, 0, VK_ESCAPE, VirtualKey::Escape},
        {0, 0, 'D', VirtualKey::D},
        {0, 0, VK_NUMPAD4, VirtualKey::Numpad4},
        {0, 0, VK_LEFT, VirtualKey::Numpad4},
        {0, RI_KEY_E0, VK_LEFT, 0},
        {0, 0, 'E', 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(programKeyOf(c.makeCode, c.flags, c.vkey), c.expected)
            << "scan " << c.makeCode << " flags " << c.flags << " vkey " << c.vkey;
    }
}

TEST(Win32Keyboard, KeyStatesFollowTheKeysTakenIn) {
    Win32Keyboard keyboard;
    EXPECT_EQ(keyboard.fileDescriptor(), -1);
    std::vector<std::pair<int, bool>> told;
    keyboard.setListener([&](int key, bool down) { told.emplace_back(key, down); });

    keyboard.takeKey(VirtualKey::Escape, true);
    EXPECT_TRUE(keyboard.escapeDown());
    // The answer has two parts: whether the key is down now, and whether it was pressed since the
    // last time it was asked about. Asking clears only the second, as the next line shows.
    EXPECT_EQ(keyboard.GetAsyncKeyState(VirtualKey::Escape), kKeyDown | kKeyWentDown);
    EXPECT_EQ(keyboard.GetAsyncKeyState(VirtualKey::Escape), kKeyDown) << "asking clears the press";
    keyboard.takeKey(VirtualKey::Escape, true); // auto-repeat: no new press
    EXPECT_EQ(keyboard.GetAsyncKeyState(VirtualKey::Escape), kKeyDown);

    keyboard.takeKey(VirtualKey::D, true);
    keyboard.takeKey(VirtualKey::D, false);
    // The press is remembered past the release, so a caller that polls slowly does not miss a
    // short tap.
    EXPECT_EQ(keyboard.GetAsyncKeyState(VirtualKey::D), kKeyWentDown) << "pressed and let go";
    EXPECT_EQ(keyboard.GetAsyncKeyState(VirtualKey::D), 0);
    keyboard.takeKey(VirtualKey::Escape, false);
    EXPECT_FALSE(keyboard.escapeDown());
    EXPECT_EQ(keyboard.GetAsyncKeyState(VirtualKey::Numpad4), 0);
    // A key the program does not follow reads as up, with no error.
    EXPECT_EQ(keyboard.GetAsyncKeyState('Q'), 0);
    // Five calls of takeKey, five tellings: the auto-repeat of Escape reaches the listener
    // although it is no new press. Whoever listens has to sort out repeats, as RestoreChord does.
    EXPECT_EQ(told.size(), 5u);
}

TEST(Win32Keyboard, RegistersForTheRawKeysOfTheWholeDesktop) {
    Win32Keyboard keyboard;
    // Checked right after construction: no separate call is needed to start receiving keys.
    EXPECT_TRUE(keyboard.registered());
    EXPECT_TRUE(keyboard.eventDriven());
    EXPECT_FALSE(keyboard.processEvents());
}

TEST(RestoreChord, ActsOncePerPressOfTheChord) {
    struct Step {
        int key;
        bool down;
    };
    const int E = VirtualKey::Escape, D = VirtualKey::D, N = VirtualKey::Numpad4;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int fires;
    };
    // The chord is Escape together with D or keypad 4, in either order, and it acts on the new
    // press that completes it. In "keypad 4 while D held" D fires once and the fresh press of
    // keypad 4 fires again, which makes 2. Repeats of a key already down add nothing, so
    // "auto-repeat of D" stays at 1.
    const Case cases[] = {
        {"Escape then D", {{E, true}, {D, true}, {D, false}, {E, false}}, 1},
        {"Escape then keypad 4", {{E, true}, {N, true}, {N, false}, {E, false}}, 1},
        {"D then Escape", {{D, true}, {E, true}, {E, false}, {D, false}}, 1},
        {"D alone", {{D, true}, {D, false}}, 0},
        {"Escape alone, repeating", {{E, true}, {E, true}, {E, true}, {E, false}}, 0},
        {"auto-repeat of D", {{E, true}, {D, true}, {D, true}, {D, true}, {E, true}}, 1},
        {"D twice under one Escape", {{E, true}, {D, true}, {D, false}, {D, true}}, 2},
        {"D let go before Escape", {{D, true}, {D, false}, {E, true}}, 0},
        {"keypad 4 while D held", {{E, true}, {D, true}, {N, true}}, 2},
        {"Escape again while D held", {{E, true}, {D, true}, {E, false}, {E, true}}, 2},
    };
    for (const Case& c : cases) {
        int fires = 0;
        // A new chord for each case, because several cases end with keys still down and these
        // would count in the next one.
        RestoreChord chord([&] { ++fires; });
        for (const Step& step : c.steps) {
            chord.key(step.key, step.down);
        }
        EXPECT_EQ(fires, c.fires) << c.what;
    }
}

TEST(RestoreChord, NoSecondActionWhileOneRuns) {
    int fires = 0;
    // The action has to reach the chord that owns it, which does not exist yet when the lambda is
    // written. The pointer is set before the first key, so the action does not meet it as null.
    RestoreChord* self = nullptr;
    RestoreChord chord([&] {
        ++fires;
        // The message is open; the user presses the chord again meanwhile.
        self->key(VirtualKey::D, false);
        // Escape is still down, so this press completes the chord again. It must not start the
        // action within itself, or the action would call itself without end.
        self->key(VirtualKey::D, true);
    });
    self = &chord;
    chord.key(VirtualKey::Escape, true);
    chord.key(VirtualKey::D, true);
    EXPECT_EQ(fires, 1);
    // The press taken during the action left D down, so it has to be let go first; otherwise the
    // next press would look like auto-repeat.
    chord.key(VirtualKey::D, false);
    chord.key(VirtualKey::D, true);
    EXPECT_EQ(fires, 2) << "once the message is closed the chord acts again";
}

TEST(Win32TimeZoneBias, AddsTheBiasOfTheSeasonInForce) {
    TIME_ZONE_INFORMATION zone{};
    // Windows counts the bias in minutes to be added to local time to get UTC, so -60 is a zone
    // one hour ahead.
    zone.Bias = -60;
    zone.StandardBias = 0;
    zone.DaylightBias = -60;
    EXPECT_EQ(activeBias(TIME_ZONE_ID_STANDARD, zone), -60);
    // The base and the season's part add up: -60 + -60 = -120.
    EXPECT_EQ(activeBias(TIME_ZONE_ID_DAYLIGHT, zone), -120);
    EXPECT_EQ(activeBias(TIME_ZONE_ID_UNKNOWN, zone), -60);
    // A failed query must give no value; a 0 would pass for a zone on UTC.
    EXPECT_EQ(activeBias(TIME_ZONE_ID_INVALID, zone), std::nullopt);
    zone.Bias = 300;
    // With a standard part of 0 the checks above could not show whether it is added. Here it must
    // be: 300 + 15 = 315.
    zone.StandardBias = 15;
    EXPECT_EQ(activeBias(TIME_ZONE_ID_STANDARD, zone), 315);
    // This one asks the real system, so only the presence of a value can be checked.
    EXPECT_TRUE(Win32TimeZoneBias().currentBias().has_value());
}

TEST(Win32Autostart, RunCommandIsThePathInQuotes) {
    // The quotes keep the path whole: without them the space in "Program Files" could end the
    // program's name early.
    EXPECT_EQ(runCommandFor("C:\\Program Files\\Глазолад\\glazolad.exe"),
              L"\"C:\\Program Files\\Глазолад\\glazolad.exe\"");
    // No command is made from a path that cannot be quoted faithfully: an empty one, one with a
    // quotation mark that would close the quotes early, one with a line break, or one with a byte
    // that UTF-8 does not have.
    EXPECT_EQ(runCommandFor(""), std::nullopt);
    EXPECT_EQ(runCommandFor("C:\\a\"b.exe"), std::nullopt);
    EXPECT_EQ(runCommandFor("C:\\a\nb.exe"), std::nullopt);
    EXPECT_EQ(runCommandFor("C:\\\xff.exe"), std::nullopt);
}

TEST(Win32Autostart, WritesTheValueWholeAndKeepsItWhenSwitchedOff) {
    // A key of the tests' own, so the user's real Run entries stay untouched. It is deleted before
    // and after, since a value left by an interrupted run would break the first check.
    const std::wstring key = L"Software\\Glazolad tests\\Run";
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Glazolad tests");
    Win32Autostart autostart(key);
    EXPECT_EQ(autostart.value(), std::nullopt);
    ASSERT_TRUE(autostart.enable("C:\\Игры и программы\\glazolad.exe"));
    EXPECT_EQ(autostart.value(), L"\"C:\\Игры и программы\\glazolad.exe\"");
    ASSERT_TRUE(autostart.disable());
    // Switching off writes an empty value and does not delete it. An empty text is therefore
    // different from nullopt, which means that the value was never written.
    EXPECT_EQ(autostart.value(), L"");
    EXPECT_FALSE(autostart.enable("C:\\a\"b.exe"));
    EXPECT_EQ(autostart.value(), L"") << "a refused path leaves the value as it was";
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Glazolad tests");
}

TEST(Win32Shell, HandsOnlyWebAndMailAddressesToTheShell) {
    std::vector<std::wstring> opened;
    // The function passed in stands in place of the real shell, so no browser or mail program
    // opens during the test.
    Win32Shell shell([&](const std::wstring& address) { opened.push_back(address); });
    // The scheme decides: http, https and mailto pass, while files, bare paths, scripts and other
    // schemes do not. A space is refused even within an https address, so nothing can trail behind
    // it.
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://glazolad.example/report/", true},
        {"http://glazolad.example/", true},
        {"mailto:support@glazolad.example?subject=Глазолад", true},
        {"file:///C:/Windows/System32/calc.exe", false},
        {"file://server/share/x.bat", false},
        {"C:\\Windows\\System32\\calc.exe", false},
        {"calc.exe", false},
        {"javascript:alert(1)", false},
        {"ms-settings:display", false},
        {"https://glazolad.example/ x.exe", false},
        {"", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        shell.open(c.address);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.address;
        if (c.opens && !opened.empty()) {
            // The address must arrive unchanged, the Cyrillic letters of the mail subject
            // included.
            EXPECT_EQ(narrow(opened[0]), c.address);
        }
    }
}

TEST(Win32Guardian, ReadsOnlyItsOwnCommandLine) {
    // The arguments come without the program's own name. Accepted are --watch and then exactly
    // three decimal numbers above 0; a missing number, a letter, a sign or a value too large for a
    // handle refuses the whole line.
    const struct {
        std::vector<const wchar_t*> args;
        bool parsed;
    } cases[] = {
        {{L"--watch", L"124", L"128", L"132"}, true},
        {{L"--watch", L"124", L"128"}, false},
        {{L"--watch", L"124", L"0", L"132"}, false},
        {{L"--watch", L"12a", L"128", L"132"}, false},
        {{L"--watch", L"-4", L"128", L"132"}, false},
        {{L"--watch", L"99999999999999999999999", L"128", L"132"}, false},
        {{L"--look", L"124", L"128", L"132"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        GuardianHandles handles;
        // For the empty case the count is 0 and data() may be null, so the parser has to look at
        // the count before any argument.
        EXPECT_EQ(parseGuardianArguments(static_cast<int>(c.args.size()), c.args.data(), handles),
                  c.parsed)
            << c.args.size();
        if (c.parsed) {
            // The second number, 128, is the finished handle; a mix-up in the order would show
            // here.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(handles.finished), 128u);
        }
    }
}

TEST(Win32Guardian, WithoutAProgramToWatchNothingIsStarted) {
    // A failed start comes back as an object that is not running, both for no path and for a path
    // that does not exist.
    EXPECT_FALSE(startGuardian("").running());
    EXPECT_FALSE(startGuardian("C:\\no such folder\\glazolad-guardian.exe").running());
}

TEST(Win32Texts, Utf16BothWays) {
    EXPECT_EQ(widen("Глазолад v.1.0"), L"Глазолад v.1.0");
    EXPECT_EQ(narrow(L"Глазолад v.1.0"), "Глазолад v.1.0");
    // Empty text is valid and gives empty text; nullopt is kept for bytes that are not UTF-8.
    EXPECT_EQ(widen(""), L"");
    // 0xD0 opens a two-byte character, and the second byte is missing.
    EXPECT_EQ(widen("\xd0"), std::nullopt) << "half a character";
    // C0 80 spells the zero character in two bytes. UTF-8 forbids that, and letting it through
    // would put a terminator inside the text.
    EXPECT_EQ(widen("a\xc0\x80"), std::nullopt) << "an overlong form";
}

TEST(Win32SettingsLocation, SettingsLieBesideTheProgram) {
    // The folder keeps its last separator, whichever of the two it is, so a file name can be
    // appended as it is.
    EXPECT_EQ(folderOf("C:\\Программы\\Глазолад\\glazolad.exe"), "C:\\Программы\\Глазолад\\");
    EXPECT_EQ(folderOf("D:/portable/glazolad.exe"), "D:/portable/");
    EXPECT_EQ(settingsPathFor("C:\\Программы\\Глазолад\\glazolad.exe"),
              "C:\\Программы\\Глазолад\\Settings.ini");
    const std::string self = currentExecutablePath();
    // Only the file name is compared, because the folder depends on where the tests were built.
    EXPECT_NE(self.find("win32_services_tests.exe"), std::string::npos) << self;
}

} // namespace
} // namespace glazolad::win32
