/*
 * Loads a colour ramp on Mutter's monitors by D-Bus calls and repeats the load when monitors
 * change or a session is stopped. learn() fills m_heads and m_serial, which the loading and
 * reading methods build on; load() tries a calibration session per connector and hands those that
 * fail to loadOlderCall() as one batch. The signal handlers just record what happened in m_changed
 * and m_stopped. takeEvents() acts on those records once the caller's own bus calls are finished,
 * so a reload does not start in the middle of a load.
 */
#include "platform/wayland/display_mutter.h"

#include "platform/gamma_resample.h"
#include "platform/linux/dbus_session.h"

#include <algorithm>
#include <thread>

namespace glazolad {

namespace {

// A change of monitors answered with more changes is a stand-off, not work
// to do for ever.
constexpr int kMostAnswersAtOnce = 8;
// Table sizes beyond this are no monitor's.
constexpr std::uint32_t kLargestTable = 65536;

// The comparison is exact: a ramp one step off in a single entry is not neutral, so its session
// stays open and it is loaded again after a change.
bool isNeutral(const GammaRamp& ramp) {
    return ramp == neutralRamp();
}

// A ramp is three runs of 256 entries, red, green, blue, so block must be 0 to 2: block 2 starts
// at entry 512.
std::vector<std::uint16_t> channel(const GammaRamp& ramp, int block, int size) {
    return resampleChannel(&ramp[static_cast<std::size_t>(block) * 256], size);
}

// One CRTC of GetResources: (u id, x winsys id, i x, y, width, height,
// i current_mode, u transform, au transforms, a{sv} properties).
bool readCrtc(DbusReader& crtcs, std::uint32_t& id, std::int32_t& mode) {
    DbusReader crtc(nullptr);
    if (!crtcs.enter(crtc) || !crtc.u32(id) || !crtc.skip()) {
        return false;
    }
    // Steps over x, y, width and height; the winsys id was skipped above, so the next value is
    // current_mode.
    for (int i = 0; i < 4; ++i) {
        if (!crtc.skip()) {
            return false;
        }
    }
    return crtc.i32(mode);
}

// One output of GetResources: (u id, x winsys id, i current_crtc,
// au possible_crtcs, s name, ...).
bool readOutput(DbusReader& outputs, std::int32_t& crtc, std::string& name) {
    DbusReader output(nullptr);
    std::uint32_t id = 0;
    // The chain stops at the first field that does not fit, and the two skips pass the winsys id
    // and possible_crtcs. On failure crtc and name may be half filled, so the caller drops the
    // whole reading.
    return outputs.enter(output) && output.u32(id) && output.skip() && output.i32(crtc) &&
           output.skip() && output.string(name);
}

} // namespace

// Subscribing comes before learn(), so that a change during the first reading is recorded rather
// than missed. The handlers capture this, which is why the object must not be copied.
MutterDisplay::MutterDisplay(std::unique_ptr<DbusSession> bus) : m_bus(std::move(bus)) {
    m_bus->subscribe(kMutterDisplayConfig, "MonitorsChanged", kMutterDisplayConfigPath,
                     [this](DBusMessage*) { m_changed = true; });
    m_bus->subscribe(kMutterCalibration, "Stopped", "", [this](DBusMessage* signal) {
        const char* path = dbus_message_get_path(signal);
        // libdbus may return null for the path, and a std::string cannot be built from null.
        if (path) {
            m_stopped.insert(path);
        }
    });
    learn();
}

// Defined here because the header only declares DbusSession, and unique_ptr needs the full type to
// delete it.
MutterDisplay::~MutterDisplay() = default;

int MutterDisplay::fileDescriptor() const {
    return m_bus->fileDescriptor();
}

// Reads into locals and publishes the serial and the heads together at the end, since the older
// call sends both and they must come from one reply. A failure at any step empties m_heads, which
// makes the next load() read again; sessions are left as they are.
bool MutterDisplay::learn() {
    DbusReply reply = m_bus->call(DbusSession::methodCall(
        kMutterDisplayConfig, kMutterDisplayConfigPath, kMutterDisplayConfig, "GetResources"));
    m_resourcesRead = false;
    if (!reply.ok()) {
        m_heads.clear();
        return false;
    }
    DbusReader reader(reply.message.get());
    std::uint32_t serial = 0;
    DbusReader crtcs(nullptr), outputs(nullptr);
    if (!reader.u32(serial) || !reader.enter(crtcs) || !reader.enter(outputs)) {
        m_heads.clear();
        return false;
    }
    std::set<std::uint32_t> active;
    while (!crtcs.atEnd()) {
        std::uint32_t id = 0;
        std::int32_t mode = -1;
        if (!readCrtc(crtcs, id, mode)) {
            m_heads.clear();
            return false;
        }
        if (mode != -1) {
            active.insert(id);
        }
    }
    std::vector<Head> heads;
    while (!outputs.atEnd()) {
        std::int32_t crtc = -1;
        std::string name;
        if (!readOutput(outputs, crtc, name)) {
            m_heads.clear();
            return false;
        }
        // The sign is tested before the cast, because -1 (no CRTC) would become 4294967295. If
        // CRTC 63 has mode 5 and CRTC 64 has mode -1, an output on 63 is kept and one on 64 is
        // dropped.
        if (crtc >= 0 && active.count(static_cast<std::uint32_t>(crtc)) && !name.empty()) {
            heads.push_back(Head{name, static_cast<std::uint32_t>(crtc)});
        }
    }
    m_serial = serial;
    m_heads = std::move(heads);
    m_resourcesRead = true;
    // Sessions on connectors that went are gone with their monitors.
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        const bool present = std::any_of(m_heads.begin(), m_heads.end(),
                                         [&](const Head& h) { return h.connector == it->first; });
        it = present ? std::next(it) : m_sessions.erase(it);
    }
    return true;
}

