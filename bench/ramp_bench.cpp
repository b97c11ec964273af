// The ramp's cost: computing one, loading one through the display service, and
// the same load as a bare RandR request of a precomputed ramp (the limit).
// The two loads need an X display ($DISPLAY, Xvfb in the test command).

#include "engine/gamma_ramp.h"
#include "platform/x11/display_x11.h"

#include <benchmark/benchmark.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace glazolad;

void BM_ComputeRamp(benchmark::State& state) {
    std::int16_t b = 0;
    for (auto _ : state) {
        auto r = computeRamp(b, 150);
        benchmark::DoNotOptimize(r);
        b = static_cast<std::int16_t>((b + 1) % 201);
    }
}
BENCHMARK(BM_ComputeRamp);

void BM_LoadRampThroughService(benchmark::State& state) {
    X11Display display;
    if (!display.connected()) {
        state.SkipWithError("no X display");
        return;
    }
    const GammaRamp a = computeRamp(50, 100).value;
    const GammaRamp& b = neutralRamp();
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(display.setRamp(flip ? a : b));
        flip = !flip;
    }
    display.setRamp(neutralRamp());
}
BENCHMARK(BM_LoadRampThroughService);

// The bare limit: one SetCrtcGamma request per CRTC and one round trip to
// learn that the server has handled it, nothing else.
void BM_BareRandrSet(benchmark::State& state) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        state.SkipWithError("no X display");
        return;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto* res = xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, root), nullptr);
    std::vector<xcb_randr_crtc_t> crtcs(
        xcb_randr_get_screen_resources_current_crtcs(res),
        xcb_randr_get_screen_resources_current_crtcs(res) +
            xcb_randr_get_screen_resources_current_crtcs_length(res));
    std::free(res);
    const GammaRamp a = computeRamp(50, 100).value;
    const GammaRamp& b = neutralRamp();
    bool flip = false;
    for (auto _ : state) {
        const GammaRamp& r = flip ? a : b;
        for (xcb_randr_crtc_t crtc : crtcs) {
            xcb_randr_set_crtc_gamma(c, crtc, 256, &r[0], &r[256], &r[512]);
        }
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        flip = !flip;
    }
    for (xcb_randr_crtc_t crtc : crtcs) {
        xcb_randr_set_crtc_gamma(c, crtc, 256, &b[0], &b[256], &b[512]);
    }
    xcb_disconnect(c);
}
BENCHMARK(BM_BareRandrSet);

} // namespace

BENCHMARK_MAIN();
