#include "platform/linux/shortcut_portal.h"

#include "platform/linux/dbus_session.h"

namespace glazolad {

namespace {

const char* const kPortal = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";
const char* const kRegistry = "org.freedesktop.host.portal.Registry";
const char* const kGlobalShortcuts = "org.freedesktop.portal.GlobalShortcuts";
const char* const kRequest = "org.freedesktop.portal.Request";

// Tokens of the requests and of the session: object path elements.
const char* const kSessionToken = "glazolad_restore";
const char* const kCreateToken = "glazolad_create";
const char* const kBindToken = "glazolad_bind";

// A service that is not there at all: the portal is absent, not refusing.
bool absent(const DbusReply& reply) {
    return reply.error == DBUS_ERROR_SERVICE_UNKNOWN || reply.error == DBUS_ERROR_NAME_HAS_NO_OWNER;
}

} // namespace

ShortcutPortal::ShortcutPortal(std::unique_ptr<DbusSession> bus, std::string applicationId,
                               std::function<void()> onActivated)
    : m_bus(std::move(bus)), m_applicationId(std::move(applicationId)),
      m_onActivated(std::move(onActivated)) {
    m_bus->subscribe(kGlobalShortcuts, "Activated", kPortalPath, [this](DBusMessage* signal) {
        DbusReader reader(signal);
        std::string session, id;
        if (m_step == Step::Bound && reader.string(session) && reader.string(id) &&
            session == m_session && id == kRestoreShortcutId && m_onActivated) {
            m_onActivated();
        }
    });
    start();
}

ShortcutPortal::~ShortcutPortal() = default;

int ShortcutPortal::fileDescriptor() const {
    return m_bus->fileDescriptor();
}

bool ShortcutPortal::processEvents() {
    return m_bus->processEvents();
}

void ShortcutPortal::start() {
    // The portal may be started by the bus for this call (it is meant to be).
    DbusMessage call = DbusSession::methodCall(kPortal, kPortalPath, kRegistry, "Register", true);
    DbusWriter(call).string(m_applicationId).stringDict({});
    const bool sent = m_bus->callLater(call, [this](DbusReply& reply) {
        if (absent(reply)) {
            m_step = Step::Absent;
            return;
        }
        // An older portal has no registry: go on without it. A registry that
        // refuses (no .desktop file of that name) leaves the portal to tell
        // the program by its own means.
        check();
    });
    if (!sent) {
        m_step = Step::Absent;
    }
}

void ShortcutPortal::check() {
    m_step = Step::Checking;
    DbusMessage get =
        DbusSession::methodCall(kPortal, kPortalPath, DBUS_INTERFACE_PROPERTIES, "Get");
    DbusWriter(get).string(kGlobalShortcuts).string("version");
    const bool sent = m_bus->callLater(get, [this](DbusReply& reply) {
        if (!reply.ok()) {
            m_step = Step::Absent; // a portal without global shortcuts
            return;
        }
        createSession();
    });
    if (!sent) {
        m_step = Step::Absent;
    }
}

std::string ShortcutPortal::requestPath(const std::string& token) const {
    // The portal names a request after its caller: the unique name without
    // its colon, dots made underscores.
    std::string sender = m_bus->uniqueName();
    if (!sender.empty() && sender[0] == ':') {
        sender.erase(0, 1);
    }
    for (char& c : sender) {
        if (c == '.') {
            c = '_';
        }
    }
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

void ShortcutPortal::awaitResponse(const std::string& path,
                                   std::function<void(std::uint32_t, DBusMessage*)> done) {
    if (m_responseSubscription) {
        m_bus->unsubscribe(m_responseSubscription);
    }
    m_responseSubscription =
        m_bus->subscribe(kRequest, "Response", path, [this, done](DBusMessage* signal) {
            DbusReader reader(signal);
            std::uint32_t response = 2;
            if (!reader.u32(response)) {
                response = 2;
            }
            // One answer per request: the subscription ends with it.
            m_bus->unsubscribe(m_responseSubscription);
            m_responseSubscription = 0;
            done(response, signal);
        });
}

void ShortcutPortal::createSession() {
    m_step = Step::CreatingSession;
    auto answered = [this](std::uint32_t response, DBusMessage* signal) {
        DbusReader reader(signal);
        std::uint32_t code = 0;
        DbusReader results(nullptr);
        std::string session;
        if (response != 0 || !reader.u32(code) || !reader.enter(results) ||
            !DbusReader::findString(results, "session_handle", session) ||
            !dbus_validate_path(session.c_str(), nullptr)) {
            m_step = Step::Refused;
            return;
        }
        m_session = session;
        bind();
    };
    // Subscribed before the call: the answer may come right behind the reply.
    const std::string expected = requestPath(kCreateToken);
    awaitResponse(expected, answered);
    DbusMessage call =
        DbusSession::methodCall(kPortal, kPortalPath, kGlobalShortcuts, "CreateSession");
    DbusWriter(call).stringDict(
        {{"handle_token", kCreateToken}, {"session_handle_token", kSessionToken}});
    m_bus->callLater(call, [this, expected, answered](DbusReply& reply) {
        followRequest(reply, expected, answered);
    });
}

void ShortcutPortal::followRequest(
    DbusReply& reply, const std::string& expected,
    const std::function<void(std::uint32_t, DBusMessage*)>& answered) {
    std::string path;
    if (!reply.ok() || !DbusReader(reply.message.get()).string(path)) {
        if (m_responseSubscription) {
            m_bus->unsubscribe(m_responseSubscription);
            m_responseSubscription = 0;
        }
        m_step = m_step == Step::CreatingSession ? Step::Absent : Step::Refused;
        return;
    }
    // A portal that names its requests otherwise (older ones do) answers there.
    if (path != expected && m_responseSubscription) {
        awaitResponse(path, answered);
    }
}

void ShortcutPortal::bind() {
    m_step = Step::Binding;
    auto answered = [this](std::uint32_t response, DBusMessage*) {
        // 0: bound (with the trigger the user chose); otherwise the user
        // cancelled the dialog or the desktop refused.
        m_step = response == 0 ? Step::Bound : Step::Refused;
    };
    const std::string expected = requestPath(kBindToken);
    awaitResponse(expected, answered);
    DbusMessage call =
        DbusSession::methodCall(kPortal, kPortalPath, kGlobalShortcuts, "BindShortcuts");
    DbusWriter(call)
        .objectPath(m_session)
        .idsWithStringDicts({{kRestoreShortcutId,
                              {{"description", kRestoreShortcutDescription},
                               {"preferred_trigger", kRestoreShortcutTrigger}}}})
        .string("")
        .stringDict({{"handle_token", kBindToken}});
    m_bus->callLater(call, [this, expected, answered](DbusReply& reply) {
        followRequest(reply, expected, answered);
    });
}

std::unique_ptr<ShortcutPortal> openShortcutPortal(const std::string& applicationId,
                                                   std::function<void()> onActivated) {
    std::string whyNot;
    auto bus = DbusSession::connectToSessionBus(whyNot);
    if (!bus) {
        return nullptr;
    }
    return std::make_unique<ShortcutPortal>(std::move(bus), applicationId, std::move(onActivated));
}

} // namespace glazolad
