// The single-instance channel in a folder of the test's own: who holds it,
// what a second start hears, what a killed holder leaves behind, and the
// folder's checks. The serving side runs on the test's thread, as it runs on
// the program's UI thread; the asking side runs on a thread of its own.

#include "core/single_instance.h"
#include "store/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

namespace glazolad {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Drives a real server and client over sockets in temporary folders, covering display keys, the
// folder's checks, claiming, asking and handing over. A claim owns its server, so the tests keep
// the first claim in scope for as long as the channel must stay held. askWhileServing puts the
// blocking question on a second thread while serveUntil polls, accepts and answers on this one.
// For byte-level cases the order is connectRaw, send, acceptOne, readUntilAnswered, then readAll,
// which ends only when the server closes its side. ScopedEnv redirects the environment that
// instanceFolder reads.
constexpr int kWaitMs = 5000;

// Serves server until `done` is ready: accepts clients and answers their
// lines with handler.
template <typename T>
void serveUntil(InstanceServer& server, std::future<T>& done,
                const InstanceServer::Handler& handler) {
    // Accepted clients that have not been answered yet. One leaves the list as soon as readClient
    // returns true, so a finished descriptor is not polled again.
    std::vector<int> clients;
    // A zero wait only looks at the future. It has to come from std::async with launch::async: a
    // deferred one would report deferred here, not ready, and the loop would not end.
    while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        // Entry 0 is the listening socket and the clients follow it, which is why the read loop
        // below starts at index 1.
        std::vector<pollfd> watch{{server.listeningDescriptor(), POLLIN, 0}};
        for (int fd : clients) {
            watch.push_back({fd, POLLIN, 0});
        }
        // The 10 ms limit bounds how long a finished future goes unnoticed while the sockets are
        // quiet. A timeout and a poll error both go back to the check of done.
        if (::poll(watch.data(), watch.size(), 10) <= 0) {
            continue;
        }
        std::vector<int> still;
        for (std::size_t i = 1; i < watch.size(); ++i) {
            // A client with no event is kept without a read, since the || stops there. POLLHUP
            // counts as an event so that a client which has hung up is read and can be dropped.
            if (!(watch[i].revents & (POLLIN | POLLHUP)) ||
                !server.readClient(watch[i].fd, handler)) {
                still.push_back(watch[i].fd);
            }
        }
        // The survivors replace the list before new clients are added; the other way round would
        // lose the new ones. Those are first polled in the next round.
        clients = still;
        if (watch[0].revents & POLLIN) {
            for (int fd : server.acceptClients()) {
                clients.push_back(fd);
            }
        }
    }
}

// Answers carry no newline: the raw clients below read "ok\n", so the line end is added on the
// server's side.
std::string echoHandler(const std::string& line) {
    return line == kInstanceShow ? std::string(kInstanceOk) : std::string(kInstanceUnknown);
}

// Asks on a thread while this thread serves; the answer and how it went.
std::pair<InstanceAsk, std::string> askWhileServing(InstanceServer& server,
                                                    const std::string& folder,
                                                    const std::string& key,
                                                    const std::string& line) {
    // The lambda borrows this function's parameters by reference. They outlive the thread because
    // get() below waits for it before the function returns.
    auto asked = std::async(std::launch::async, [&] {
        std::string answer;
        const InstanceAsk how = askRunningInstance(folder, key, line, answer, kWaitMs);
        return std::make_pair(how, answer);
    });
    // Serving has to come before get(). Called first, get() would block the only thread that can
    // answer, and the question could only time out.
    serveUntil(server, asked, echoHandler);
    return asked.get();
}

