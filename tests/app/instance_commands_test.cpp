// The running program's answers on its single-instance channel, on the
// whole program on fakes: a second start's "show" and glazolad-cli's ramp
// commands.

#include "app/instance_commands.h"

#include "ui/program_rig.h"

#include "engine/gamma_ramp.h"
#include "ui/main_form.h"

#include <gtest/gtest.h>

namespace glazolad {
namespace {

using testing::ProgramRig;

// A program that has been started before: no first-start help window.
void seedStartedBefore(ProgramRig& rig) {
    rig.seedIni({{"Main_form", "Main_form_Check_settings_opened", "1"}});
}

TEST(InstanceCommands, ShowBringsTheHiddenMainWindowBackOnceTheStartIsOver) {
    ProgramRig rig;
    seedStartedBefore(rig);
    ui::Program& program = rig.make();
    // Before the main window exists: answered, and no window is made for it.
    for (bool starting : {true, false}) {
        EXPECT_EQ(answerInstanceCommand("show", program, starting, rig.display), "ok");
        EXPECT_EQ(program.Main_form.existing(), nullptr);
    }

    ui::MainForm& main = rig.start();
    ASSERT_TRUE(main.visible());
    rig.tray.leftClick(); // hidden to the notification area
    ASSERT_FALSE(main.visible());
    // While the load step still runs it is left to show the window itself.
    EXPECT_EQ(answerInstanceCommand("show", program, true, rig.display), "ok");
    EXPECT_FALSE(main.visible());
    EXPECT_EQ(answerInstanceCommand("show", program, false, rig.display), "ok");
    EXPECT_TRUE(main.visible());
    // Already shown: it stays so.
    EXPECT_EQ(answerInstanceCommand("show", program, false, rig.display), "ok");
    EXPECT_TRUE(main.visible());
}

TEST(InstanceCommands, RampCommandsAreLoadedThroughTheProgramEvenWhileItStarts) {
    ProgramRig rig;
    seedStartedBefore(rig);
    ui::Program& program = rig.make();
    rig.display.loaded.clear();
    EXPECT_EQ(answerInstanceCommand("set 50 120", program, true, rig.display), "ok");
    ASSERT_EQ(rig.display.loaded.size(), 1u);
    EXPECT_EQ(rig.display.loaded.back(), computeRamp(50, 120).value);

    ui::MainForm& main = rig.start();
    rig.display.loaded.clear();
    EXPECT_EQ(answerInstanceCommand("reset", program, false, rig.display), "ok");
    ASSERT_EQ(rig.display.loaded.size(), 1u);
    EXPECT_EQ(rig.display.loaded.back(), neutralRamp());
    EXPECT_EQ(answerInstanceCommand("hide", program, false, rig.display), "unknown");
    EXPECT_TRUE(main.visible()); // a command is no second start
}

} // namespace
} // namespace glazolad
