#pragma once
// Every service of the program as a recording fake, and the bundle the
// program is built with.

#include "fakes/fake_autostart.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_display.h"
#include "fakes/fake_keyboard.h"
#include "fakes/fake_notification_area.h"
#include "fakes/fake_printer.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_time_zone_bias.h"
#include "ui/program.h"

#include <string>
#include <utility>

namespace glazolad::testing {

struct FakeServices {
    FakeDisplay display;
    FakeSpeaker speaker;
    RecordingMessages messages;
    FakeClock clock;
    FakeKeyboard keyboard;
    FakeAutostart autostart;
    RecordingShell shell;
    FakeTimeZoneBias timeZoneBias;
    RecordingPrinter printer;
    FakeNotificationArea tray;
    ui::Services services;

    // executablePath: where the program "lies"; it keeps Settings.ini beside it.
    explicit FakeServices(std::string executablePath)
        : services{display,
                   speaker,
                   messages,
                   clock,
                   keyboard,
                   autostart,
                   shell,
                   timeZoneBias,
                   printer,
                   tray,
                   std::move(executablePath)} {}
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;
};

} // namespace glazolad::testing