// A raw client that sends bytes as given, for lines the real client never
// sends (unended, too long, in pieces).
int connectRaw(const std::string& folder, const std::string& key) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Has to match the name the server binds: key ":5" gives "instance-:5.sock", the file other
    // tests look for.
    const std::string path = folder + "/instance-" + key + ".sock";
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Succeeds before the server accepts, because the kernel queues the connection; callers can
    // therefore send first and accept later. EXPECT is used since ASSERT does a bare return, which
    // a function returning int cannot have.
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// Blocks until the peer closes, so comparing its result checks both the answer and that the server
// closed the connection after it.
std::string readAll(int fd) {
    std::string bytes;
    char buffer[600];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// The one client the server has accepted, after the client connected.
int acceptOne(InstanceServer& server) {
    // Waits for the connection to be pending before accepting, so an empty result means that none
    // came within kWaitMs.
    pollfd watch{server.listeningDescriptor(), POLLIN, 0};
    EXPECT_EQ(::poll(&watch, 1, kWaitMs), 1);
    const std::vector<int> clients = server.acceptClients();
    EXPECT_EQ(clients.size(), 1u);
    return clients.empty() ? -1 : clients.front();
}

// Reads client until the server has answered it.
void readUntilAnswered(InstanceServer& server, int client, const InstanceServer::Handler& handler) {
    // 500 rounds of at most 10 ms give a silent client about 5 seconds, the same bound as kWaitMs.
    // readClient is called even after a poll that timed out, so it has to return false rather than
    // block when there is nothing to read.
    for (int i = 0; i < 500; ++i) {
        pollfd watch{client, POLLIN, 0};
        ::poll(&watch, 1, 10);
        if (server.readClient(client, handler)) {
            return;
        }
    }
    ADD_FAILURE() << "the server never answered";
}

// The key becomes part of a file name, so no slash may survive. The screen number goes (":1.2"
// gives ":1"), as does a leading "unix", while a host name keeps its dots. Slashes, spaces, "$"
// and parentheses each turn into one underscore: ":0 evil$(x)" gives ":0_evil__x_".
TEST(InstanceKey, NamesOneDisplayOneWay) {
    const struct {
        const char* display;
        const char* key;
    } cases[] = {
        {":0", ":0"},
        {":0.0", ":0"},
        {":1.2", ":1"},
        {"unix:0", ":0"},
        {"unix:0.1", ":0"},
        {"localhost:10.0", "localhost:10"},
        {"host.example:3", "host.example:3"},
        {"", "default"},
        {"/tmp/launch-x/org.x:0", "_tmp_launch-x_org.x:0"},
        {"../../etc:0", ".._.._etc:0"},
        {":0 evil$(x)", ":0_evil__x_"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(instanceKeyOfDisplay(c.display), c.key) << c.display;
    }
}

// Sets an environment variable for one test, putting the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable, which is a different case from setting it to "". The name
    // is kept as a pointer, so it must outlive the object; the tests pass literals.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied before the change, since setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    // Empty when the variable was not set at all, so the destructor can tell that from a variable
    // set to "".
    std::optional<std::string> m_old;
};

// Looks at the path itself through lstat, not at a link's target. The mask drops the file type but
// keeps the set-id and sticky bits, so a comparison with 0700 also demands that those are clear.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(InstanceFolder, IsMadeForTheUserAloneUnderTheRuntimeFolder) {
    TempFolder runtime;
    // Declared after the folder, so it is destroyed first and the variable is put back before the
    // folder object goes.
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
    std::string whyNot;
    const std::string folder = instanceFolder(whyNot);
    EXPECT_EQ(folder, (runtime.path() / "glazolad").string()) << whyNot;
    EXPECT_EQ(modeOf(folder), 0700u);

    // One its user opened wider is narrowed again.
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(instanceFolder(whyNot), folder);
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST(InstanceFolder, WithoutARuntimeFolderIsTheUsersOwnInTheTemporaryArea) {
    TempFolder tmp;
    // Unset, empty and relative values must all fall back to TMPDIR. The cast gives the list one
    // element type, as a bare nullptr would not deduce together with the strings. The first round
    // creates the folder, so the later ones also check that an existing one is accepted.
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative/run"}) {
        ScopedEnv noRuntime("XDG_RUNTIME_DIR", runtime);
        ScopedEnv env("TMPDIR", tmp.path().c_str());
        std::string whyNot;
        const std::string folder = instanceFolder(whyNot);
        EXPECT_EQ(folder, (tmp.path() / ("glazolad-" + std::to_string(::geteuid()))).string())
            << whyNot;
        EXPECT_EQ(modeOf(folder), 0700u);
    }
}

