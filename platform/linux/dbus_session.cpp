/*
 * Wraps libdbus for talking to the session bus: it connects, builds and reads messages, makes
 * blocking and deferred calls, and hands signals to subscribers. Writers and readers are cursors
 * over a message; a nested writer must be closed before its parent is used again, and a failed
 * append stops the later ones. Replies to callLater() and signals are delivered only while
 * messages are dispatched, so the owner has to keep calling processEvents() or waitForEvents().
 * Handlers run inside those calls, on the caller's thread, and may change the subscriptions. A
 * DbusSession registers its own address with libdbus, which ties the filter's lifetime to the
 * object's.
 */
#include "platform/linux/dbus_session.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace glazolad {

namespace {

// An error of libdbus's, freed on every path.
class DbusError {
public:
    // libdbus requires an initialised error before it is passed to a call, and freeing one that
    // was not set does nothing.
    DbusError() { dbus_error_init(&m_error); }
    ~DbusError() { dbus_error_free(&m_error); }
    // A copy would share the strings inside m_error and free them twice.
    DbusError(const DbusError&) = delete;
    DbusError& operator=(const DbusError&) = delete;

    DBusError* get() { return &m_error; }
    bool set() const { return dbus_error_is_set(&m_error); }
    // The fields are null while no error is set, and std::string cannot be built from null.
    std::string name() const { return m_error.name ? m_error.name : ""; }
    std::string text() const { return m_error.message ? m_error.message : ""; }

private:
    DBusError m_error;
};

// The reply function of a callLater(), kept by libdbus with its pending call.
struct Later {
    // Owned by libdbus once the notify function is set; laterFree() deletes it.
    std::function<void(DbusReply&)> done;
};

// Runs from libdbus when the pending call completes. Stealing the reply hands this function a
// reference, which it must drop itself; replyOf() takes another one for the DbusReply, so the
// message outlives the unref here.
void laterArrived(DBusPendingCall* pending, void* data) {
    DBusMessage* message = dbus_pending_call_steal_reply(pending);
    DbusReply reply = replyOf(message);
    if (message) {
        dbus_message_unref(message);
    }
    // replyOf(nullptr) leaves both error and message empty. Giving it an error name here keeps the
    // receiver from seeing a reply that is neither a success nor a failure.
    if (reply.error.empty() && !reply.message) {
        reply.error = DBUS_ERROR_NO_REPLY;
    }
    // The function may end the last reference to what owns it: copy it first.
    auto done = static_cast<Later*>(data)->done;
    done(reply);
}

void laterFree(void* data) {
    delete static_cast<Later*>(data);
}

} // namespace

// The message held so far is released before the other's reference is taken over. Without the self
// check, moving a message onto itself would drop the reference and keep nothing.
DbusMessage& DbusMessage::operator=(DbusMessage&& other) noexcept {
    if (this != &other) {
        if (m_message) {
            dbus_message_unref(m_message);
        }
        m_message = std::exchange(other.m_message, nullptr);
    }
    return *this;
}

DbusMessage::~DbusMessage() {
    if (m_message) {
        dbus_message_unref(m_message);
    }
}

// ---- Writing ----

DbusWriter::DbusWriter(const DbusMessage& message) {
    if (message) {
        dbus_message_iter_init_append(message.get(), &m_iter);
    } else {
        // An empty message, such as methodCall() returns for invalid names, makes a writer that
        // ignores appends instead of handing libdbus a null pointer.
        m_ok = false;
    }
}

// Opens a container inside parent. m_parent doubles as the mark that a container is open, so it is
// cleared when opening fails and close() then leaves the parent alone.
DbusWriter::DbusWriter(DBusMessageIter* parent, int type, const char* signature)
    : m_parent(parent) {
    m_ok = dbus_message_iter_open_container(parent, type, signature, &m_iter);
    if (!m_ok) {
        m_parent = nullptr;
    }
}

DbusWriter::~DbusWriter() {
    close();
}

// Runs at most once per container, because m_parent is cleared at the end; the destructor's call
// after an explicit one does nothing. Closing can itself fail, so code that passes the result to
// the parent calls close() first and reads m_ok afterwards. After a failed append the container is
// abandoned, as libdbus does not allow a half-written one to be closed normally.
void DbusWriter::close() {
    if (m_parent) {
        if (m_ok) {
            m_ok = dbus_message_iter_close_container(m_parent, &m_iter);
        } else {
            dbus_message_iter_abandon_container(m_parent, &m_iter);
        }
        m_parent = nullptr;
    }
}

