#pragma once
// The program's handle on its guardian, glazolad-guardian: a small process of
// its own that gives the screen back when the program ends without its unload
// step (killed, crashed), which nothing inside the program could do. Each
// system has its guardian and its channel to it (platform/linux/guardian.h:
// a socket's descriptor; platform/win32/guardian_win32.h: the "finished"
// event); the program holds it the same way on both.
//
// Lifecycle: the program calls startGuardian() at start and keeps the handle
// to the end; the very last thing of its unload step, after it has loaded the
// neutral ramp itself, is finished().

#include <cstdint>
#include <string>
#include <utility>

namespace glazolad {

// How long startGuardian() waits for the guardian to say it watches, milliseconds.
inline constexpr int kGuardianStartMs = 2000;

// The program's handle on its guardian. Move-only.
class Guardian {
public:
    // The system's handle on the program's end of the channel.
    using Channel = std::intptr_t;
    static constexpr Channel kNoChannel = -1;

    Guardian() = default; // no guardian
    Guardian(Guardian&& other) noexcept
        : m_channel(std::exchange(other.m_channel, kNoChannel)),
          m_pid(std::exchange(other.m_pid, 0)) {}
    Guardian& operator=(Guardian&& other) noexcept {
        if (this != &other) {
            close();
            m_channel = std::exchange(other.m_channel, kNoChannel);
            m_pid = std::exchange(other.m_pid, 0);
        }
        return *this;
    }
    Guardian(const Guardian&) = delete;
    Guardian& operator=(const Guardian&) = delete;
    // Lets go of the channel. Without finished() first, the guardian answers
    // with the neutral ramp: on Linux at once (its channel ended), on Windows
    // when the program's process ends.
    ~Guardian() { close(); }

    // Whether a guardian reported that it watches and finished() has not
    // been called since.
    bool running() const { return m_channel != kNoChannel; }
    // The guardian's process id; 0 when none was started.
    int pid() const { return m_pid; }

    // Tells the guardian that the unload step is done and lets it go: it
    // leaves the ramp as it is. Nothing happens without a guardian.
    void finished();

private:
    friend Guardian startGuardian(const std::string& guardianPath);
    Guardian(Channel channel, int pid) : m_channel(channel), m_pid(pid) {}
    // Closes the channel, when there is one.
    void close();

    Channel m_channel = kNoChannel;
    int m_pid = 0;
};

// Starts the guardian from guardianPath and waits (up to kGuardianStartMs)
// until it watches. A guardian that cannot be started, cannot reach the
// display or does not answer gives a handle that is not running(); the
// program runs on without it.
Guardian startGuardian(const std::string& guardianPath);

// The guardian in the running program's own folder (glazolad-guardian,
// glazolad-guardian.exe). Empty when the program's own path cannot be learnt.
std::string guardianPathBesideExecutable();

} // namespace glazolad
