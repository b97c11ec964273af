/*
 * Routes one channel line: the show request acts on the main window here, anything else becomes
 * answerRampCommand's reply.
 */
#include "app/instance_commands.h"

#include "app/ramp_commands.h"
#include "core/single_instance.h"
#include "ui/main_form.h"

namespace glazolad {

std::string answerInstanceCommand(const std::string& line, ui::Program& program, bool starting,
                                  Display& display) {
    if (line != kInstanceShow) {
        return answerRampCommand(line, program.monitor, display);
    }
    ui::MainForm* main = program.Main_form.existing();
    if (!starting && main && !main->isUnloaded()) {
        main->bringBack();
    }
    // Sent even when no window was brought back; any other reply makes the second start exit with
    // 1.
    return kInstanceOk;
}

} // namespace glazolad