// The outcome of the reading is not returned; resourcesRead() tells it.
void MutterDisplay::refresh() {
    learn();
    takeEvents();
}

// The names are listed once, so connections the process makes later are not waited for. The
// deadline is checked between rounds, so the wait can overrun patience by one round of queries and
// a 2 ms sleep. Nothing tells the caller whether the time ran out.
void MutterDisplay::awaitConnectionsGone(pid_t pid, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::vector<std::string> left = m_bus->connectionsOf(pid);
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
        left.erase(
            std::remove_if(left.begin(), left.end(),
                           [this](const std::string& name) { return !m_bus->nameHasOwner(name); }),
            left.end());
        if (!left.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

// A refusal is remembered in m_noSession, so later loads go straight to the older call without
// asking again, until takeEvents() answers a monitor change and clears the set.
bool MutterDisplay::openSession(const std::string& connector) {
    if (m_noSession.count(connector)) {
        return false;
    }
    DbusMessage call = DbusSession::methodCall(kMutterColorManager, kMutterColorManagerPath,
                                               kMutterColorManager, "CalibrateMonitor");
    DbusWriter(call).string(connector);
    DbusReply reply = m_bus->call(call);
    std::string path;
    if (!reply.ok() || !DbusReader(reply.message.get()).string(path)) {
        // Not ready, no table, taken by another client, or no such service:
        // the older call serves this monitor until its next change.
        m_noSession.insert(connector);
        return false;
    }
    // The size 0 is a placeholder that sessionAlive() replaces. A session is stored only after
    // that, so the sizes in m_sessions lie between 2 and 65536.
    Session session{path, 0};
    if (!sessionAlive(session)) {
        // Mutter has opened this session although its table size cannot be used, so it is stopped
        // rather than left holding the monitor.
        DbusMessage stop =
            DbusSession::methodCall(kMutterColorManager, path, kMutterCalibration, "Stop");
        m_bus->call(stop);
        m_noSession.insert(connector);
        return false;
    }
    m_sessions[connector] = session;
    return true;
}

// Probes the session by reading its table size, and so also refreshes that size when takeEvents()
// checks sessions after a change. On failure session.size keeps its old value.
bool MutterDisplay::sessionAlive(Session& session) {
    DbusMessage get = DbusSession::methodCall(kMutterColorManager, session.path,
                                              DBUS_INTERFACE_PROPERTIES, "Get");
    DbusWriter(get).string(kMutterCalibration).string("GammaLutSize");
    DbusReply reply = m_bus->call(get);
    DbusReader reader(reply.message.get());
    // Properties.Get wraps its answer in a variant, which has to be entered before the number can
    // be read.
    DbusReader variant(nullptr);
    std::uint32_t size = 0;
    if (!reply.ok() || !reader.enter(variant) || !variant.u32(size) || size < 2 ||
        size > kLargestTable) {
        return false;
    }
    session.size = static_cast<int>(size);
    return true;
}

// The entry goes whether or not Stop succeeds, so the next load on this connector has to open a
// new session.
void MutterDisplay::endSession(const std::string& connector) {
    auto found = m_sessions.find(connector);
    if (found == m_sessions.end()) {
        return;
    }
    DbusMessage stop = DbusSession::methodCall(kMutterColorManager, found->second.path,
                                               kMutterCalibration, "Stop");
    m_bus->call(stop);
    m_sessions.erase(found);
}

bool MutterDisplay::loadThroughSession(const std::string& connector, const GammaRamp& ramp,
                                       bool neutral) {
    // A session that fails a load may have ended unseen: open it once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // An open session is reused. If the second attempt cannot open one, the connector goes to
        // the older call at once.
        if (!m_sessions.count(connector) && !openSession(connector)) {
            return false;
        }
        const Session session = m_sessions[connector];
        DbusMessage set = DbusSession::methodCall(kMutterColorManager, session.path,
                                                  kMutterCalibration, "SetCrtcGammaLut");
        DbusWriter writer(set);
        writer.u16Array(channel(ramp, 0, session.size))
            .u16Array(channel(ramp, 1, session.size))
            .u16Array(channel(ramp, 2, session.size));
        // An incompletely written message is not sent; it counts as a failed load.
        if (writer.ok() && m_bus->call(set).ok()) {
            m_sentSize[connector] = session.size;
            if (neutral) {
                // Give the monitor back to Mutter's own table (night light).
                endSession(connector);
            }
            return true;
        }
        // Ended unseen, or refusing the table: let it go either way, so that
        // no session of ours keeps the monitor from the next one.
        endSession(connector);
    }
    return false;
}

// Sends to each CRTC once per attempt. On a stale serial it reads the resources again and repeats
// the whole list, including CRTCs already served, because ids may have changed with the
// configuration. A connector that has gone does not make the result false.
bool MutterDisplay::loadOlderCall(const std::vector<std::string>& connectors,
                                  const GammaRamp& ramp) {
    const auto red = channel(ramp, 0, kMutterOlderCallSize);
    const auto green = channel(ramp, 1, kMutterOlderCallSize);
    const auto blue = channel(ramp, 2, kMutterOlderCallSize);
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool all = true;
        bool stale = false;
        std::set<std::uint32_t> done;
        for (const std::string& connector : connectors) {
            auto head = std::find_if(m_heads.begin(), m_heads.end(),
                                     [&](const Head& h) { return h.connector == connector; });
            if (head == m_heads.end()) {
                continue; // gone since: nothing to load on
            }
            // With two connectors on CRTC 63, the first sends the table and the second just
            // records its size. The set is new for each attempt, as the ids may differ after
            // learn().
            if (!done.insert(head->crtc).second) {
                m_sentSize[connector] = kMutterOlderCallSize;
                continue; // a clone on the same CRTC
            }
            DbusMessage set =
                DbusSession::methodCall(kMutterDisplayConfig, kMutterDisplayConfigPath,
                                        kMutterDisplayConfig, "SetCrtcGamma");
            DbusWriter writer(set);
            writer.u32(m_serial).u32(head->crtc).u16Array(red).u16Array(green).u16Array(blue);
            const DbusReply reply = m_bus->call(set);
            // Tested before the general failure below; otherwise a stale serial would pass for a
            // refusal and not be retried.
            if (reply.error == DBUS_ERROR_ACCESS_DENIED) {
                stale = true; // the configuration changed since GetResources
                break;
            }
            if (!writer.ok() || !reply.ok()) {
                // One monitor's refusal makes the result false but does not keep the table from
                // the others.
                all = false;
                continue;
            }
            m_sentSize[connector] = kMutterOlderCallSize;
        }
        if (!stale) {
            return all;
        }
        if (!learn()) {
            return false;
        }
    }
    return false;
}

