#pragma once
// The restore action offered to the desktop's global shortcuts portal
// (org.freedesktop.portal.GlobalShortcuts), where the desktop has one: on
// Wayland the program's own ESC + D sees keys only while one of its windows
// has the focus, and the portal is how a desktop lets a program have a
// shortcut anyway. The user picks (or confirms) the trigger in the desktop's
// dialog; ESC + D itself cannot be offered, since a portal trigger is
// modifiers and one key, and Escape is no modifier.
//
// Lifecycle: openShortcutPortal() starts the steps and returns at once; none
// of them blocks. Watch fileDescriptor() for reading and call processEvents()
// whenever it is readable; each reply leads to the next step:
//  1. org.freedesktop.host.portal.Registry.Register with the program's
//     application id (the name of its installed .desktop file), which newer
//     portals need before any other call from a program outside a sandbox
//     (an older portal without it is simply passed by);
//  2. CreateSession, answered by the Response signal of its request object;
//  3. BindShortcuts with the one action kRestoreShortcutId, answered the
//     same way once the user has closed the desktop's dialog.
// From then on the portal's Activated signal for that action of that session
// calls onActivated. Without a portal, without its GlobalShortcuts, or when
// the user refuses, nothing happens and nothing is said.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct DBusMessage;

namespace glazolad {

class DbusSession;
struct DbusReply;

// The program's application id: the name of its installed .desktop file
// (data/glazolad.desktop), by which the portal knows it.
inline constexpr const char* kApplicationId = "glazolad";
// The action's identifier, and what the desktop's dialog shows for it.
inline constexpr const char* kRestoreShortcutId = "restore";
inline constexpr const char* kRestoreShortcutDescription =
    "Вернуть яркость и контрастность по умолчанию";
// The trigger proposed to the user, in the form the desktop's shortcut
// dialogs read (modifiers, then the key, joined by "+").
inline constexpr const char* kRestoreShortcutTrigger = "CTRL+ALT+d";

class ShortcutPortal {
public:
    enum class Step { Registering, Checking, CreatingSession, Binding, Bound, Absent, Refused };

    ShortcutPortal(std::unique_ptr<DbusSession> bus, std::string applicationId,
                   std::function<void()> onActivated);
    ~ShortcutPortal();
    ShortcutPortal(const ShortcutPortal&) = delete;
    ShortcutPortal& operator=(const ShortcutPortal&) = delete;

    // The connection's descriptor, to watch for reading; -1 once it is lost.
    int fileDescriptor() const;
    // Takes in what waits and goes on with the steps. True while the
    // connection holds.
    bool processEvents();

    Step step() const { return m_step; }
    // The portal's session, once it has told it.
    const std::string& session() const { return m_session; }

private:
    void start();
    void check();
    void createSession();
    void bind();
    std::string requestPath(const std::string& token) const;
    // Waits for the Response signal of the request at path; then calls done
    // with the response code and the signal (its results follow the code).
    void awaitResponse(const std::string& path,
                       std::function<void(std::uint32_t, DBusMessage*)> done);
    // Follows the reply of a request's call: a failure ends the steps, a
    // request path other than the one expected is listened to instead.
    void followRequest(DbusReply& reply, const std::string& expected,
                       const std::function<void(std::uint32_t, DBusMessage*)>& answered);

    std::unique_ptr<DbusSession> m_bus;
    std::string m_applicationId;
    std::function<void()> m_onActivated;
    Step m_step = Step::Registering;
    std::string m_session;
    int m_responseSubscription = 0;
};

// Starts the steps on the session bus; null without one.
std::unique_ptr<ShortcutPortal> openShortcutPortal(const std::string& applicationId,
                                                   std::function<void()> onActivated);

} // namespace glazolad
