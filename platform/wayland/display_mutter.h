#pragma once
// The display service on GNOME's compositor, Mutter, over the D-Bus session
// bus (a connection of its own, no Qt): what the program, glazolad-cli and
// the guardian load their ramps through in a GNOME session.
//
// Two ways to a monitor's gamma table, chosen per monitor:
//  - A calibration session (org.gnome.Mutter.ColorManager.CalibrateMonitor,
//    Mutter 49 and later), opened on the monitor's connector at the first
//    load. While it lasts, GNOME's night light is held at 6500 K on that
//    monitor; the table is sent at the size the session announces
//    (GammaLutSize). Mutter allows one session per monitor and ends it when
//    this connection goes (the process ending, killed or not, included): it
//    then puts its own table back. A session Mutter ends on a hotplug (the
//    Stopped signal) is opened again and given the last ramp.
//  - Where no session can be had (an older Mutter; a colour device that is
//    not ready or has no table; a monitor another client calibrates), the
//    older call org.gnome.Mutter.DisplayConfig.SetCrtcGamma on the monitor's
//    CRTC, with the serial and CRTC ids of GetResources, 256 entries a
//    channel (Mutter resamples them). That table stays after the process
//    ends: the guardian gives it back. A serial gone stale (AccessDenied) is
//    answered by reading the resources again and sending once more.
// CRTCs without a mode (current_mode -1) are skipped. GNOME's night light,
// when on, rewrites the older call's table whenever its temperature, the
// colour profile or the monitors change: the last writer wins.
//
// The neutral ramp is loaded like any other and then the monitor's session is
// ended, so that Mutter shows its own table again (night light included);
// where Mutter has no colour profile for the monitor the neutral table stays.
//
// Lifecycle: openMutterDisplay() connects and reads the resources; no session
// is opened before the first setRamp(). Watch fileDescriptor() for reading
// and call processEvents() whenever it is readable: on MonitorsChanged the
// resources are read again, lost sessions are noticed, and the last ramp
// setRamp() was asked for (unless it is the neutral one, which Mutter's own
// table stands for after a change) is loaded once more on every monitor, new
// ones included. Signals that arrive while a call of this object waits are
// answered at the end of that same call. Destroying the object closes the
// connection: the sessions end there, the older call's tables stay.

#include "core/display.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

namespace glazolad {

class DbusSession;

// Mutter's names on the bus.
inline constexpr const char* kMutterDisplayConfig = "org.gnome.Mutter.DisplayConfig";
inline constexpr const char* kMutterDisplayConfigPath = "/org/gnome/Mutter/DisplayConfig";
inline constexpr const char* kMutterColorManager = "org.gnome.Mutter.ColorManager";
inline constexpr const char* kMutterColorManagerPath = "/org/gnome/Mutter/ColorManager";
inline constexpr const char* kMutterCalibration = "org.gnome.Mutter.ColorManager.Calibration";
// Entries a channel sent with the older call.
inline constexpr int kMutterOlderCallSize = 256;

class MutterDisplay final : public Display {
public:
    // Takes a connection made already; see openMutterDisplay().
    explicit MutterDisplay(std::unique_ptr<DbusSession> bus);
    ~MutterDisplay() override;
    MutterDisplay(const MutterDisplay&) = delete;
    MutterDisplay& operator=(const MutterDisplay&) = delete;

    // Loads the ramp on every monitor, as the header says. True when every
    // monitor took it; false when any refused it or there is none.
    bool setRamp(const GammaRamp& ramp) override;
    // Each active CRTC with its table as GetCrtcGamma reads it (the size is
    // that table's).
    std::vector<CrtcInfo> crtcs() override;

    // The connection's descriptor, to watch for reading; -1 once it is lost.
    int fileDescriptor() const override;
    // Takes in what waits on the connection and answers it as the header
    // says. True while the connection holds; false once it is lost.
    bool processEvents() override;
    // Reads the resources again (monitors, CRTCs, serial).
    void refresh();
    // Waits, up to patience, until the bus holds no connection of the
    // process pid. A calibration session of a program that has died ends
    // once Mutter hears that its connection is gone, and the bus tells Mutter
    // so before any call sent from here after. Asked for a session before
    // that, Mutter finds the monitor taken; the older call's table, loaded
    // instead, would then stay over Mutter's own once that session ended.
    void awaitConnectionsGone(pid_t pid, std::chrono::milliseconds patience);

    // Whether every monitor's ramp ends with this connection: each monitor
    // that took the last load took it through a calibration session.
    bool rampEndsWithClient() const override;
    // How many times a change has made the last ramp be loaded again.
    int reloads() const { return m_reloads; }
    // Whether the last reading of the resources succeeded.
    bool resourcesRead() const { return m_resourcesRead; }

    // One monitor as this object holds it: its connector, its CRTC and the
    // way its table goes.
    struct Monitor {
        std::string connector;
        std::uint32_t crtc = 0;
        bool calibrating = false; // a calibration session of ours is open on it
        int tableSize = 0;        // entries a channel of the last table sent; 0: none sent
    };
    std::vector<Monitor> monitors() const;

private:
    struct Head {
        std::string connector;
        std::uint32_t crtc = 0;
    };
    struct Session {
        std::string path;
        int size = 0;
    };

    bool learn();
    bool load(const GammaRamp& ramp);
    bool loadThroughSession(const std::string& connector, const GammaRamp& ramp, bool neutral);
    bool openSession(const std::string& connector);
    void endSession(const std::string& connector);
    bool sessionAlive(Session& session);
    bool loadOlderCall(const std::vector<std::string>& connectors, const GammaRamp& ramp);
    void takeEvents();

    std::unique_ptr<DbusSession> m_bus;
    std::uint32_t m_serial = 0;
    std::vector<Head> m_heads;                 // active outputs, in Mutter's order
    std::map<std::string, Session> m_sessions; // by connector
    std::set<std::string> m_noSession;         // connectors refused a session since the last change
    std::map<std::string, int> m_sentSize;     // by connector: entries of the last table sent
    std::set<std::string> m_olderCall;         // connectors the last load reached by the older call
    std::optional<GammaRamp> m_lastRamp;
    bool m_changed = false;          // MonitorsChanged seen and not answered yet
    std::set<std::string> m_stopped; // session paths Mutter ended, not answered yet
    bool m_answering = false;
    bool m_resourcesRead = false;
    int m_reloads = 0;
};

// A MutterDisplay on the session bus; null, with the reason in whyNot (in
// Russian), when there is no session bus or no Mutter's DisplayConfig on it,
// or when its resources cannot be read.
std::unique_ptr<MutterDisplay> openMutterDisplay(std::string& whyNot);
// The same on a connection made already (a private bus in the tests).
std::unique_ptr<MutterDisplay> openMutterDisplay(std::unique_ptr<DbusSession> bus,
                                                 std::string& whyNot);

} // namespace glazolad