bool MutterDisplay::load(const GammaRamp& ramp) {
    if (m_heads.empty() && !learn()) {
        return false;
    }
    // learn() can succeed and still find no active output.
    if (m_heads.empty()) {
        return false;
    }
    const bool neutral = isNeutral(ramp);
    std::vector<std::string> older;
    std::set<std::string> seen;
    for (const Head& head : std::vector<Head>(m_heads)) {
        if (!seen.insert(head.connector).second) {
            continue;
        }
        if (!loadThroughSession(head.connector, ramp, neutral)) {
            older.push_back(head.connector);
        }
    }
    // Replaced whole at each load, so rampEndsWithClient() speaks of the latest one. It holds the
    // connectors handed to the older call, whether or not that call accepted them.
    m_olderCall = std::set<std::string>(older.begin(), older.end());
    return older.empty() || loadOlderCall(older, ramp);
}

void MutterDisplay::takeEvents() {
    // A nested call returns at once; the running loop checks the flags again each round.
    if (m_answering) {
        return;
    }
    m_answering = true;
    m_bus->processEvents();
    // Each round makes bus calls during which new signals may arrive. After eight rounds, flags
    // still set wait for the next call.
    for (int round = 0; round < kMostAnswersAtOnce && (m_changed || !m_stopped.empty()); ++round) {
        if (m_changed) {
            // Cleared before learn(), so that a change arriving during the reading sets it again
            // and earns another round.
            m_changed = false;
            // The recorded paths can be dropped because each session is probed below.
            m_stopped.clear();
            learn();
            for (auto it = m_sessions.begin(); it != m_sessions.end();) {
                it = sessionAlive(it->second) ? std::next(it) : m_sessions.erase(it);
            }
            // A device not ready before may be ready now.
            m_noSession.clear();
        } else {
            for (auto it = m_sessions.begin(); it != m_sessions.end();) {
                it = m_stopped.count(it->second.path) ? m_sessions.erase(it) : std::next(it);
            }
            m_stopped.clear();
        }
        // Before the first setRamp() there is no ramp to repeat. m_reloads counts the attempt even
        // if load() fails.
        if (m_lastRamp && !isNeutral(*m_lastRamp)) {
            load(*m_lastRamp);
            ++m_reloads;
        }
        m_bus->processEvents();
    }
    m_answering = false;
}

