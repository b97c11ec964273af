#pragma once
// One program per user and display. Two copies would both save Settings.ini at
// exit and fight over one ramp, so a second start finds the first and hands
// its wish over instead of running.
//
// The channel lives in a folder only its user may enter ($XDG_RUNTIME_DIR/
// glazolad/, or a per-user folder of the temporary area, made 0700 and
// checked): a lock file, held by the running program for its whole life (the
// kernel lets it go however the program ends, SIGKILL included), and a local
// stream socket beside it, both named after the display. A client sends one
// line and the program answers one line, then closes:
//   "show"  -> "ok"        act as a left click on a hidden main window
//   other   -> "unknown"
// The program registers the answers; the server does no work of its own and
// has no thread: the program watches its descriptors on the UI thread.
//
// Windows has the same lines, answers and roles over a channel of its own
// (a named mutex and a window's WM_COPYDATA): platform/win32/
// single_instance_win32.h. The functions below are the POSIX systems'.

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace glazolad {

// The command of a second start.
inline constexpr const char* kInstanceShow = "show";
inline constexpr const char* kInstanceOk = "ok";
inline constexpr const char* kInstanceUnknown = "unknown";
// The longest line either side reads; a longer one is answered "unknown".
inline constexpr std::size_t kInstanceMaxLine = 512;

// The part of the channel's names that stands for the display: the display's
// name with the screen number and the "unix" host dropped (":0", ":0.0" and
// "unix:0" are one display), every character outside [A-Za-z0-9._:-] made
// "_". "default" for an empty name.
std::string instanceKeyOfDisplay(const std::string& displayName);

// The key of this session's display, as the program and glazolad-cli both
// name it: the X display ($DISPLAY), or the Wayland display when there is no
// X one.
std::string instanceKeyOfSession();

// The channel's folder for the user running the program, created when
// missing: $XDG_RUNTIME_DIR/glazolad when that is set and absolute, otherwise
// glazolad-<uid> in $TMPDIR or /tmp. The folder must be a real folder (no
// symbolic link) owned by the user; a wider mode than 0700 is narrowed. Empty,
// with the reason in whyNot, when no such folder can be had.
std::string instanceFolder(std::string& whyNot);

struct InstanceClaim;
// Takes the lock of key in folder and listens beside it, or learns that
// another process holds it. A socket left by a program that was killed is
// replaced.
InstanceClaim claimInstance(const std::string& folder, const std::string& key);

// The running program's end of the channel. Move-only; closing it removes
// the socket and lets the lock go.
class InstanceServer {
public:
    using Handler = std::function<std::string(const std::string& line)>;

    InstanceServer() = default;
    InstanceServer(InstanceServer&& other) noexcept;
    InstanceServer& operator=(InstanceServer&& other) noexcept;
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;
    ~InstanceServer();

    bool listening() const { return m_listenFd >= 0; }
    // To be watched for reading; then acceptClients().
    int listeningDescriptor() const { return m_listenFd; }
    // Takes the clients waiting on the socket and gives their descriptors,
    // each to be watched for reading; then readClient(). Clients of another
    // user, and clients beyond a small number at once, are closed at once.
    std::vector<int> acceptClients();
    // Reads what the client sent. When its line is whole (or the client has
    // stopped sending, or sent too much) the line goes to handler, its answer
    // goes back, and the client is closed: true, stop watching it. False:
    // the line is not whole yet, watch on.
    bool readClient(int fd, const Handler& handler);
    // Clients not yet answered.
    std::size_t clientCount() const { return m_clients.size(); }

private:
    friend InstanceClaim claimInstance(const std::string& folder, const std::string& key);
    InstanceServer(int lockFd, int listenFd, std::string socketPath)
        : m_lockFd(lockFd), m_listenFd(listenFd), m_socketPath(std::move(socketPath)) {}
    void close();

    int m_lockFd = -1;
    int m_listenFd = -1;
    std::string m_socketPath;
    std::map<int, std::string> m_clients; // descriptor -> what it sent so far
};

enum class InstanceRole {
    First,       // this process holds the lock and listens: it runs
    Second,      // another process holds the lock
    Unavailable, // the channel cannot be had (whyNot says why): run alone
};

struct InstanceClaim {
    InstanceRole role = InstanceRole::Unavailable;
    InstanceServer server; // listening when role is First
    std::string whyNot;
};

enum class InstanceAsk {
    Answered,   // answer holds the running program's line
    NoInstance, // nobody listens on the channel
    NoAnswer,   // a program listens but gave no whole line within the time
};

// Sends line to the program running on key's channel and waits up to
// timeoutMs for its answer line (without its newline).
InstanceAsk askRunningInstance(const std::string& folder, const std::string& key,
                               const std::string& line, std::string& answer, int timeoutMs);

// What a start should do.
struct InstanceStart {
    InstanceRole role = InstanceRole::Unavailable;
    InstanceServer server; // First: the channel to watch
    std::string answer;    // Second: the running program's answer
    std::string whyNot;    // Unavailable, or Second without an answer
};

// A start of the program: claims key's channel, or hands line to the program
// that holds it. When the holder is between taking the lock and listening, or
// has just ended, it tries again until timeoutMs have passed. Second with an
// empty answer: the running program did not answer in time.
InstanceStart startOrHandOver(const std::string& folder, const std::string& key,
                              const std::string& line, int timeoutMs);

// The rule of a start, the same over every system's channel: claim() takes
// the channel (a claim with role, server and whyNot); while another process
// holds it, ask(answer, timeoutMs) hands the line over. A holder that does
// not listen yet, or any more, is tried again every 20 ms until timeoutMs
// have passed. Start has the fields of InstanceStart.
template <typename Start, typename Claim, typename Ask>
Start claimOrHandOver(Claim claim, Ask ask, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Start start;
    for (;;) {
        auto claimed = claim();
        if (claimed.role != InstanceRole::Second) {
            start.role = claimed.role;
            start.server = std::move(claimed.server);
            start.whyNot = std::move(claimed.whyNot);
            return start;
        }
        start.role = InstanceRole::Second;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const InstanceAsk asked =
            ask(start.answer, static_cast<int>(std::max<long long>(left, 1)));
        if (asked == InstanceAsk::Answered) {
            return start;
        }
        if (asked == InstanceAsk::NoAnswer) {
            start.whyNot = "the running program does not answer";
            return start;
        }
        // The lock is held but nobody listens: the holder is about to, or is
        // ending. Either way it is worth another try.
        if (Clock::now() >= deadline) {
            start.whyNot = "the running program does not listen";
            return start;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace glazolad