void DbusWriter::basic(int type, const void* value) {
    // Failure sticks: once m_ok is false, the rest of a chain of appends does nothing, and a
    // single look at the end tells whether the whole was written.
    if (m_ok) {
        m_ok = dbus_message_iter_append_basic(&m_iter, type, value);
    }
}

DbusWriter& DbusWriter::u32(std::uint32_t value) {
    const dbus_uint32_t v = value;
    basic(DBUS_TYPE_UINT32, &v);
    return *this;
}

// The search for a zero covers the full std::string, since validation through c_str() would stop
// at the first zero and miss what follows.
DbusWriter& DbusWriter::string(const std::string& value) {
    // libdbus aborts the process on a string that is not UTF-8 or holds a
    // zero: refuse it here instead.
    if (value.find('\0') != std::string::npos || !dbus_validate_utf8(value.c_str(), nullptr)) {
        m_ok = false;
        return *this;
    }
    // For string types libdbus wants the address of the char pointer, not the pointer itself. The
    // text is copied into the message, so value need not outlive the call.
    const char* v = value.c_str();
    basic(DBUS_TYPE_STRING, &v);
    return *this;
}

DbusWriter& DbusWriter::objectPath(const std::string& value) {
    // An invalid path is a caller's error to libdbus, as a bad string is, so it is caught before
    // the append.
    if (!dbus_validate_path(value.c_str(), nullptr)) {
        m_ok = false;
        return *this;
    }
    const char* v = value.c_str();
    basic(DBUS_TYPE_OBJECT_PATH, &v);
    return *this;
}

DbusWriter& DbusWriter::u16Array(const std::vector<std::uint16_t>& values) {
    if (!m_ok) {
        return *this;
    }
    // The numbers go in as one block, which libdbus allows for fixed-size element types. It takes
    // the address of the data pointer and a count of elements, not bytes.
    DbusWriter array(&m_iter, DBUS_TYPE_ARRAY, DBUS_TYPE_UINT16_AS_STRING);
    const dbus_uint16_t* data = values.data();
    if (array.m_ok) {
        array.m_ok = dbus_message_iter_append_fixed_array(&array.m_iter, DBUS_TYPE_UINT16, &data,
                                                          static_cast<int>(values.size()));
    }
    array.close();
    m_ok = array.m_ok;
    return *this;
}

DbusWriter&
DbusWriter::stringDict(const std::vector<std::pair<std::string, std::string>>& entries) {
    if (!m_ok) {
        return *this;
    }
    // Writes the common a{sv} shape with strings as the only value type: the pair ("k", "v")
    // becomes one dict entry holding the string "k" and a variant of signature "s" holding "v".
    DbusWriter dict(&m_iter, DBUS_TYPE_ARRAY, "{sv}");
    for (const auto& [key, value] : entries) {
        // Dict entries and structs take no signature of their own: the enclosing array's already
        // fixes it.
        DbusWriter entry(&dict.m_iter, DBUS_TYPE_DICT_ENTRY, nullptr);
        entry.string(key);
        {
            DbusWriter variant(&entry.m_iter, DBUS_TYPE_VARIANT, DBUS_TYPE_STRING_AS_STRING);
            variant.string(value);
            // Closed by hand, although the block's end would do it, so that a failure to close is
            // in variant.m_ok before the next line reads it.
            variant.close();
            entry.m_ok = entry.m_ok && variant.m_ok;
        }
        entry.close();
        // One bad entry spoils the dictionary: the flag travels up from variant to entry to dict
        // and then to this writer.
        dict.m_ok = dict.m_ok && entry.m_ok;
    }
    dict.close();
    m_ok = dict.m_ok;
    return *this;
}

