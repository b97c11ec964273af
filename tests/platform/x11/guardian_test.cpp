// The guardian against a real X server: a stand-in for the program
// (guardian_host) is killed, crashed or let go, and the ramp is read back.

#include "engine/gamma_ramp.h"
#include "platform/linux/guardian.h"
#include "platform/x11/display_x11.h"
#include "ramp_checks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the children
// inherit the environment, DISPLAY included.
extern char** environ;

namespace glazolad {
namespace {

using namespace std::chrono_literals;
using testing::everyCrtcHolds;
using testing::pollUntil;

// The same pair that guardian_host loads, so a match means the host's ramp is still in place.
const GammaRamp& halfRamp() {
    static const GammaRamp ramp = computeRamp(50, 50).value;
    return ramp;
}

// Whether process pid has ended (gone, or a zombie nobody has reaped yet).
bool processEnded(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    // The name in parentheses may itself contain spaces or a closing parenthesis, so the last one
    // is looked for. In "12 (sh) S 1" the state letter stands two characters after it.
    const auto close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

// Field `index` (1-based, as in proc(5)) of /proc/pid/stat, after the name.
long statField(int pid, int index) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The process must still exist: without a stat line there is nothing to cut, and substr
    // throws.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    // The first word after the name is field 3, the state. For index 4 the loop reads twice and
    // ends on the parent's process id. An index below 3 reads nothing, and stol throws.
    for (int i = 3; i <= index; ++i) {
        rest >> field;
    }
    return std::stol(field);
}

// waitid fails with ECHILD only when the process has no children at all. A running child or a
// zombie makes it return 0, and WNOWAIT leaves a zombie unreaped, so the question changes nothing.
bool noChildLeft() {
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
}

// The stand-in for the program, in a process group of its own (so that the
// whole group can be killed without the test), talking over two pipes.
class Host {
public:
    // Leaves the process id at 0 when the host can't be started; the tests look at pid() or
    // awaitReady() before going on.
    Host() {
        int in[2], out[2];
        // With O_CLOEXEC the host doesn't inherit the four original descriptors; adddup2 makes
        // copies on 0 and 1 without the flag. A stray write end in a child would keep the reader
        // of that pipe from ever seeing its end.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group whose id is the host's own process id, which is why killpg can
        // be given pid().
        posix_spawnattr_setpgroup(&attributes, 0);
        std::string host = GLAZOLAD_GUARDIAN_HOST_PATH, guardian = GLAZOLAD_GUARDIAN_PATH;
        char* argv[] = {host.data(), guardian.data(), nullptr};
        if (::posix_spawn(&m_pid, host.c_str(), &actions, &attributes, argv, environ) != 0) {
            m_pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(in[0]);
        ::close(out[1]);
        // The test keeps the write end of the host's stdin and the read end of its stdout. Its
        // copy of the other write end is closed, so that outputEnds() waits only for other
        // processes.
        m_in = in[1];
        m_out = out[0];
    }
    // Kills only a host that hasn't been waited for. wait() sets the id to 0, so an id the system
    // may have given to another process is never signalled.
    ~Host() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
        ::close(m_in);
        ::close(m_out);
    }

    int pid() const { return m_pid; }

    // The next line it writes, without its newline; empty at its end or after 5 s.
    std::string readLine() {
        // Waits in slices of 100 ms so that the deadline is noticed, and reads byte by byte so
        // that nothing after the newline is taken from the next reader. A line cut short by the
        // end or the deadline is returned as far as it came.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        std::string line;
        char c = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd watch{m_out, POLLIN, 0};
            if (::poll(&watch, 1, 100) <= 0) {
                continue;
            }
            if (::read(m_out, &c, 1) != 1) {
                break;
            }
            if (c == '\n') {
                return line;
            }
            line += c;
        }
        return line;
    }

    // Starts the guardian and holds 50/50: the guardian's process id, or 0.
    int awaitReady() {
        const std::string line = readLine();
        // "ready 4711" gives 4711. The host's failure lines, "no guardian" and "no ramp", and an
        // empty line give 0.
        return line.rfind("ready ", 0) == 0 ? std::stoi(line.substr(6)) : 0;
    }

