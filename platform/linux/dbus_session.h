#pragma once
// A small client of the D-Bus session bus on libdbus-1, without Qt: what the
// GNOME display service, the guardian and the desktop's shortcut portal talk
// through.
//
// Lifecycle: connectToSessionBus() opens a private connection of the
// caller's own (closed when the object goes), registered on the bus. Method
// calls either block for their reply (call(), bounded by a timeout) or hand
// it to a function later (callLater()). Signals reach the functions given to
// subscribe().
//
// Events reach the object the way the program's other services take theirs:
// watch fileDescriptor() for reading and call processEvents() whenever it is
// readable. Nothing is ever handled behind the caller's back: signals and
// late replies that arrive while call() waits are kept, and run at the next
// processEvents(), which the caller should make at the end of any work that
// made blocking calls (the descriptor does not show what is kept already).
//
// The process's handling of SIGPIPE is left as it is (libdbus would set it to
// be ignored); writes on the connection never raise it.

#include <dbus/dbus.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace glazolad {

// How long a blocking call waits for its reply, milliseconds.
inline constexpr int kDbusCallTimeoutMs = 2000;

// One message, owned (a reference of libdbus's). Move-only.
class DbusMessage {
public:
    DbusMessage() = default;
    explicit DbusMessage(DBusMessage* adopted) : m_message(adopted) {}
    DbusMessage(DbusMessage&& other) noexcept
        : m_message(std::exchange(other.m_message, nullptr)) {}
    DbusMessage& operator=(DbusMessage&& other) noexcept;
    DbusMessage(const DbusMessage&) = delete;
    DbusMessage& operator=(const DbusMessage&) = delete;
    ~DbusMessage();

    DBusMessage* get() const { return m_message; }
    explicit operator bool() const { return m_message != nullptr; }

private:
    DBusMessage* m_message = nullptr;
};

// Appends the arguments of a message, in order. A failed append (out of
// memory) makes ok() false; the message must not be sent then.
class DbusWriter {
public:
    explicit DbusWriter(const DbusMessage& message);
    ~DbusWriter();
    DbusWriter(const DbusWriter&) = delete;
    DbusWriter& operator=(const DbusWriter&) = delete;

    DbusWriter& u32(std::uint32_t value);
    DbusWriter& string(const std::string& value);
    DbusWriter& objectPath(const std::string& value);
    // aq
    DbusWriter& u16Array(const std::vector<std::uint16_t>& values);
    // a{sv} whose values are all strings
    DbusWriter& stringDict(const std::vector<std::pair<std::string, std::string>>& entries);
    // a(sa{sv}): identifiers, each with a dictionary of strings
    DbusWriter& idsWithStringDicts(
        const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>&
            items);

    bool ok() const { return m_ok; }

private:
    DbusWriter(DBusMessageIter* parent, int type, const char* signature);
    void basic(int type, const void* value);
    void close();

    DBusMessageIter m_iter{};
    DBusMessageIter* m_parent = nullptr; // the container's parent, when this is a container
    bool m_ok = true;
};

// Reads the arguments of a message, or the contents of one container, in
// order. Every read checks the type it meets: a mismatch, or the end, gives
// false and leaves the value as it was. What comes from the bus is never
// trusted to have the shape its sender promised.
class DbusReader {
public:
    explicit DbusReader(DBusMessage* message);
    // The value type at the reading point; DBUS_TYPE_INVALID at the end.
    int type() const {
        return m_atEnd ? DBUS_TYPE_INVALID : dbus_message_iter_get_arg_type(&m_iter);
    }
    bool atEnd() const { return m_atEnd; }