DbusWriter& DbusWriter::idsWithStringDicts(
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>&
        items) {
    if (!m_ok) {
        return *this;
    }
    // Each item is a struct of an id and its own dictionary, so {"a", {{"k", "v"}}} becomes ("a",
    // {"k": variant "v"}).
    DbusWriter array(&m_iter, DBUS_TYPE_ARRAY, "(sa{sv})");
    for (const auto& [id, entries] : items) {
        DbusWriter item(&array.m_iter, DBUS_TYPE_STRUCT, nullptr);
        // If the id is refused, stringDict() returns at once, and the item is abandoned by the
        // close below.
        item.string(id).stringDict(entries);
        item.close();
        array.m_ok = array.m_ok && item.m_ok;
    }
    array.close();
    m_ok = array.m_ok;
    return *this;
}

// ---- Reading ----

DbusReader::DbusReader(DBusMessage* message) {
    // A null message and one without arguments both give a reader that is at its end from the
    // start, which is why a failed call's empty reply can be passed in unchecked.
    m_atEnd = !message || !dbus_message_iter_init(message, &m_iter);
}

// Reports that a value was read, not that another follows; the end shows in m_atEnd. The getters
// can therefore return its result directly, even for the last argument.
bool DbusReader::advance() {
    m_atEnd = !dbus_message_iter_next(&m_iter);
    return true;
}

bool DbusReader::u32(std::uint32_t& value) {
    // On a wrong type neither the position nor value changes, so the caller may try another getter
    // on the same argument. The other getters keep to this too.
    if (type() != DBUS_TYPE_UINT32) {
        return false;
    }
    dbus_uint32_t v = 0;
    dbus_message_iter_get_basic(&m_iter, &v);
    value = v;
    return advance();
}

bool DbusReader::i32(std::int32_t& value) {
    if (type() != DBUS_TYPE_INT32) {
        return false;
    }
    dbus_int32_t v = 0;
    dbus_message_iter_get_basic(&m_iter, &v);
    value = v;
    return advance();
}

bool DbusReader::u64(std::uint64_t& value) {
    if (type() != DBUS_TYPE_UINT64) {
        return false;
    }
    dbus_uint64_t v = 0;
    dbus_message_iter_get_basic(&m_iter, &v);
    value = v;
    return advance();
}

bool DbusReader::string(std::string& value) {
    // Object paths are accepted as well, since libdbus hands both types out as a char pointer.
    if (type() != DBUS_TYPE_STRING && type() != DBUS_TYPE_OBJECT_PATH) {
        return false;
    }
    const char* v = nullptr;
    dbus_message_iter_get_basic(&m_iter, &v);
    value = v ? v : "";
    return advance();
}

bool DbusReader::u16Array(std::vector<std::uint16_t>& values) {
    // The element type comes from the signature, so an empty array of another type is refused as
    // well.
    if (type() != DBUS_TYPE_ARRAY ||
        dbus_message_iter_get_element_type(&m_iter) != DBUS_TYPE_UINT16) {
        return false;
    }
    DBusMessageIter array;
    dbus_message_iter_recurse(&m_iter, &array);
    const dbus_uint16_t* data = nullptr;
    int count = 0;
    // An empty array has no current element; data then stays null, count stays 0 and values is
    // emptied.
    if (dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_UINT16) {
        dbus_message_iter_get_fixed_array(&array, &data, &count);
    }
    // The block belongs to the message, so the numbers are copied out.
    values.assign(data, data + (data ? count : 0));
    return advance();
}

// Opens the container for inner and moves this reader past it in one step. Both go on
// independently, and the caller need not read inner to its end. An empty container gives an inner
// that is at its end already.
bool DbusReader::enter(DbusReader& inner) {
    const int t = type();
    if (t != DBUS_TYPE_ARRAY && t != DBUS_TYPE_STRUCT && t != DBUS_TYPE_DICT_ENTRY &&
        t != DBUS_TYPE_VARIANT) {
        return false;
    }
    dbus_message_iter_recurse(&m_iter, &inner.m_iter);
    inner.m_atEnd = dbus_message_iter_get_arg_type(&inner.m_iter) == DBUS_TYPE_INVALID;
    return advance();
}

bool DbusReader::skip() {
    if (m_atEnd) {
        return false;
    }
    return advance();
}

