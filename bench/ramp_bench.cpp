// The ramp's cost: computing one, loading one through the display service, and
// the same load as a bare RandR request of a precomputed ramp (the limit).
// The two loads need an X display ($DISPLAY, Xvfb in the test command).

#include "engine/gamma_ramp.h"
#include "platform/x11/display_x11.h"

#include <benchmark/benchmark.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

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

// The bare limit: one SetCrtcGamma request per CRTC, each of the size that
// CRTC's gamma table has on this server, of a ramp precomputed at that size,
// and one round trip to learn that the server has handled them; nothing else.
// The counter gamma_size is the first CRTC's size.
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
    // Each CRTC's two ramps (50/100 and neutral) at its own size: red,
    // green and blue blocks of that size.
    struct Tables {
        xcb_randr_crtc_t crtc;
        std::uint16_t size;
        std::vector<std::uint16_t> ramps[2];
    };
    std::vector<Tables> tables;
    const GammaRamp sources[2] = {computeRamp(50, 100).value, neutralRamp()};
    for (xcb_randr_crtc_t crtc : crtcs) {
        auto* reply = xcb_randr_get_crtc_gamma_size_reply(
            c, xcb_randr_get_crtc_gamma_size(c, crtc), nullptr);
        const std::uint16_t size = reply ? reply->size : 0;
        std::free(reply);
        if (size < 2) {
            continue;
        }
        Tables t{crtc, size, {}};
        for (int k = 0; k < 2; ++k) {
            t.ramps[k].resize(3u * size);
            for (int channel = 0; channel < 3; ++channel) {
                for (int i = 0; i < size; ++i) {
                    const int from = (i * 255 + (size - 1) / 2) / (size - 1);
                    t.ramps[k][channel * size + i] = sources[k][channel * 256 + from];
                }
            }
        }
        tables.push_back(std::move(t));
    }
    if (tables.empty()) {
        xcb_disconnect(c);
        state.SkipWithError("no CRTC with a gamma table");
        return;
    }
    auto set = [&](int k) {
        for (const Tables& t : tables) {
            const std::uint16_t* r = t.ramps[k].data();
            xcb_randr_set_crtc_gamma(c, t.crtc, t.size, r, r + t.size, r + 2 * t.size);
        }
    };
    int flip = 0;
    for (auto _ : state) {
        set(flip);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        flip = 1 - flip;
    }
    state.counters["gamma_size"] = tables.front().size;
    state.counters["crtcs"] = static_cast<double>(tables.size());
    set(1);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}
BENCHMARK(BM_BareRandrSet);

} // namespace

BENCHMARK_MAIN();