// The ramp is stored before loading so that takeEvents() repeats this one and not its predecessor.
// The result is that of the first load, not of a reload made while answering events.
bool MutterDisplay::setRamp(const GammaRamp& ramp) {
    m_lastRamp = ramp;
    const bool loaded = load(ramp);
    takeEvents();
    return loaded;
}

// Gives one entry per CRTC, so clones appear under the first connector's name. A stale serial ends
// the pass; after a successful learn() the list is cleared and read anew, at most once.
std::vector<CrtcInfo> MutterDisplay::crtcs() {
    std::vector<CrtcInfo> result;
    for (int attempt = 0; attempt < 2; ++attempt) {
        result.clear();
        bool stale = false;
        std::set<std::uint32_t> done;
        for (const Head& head : m_heads) {
            if (!done.insert(head.crtc).second) {
                continue;
            }
            CrtcInfo info;
            info.name = head.connector;
            info.id = head.crtc;
            DbusMessage get =
                DbusSession::methodCall(kMutterDisplayConfig, kMutterDisplayConfigPath,
                                        kMutterDisplayConfig, "GetCrtcGamma");
            DbusWriter(get).u32(m_serial).u32(head.crtc);
            DbusReply reply = m_bus->call(get);
            if (reply.error == DBUS_ERROR_ACCESS_DENIED) {
                stale = true;
                break;
            }
            DbusReader reader(reply.message.get());
            // The three channels must have equal lengths of at most 65536. Otherwise whatever was
            // read is cleared, and the CRTC is still listed, with empty channels.
            if (reply.ok() && reader.u16Array(info.red) && reader.u16Array(info.green) &&
                reader.u16Array(info.blue) && info.red.size() == info.green.size() &&
                info.red.size() == info.blue.size() && info.red.size() <= kLargestTable) {
                info.gammaSize = static_cast<int>(info.red.size());
            } else {
                info.red.clear();
                info.green.clear();
                info.blue.clear();
            }
            result.push_back(std::move(info));
        }
        if (!stale || !learn()) {
            break;
        }
    }
    // Runs after the tables were read, so the result does not show a reload made here.
    takeEvents();
    return result;
}

bool MutterDisplay::processEvents() {
    if (!m_bus->connected()) {
        return false;
    }
    takeEvents();
    // Asked again because the connection can be lost while events are answered.
    return m_bus->connected();
}

// Also true before the first load if there are monitors, since m_olderCall is still empty then.
bool MutterDisplay::rampEndsWithClient() const {
    return !m_heads.empty() && m_olderCall.empty();
}

std::vector<MutterDisplay::Monitor> MutterDisplay::monitors() const {
    std::vector<Monitor> result;
    for (const Head& head : m_heads) {
        Monitor m;
        m.connector = head.connector;
        m.crtc = head.crtc;
        m.calibrating = m_sessions.count(head.connector) > 0;
        auto sent = m_sentSize.find(head.connector);
        // The size outlives its session: after a neutral load calibrating is false while tableSize
        // still gives the entries sent.
        m.tableSize = sent == m_sentSize.end() ? 0 : sent->second;
        result.push_back(m);
    }
    return result;
}

std::unique_ptr<MutterDisplay> openMutterDisplay(std::unique_ptr<DbusSession> bus,
                                                 std::string& whyNot) {
    if (!bus) {
        whyNot = "нет сеансовой шины D-Bus";
        return nullptr;
    }
    if (!bus->nameHasOwner(kMutterDisplayConfig)) {
        whyNot = "на шине D-Bus нет службы экранов GNOME (Mutter)";
        return nullptr;
    }
    auto display = std::make_unique<MutterDisplay>(std::move(bus));
    // Zero active monitors is not a failure: the reading succeeded and m_heads is merely empty.
    // When the reading fails, the display is destroyed here together with the connection it took
    // over.
    if (!display->resourcesRead()) {
        whyNot = "служба экранов GNOME (Mutter) не сообщила, какие у неё мониторы";
        return nullptr;
    }
    return display;
}

std::unique_ptr<MutterDisplay> openMutterDisplay(std::string& whyNot) {
    // If no connection comes back, the other overload puts its own reason in whyNot.
    return openMutterDisplay(DbusSession::connectToSessionBus(whyNot), whyNot);
}

} // namespace glazolad
