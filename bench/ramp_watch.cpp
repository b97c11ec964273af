// ramp_watch: tells when the screen has been given back. It reads every CRTC's
// ramp from RandR as fast as the server answers and prints the moment at which
// every CRTC holds the neutral ramp (resampled to its gamma size, as the
// display service loads it), then ends. bench/measure.sh times the hotkey and
// the ending signals with it from outside the program.
//
//   ramp_watch [--timeout SECONDS]
//
// Lines on standard output, times in nanoseconds of CLOCK_MONOTONIC (Python's
// time.monotonic_ns() reads the same clock):
//   ready T neutral|other crtcs=N     after the first reading
//   key T KEYCODE                     a key went down (an XInput 2 raw event,
//                                     as any client on the display sees it),
//                                     dated at the start of the reading in
//                                     which it came
//   neutral T polls=N gap_max_us=G    every CRTC neutral; G is the longest time
//                                     between two readings, the resolution
//   timeout T polls=N                 not neutral within the timeout (exit 1)
// Exit 2 when the display or RandR cannot be reached.

#include "engine/gamma_ramp.h"
#include "platform/x11/display_x11.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace glazolad;

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Watched {
    xcb_randr_crtc_t id;
    std::vector<std::uint16_t> neutral; // one channel at the CRTC's gamma size
};

// Raw key presses reach a client that selects them on the root window whoever
// has the focus. False when the server has no XInput 2.1.
bool watchKeys(xcb_connection_t* c, xcb_window_t root, std::uint8_t& opcode) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present) {
        return false;
    }
    opcode = extension->major_opcode;
    auto* version =
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
    const bool recent = version && (version->major_version > 2 ||
                                    (version->major_version == 2 && version->minor_version >= 1));
    std::free(version);
    if (!recent) {
        return false;
    }
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS;
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &mask.head));
    std::free(error);
    return error == nullptr;
}

void printKeys(xcb_connection_t* c, std::uint8_t opcode, std::int64_t seen) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic->extension == opcode && generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
                const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
                std::printf("key %lld %u\n", static_cast<long long>(seen),
                            static_cast<unsigned>(raw->detail));
            }
        }
        std::free(event);
    }
}

// Reads every CRTC's ramp, the requests sent together and answered in turn.
// False when any CRTC holds something else than the neutral ramp, or its
// ramp could not be read.
bool allNeutral(xcb_connection_t* c, const std::vector<Watched>& crtcs) {
    std::vector<xcb_randr_get_crtc_gamma_cookie_t> cookies;
    cookies.reserve(crtcs.size());
    for (const Watched& crtc : crtcs) {
        cookies.push_back(xcb_randr_get_crtc_gamma(c, crtc.id));
    }
    bool neutral = true;
    for (std::size_t i = 0; i < crtcs.size(); ++i) {
        auto* reply = xcb_randr_get_crtc_gamma_reply(c, cookies[i], nullptr);
        const std::vector<std::uint16_t>& want = crtcs[i].neutral;
        const std::size_t bytes = want.size() * sizeof(std::uint16_t);
        neutral = neutral && reply && reply->size == want.size() &&
                  std::memcmp(xcb_randr_get_crtc_gamma_red(reply), want.data(), bytes) == 0 &&
                  std::memcmp(xcb_randr_get_crtc_gamma_green(reply), want.data(), bytes) == 0 &&
                  std::memcmp(xcb_randr_get_crtc_gamma_blue(reply), want.data(), bytes) == 0;
        std::free(reply);
    }
    return neutral;
}

} // namespace

int main(int argc, char** argv) {
    double timeoutSeconds = 10.0;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--timeout" && i + 1 < argc) {
            timeoutSeconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: ramp_watch [--timeout SECONDS]\n");
            return 2;
        }
    }

    // The display service learns the CRTCs as the program does: the same ones
    // and the same gamma sizes.
    X11Display display;
    if (!display.connected() || !display.hasRandr()) {
        std::fprintf(stderr, "ramp_watch: no X display with RandR\n");
        return 2;
    }
    std::vector<Watched> crtcs;
    for (const CrtcInfo& info : display.crtcs()) {
        if (info.gammaSize > 0) {
            crtcs.push_back({info.id, resampleChannel(neutralRamp().data(), info.gammaSize)});
        }
    }
    if (crtcs.empty()) {
        std::fprintf(stderr, "ramp_watch: no CRTC offers gamma\n");
        return 2;
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "ramp_watch: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::uint8_t xinput = 0;
    const bool keys = watchKeys(c, root, xinput);
    if (!keys) {
        std::fprintf(stderr, "ramp_watch: no XInput 2.1, key presses are not reported\n");
    }

    const bool neutralAtStart = allNeutral(c, crtcs);
    std::int64_t last = now();
    std::printf("ready %lld %s crtcs=%zu\n", static_cast<long long>(last),
                neutralAtStart ? "neutral" : "other", crtcs.size());
    std::fflush(stdout);

    const std::int64_t deadline = last + static_cast<std::int64_t>(timeoutSeconds * 1e9);
    std::int64_t gapMax = 0;
    long long polls = 0;
    int result = 1;
    while (true) {
        // A key event taken in during this round reached the socket after the
        // round began: dating it at the start errs on the late side of the
        // ramp, never the early.
        const std::int64_t roundStart = now();
        const bool neutral = allNeutral(c, crtcs);
        const std::int64_t t = now();
        ++polls;
        gapMax = std::max(gapMax, t - last);
        last = t;
        if (keys) {
            printKeys(c, xinput, roundStart);
        }
        if (neutral) {
            std::printf("neutral %lld polls=%lld gap_max_us=%lld\n", static_cast<long long>(t),
                        polls, static_cast<long long>(gapMax / 1000));
            result = 0;
            break;
        }
        if (xcb_connection_has_error(c)) {
            std::printf("lost %lld polls=%lld\n", static_cast<long long>(t), polls);
            result = 2;
            break;
        }
        if (t > deadline) {
            std::printf("timeout %lld polls=%lld\n", static_cast<long long>(t), polls);
            break;
        }
    }
    std::fflush(stdout);
    xcb_disconnect(c);
    return result;
}