// Looks through an a{sv} dictionary for key. The reader is taken by value, so the caller's
// position stays put and several keys can be sought in turn. The first match decides: if its value
// is not a string, the result is false and no later entry is tried.
bool DbusReader::findString(DbusReader dict, const std::string& key, std::string& value) {
    while (!dict.atEnd()) {
        DbusReader entry;
        std::string name;
        if (!dict.enter(entry) || !entry.string(name)) {
            return false;
        }
        if (name != key) {
            // enter() has already moved dict to the next entry, so the loop advances without
            // reading this one's value.
            continue;
        }
        DbusReader variant;
        return entry.enter(variant) && variant.string(value);
    }
    return false;
}

// Sorts a received message into a result or an error. The caller keeps its own reference to
// message.
DbusReply replyOf(DBusMessage* message) {
    DbusReply reply;
    if (!message) {
        return reply;
    }
    if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_ERROR) {
        const char* name = dbus_message_get_error_name(message);
        reply.error = name ? name : DBUS_ERROR_FAILED;
        DbusReader reader(message);
        // The first argument of an error is by convention its text; when it is missing or not a
        // string, errorText stays empty.
        reader.string(reply.errorText);
        return reply;
    }
    // DbusMessage takes over the reference it is given, hence the extra one.
    reply.message = DbusMessage(dbus_message_ref(message));
    return reply;
}

// ---- The connection ----

std::unique_ptr<DbusSession> DbusSession::connectToSessionBus(std::string& whyNot) {
    // An address given in the environment settles the matter: if connecting to it fails, the
    // runtime folder's socket is not tried.
    const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (given && *given) {
        return connectTo(given, whyNot);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        const std::string path = std::string(runtime) + "/bus";
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            // Characters with a meaning in D-Bus addresses, such as a comma or semicolon in the
            // folder's name, would otherwise cut the path short. Null means that memory ran out.
            char* escaped = dbus_address_escape_value(path.c_str());
            if (!escaped) {
                whyNot = "нет памяти";
                return nullptr;
            }
            const std::string address = std::string("unix:path=") + escaped;
            dbus_free(escaped);
            return connectTo(address, whyNot);
        }
    }
    whyNot = "сеансовая шина D-Bus не найдена";
    return nullptr;
}

std::unique_ptr<DbusSession> DbusSession::connectTo(const std::string& address,
                                                    std::string& whyNot) {
    // Set before any connection is made: leave SIGPIPE to the program.
    dbus_connection_set_change_sigpipe(FALSE);
    DbusError error;
    // Private, so that this session may close the connection; a shared one could be in use by
    // other code in the process and must not be closed by its users.
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), error.get());
    if (!connection) {
        whyNot = "нет связи с шиной D-Bus: " + error.text();
        return nullptr;
    }
    // A bus that goes away must not end the process (libdbus's default).
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    // The bus routes messages only for registered connections, and registering also assigns the
    // unique name which the constructor reads. On failure the connection is closed before its last
    // reference goes, as libdbus demands of private ones.
    if (!dbus_bus_register(connection, error.get())) {
        whyNot = "шина D-Bus не приняла подключение: " + error.text();
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return nullptr;
    }
    return std::unique_ptr<DbusSession>(new DbusSession(connection));
}

DbusSession::DbusSession(DBusConnection* connection) : m_connection(connection) {
    const char* name = dbus_bus_get_unique_name(connection);
    m_uniqueName = name ? name : "";
    // libdbus keeps this as a bare pointer, so the object must stay at its address until the
    // destructor removes the filter.
    dbus_connection_add_filter(connection, &DbusSession::filter, this, nullptr);
}

DbusSession::~DbusSession() {
    // The filter goes first, so that nothing dispatched later can reach a destroyed session.
    dbus_connection_remove_filter(m_connection, &DbusSession::filter, this);
    dbus_connection_close(m_connection);
    dbus_connection_unref(m_connection);
}

bool DbusSession::connected() const {
    return dbus_connection_get_is_connected(m_connection);
}

int DbusSession::fileDescriptor() const {
    int fd = -1;
    if (!connected() || !dbus_connection_get_unix_fd(m_connection, &fd)) {
        return -1;
    }
    return fd;
}

