// glazolad-guardian: started by the program, never by hand. Gives the screen
// back when the program ends without its unload step (see platform/linux/guardian.h).

#include "engine/gamma_ramp.h"
#include "platform/linux/display_choice.h"
#include "platform/linux/guardian.h"
#include "platform/wayland/display_mutter.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

int main() {
    using namespace glazolad;

    // Hold nothing of the program's but the channel: no file, socket or pipe
    // of its stays open because of us.
    closeDescriptorsFrom(kGuardianChannelFd + 1);
    struct stat channel {};
    if (::fstat(kGuardianChannelFd, &channel) != 0 ||
        !(S_ISSOCK(channel.st_mode) || S_ISFIFO(channel.st_mode))) {
        std::fputs("glazolad-guardian запускается самим Глазоладом и отдельно не нужен.\n", stderr);
        return 2;
    }

    // The program that started us, whose connections to the bus the neutral
    // load on GNOME waits out.
    const pid_t program = ::getppid();
    // Leave the program's children: the process it started ends here and is
    // reaped by it at once; the guardian goes on as an orphan, so it can never
    // linger as the program's zombie.
    const pid_t child = ::fork();
    if (child < 0) {
        return 1;
    }
    if (child > 0) {
        ::_exit(0);
    }
    // Hold no folder of the program's either.
    if (::chdir("/") != 0) {
        return 1;
    }
    // A server that goes away mid-request must end us through the connection's
    // error, not through a signal.
    ::signal(SIGPIPE, SIG_IGN);

    GuardianEnd end = GuardianEnd::WatchFailed;
    // GNOME's display service where it is on the session bus: its older
    // call's table outlives the program. A calibration session ends with the
    // program and Mutter puts its own table back where it has a colour
    // profile; the neutral load, through a session of the guardian's own
    // where one opens, covers the monitors where it has none.
    // Only an X server and GNOME keep a ramp after its client has gone.
    const DisplayBackend backend = chooseDisplay().backend;
    std::string whyNotMutter;
    std::unique_ptr<MutterDisplay> mutter;
    if (backend == DisplayBackend::Mutter) {
        mutter = openMutterDisplay(whyNotMutter);
        if (!mutter) {
            return 0;
        }
    } else if (backend != DisplayBackend::X11) {
        return 0;
    }
    if (mutter) {
        if (!announceReady(kGuardianChannelFd)) {
            return 0;
        }
        GuardedDisplay guarded;
        guarded.fileDescriptor = mutter->fileDescriptor();
        guarded.processEvents = [&mutter] { return mutter->processEvents(); };
        guarded.restoreNeutral = [&mutter, program] {
            // Only once the bus has let the program go: a monitor its
            // session held is free for ours then.
            mutter->awaitConnectionsGone(program, std::chrono::milliseconds(500));
            mutter->refresh();
            return mutter->setRamp(neutralRamp());
        };
        end = watchProgram(kGuardianChannelFd, guarded);
    } else {
        X11Display display;
        if (!display.connected() || !display.hasRandr()) {
            return 0; // nothing could be given back: the program runs without a guardian
        }
        if (!announceReady(kGuardianChannelFd)) {
            return 0;
        }
        end = watchProgram(kGuardianChannelFd, display);
    }
    switch (end) {
    case GuardianEnd::Finished:
    case GuardianEnd::Restored:
    case GuardianEnd::DisplayLost:
        return 0;
    case GuardianEnd::RestoreFailed:
    case GuardianEnd::WatchFailed:
        return 1;
    }
    return 1;
}
