#pragma once
// The display service over the X11 RandR extension, on a connection of its own.
//
// Ramps that survive what resets them: the connection listens for RandR's
// reports of a changed screen, CRTC or output (a monitor plugged in, a mode
// set, an adapter reset on wake-up). Watch fileDescriptor() for reading and
// call processEvents() whenever it is readable: on a change the CRTC list is
// learnt again and the last ramp setRamp() was asked for is loaded once more
// on every CRTC, new ones included, resampled to each gamma size. Before the
// first setRamp() a change only refreshes the list; nothing is loaded.
//
// A report that reaches this connection while it waits for a reply (inside
// any of the calls below) is taken in by that same call, so none is ever left
// waiting where the descriptor does not show it. Another client that merely
// loads a ramp of its own raises no report and is not answered.

#include "core/display.h"
#include "platform/gamma_resample.h"

#include <memory>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace glazolad {

class X11Display final : public Display {
public:
    // Connects to displayName (empty: $DISPLAY). A display that cannot be
    // reached, or has no RandR 1.2, gives an object whose setRamp() is false.
    explicit X11Display(const std::string& displayName = {});
    ~X11Display() override;
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    bool connected() const { return m_connection != nullptr; }
    bool hasRandr() const { return m_randr; }

    bool setRamp(const GammaRamp& ramp) override;
    std::vector<CrtcInfo> crtcs() override;

    // Learns the CRTCs and their gamma sizes again (after a change of outputs).
    void refresh();

    // The connection's file descriptor, for watching its events; -1 without one.
    int fileDescriptor() const override;

    // Takes in every event waiting on the connection without blocking and
    // answers a change of outputs or CRTCs as the header says. True while the
    // connection lives; false once it is lost (the server went away): stop
    // watching the descriptor then, it stays readable for ever.
    bool processEvents() override;

    // How many times a reported change has made the last ramp be loaded again.
    int reloads() const { return m_reloads; }

private:
    struct Crtc {
        std::uint32_t id;
        int gammaSize;
        std::string name;
    };

    void learnCrtcs();
    bool loadRamp(const GammaRamp& ramp);
    std::vector<CrtcInfo> readCrtcs();
    bool takeChanges(bool readSocket);
    void answerChange();
    bool settle();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    bool m_randr = false;
    std::uint8_t m_randrFirstEvent = 0;
    std::vector<Crtc> m_crtcs;
    std::optional<GammaRamp> m_lastRamp; // the last ramp setRamp() was asked for
    bool m_lastLoadTaken = false;        // whether every CRTC took the last load
    int m_reloads = 0;
};

} // namespace glazolad