    void send(const std::string& command) {
        const std::string text = command + "\n";
        EXPECT_EQ(::write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Whether its stdout reaches its end within 2 s: nobody else holds it.
    bool outputEnds() {
        // A read of 0 bytes means that every write end is closed. Leftover output is read and
        // dropped, and the next round looks again. A guardian that had inherited the host's stdout
        // would hold the pipe open and make this false.
        return pollUntil([&] {
                   char buffer[64];
                   pollfd watch{m_out, POLLIN, 0};
                   return ::poll(&watch, 1, 0) == 1 && ::read(m_out, buffer, sizeof buffer) == 0;
               })
            .has_value();
    }

    // Call it only while m_pid is above 0: waitpid with 0 would wait for any child in the test's
    // own process group. The raw status is returned for WIFEXITED and its like.
    int wait() {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
        return status;
    }

private:
    pid_t m_pid = 0;
    int m_in = -1, m_out = -1;
};

class GuardianTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display (the test command runs these on Xvfb)";
        }
        ASSERT_TRUE(observer.connected());
        ASSERT_TRUE(observer.hasRandr());
        // Each test starts from the neutral ramp, so a 50/50 ramp seen later was loaded by that
        // test.
        ASSERT_TRUE(observer.setRamp(neutralRamp()));
    }
    void TearDown() override {
        if (observer.connected()) {
            observer.setRamp(neutralRamp());
        }
    }
    X11Display observer; // a client of its own that reads the ramp back
};

TEST_F(GuardianTest, AnEndWithoutTheUnloadStepGivesTheNeutralRampBack) {
    struct Case {
        const char* end;
        std::function<void(Host&)> act;
    };
    // Killing the whole group shows that the guardian isn't in it: a guardian in the host's group
    // would die as well and restore nothing.
    const Case cases[] = {
        {"SIGKILL", [](Host& h) { ::kill(h.pid(), SIGKILL); }},
        {"SIGKILL to its process group", [](Host& h) { ::killpg(h.pid(), SIGKILL); }},
        {"SIGSEGV", [](Host& h) { h.send("segv"); }},
        {"abort", [](Host& h) { h.send("abort"); }},
        {"exit without unloading", [](Host& h) { h.send("exit"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        Host host;
        ASSERT_GT(host.pid(), 0);
        const int guardian = host.awaitReady();
        ASSERT_GT(guardian, 0);
        // Without this check a host that never changed the ramp would pass, since the neutral ramp
        // is what the case waits for.
        ASSERT_TRUE(everyCrtcHolds(observer, halfRamp()));

        c.act(host);
        const auto latency = pollUntil([&] { return everyCrtcHolds(observer, neutralRamp()); });
        ASSERT_TRUE(latency.has_value()) << "the ramp stayed 50/50 for 2 s";
        // The latency is counted in microseconds and printed in milliseconds. The goal of 200 ms
        // is only printed; the case fails when pollUntil gives up.
        std::printf("[ guardian ] neutral %.1f ms after %s (goal: 200 ms)\n",
                    static_cast<double>(latency->count()) / 1000.0, c.end);

        EXPECT_TRUE(host.outputEnds()) << "something still holds the program's stdout";
        host.wait();
        EXPECT_TRUE(pollUntil([&] { return processEnded(guardian); })) << "the guardian stayed";
        ASSERT_TRUE(observer.setRamp(neutralRamp()));
    }
}

TEST_F(GuardianTest, AfterFinishedTheRampIsLeftAlone) {
    Host host;
    const int guardian = host.awaitReady();
    ASSERT_GT(guardian, 0);
    host.send("finish");
    EXPECT_EQ(host.readLine(), "finished");
    const int status = host.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The ramp is read only after the guardian has ended. Read earlier, it could still be 50/50
    // just because the guardian hadn't acted yet.
    ASSERT_TRUE(pollUntil([&] { return processEnded(guardian); })) << "the guardian stayed";
    EXPECT_TRUE(everyCrtcHolds(observer, halfRamp())) << "the guardian touched the ramp";
}

TEST_F(GuardianTest, TheGuardianIsNoChildAndHoldsNothingOfTheProgram) {
    Host host;
    const int guardian = host.awaitReady();
    ASSERT_GT(guardian, 0);

    // Field 4 is the parent's process id. With a session and group of its own as well, the
    // guardian isn't reached by signals sent to the program's group.
    EXPECT_NE(statField(guardian, 4), host.pid()) << "its parent is the program";
    EXPECT_NE(::getsid(guardian), ::getsid(host.pid()));
    EXPECT_NE(::getpgid(guardian), ::getpgid(host.pid()));
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(guardian) + "/cwd"), "/");

    // The standard three on /dev/null; besides them only the channel and its
    // own X connection, both sockets.
    int sockets = 0;
    const std::string folder = "/proc/" + std::to_string(guardian) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const int fd = std::stoi(entry.path().filename().string());
        // The link of an open socket reads "socket:[number]" and that of a pipe "pipe:[number]",
        // so an inherited end of the host's pipes would fail the prefix check below.
        const std::string target = std::filesystem::read_symlink(entry.path()).string();
        if (fd <= 2) {
            EXPECT_EQ(target, "/dev/null") << fd;
        } else {
            EXPECT_EQ(target.rfind("socket:", 0), 0u) << fd << " -> " << target;
            ++sockets;
        }
    }
    EXPECT_EQ(sockets, 2);
}

