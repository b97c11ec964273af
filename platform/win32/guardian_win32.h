#pragma once
// The guardian on Windows: glazolad-guardian.exe, a process of its own that
// gives the screen back when the program ends without its unload step
// (ended from the task manager, crashed), which nothing inside the program
// could do.
//
// The program starts it with three handles and nothing else inherited: a
// handle on the program's own process (to wait on), the "finished" event
// and the "ready" event. The guardian sets "ready" once it waits, then waits
// until either the program sets "finished" (the very last thing of its
// unload step, after it loaded the neutral ramp itself: the guardian leaves
// the ramp as it is) or the program's process ends without it (the guardian
// loads the neutral ramp on every display attached then). The guardian has
// no console and a process group of its own, so a Ctrl+C or a closed console
// of the program's leaves it alone.

#include "platform/guardian.h"
#include "platform/win32/display_win32.h"

#include <string>

namespace glazolad::win32 {

// The program holds it by the handle of platform/guardian.h, whose channel
// here is the "finished" event.
using glazolad::Guardian;
using glazolad::guardianPathBesideExecutable;
using glazolad::startGuardian;

// ---- The guardian's side, used by its main ----

enum class GuardianEnd {
    Finished,      // the program said its unload was done: nothing touched
    Restored,      // the program ended without that: the neutral ramp is loaded
    RestoreFailed, // as Restored, but some display refused the neutral ramp
    WatchFailed,   // the handles could not be waited on
};

// The guardian's command line: the three handles' values, in decimal.
struct GuardianHandles {
    void* program = nullptr;
    void* finished = nullptr;
    void* ready = nullptr;
};
// Reads "--watch PROGRAM FINISHED READY" (the arguments after the
// executable's name); false for anything else.
bool parseGuardianArguments(int argc, const wchar_t* const* argv, GuardianHandles& handles);

// Sets "ready", then waits as the header says, loading the neutral ramp on
// devices when the program ended without "finished". Blocks.
GuardianEnd watchProgram(const GuardianHandles& handles, GammaDevices& devices);

} // namespace glazolad::win32