TEST(InstanceFolder, RefusesAFolderThatIsNotTheUsersOwn) {
    TempFolder tmp;
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv env("TMPDIR", tmp.path().c_str());
    const fs::path mine = tmp.path() / ("glazolad-" + std::to_string(::geteuid()));

    // Another user's link to a folder of that user's choosing.
    fs::create_directory(tmp.path() / "elsewhere");
    // The target belongs to the test's own user, so the refusal has to come from the path being a
    // link, not from who owns the folder behind it.
    fs::create_directory_symlink(tmp.path() / "elsewhere", mine);
    std::string whyNot;
    EXPECT_EQ(instanceFolder(whyNot), "");
    EXPECT_FALSE(whyNot.empty());
    // Removes the link and not its target, which frees the name for the plain file below.
    fs::remove(mine);

    // A plain file in its place.
    { std::ofstream(mine.string()) << "x"; }
    EXPECT_EQ(instanceFolder(whyNot), "");
    fs::remove(mine);

    // A folder another user made first, open to all.
    if (::geteuid() == 0) {
        // Only root can give a folder away, so this case runs just when the effective user id is
        // 0.
        fs::create_directory(mine);
        // Set explicitly because the umask narrows the mode a new folder gets.
        fs::permissions(mine, fs::perms(0777));
        ASSERT_EQ(::chown(mine.c_str(), 65534, 65534), 0);
        EXPECT_EQ(instanceFolder(whyNot), "");
        EXPECT_NE(whyNot.find("another user"), std::string::npos) << whyNot;
        EXPECT_EQ(modeOf(mine), 0777u) << "another user's folder is left as it is";
    }
}

TEST(SingleInstance, TheFirstHoldsTheChannelAndASecondHearsItsAnswer) {
    TempFolder folder;
    InstanceClaim first = claimInstance(folder.path(), ":5");
    ASSERT_EQ(first.role, InstanceRole::First) << first.whyNot;
    ASSERT_TRUE(first.server.listening());

    // Another display is another channel.
    InstanceClaim other = claimInstance(folder.path(), ":6");
    EXPECT_EQ(other.role, InstanceRole::First);

    // Claimed from the same process while first is still in scope, so a holder must be noticed
    // even when it is not another process.
    InstanceClaim second = claimInstance(folder.path(), ":5");
    EXPECT_EQ(second.role, InstanceRole::Second);
    EXPECT_FALSE(second.server.listening());

    const auto shown = askWhileServing(first.server, folder.path(), ":5", kInstanceShow);
    EXPECT_EQ(shown.first, InstanceAsk::Answered);
    EXPECT_EQ(shown.second, kInstanceOk);
    const auto unknown = askWhileServing(first.server, folder.path(), ":5", "dance");
    EXPECT_EQ(unknown.first, InstanceAsk::Answered);
    EXPECT_EQ(unknown.second, kInstanceUnknown);
    EXPECT_EQ(first.server.clientCount(), 0u);
}

TEST(SingleInstance, EndingTheFirstFreesTheChannel) {
    TempFolder folder;
    {
        // The inner block is what ends the holder: leaving it destroys the claim, which must free
        // the channel and remove the socket file.
        InstanceClaim first = claimInstance(folder.path(), ":5");
        ASSERT_EQ(first.role, InstanceRole::First);
        EXPECT_TRUE(fs::exists(folder.file("instance-:5.sock")));
    }
    EXPECT_FALSE(fs::exists(folder.file("instance-:5.sock")));
    std::string answer;
    EXPECT_EQ(askRunningInstance(folder.path(), ":5", kInstanceShow, answer, kWaitMs),
              InstanceAsk::NoInstance);
    EXPECT_EQ(claimInstance(folder.path(), ":5").role, InstanceRole::First);
}

