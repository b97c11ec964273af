#pragma once
// A private D-Bus session bus with a python3-dbusmock stand-in on it, for the
// tests of the GNOME services: the bus and the stand-in are started for one
// test and ended with it. Every wait is bounded and ends as soon as what it
// waits for has come; none sleeps.

#include "platform/linux/dbus_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace glazolad::testing {

using Clock = std::chrono::steady_clock;
// How long a test waits for another process to do its part.
inline constexpr std::chrono::milliseconds kPatience{10000};

inline int msLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Starts argv with extra environment variables, its stdout on a pipe when
// out is given (else /dev/null); its pid, or 0.
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                   int* out = nullptr) {
    int pipeFds[2] = {-1, -1};
    if (out && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return 0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& extra : extraEnv) {
            replaced = replaced || extra.substr(0, extra.find('=')) == key;
        }
        if (!replaced) {
            env.push_back(entry);
        }
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    for (const std::string& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        ::close(pipeFds[1]);
        *out = pipeFds[0];
    }
    return failed ? 0 : pid;
}

inline void endProcess(pid_t& pid) {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
}

// One line from fd, up to the deadline; empty when none came.
inline std::string readLine(int fd, Clock::time_point deadline) {
    std::string line;
    for (;;) {
        pollfd watch{fd, POLLIN, 0};
        if (::poll(&watch, 1, msLeft(deadline)) <= 0) {
            return {};
        }
        char c = 0;
        if (::read(fd, &c, 1) != 1) {
            return {};
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
}

// A table load as the Mutter stand-in recorded it.
struct Load {
    std::string kind; // "crtc" (the older call), "calibration", "own" (Mutter's own table back)
    std::string connector;
    std::uint32_t crtc = 0;
    std::vector<std::uint16_t> red, green, blue;
};

class StandIn {
public:
    // Starts a private bus and the stand-in of templateFile with its
    // parameters (JSON), and waits until every one of names is owned.
    void start(const std::string& templateFile, const std::string& parameters,
               const std::vector<std::string>& names) {
        const auto deadline = Clock::now() + kPatience;
        int out = -1;
        m_daemon = spawn(
            {"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"},
            {}, &out);
        ASSERT_GT(m_daemon, 0) << "dbus-daemon did not start";
        m_address = readLine(out, deadline);
        ::close(out);
        ASSERT_FALSE(m_address.empty()) << "dbus-daemon told no address";
        std::string why;
        m_bus = DbusSession::connectTo(m_address, why);
        ASSERT_TRUE(m_bus) << why;
        m_bus->subscribe(DBUS_INTERFACE_DBUS, "NameOwnerChanged", DBUS_PATH_DBUS,
                         [](DBusMessage*) {});
        m_standIn = spawn({"/usr/bin/python3", "-m", "dbusmock", "--session", "--template",
                           templateFile, "--parameters", parameters},
                          {"DBUS_SESSION_BUS_ADDRESS=" + m_address});
        ASSERT_GT(m_standIn, 0) << "the stand-in did not start";
        for (const std::string& name : names) {
            while (!m_bus->nameHasOwner(name)) {
                ASSERT_GT(msLeft(deadline), 0) << name << " never came on the bus";
                m_bus->waitForEvents(msLeft(deadline));
            }
        }
    }

    ~StandIn() {
        m_bus.reset();
        endProcess(m_standIn);
        endProcess(m_daemon);
    }

    // Ends the bus, as a session's end does; every connection to it is lost.
    void endBus() {
        m_bus.reset();
        endProcess(m_daemon);
    }

    const std::string& address() const { return m_address; }
    DbusSession& bus() { return *m_bus; }

    // A fresh connection of a client's own to the private bus.
    std::unique_ptr<DbusSession> connect() {
        std::string why;
        auto session = DbusSession::connectTo(m_address, why);
        EXPECT_TRUE(session) << why;
        return session;
    }

    // Calls a method of the stand-in's steering interface with the given
    // arguments (written by fill); the reply.
    DbusReply steer(const std::string& destination, const std::string& path,
                    const std::string& interface, const std::string& method,
                    const std::function<void(DbusWriter&)>& fill = {}) {
        DbusMessage call = DbusSession::methodCall(destination, path, interface, method);
        DbusWriter writer(call);
        if (fill) {
            fill(writer);
        }
        DbusReply reply = m_bus->call(call, static_cast<int>(kPatience.count()));
        EXPECT_TRUE(reply.ok()) << method << ": " << reply.error << " " << reply.errorText;
        return reply;
    }

private:
    pid_t m_daemon = 0;
    pid_t m_standIn = 0;
    std::string m_address;
    std::unique_ptr<DbusSession> m_bus;
};

// Reads each item of the array a stand-in answers with (its record of what
// it was asked) with read(item), in order.
template <typename Read>
void readEachItem(const DbusReply& reply, Read read) {
    DbusReader reader(reply.message.get());
    DbusReader array(nullptr);
    EXPECT_TRUE(reader.enter(array));
    while (!array.atEnd()) {
        DbusReader item(nullptr);
        EXPECT_TRUE(array.enter(item));
        read(item);
    }
}

// Calls process() whenever fd is readable until done() holds or the patience
// runs out; whether done() came to hold.
inline bool answerUntil(int fd, const std::function<void()>& process,
                        const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kPatience;
    while (!done()) {
        if (msLeft(deadline) == 0) {
            return false;
        }
        pollfd watch{fd, POLLIN, 0};
        if (::poll(&watch, 1, msLeft(deadline)) > 0) {
            process();
        }
    }
    return true;
}

} // namespace glazolad::testing
