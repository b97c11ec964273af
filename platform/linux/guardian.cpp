#include "platform/linux/guardian.h"

#include "core/ramp.h"
#include "core/settings_location.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace glazolad {

namespace {

void closeQuietly(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

// Waits for process pid to end and reaps it, so that it never lingers as the
// program's zombie. ECHILD means it was reaped already (SIGCHLD ignored).
void reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Reads the guardian's ready words from channel until the deadline; its
// process id, or 0 when the channel ended, timed out or carried anything else.
int readReady(int channel, std::chrono::steady_clock::time_point deadline) {
    std::string words;
    while (words.find('\n') == std::string::npos && words.size() < 32) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            return 0;
        }
        pollfd watch{channel, POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return 0;
        }
        char buffer[32];
        const ssize_t got = ::recv(channel, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return 0;
        }
        words.append(buffer, static_cast<std::size_t>(got));
    }
    if (words.size() < 3 || words[0] != kGuardianReady || words.back() != '\n') {
        return 0;
    }
    int pid = 0;
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        if (words[i] < '0' || words[i] > '9' || pid > 100'000'000) {
            return 0;
        }
        pid = pid * 10 + (words[i] - '0');
    }
    return pid;
}

// Sends the one byte; the guardian may be gone, which must not raise SIGPIPE.
void sendByte(int channel, char byte) {
    while (::send(channel, &byte, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

} // namespace

void Guardian::close() {
    closeQuietly(static_cast<int>(m_channel));
    m_channel = kNoChannel;
}

void Guardian::finished() {
    if (!running()) {
        return;
    }
    sendByte(static_cast<int>(m_channel), kGuardianFinished);
    close();
}

Guardian startGuardian(const std::string& guardianPath) {
    if (guardianPath.empty()) {
        return {};
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        return {};
    }
    const int ours = pair[0];
    // The guardian's end is moved above the descriptor it is handed over on:
    // a dup2 onto itself would keep close-on-exec and the guardian would
    // start without it.
    const int theirs = ::fcntl(pair[1], F_DUPFD_CLOEXEC, kGuardianChannelFd + 1);
    ::close(pair[1]);
    if (theirs < 0) {
        ::close(ours);
        return {};
    }

    // posix_spawn, not fork: the program has threads (Qt's), and a forked
    // copy of it may call nothing but async-signal-safe functions. The
    // descriptors are settled in the child before exec: the channel on its
    // place, /dev/null for the standard three (the guardian must not hold the
    // program's output open), everything else closes on exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, kGuardianChannelFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    // A session of its own from the first instruction on, no signal blocked,
    // and the usual signals at their defaults whatever the program did to its own.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD, SIGUSR1, SIGUSR2}) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    std::string path = guardianPath;
    char* argv[] = {path.data(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(theirs);
    if (spawned != 0) {
        ::close(ours);
        return {};
    }

    // The started process forks the guardian proper and ends at once; the
    // ready words come from the guardian after that fork.
    const int pid = readReady(ours, std::chrono::steady_clock::now() +
                                        std::chrono::milliseconds(kGuardianStartMs));
    if (pid == 0) {
        // Should a slow guardian still come up, it finds the unload "done"
        // and leaves, rather than loading the neutral ramp in the middle of
        // the program's run.
        sendByte(ours, kGuardianFinished);
        ::close(ours);
        ::kill(child, SIGKILL);
        reap(child);
        return {};
    }
    // The started process has nothing left to do but end: reap it. Should it
    // be the guardian itself (one that did not fork), waiting would hang the
    // program; it is then left unreaped.
    if (pid != child) {
        reap(child);
    }
    return Guardian(ours, pid);
}

std::string guardianPathBesideExecutable() {
    const std::string self = currentExecutablePath();
    return self.empty() ? std::string() : folderOf(self) + "glazolad-guardian";
}

std::string guardianPathFor(const std::string& executablePath, const std::string& libexecFolder) {
    if (executablePath.empty()) {
        return {};
    }
    const std::string folder = folderOf(executablePath);
    const std::string beside = folder + "glazolad-guardian";
    // Beside the program (the build tree, a portable copy), then the
    // install's libexec folder: first where it lies from this very program
    // (an install moved to another prefix), then where the build put it.
    for (const std::string& candidate :
         {beside, folder + GLAZOLAD_GUARDIAN_FROM_BINDIR "/glazolad-guardian",
          libexecFolder + "/glazolad-guardian"}) {
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            // The executable's own path has no links left to follow.
            return std::filesystem::path(candidate).lexically_normal().string();
        }
    }
    return beside;
}

std::string installedGuardianPath() {
    return guardianPathFor(currentExecutablePath(), GLAZOLAD_GUARDIAN_LIBEXECDIR);
}

GuardianEnd watchProgram(int channelFd, const GuardedDisplay& display) {
    pollfd watch[2] = {{channelFd, POLLIN, 0}, {display.fileDescriptor, POLLIN, 0}};
    for (;;) {
        watch[0].revents = watch[1].revents = 0;
        if (::poll(watch, 2, -1) < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return GuardianEnd::WatchFailed;
        }
        // The channel first: when the program died together with the display,
        // loading the ramp fails harmlessly; a "finished" byte must win over
        // a display connection that closes in the same instant.
        if (watch[0].revents != 0) {
            char buffer[64];
            const ssize_t got = ::read(channelFd, buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            if (got > 0) {
                if (std::memchr(buffer, kGuardianFinished, static_cast<std::size_t>(got))) {
                    return GuardianEnd::Finished;
                }
                continue;
            }
            // End of the channel (or its reset): the program is gone without
            // its unload step.
            return display.restoreNeutral() ? GuardianEnd::Restored : GuardianEnd::RestoreFailed;
        }
        if (watch[1].revents != 0 && !display.processEvents()) {
            return GuardianEnd::DisplayLost;
        }
    }
}

GuardianEnd watchProgram(int channelFd, X11Display& display) {
    GuardedDisplay guarded;
    guarded.fileDescriptor = display.fileDescriptor();
    guarded.processEvents = [&display] { return display.processEvents(); };
    guarded.restoreNeutral = [&display] {
        // Learn the CRTCs as they are now; a monitor may have come since the
        // last report was answered.
        display.refresh();
        return display.setRamp(neutralRamp());
    };
    return watchProgram(channelFd, guarded);
}

bool announceReady(int channelFd) {
    const std::string words = kGuardianReady + std::to_string(::getpid()) + "\n";
    std::size_t sent = 0;
    while (sent < words.size()) {
        const ssize_t n = ::send(channelFd, words.data() + sent, words.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void closeDescriptorsFrom(int first) {
    if (::close_range(static_cast<unsigned>(first), ~0U, 0) == 0) {
        return;
    }
    // Kernels before 5.9: walk the list of open descriptors instead.
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) {
        for (int fd = first; fd < 1024; ++fd) {
            ::close(fd);
        }
        return;
    }
    std::vector<int> open;
    {
        const int own = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd >= first && fd != own) {
                open.push_back(fd);
            }
        }
    }
    ::closedir(dir);
    for (int fd : open) {
        ::close(fd);
    }
}

} // namespace glazolad