TEST(SingleInstance, AKilledHolderStopsNoNextStart) {
    TempFolder folder;
    // The child reports through this pipe once it has tried to claim, so the parent does not race
    // it for the channel.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceClaim claim = claimInstance(folder.path(), ":5");
        const char byte = claim.role == InstanceRole::First ? '1' : '0';
        [[maybe_unused]] auto n = ::write(ready[1], &byte, 1);
        ::pause();
        // Leaves without running destructors or exit handlers, so the child does not tear down its
        // copies of the parent's objects.
        std::_Exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, '1');
    // The child is paused and still holds the channel here; this has to come before the kill.
    EXPECT_EQ(claimInstance(folder.path(), ":5").role, InstanceRole::Second);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    // Its socket is still there; the next start replaces it and answers.
    EXPECT_TRUE(fs::exists(folder.file("instance-:5.sock")));
    // The waitpid above has returned, so the kernel has closed the dead child's descriptors and
    // released what they held. SIGKILL ran no destructor, which is why the socket file remained.
    InstanceClaim next = claimInstance(folder.path(), ":5");
    ASSERT_EQ(next.role, InstanceRole::First) << next.whyNot;
    const auto shown = askWhileServing(next.server, folder.path(), ":5", kInstanceShow);
    EXPECT_EQ(shown.first, InstanceAsk::Answered);
    EXPECT_EQ(shown.second, kInstanceOk);
}

