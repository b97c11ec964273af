#pragma once
// The guardian: a small process of its own, glazolad-guardian, that gives the
// screen back when the program ends without its unload step (killed with
// SIGKILL, crashed, aborted, or gone with its X connection), which no signal
// handler of the program's could do.
//
// The program holds it by the handle of platform/guardian.h. The guardian
// lives in a session of its own (a signal to the program's process group
// leaves it alone), is no child of the program's, holds none of the program's
// descriptors but its end of the channel, and watches the display on a
// connection of its own (X11, or GNOME's display service on the D-Bus session
// bus). When the channel ends it leaves: quietly after finished(), otherwise
// after loading the neutral ramp on every CRTC. It also leaves quietly when its own
// X connection is lost (the display is gone, there is nothing to give back).
//
// The channel is a stream socket pair rather than a plain pipe: the program's
// last write then cannot raise SIGPIPE when the guardian has already gone.

#include "platform/guardian.h"
#include "platform/x11/display_x11.h"

#include <functional>
#include <string>

namespace glazolad {

// The descriptor on which the guardian finds its end of the channel.
inline constexpr int kGuardianChannelFd = 3;
// The byte the program sends when its unload step is done.
inline constexpr char kGuardianFinished = 'F';
// The guardian's first words once it watches: this byte, its process id in
// decimal, a newline.
inline constexpr char kGuardianReady = 'R';

// Where the program at executablePath finds its guardian: the first that is
// an executable file of glazolad-guardian beside the program, in the
// install's libexec folder as seen from the program's bin/ folder
// (PREFIX/libexec/glazolad/), or in libexecFolder. The path beside the program
// when none is (starting it then fails); empty for an empty executablePath.
std::string guardianPathFor(const std::string& executablePath, const std::string& libexecFolder);

// guardianPathFor the running program and the libexec folder of its build
// (CMAKE_INSTALL_FULL_LIBEXECDIR/glazolad, /usr/libexec/glazolad for the
// package).
std::string installedGuardianPath();

// ---- The guardian's side, used by its main ----

// How the guardian's watch ended.
enum class GuardianEnd {
    Finished,      // the program said its unload was done: nothing touched
    Restored,      // the channel ended without that: the neutral ramp is loaded
    RestoreFailed, // as Restored, but some CRTC refused the neutral ramp
    DisplayLost,   // the guardian's own X connection was lost
    WatchFailed,   // the descriptors could not be watched any more
};

// The display as the guardian watches it: its connection's descriptor, what
// to do when that is readable (false: the connection is lost), and the load of
// the neutral ramp on every monitor as they are at that moment (false: some
// monitor refused it).
struct GuardedDisplay {
    int fileDescriptor = -1;
    std::function<bool()> processEvents;
    std::function<bool()> restoreNeutral;
};

// Watches the channel (and the display's connection, answering its changes)
// until one of the ends above. Blocks.
GuardianEnd watchProgram(int channelFd, const GuardedDisplay& display);
// The same on an X display, answering its RandR changes.
GuardianEnd watchProgram(int channelFd, X11Display& display);

// Sends the ready words on the channel; false when the program is gone.
bool announceReady(int channelFd);

// Closes every descriptor from first on.
void closeDescriptorsFrom(int first);

} // namespace glazolad