TEST_F(GuardianTest, AStartedGuardianLeavesNoChildBehind) {
    Guardian guardian = startGuardian(GLAZOLAD_GUARDIAN_PATH);
    ASSERT_TRUE(guardian.running());
    const int pid = guardian.pid();
    EXPECT_NE(statField(pid, 4), ::getpid());
    // Here the test itself is the program. Any helper process used for the start must already be
    // reaped, so that the caller has nothing to wait for.
    EXPECT_TRUE(noChildLeft());
    ASSERT_TRUE(observer.setRamp(halfRamp()));

    guardian.finished();
    EXPECT_FALSE(guardian.running());
    ASSERT_TRUE(pollUntil([&] { return processEnded(pid); }));
    EXPECT_TRUE(everyCrtcHolds(observer, halfRamp()));
}

TEST_F(GuardianTest, DroppingTheHandleWithoutFinishedCountsAsAnEnd) {
    Guardian guardian = startGuardian(GLAZOLAD_GUARDIAN_PATH);
    ASSERT_TRUE(guardian.running());
    ASSERT_TRUE(observer.setRamp(halfRamp()));
    // Assigning an empty handle drops the old one, which closes the channel with no finished byte
    // sent; the guardian takes that for the program's end.
    guardian = Guardian();
    EXPECT_TRUE(pollUntil([&] { return everyCrtcHolds(observer, neutralRamp()); }));
}

TEST_F(GuardianTest, AMovedHandleKeepsTheChannel) {
    std::optional<Guardian> first = startGuardian(GLAZOLAD_GUARDIAN_PATH);
    ASSERT_TRUE(first->running());
    const int pid = first->pid();
    ASSERT_TRUE(observer.setRamp(halfRamp()));
    Guardian moved = std::move(*first);
    first.reset(); // had it closed the channel, the guardian would load the neutral ramp
    EXPECT_TRUE(moved.running());
    EXPECT_EQ(moved.pid(), pid);
    moved.finished();
    ASSERT_TRUE(pollUntil([&] { return processEnded(pid); }));
    EXPECT_TRUE(everyCrtcHolds(observer, halfRamp()));
}

// The watch itself, in this process: what came over the channel before it
// ended decides.
TEST_F(GuardianTest, OnlyTheFinishedByteSparesTheRamp) {
    struct Case {
        std::string sent;
        bool closed; // the program's end is closed after sending
        GuardianEnd end;
    };
    // Other bytes neither restore the ramp by themselves nor hide a finished byte that comes after
    // them. In the last case the channel stays open, so the byte alone must end the watch; waiting
    // for the channel's end would hang the test.
    const Case cases[] = {
        {"", true, GuardianEnd::Restored},
        {"xyz", true, GuardianEnd::Restored},
        {"R\n", true, GuardianEnd::Restored},
        {std::string(1, kGuardianFinished), true, GuardianEnd::Finished},
        {std::string("xy") + kGuardianFinished, true, GuardianEnd::Finished},
        {std::string(1, kGuardianFinished), false, GuardianEnd::Finished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent + (c.closed ? " closed" : " open"));
        ASSERT_TRUE(observer.setRamp(halfRamp()));
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        // Everything is sent before the watch begins. The socket keeps the bytes even after the
        // sending end is closed, so one thread can play both sides.
        ASSERT_EQ(::write(pair[0], c.sent.data(), c.sent.size()),
                  static_cast<ssize_t>(c.sent.size()));
        if (c.closed) {
            ::close(pair[0]);
        }
        X11Display guard;
        EXPECT_EQ(watchProgram(pair[1], guard), c.end);
        EXPECT_TRUE(
            everyCrtcHolds(observer, c.end == GuardianEnd::Finished ? halfRamp() : neutralRamp()));
        ::close(pair[1]);
        if (!c.closed) {
            ::close(pair[0]);
        }
    }
}