DbusMessage DbusSession::methodCall(const std::string& destination, const std::string& path,
                                    const std::string& interface, const std::string& method,
                                    bool autoStart) {
    // libdbus treats malformed names as errors of the program, so they are checked first. The
    // empty message returned instead makes call() answer with an invalid-arguments error and
    // callLater() return false.
    if (!dbus_validate_bus_name(destination.c_str(), nullptr) ||
        !dbus_validate_path(path.c_str(), nullptr) ||
        !dbus_validate_interface(interface.c_str(), nullptr) ||
        !dbus_validate_member(method.c_str(), nullptr)) {
        return {};
    }
    DbusMessage message(dbus_message_new_method_call(destination.c_str(), path.c_str(),
                                                     interface.c_str(), method.c_str()));
    if (message) {
        dbus_message_set_auto_start(message.get(), autoStart);
    }
    return message;
}

// Blocks until the answer, an error or the timeout. Signals arriving meanwhile are queued, not
// delivered; waitForEvents() picks them up later. An error answer from the other side comes back
// through error, so a non-null answer is a proper return.
DbusReply DbusSession::call(const DbusMessage& message, int timeoutMs) {
    DbusReply reply;
    if (!message) {
        reply.error = DBUS_ERROR_INVALID_ARGS;
        return reply;
    }
    DbusError error;
    DBusMessage* answer = dbus_connection_send_with_reply_and_block(m_connection, message.get(),
                                                                    timeoutMs, error.get());
    if (!answer) {
        reply.error = error.set() ? error.name() : DBUS_ERROR_FAILED;
        reply.errorText = error.text();
        return reply;
    }
    // No extra reference here, unlike in replyOf(): the answer already belongs to the caller.
    reply.message = DbusMessage(answer);
    return reply;
}

// Sends without waiting; done runs later from dispatching, with no time limit on the answer. When
// this returns false, done will not be called.
bool DbusSession::callLater(const DbusMessage& message, std::function<void(DbusReply&)> done) {
    if (!message || !connected()) {
        return false;
    }
    DBusPendingCall* pending = nullptr;
    if (!dbus_connection_send_with_reply(m_connection, message.get(), &pending,
                                         DBUS_TIMEOUT_INFINITE) ||
        !pending) {
        // libdbus can report success and still give no pending call when the connection has
        // dropped, so both are tested.
        return false;
    }
    auto* later = new Later{std::move(done)};
    if (!dbus_pending_call_set_notify(pending, laterArrived, later, laterFree)) {
        // The notify function was not installed, so libdbus did not take later over and it must be
        // deleted here.
        delete later;
        dbus_pending_call_cancel(pending);
        dbus_pending_call_unref(pending);
        return false;
    }
    // libdbus keeps its own reference until the reply has been handled.
    dbus_pending_call_unref(pending);
    // Pushes the call out now; otherwise it could sit in the outgoing queue until the next round
    // of events.
    dbus_connection_flush(m_connection);
    return true;
}

bool DbusSession::nameHasOwner(const std::string& name) {
    DbusMessage message =
        methodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "NameHasOwner");
    DbusWriter(message).string(name);
    DbusReply reply = call(message);
    dbus_bool_t owned = FALSE;
    DbusReader reader(reply.message.get());
    // A failed call also reads as no owner, so false does not prove that the name is free.
    if (!reply.ok() || reader.type() != DBUS_TYPE_BOOLEAN) {
        return false;
    }
    DBusMessageIter iter;
    dbus_message_iter_init(reply.message.get(), &iter);
    dbus_message_iter_get_basic(&iter, &owned);
    return owned;
}

// Finds the unique names held by process pid. It makes one blocking call for the list and one more
// per foreign connection, so its cost grows with the number of clients on the bus.
std::vector<std::string> DbusSession::connectionsOf(pid_t pid) {
    std::vector<std::string> found;
    const DbusReply names =
        call(methodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "ListNames"));
    DbusReader reader(names.message.get());
    DbusReader list(nullptr);
    if (!names.ok() || !reader.enter(list)) {
        return found;
    }
    while (!list.atEnd()) {
        std::string name;
        if (!list.string(name)) {
            break;
        }
        if (name.empty() || name[0] != ':' || name == m_uniqueName) {
            continue; // a well-known name belongs to a unique one listed as well
        }
        DbusMessage ask = methodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS,
                                     "GetConnectionUnixProcessID");
        DbusWriter(ask).string(name);
        const DbusReply owner = call(ask);
        std::uint32_t ownerPid = 0;
        // A connection gone since the list has no owner to tell.
        if (owner.ok() && DbusReader(owner.message.get()).u32(ownerPid) &&
            ownerPid == static_cast<std::uint32_t>(pid)) {
            found.push_back(name);
        }
    }
    return found;
}

