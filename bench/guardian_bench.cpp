// The guardian's costs: starting it (what the program's start pays), and the
// time from a SIGKILL of the program to the neutral ramp read back from RandR
// (goal: 200 ms). Needs an X display ($DISPLAY, Xvfb in the test command).

#include "engine/gamma_ramp.h"
#include "platform/linux/guardian.h"
#include "platform/x11/display_x11.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using namespace glazolad;

// False as soon as one CRTC differs, and also when no CRTC has a gamma table, so that a display
// with nothing to check never passes for neutral. Only the red channel is compared, against the
// ramp's first block.
bool everyCrtcNeutral(X11Display& display) {
    const GammaRamp& n = neutralRamp();
    bool any = false;
    for (const CrtcInfo& crtc : display.crtcs()) {
        if (crtc.gammaSize > 0) {
            any = true;
            if (crtc.red != resampleChannel(&n[0], crtc.gammaSize)) {
                return false;
            }
        }
    }
    return any;
}

void BM_StartGuardian(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Guardian guardian = startGuardian(GLAZOLAD_GUARDIAN_PATH);
        const auto took = std::chrono::steady_clock::now() - start;
        if (!guardian.running()) {
            state.SkipWithError("the guardian did not start (no X display?)");
            return;
        }
        // Called after the clock has been read, so ending the guardian is not part of the figure.
        guardian.finished();
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
}
BENCHMARK(BM_StartGuardian)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The program is a forked copy of this process holding the 50/50 ramp.
void BM_NeutralAfterSigkill(benchmark::State& state) {
    // Connected before the fork and used by the parent alone; the child opens its own display,
    // since two processes on one X connection would garble its stream.
    X11Display observer;
    if (!observer.connected()) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) {
        int ready[2];
        if (::pipe(ready) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t program = ::fork();
        if (program == 0) {
            Guardian guardian = startGuardian(GLAZOLAD_GUARDIAN_PATH);
            X11Display display;
            // The guardian is checked first: without one the 50/50 ramp is never loaded.
            const char answer =
                guardian.running() && display.setRamp(computeRamp(50, 50).value) ? 'r' : 'n';
            if (::write(ready[1], &answer, 1) != 1) {
                ::_exit(1);
            }
            // The copy must not return into the benchmark loop; SIGKILL ends it with no destructor
            // run, so it cannot restore the ramp itself.
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char answer = 'n';
        // Blocks until the child has loaded its ramp, so the clock never covers its start.
        const bool started = ::read(ready[0], &answer, 1) == 1 && answer == 'r';
        ::close(ready[0]);
        const auto start = std::chrono::steady_clock::now();
        ::kill(program, SIGKILL);
        bool neutral = false;
        // A failed start skips the wait and leaves neutral false. The 200 us sleep between
        // readings can add about that much to a result, 0.1% of the 200 ms goal.
        while (started && !(neutral = everyCrtcNeutral(observer)) &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Taken before waitpid, which leaves the reaping out of the time.
        const auto took = std::chrono::steady_clock::now() - start;
        ::waitpid(program, nullptr, 0);
        if (!neutral) {
            state.SkipWithError(started ? "the ramp stayed 50/50 for 2 s"
                                        : "the program did not start its guardian");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    observer.setRamp(neutralRamp());
}
BENCHMARK(BM_NeutralAfterSigkill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