TEST(GuardianStart, WithoutAGuardianTheProgramRunsOn) {
    const std::string here = GLAZOLAD_GUARDIAN_PATH;
    struct Case {
        const char* what;
        std::string path;
        const char* display; // for the guardian; nullptr: as it is
    };
    // The first three can't be executed. /bin/true starts but ends without a word, and the real
    // guardian starts but can't reach its display. All five must come back as a handle that isn't
    // running.
    const Case cases[] = {
        {"no path", "", nullptr},
        {"no such file", "/nonexistent/glazolad-guardian", nullptr},
        {"not executable", "/etc/passwd", nullptr},
        {"a program that says nothing", "/bin/true", nullptr},
        {"a display out of reach", here, ":987"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* was = std::getenv("DISPLAY");
        // Copied because setenv may invalidate the pointer that getenv returned.
        const std::string saved = was ? was : "";
        if (c.display) {
            ::setenv("DISPLAY", c.display, 1);
        }
        Guardian guardian = startGuardian(c.path);
        if (c.display) {
            // An unset DISPLAY is unset again, not left empty: the fixtures skip only when getenv
            // returns null, and an empty value would get past them.
            was ? ::setenv("DISPLAY", saved.c_str(), 1) : ::unsetenv("DISPLAY");
        }
        EXPECT_FALSE(guardian.running());
        EXPECT_EQ(guardian.pid(), 0);
        guardian.finished(); // harmless
        EXPECT_TRUE(noChildLeft());
    }
}

TEST(GuardianPath, BesideTheRunningExecutable) {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(guardianPathBesideExecutable(), (self.parent_path() / "glazolad-guardian").string());
}

TEST(GuardianPath, BesideTheProgramThenInTheInstallsLibexecFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folders; remove_all
    // clears what an earlier run with the same id left.
    const fs::path root =
        fs::temp_directory_path() / ("glazolad-guardian-path-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto place = [&](const std::string& relative, fs::perms perms) {
        const fs::path file = root / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\n";
        // The mode is set after writing, since a file created by ofstream isn't executable.
        fs::permissions(file, perms);
        return file.string();
    };
    const fs::perms runnable = fs::perms::owner_all;
    const fs::perms notRunnable = fs::perms::owner_read | fs::perms::owner_write;
    // Lies outside p, so it survives the wipe at the start of each case and is there to be passed
    // over whenever p offers a guardian that can run.
    const std::string fallback = place("fallback/glazolad-guardian", runnable);

    const struct {
        const char* name;
        std::vector<std::pair<std::string, fs::perms>> files; // under the prefix
        std::string found;                                    // relative to root
    } cases[] = {
        {"beside the program", {{"bin/glazolad-guardian", runnable}}, "p/bin/glazolad-guardian"},
        {"beside wins over libexec",
         {{"bin/glazolad-guardian", runnable}, {"libexec/glazolad/glazolad-guardian", runnable}},
         "p/bin/glazolad-guardian"},
        {"the prefix's libexec folder",
         {{"libexec/glazolad/glazolad-guardian", runnable}},
         "p/libexec/glazolad/glazolad-guardian"},
        {"a file beside that cannot run is passed over",
         {{"bin/glazolad-guardian", notRunnable}, {"libexec/glazolad/glazolad-guardian", runnable}},
         "p/libexec/glazolad/glazolad-guardian"},
        {"the build's libexec folder", {}, "fallback/glazolad-guardian"},
    };
    for (const auto& c : cases) {
        fs::remove_all(root / "p");
        for (const auto& [relative, perms] : c.files) {
            place("p/" + relative, perms);
        }
        fs::create_directories(root / "p/bin");
        // The program file p/bin/glazolad is never created, so the search has to work from its
        // path alone. The second argument is the folder to try last.
        EXPECT_EQ(guardianPathFor((root / "p/bin/glazolad").string(),
                                  fs::path(fallback).parent_path().string()),
                  (root / c.found).string())
            << c.name;
    }
    fs::remove_all(root / "fallback");
    // None anywhere: the path beside the program, whose start then fails.
    fs::remove_all(root / "p");
    EXPECT_EQ(guardianPathFor((root / "p/bin/glazolad").string(), (root / "none").string()),
              (root / "p/bin/glazolad-guardian").string());
    // An empty program path gives an empty result even with a fallback folder, and startGuardian
    // turns an empty path into a handle that isn't running.
    EXPECT_EQ(guardianPathFor("", "/usr/libexec/glazolad"), "");
    fs::remove_all(root);
}

// A display of the test's own, to be taken away under the guardian.
class PrivateXvfb {
public:
    PrivateXvfb() {
        const std::string xvfb = findXvfb();
        if (xvfb.empty()) {
            return;
        }
        int n = 150;
        for (; n < 200; ++n) {
            // A number is taken only if neither its lock file nor its socket exists, for example
            // /tmp/.X150-lock and /tmp/.X11-unix/X150.
            if (!std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock") &&
                !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                break;
            }
        }
        m_name = ":" + std::to_string(n);
        // With -noreset the server doesn't reset itself when its last client leaves, as happens
        // after each successful probe connection below.
        std::string program = xvfb, display = m_name, noreset = "-noreset", nolisten = "-nolisten",
                    tcp = "tcp";
        char* argv[] = {program.data(),  display.data(), noreset.data(),
                        nolisten.data(), tcp.data(),     nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (::posix_spawn(&m_pid, xvfb.c_str(), &actions, nullptr, argv, environ) != 0) {
            m_pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        // A started process isn't yet a server that answers, so throwaway connections are tried
        // for up to 10 s. If none succeeds, m_pid stays set and the destructor still stops the
        // process.
        m_up = m_pid > 0 &&
               pollUntil([&] { return X11Display(m_name).connected(); }, 10000ms).has_value();
    }
    ~PrivateXvfb() { stop(); }

    // posix_spawn doesn't search PATH, so the full path is worked out here. An empty result leaves
    // the server down and the test that needs it is skipped.
    static std::string findXvfb() {
        std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
        std::string folder;
        while (std::getline(path, folder, ':')) {
            if (::access((folder + "/Xvfb").c_str(), X_OK) == 0) {
                return folder + "/Xvfb";
            }
        }
        return {};
    }
    bool up() const { return m_up; }
    const std::string& name() const { return m_name; }
    // Returns only when the server has ended and been reaped. Setting the id to 0 makes a second
    // call, such as the destructor's, do nothing.
    void stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            m_pid = 0;
        }
    }

private:
    pid_t m_pid = 0;
    std::string m_name;
    bool m_up = false;
};

TEST(GuardianDisplayLost, ItLeavesQuietlyWhenTheDisplayGoesAway) {
    PrivateXvfb server;
    if (!server.up()) {
        GTEST_SKIP() << "no Xvfb of its own could be started";
    }
    const char* was = std::getenv("DISPLAY");
    const std::string saved = was ? was : "";
    ::setenv("DISPLAY", server.name().c_str(), 1);
    Guardian guardian = startGuardian(GLAZOLAD_GUARDIAN_PATH);
    was ? ::setenv("DISPLAY", saved.c_str(), 1) : ::unsetenv("DISPLAY");
    ASSERT_TRUE(guardian.running());
    // The name is passed explicitly because DISPLAY already points back to the usual server.
    X11Display display(server.name());
    ASSERT_TRUE(display.connected());
    // Shows that the connection works before the server stops, so the false further down comes
    // from the loss.
    EXPECT_TRUE(display.processEvents());

    server.stop();
    // The handle is still held and its channel open, so the guardian must end because its display
    // went away, not because the program did.
    EXPECT_TRUE(pollUntil([&] { return processEnded(guardian.pid()); })) << "the guardian stayed";
    // The program's own connection sees the same end.
    pollfd watch{display.fileDescriptor(), POLLIN, 0};
    // The closed connection makes the descriptor readable, so a program that polls it wakes up and
    // learns of the loss from processEvents().
    ASSERT_EQ(::poll(&watch, 1, 2000), 1);
    EXPECT_FALSE(display.processEvents());
    EXPECT_FALSE(display.setRamp(neutralRamp()));
    // The guardian is gone: telling it must not raise SIGPIPE in the program.
    guardian.finished();
    EXPECT_TRUE(noChildLeft());
}

} // namespace
} // namespace glazolad