    bool u32(std::uint32_t& value);
    bool i32(std::int32_t& value);
    bool u64(std::uint64_t& value);
    bool string(std::string& value); // a string or an object path
    bool u16Array(std::vector<std::uint16_t>& values);
    // Steps into the container (array, struct, dictionary entry or variant)
    // at the reading point; the reader moves past it.
    bool enter(DbusReader& inner);
    // Steps past one value of any type.
    bool skip();
    // In an a{sv} being read: the string value of key, when there is one.
    static bool findString(DbusReader dict, const std::string& key, std::string& value);

private:
    DbusReader() = default;
    bool advance();

    mutable DBusMessageIter m_iter{};
    bool m_atEnd = true;
};

// What a method call came back with: a reply, or an error's name and text.
struct DbusReply {
    DbusMessage message; // the reply; empty with an error
    std::string error;   // e.g. org.freedesktop.DBus.Error.AccessDenied; empty on success
    std::string errorText;

    bool ok() const { return error.empty() && static_cast<bool>(message); }
};

class DbusSession {
public:
    // The session bus of $DBUS_SESSION_BUS_ADDRESS or, without it, the
    // per-user bus at $XDG_RUNTIME_DIR/bus. Never starts a bus of its own (no
    // X11 autolaunch). Null, with the reason in whyNot, without a bus.
    static std::unique_ptr<DbusSession> connectToSessionBus(std::string& whyNot);
    // The bus at address.
    static std::unique_ptr<DbusSession> connectTo(const std::string& address, std::string& whyNot);

    ~DbusSession();
    DbusSession(const DbusSession&) = delete;
    DbusSession& operator=(const DbusSession&) = delete;

    // The connection's name on the bus (":1.42").
    const std::string& uniqueName() const { return m_uniqueName; }
    // Whether the connection still holds.
    bool connected() const;
    // The connection's socket, to watch for reading; -1 once it is gone.
    int fileDescriptor() const;

    // A method call to build with DbusWriter. autoStart false: a service that
    // is not running is not started for it (the call fails with ServiceUnknown).
    static DbusMessage methodCall(const std::string& destination, const std::string& path,
                                  const std::string& interface, const std::string& method,
                                  bool autoStart = false);

    // Sends the call and waits for its reply, up to timeoutMs.
    DbusReply call(const DbusMessage& message, int timeoutMs = kDbusCallTimeoutMs);
    // Sends the call; its reply, or its error, is given to done from a later
    // processEvents(). False when it could not be sent (done is not called).
    bool callLater(const DbusMessage& message, std::function<void(DbusReply&)> done);

    // Whether some connection owns name now.
    bool nameHasOwner(const std::string& name);
    // The unique names of the connections the process pid has on the bus,
    // other than this one. Once the bus has let a connection go, every
    // client it told of the end has been told before any call sent from
    // here after.
    std::vector<std::string> connectionsOf(pid_t pid);

    // Signals of interface and member (from path, when it is given) reach
    // handler from processEvents(). Returns an id for unsubscribe(); 0 when
    // the bus refused the match.
    using SignalHandler = std::function<void(DBusMessage* signal)>;
    int subscribe(const std::string& interface, const std::string& member, const std::string& path,
                  SignalHandler handler);
    void unsubscribe(int id);

    // Reads what waits on the socket without blocking and runs the handlers
    // of every message received so far. True while the connection holds;
    // false once it is lost: stop watching the descriptor then.
    bool processEvents();
    // Waits up to timeoutMs for something to arrive, then as processEvents().
    bool waitForEvents(int timeoutMs);

private:
    explicit DbusSession(DBusConnection* connection);
    static DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* self);
    static std::string matchRule(const std::string& interface, const std::string& member,
                                 const std::string& path);
    void dispatchAll();

    struct Subscription {
        std::string interface, member, path;
        SignalHandler handler;
    };

    DBusConnection* m_connection = nullptr;
    std::string m_uniqueName;
    std::map<int, Subscription> m_subscriptions;
    int m_nextId = 1;
};

// The reply's error as libdbus reports one (for the replies of callLater()).
DbusReply replyOf(DBusMessage* message);

} // namespace glazolad