// Builds the rule for both adding and removing, as the bus removes a rule only when it equals one
// that was added. Interface a.b, member C and path /x give
// type='signal',interface='a.b',member='C',path='/x'.
std::string DbusSession::matchRule(const std::string& interface, const std::string& member,
                                   const std::string& path) {
    std::string rule = "type='signal',interface='" + interface + "',member='" + member + "'";
    if (!path.empty()) {
        rule += ",path='" + path + "'";
    }
    return rule;
}

int DbusSession::subscribe(const std::string& interface, const std::string& member,
                           const std::string& path, SignalHandler handler) {
    // Names and paths that pass these checks hold no quote to break the rule.
    if (!dbus_validate_interface(interface.c_str(), nullptr) ||
        !dbus_validate_member(member.c_str(), nullptr) ||
        (!path.empty() && !dbus_validate_path(path.c_str(), nullptr))) {
        return 0;
    }
    DbusError error;
    // Passing an error makes libdbus wait for the bus's answer, so a refused rule is noticed here
    // and no handler is stored for it.
    dbus_bus_add_match(m_connection, matchRule(interface, member, path).c_str(), error.get());
    if (error.set()) {
        return 0;
    }
    // Two subscriptions to the same signal get separate ids and separate rules on the bus, so
    // ending one leaves the other working.
    const int id = m_nextId++;
    m_subscriptions[id] = Subscription{interface, member, path, std::move(handler)};
    return id;
}

void DbusSession::unsubscribe(int id) {
    auto found = m_subscriptions.find(id);
    if (found == m_subscriptions.end()) {
        return;
    }
    const Subscription& s = found->second;
    // No reply is awaited: nothing to wait for on a connection that may be going.
    if (connected()) {
        dbus_bus_remove_match(m_connection, matchRule(s.interface, s.member, s.path).c_str(),
                              nullptr);
    }
    // Erased last, because s refers into this map entry.
    m_subscriptions.erase(found);
}

// Sees each message dispatched on the connection and passes signals to the matching subscribers.
// It reports them as not handled, so that other filters still get their turn.
DBusHandlerResult DbusSession::filter(DBusConnection*, DBusMessage* message, void* data) {
    auto* self = static_cast<DbusSession*>(data);
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_SIGNAL) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    const char* interface = dbus_message_get_interface(message);
    const char* member = dbus_message_get_member(message);
    const char* path = dbus_message_get_path(message);
    if (!interface || !member || !path) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    // A handler may subscribe or unsubscribe: pick the handlers first.
    std::vector<SignalHandler> handlers;
    for (const auto& [id, s] : self->m_subscriptions) {
        // An empty path in the subscription matches a signal from any object.
        if (s.interface == interface && s.member == member && (s.path.empty() || s.path == path)) {
            handlers.push_back(s.handler);
        }
    }
    // The copies outlive changes to the map, so a subscriber removed by an earlier handler in this
    // round still receives this message.
    for (const SignalHandler& handler : handlers) {
        handler(message);
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

void DbusSession::dispatchAll() {
    // One call handles at most one message. The loop also ends when libdbus reports a lack of
    // memory, leaving the rest queued for a later round.
    while (dbus_connection_dispatch(m_connection) == DBUS_DISPATCH_DATA_REMAINS) {
    }
}

bool DbusSession::processEvents() {
    return waitForEvents(0);
}

bool DbusSession::waitForEvents(int timeoutMs) {
    // What a blocking call kept has arrived already: run it and wait no more
    // (the socket would not show it).
    if (dbus_connection_get_dispatch_status(m_connection) != DBUS_DISPATCH_COMPLETE) {
        dispatchAll();
        // The read below still happens, but only takes what the socket has ready.
        timeoutMs = 0;
    }
    // Checked after the queue is run, so messages that came before a disconnection are still
    // delivered.
    if (!connected()) {
        return false;
    }
    dbus_connection_read_write(m_connection, timeoutMs);
    dispatchAll();
    // Asked again, as the read may have found the connection closed.
    return connected();
}

} // namespace glazolad
