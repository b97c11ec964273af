// The hotkey's cost while Escape is down: one tick asks for three keys. With
// raw key events a query only looks at what the events said; the polling
// fallback asks the server for the whole keymap at each query. Needs an X
// display ($DISPLAY, Xvfb in the test command).

#include "platform/x11/keyboard_x11.h"

#include <benchmark/benchmark.h>

namespace {

using namespace glazolad;

void tick(benchmark::State& state, bool rawEvents) {
    X11Keyboard keyboard({}, rawEvents);
    if (!keyboard.connected() || keyboard.eventDriven() != rawEvents) {
        state.SkipWithError("no X display with XInput 2.1");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(keyboard.GetAsyncKeyState(VirtualKey::Escape));
        benchmark::DoNotOptimize(keyboard.GetAsyncKeyState(VirtualKey::Numpad4));
        benchmark::DoNotOptimize(keyboard.GetAsyncKeyState(VirtualKey::D));
    }
}

void BM_HotkeyTickRawEvents(benchmark::State& state) {
    tick(state, true);
}
BENCHMARK(BM_HotkeyTickRawEvents);

void BM_HotkeyTickPolling(benchmark::State& state) {
    tick(state, false);
}
BENCHMARK(BM_HotkeyTickPolling);

// Waking on a readable descriptor with nothing of interest queued.
void BM_ProcessEventsNothingPending(benchmark::State& state) {
    X11Keyboard keyboard;
    if (!keyboard.eventDriven()) {
        state.SkipWithError("no X display with XInput 2.1");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(keyboard.processEvents());
    }
}
BENCHMARK(BM_ProcessEventsNothingPending);

} // namespace

BENCHMARK_MAIN();
