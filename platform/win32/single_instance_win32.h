#pragma once
// One program per user and session on Windows: the channel of
// core/single_instance.h (the same lines and answers, the same roles) built
// from the system's own parts.
//
// - The lock: a named mutex "Local\Glazolad-<the user's SID>" (Local: this
//   session's namespace; the SID: one per user even where two users share a
//   session), whose access list admits only that user. It exists while the
//   running program holds its handle, and goes with the process however the
//   process ends. It is never waited on: that it exists is the lock.
// - The hand-off: a message-only window of the class "GlazoladInstance",
//   named like the mutex, on the running program's user-interface thread.
//   A second start finds it, checks that its process runs as the same user,
//   lets it take the foreground (the running program is to show its main
//   window) and sends it one line in a WM_COPYDATA; the window's procedure,
//   run by the program's message loop like any other message, passes the
//   line to the handler and sends the answer line back to the asker's own
//   message-only window in a WM_COPYDATA of its own. The window answers only
//   askers whose process runs as its user, takes no line longer than
//   kInstanceMaxLine bytes or carrying a NUL or a line break (answered
//   "unknown", unseen by the handler) and ignores copies of data that are
//   not a request of this channel. A process of the same user but of lower
//   integrity (a sandbox) does not reach it either: Windows drops its
//   messages to the program's windows, and no filter lets them through.
//
// No thread, no pipe: everything the running program does for the channel
// happens on the thread that claimed it, inside its message loop.

#include "core/single_instance.h"

#include <memory>
#include <string>

namespace glazolad::win32 {

// The channel's name for the user running this process, "Glazolad-" and
// the user's SID in its string form. Empty, with the reason in whyNot, when
// the process's user cannot be read.
std::wstring instanceChannelName(std::string& whyNot);

struct Win32InstanceClaim;
Win32InstanceClaim claimInstance(const std::wstring& name);

// The running program's end of the channel. Move-only; destroying it (on
// the thread that claimed it) closes the window and lets the lock go.
class Win32InstanceServer {
public:
    using Handler = InstanceServer::Handler;

    Win32InstanceServer();
    Win32InstanceServer(Win32InstanceServer&& other) noexcept;
    Win32InstanceServer& operator=(Win32InstanceServer&& other) noexcept;
    Win32InstanceServer(const Win32InstanceServer&) = delete;
    Win32InstanceServer& operator=(const Win32InstanceServer&) = delete;
    ~Win32InstanceServer();

    // Holds the lock and has its window: lines can reach it.
    bool listening() const;
    // Answers the lines from now on (called from the message loop of the
    // thread that claimed the channel). Until one is set every line is
    // answered "unknown".
    void setHandler(Handler handler);

    struct State;

private:
    friend Win32InstanceClaim claimInstance(const std::wstring& name);
    explicit Win32InstanceServer(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

struct Win32InstanceClaim {
    InstanceRole role = InstanceRole::Unavailable;
    Win32InstanceServer server; // listening when role is First
    std::string whyNot;
};

// Takes the lock of the channel `name` and opens its window on this thread,
// or learns that another process holds the lock (Second). Unavailable when
// the lock exists but this user may not open it (another user's object of
// that name), or the system refuses it.
Win32InstanceClaim claimInstance(const std::wstring& name);

// Sends line to the program holding the channel `name` and waits up to
// timeoutMs for its answer line. NoInstance: no window of the channel (or
// one of another user's process). NoAnswer: the window did not answer in
// time, or refused the line.
InstanceAsk askRunningInstance(const std::wstring& name, const std::string& line,
                               std::string& answer, int timeoutMs);

struct Win32InstanceStart {
    InstanceRole role = InstanceRole::Unavailable;
    Win32InstanceServer server; // First: the channel, answering once a handler is set
    std::string answer;         // Second: the running program's answer
    std::string whyNot;         // Unavailable, or Second without an answer
};

// A start of the program: claims the channel, or hands line to the program
// that holds it. When the holder is between taking the lock and opening its
// window, or has just ended, it tries again until timeoutMs have passed.
// Second with an empty answer: the running program did not answer in time.
Win32InstanceStart startOrHandOver(const std::wstring& name, const std::string& line,
                                   int timeoutMs);

} // namespace glazolad::win32
