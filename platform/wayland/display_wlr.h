#pragma once
// The display service on a Wayland compositor that offers the wlroots gamma
// control protocol (sway, river, wayfire, labwc, Hyprland, niri), on a
// connection of its own.
//
// Each output is held through a gamma control object of its own: one client
// at a time may hold an output, and the compositor puts its own ramp back as
// soon as the object goes away, which includes this connection being closed
// or its process killed. So a ramp lasts only while this object lives
// (rampEndsWithClient()).
//
// A control the compositor refuses (another client holds the output, the
// output has no gamma, a table it could not apply) is told with the event
// `failed`: from then on the output counts as one without gamma (gammaSize
// 0) and setRamp() is false for the load that met it. The protocol has no
// request that reads a ramp back: crtcs() tells names and gamma sizes only.
//
// Outputs are followed: watch fileDescriptor() for reading and call
// processEvents() whenever it is readable. An output that appears is held and
// given the last ramp setRamp() was asked for, resampled to its size; one
// that goes away is let go. Before the first setRamp() nothing is loaded.

#include "core/display.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_output;
struct zwlr_gamma_control_manager_v1;
struct zwlr_gamma_control_v1;

namespace glazolad {

class WlrDisplay final : public Display {
public:
    // Connects to the Wayland display socketName (empty: $WAYLAND_DISPLAY,
    // as libwayland finds it) and takes a gamma control on every output. A
    // display that cannot be reached, or one without the protocol, gives an
    // object whose setRamp() is false.
    explicit WlrDisplay(const std::string& socketName = {});
    ~WlrDisplay() override;
    WlrDisplay(const WlrDisplay&) = delete;
    WlrDisplay& operator=(const WlrDisplay&) = delete;

    bool connected() const { return m_display != nullptr; }
    // Whether the compositor offers zwlr_gamma_control_manager_v1.
    bool offersGammaControl() const { return m_manager != nullptr; }

    bool setRamp(const GammaRamp& ramp) override;
    std::vector<CrtcInfo> crtcs() override;
    bool rampsReadBack() const override { return false; }
    bool rampEndsWithClient() const override { return true; }
    void releaseOutputs() override;

    // The connection's file descriptor, for watching its events; -1 without one.
    int fileDescriptor() const override;

    // Takes in every event waiting on the connection without blocking and
    // answers outputs that came or went as the header says. True while the
    // connection lives; false once it is lost (the compositor went away or
    // ended it with a protocol error): stop watching the descriptor then.
    bool processEvents() override;

    // How many outputs that appeared have been given the last ramp.
    int reloads() const { return m_reloads; }

private:
    struct Output {
        std::uint32_t globalName = 0;
        wl_output* output = nullptr;
        zwlr_gamma_control_v1* control = nullptr;
        std::string name;
        int gammaSize = 0;   // announced by the control; 0 until then or after `failed`
        bool failed = false; // the compositor refused the control
        bool loaded = false; // took the last ramp (or none was asked for yet)
        bool failedDuringLoad = false;
    };

    static void onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
    static void onGammaSize(void* data, zwlr_gamma_control_v1* control, std::uint32_t size);
    static void onFailed(void* data, zwlr_gamma_control_v1* control);
    static void onOutputName(void* data, wl_output* output, const char* name);

    void takeControl(Output& output);
    static void release(Output& output);
    bool loadOn(Output& output, const GammaRamp& ramp);
    bool roundtrip();
    void answerNewOutputs();
    bool alive() const;

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    zwlr_gamma_control_manager_v1* m_manager = nullptr;
    std::vector<std::unique_ptr<Output>> m_outputs;
    std::optional<GammaRamp> m_lastRamp;
    bool m_newOutputs = false;
    int m_reloads = 0;
};

// The table sent for one output: red, green and blue of size entries each, in
// this order, 6 × size bytes in the host's byte order.
std::vector<std::uint16_t> gammaTable(const GammaRamp& ramp, int size);

} // namespace glazolad