TEST(SingleInstance, ProgramsTheHolderStartsDoNotInheritTheChannel) {
    TempFolder folder;
    pid_t sleeper = -1;
    {
        InstanceClaim first = claimInstance(folder.path(), ":5");
        ASSERT_EQ(first.role, InstanceRole::First);
        // Its end closes at the exec: then the child is the program started.
        int execed[2];
        ASSERT_EQ(::pipe2(execed, O_CLOEXEC), 0);
        sleeper = ::fork();
        ASSERT_GE(sleeper, 0);
        if (sleeper == 0) {
            ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(execed[1]);
        char byte;
        // Returns 0 only when no write end is left: the parent closed its own above, the child's
        // goes at the exec. Until then the forked child still has copies of the claim's
        // descriptors, so the claim must not be dropped before this wait.
        EXPECT_EQ(::read(execed[0], &byte, 1), 0);
        ::close(execed[0]);
    }
    // The holder has gone; the program it started (a guardian, a browser)
    // runs on and must not keep the lock.
    const InstanceRole role = claimInstance(folder.path(), ":5").role;
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
    // Checked after the cleanup, but the role was read while the sleeper was still running, which
    // is the point of the test.
    EXPECT_EQ(role, InstanceRole::First);
}

TEST(SingleInstance, LinesOutOfTheOrdinaryAreAnsweredOnceAndClosed) {
    TempFolder folder;
    InstanceClaim first = claimInstance(folder.path(), ":5");
    ASSERT_EQ(first.role, InstanceRole::First);
    std::vector<std::string> heard;
    auto handler = [&heard](const std::string& line) {
        heard.push_back(line);
        return echoHandler(line);
    };
    // With endSending false the server must answer without waiting for the client to finish. An
    // unended "show" needs the shutdown, as more bytes could follow otherwise. One character over
    // kInstanceMaxLine is already too long: the handler is skipped, yet the client still hears
    // "unknown".
    const struct {
        const char* name;
        std::string sent;
        bool endSending;   // the client shuts its sending side after the bytes
        const char* heard; // the line the handler gets; nullptr: none
        const char* answer;
    } cases[] = {
        {"a plain line", "show\n", false, "show", "ok\n"},
        {"a line ended CR LF", "show\r\n", false, "show", "ok\n"},
        {"only the first line counts", "show\nreset\n", false, "show", "ok\n"},
        {"an unended line at the end of sending", "show", true, "show", "ok\n"},
        {"nothing at all", "", true, "", "unknown\n"},
        {"a line too long", std::string(kInstanceMaxLine + 1, 'a') + "\n", false, nullptr,
         "unknown\n"},
        {"too much without a newline", std::string(3 * kInstanceMaxLine, 'a'), false, nullptr,
         "unknown\n"},
    };
    for (const auto& c : cases) {
        heard.clear();
        const int raw = connectRaw(folder.path(), ":5");
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of killing the
        // test with SIGPIPE. For the empty case the send returns 0, which equals the size.
        ASSERT_EQ(::send(raw, c.sent.data(), c.sent.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(c.sent.size()));
        if (c.endSending) {
            ::shutdown(raw, SHUT_WR);
        }
        const int client = acceptOne(first.server);
        readUntilAnswered(first.server, client, handler);
        EXPECT_EQ(readAll(raw), c.answer) << c.name;
        if (c.heard) {
            // Comparing the whole vector also proves that the handler ran exactly once, with
            // neither the CR nor the second line.
            EXPECT_EQ(heard, std::vector<std::string>{c.heard}) << c.name;
        } else {
            EXPECT_TRUE(heard.empty()) << c.name;
        }
        ::close(raw);
    }
    EXPECT_EQ(first.server.clientCount(), 0u);
}

TEST(SingleInstance, ALineInPiecesWaitsUntilItIsWhole) {
    TempFolder folder;
    InstanceClaim first = claimInstance(folder.path(), ":5");
    ASSERT_EQ(first.role, InstanceRole::First);
    int calls = 0;
    auto handler = [&calls](const std::string& line) {
        ++calls;
        return echoHandler(line);
    };
    const int raw = connectRaw(folder.path(), ":5");
    ASSERT_EQ(::send(raw, "sh", 2, MSG_NOSIGNAL), 2);
    const int client = acceptOne(first.server);
    pollfd watch{client, POLLIN, 0};
    // Makes sure that "sh" has arrived, so the false below means an incomplete line and not an
    // empty socket.
    ASSERT_EQ(::poll(&watch, 1, kWaitMs), 1);
    EXPECT_FALSE(first.server.readClient(client, handler));
    EXPECT_EQ(calls, 0);
    // The half-read client stays with the server, which must keep "sh" until "ow\n" completes it
    // to "show".
    EXPECT_EQ(first.server.clientCount(), 1u);
    ASSERT_EQ(::send(raw, "ow\n", 3, MSG_NOSIGNAL), 3);
    readUntilAnswered(first.server, client, handler);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(readAll(raw), "ok\n");
    ::close(raw);
}

TEST(SingleInstance, AHolderThatNeverAnswersIsToldApart) {
    TempFolder folder;
    InstanceClaim first = claimInstance(folder.path(), ":5");
    ASSERT_EQ(first.role, InstanceRole::First);
    // Filled beforehand so that the check at the end shows the call clears the answer even when
    // none comes.
    std::string answer = "stale";
    // Nobody serves: the connection waits in the queue unanswered.
    EXPECT_EQ(askRunningInstance(folder.path(), ":5", kInstanceShow, answer, 50),
              InstanceAsk::NoAnswer);
    EXPECT_EQ(answer, "");
}

TEST(SingleInstance, AStartEitherRunsOrHandsOver) {
    TempFolder folder;
    InstanceStart first = startOrHandOver(folder.path(), ":5", kInstanceShow, kWaitMs);
    ASSERT_EQ(first.role, InstanceRole::First) << first.whyNot;

    // Runs on its own thread because the call waits for the holder's answer, which this thread
    // gives in serveUntil.
    auto second = std::async(std::launch::async, [&] {
        return startOrHandOver(folder.path(), ":5", kInstanceShow, kWaitMs);
    });
    std::vector<std::string> heard;
    serveUntil(first.server, second, [&heard](const std::string& line) {
        heard.push_back(line);
        return echoHandler(line);
    });
    const InstanceStart handedOver = second.get();
    EXPECT_EQ(handedOver.role, InstanceRole::Second);
    EXPECT_EQ(handedOver.answer, kInstanceOk);
    EXPECT_FALSE(handedOver.server.listening());
    // One entry means the second start sent its line once; claiming the channel sent the holder
    // nothing extra.
    EXPECT_EQ(heard, std::vector<std::string>{kInstanceShow});
}

TEST(SingleInstance, ASocketPathTooLongIsNoChannel) {
    // The folder alone has 125 characters and "/instance-:5.sock" adds 17, so the path needs 142,
    // while sun_path holds 108 bytes on Linux. The folder is not created either, hence the check
    // that the reason given is the length.
    const std::string folder = "/tmp/" + std::string(120, 'x');
    const InstanceClaim claim = claimInstance(folder, ":5");
    EXPECT_EQ(claim.role, InstanceRole::Unavailable);
    EXPECT_NE(claim.whyNot.find("too long"), std::string::npos);
}

} // namespace
} // namespace glazolad
