#include "platform/linux/ramp_holder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glazolad {

namespace {

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Reads one line (without its newline) within the bound; a line cut short
// by the end of the stream counts too.
std::optional<std::string> readLine(int fd, int timeoutMs, std::size_t limit = 512) {
    std::string line;
    while (line.size() < limit) {
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, timeoutMs) <= 0) {
            return std::nullopt;
        }
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return line.empty() ? std::nullopt : std::optional<std::string>(line);
        }
        if (c == '\n') {
            return line;
        }
        line.push_back(c);
    }
    return std::nullopt;
}

bool writeLine(int fd, const std::string& text) {
    const std::string line = text + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::send(fd, line.data() + done, line.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string holderSocketForSession() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return holderSocketPath(wayland && wayland[0] ? wayland : "wayland-0");
}

std::string holderSocketPath(const std::string& displayName) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') {
        return {};
    }
    const std::string folder = std::string(runtime) + "/glazolad";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        return {};
    }
    std::string name = displayName.empty() ? std::string("default") : displayName;
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!plain) {
            c = '_';
        }
    }
    return folder + "/hold-" + name + ".sock";
}

std::optional<std::string> askOverSocket(const std::string& path, const std::string& line,
                                         int timeoutMs) {
    sockaddr_un address{};
    if (!fillAddress(path, address)) {
        return std::nullopt;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        writeLine(fd, line)) {
        result = readLine(fd, timeoutMs, 4096);
    }
    ::close(fd);
    return result;
}

int listenOnSocket(const std::string& path) {
    sockaddr_un address{};
    if (!fillAddress(path, address)) {
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A socket file is left there: in use when somebody accepts on it,
        // otherwise left by a holder that is gone.
        sockaddr_un probe = address;
        const int other = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool inUse = other >= 0 && ::connect(other, reinterpret_cast<const sockaddr*>(&probe),
                                                   sizeof probe) == 0;
        if (other >= 0) {
            ::close(other);
        }
        struct stat info {};
        if (inUse || ::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
            ::unlink(path.c_str()) != 0 ||
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
    }
    if (::listen(fd, 4) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return -1;
    }
    return fd;
}

std::optional<std::string> serveOneCommand(int listenFd, const HolderAnswer& answer) {
    const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
        return std::nullopt;
    }
    const auto line = readLine(client, 2000);
    if (line) {
        writeLine(client, answer(*line));
    }
    ::close(client);
    return line;
}

void serveHolder(int listenFd, const std::string& path, Display& display,
                 const HolderAnswer& answer) {
    bool ending = false;
    while (!ending) {
        pollfd watched[2] = {{listenFd, POLLIN, 0}, {display.fileDescriptor(), POLLIN, 0}};
        const int count = watched[1].fd >= 0 ? 2 : 1;
        if (::poll(watched, static_cast<nfds_t>(count), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (count == 2 && (watched[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (!display.processEvents()) {
                break; // the desktop is gone: nothing left to hold
            }
        }
        if (watched[0].revents & POLLIN) {
            // The outputs are let go before the answer: whoever asked may
            // take them as soon as it has it.
            const HolderAnswer holderAnswer = [&answer, &display](const std::string& line) {
                const std::string reply = line == "release" ? std::string("ok") : answer(line);
                if (line == "release" || line == "reset") {
                    display.releaseOutputs();
                }
                return reply;
            };
            if (const auto line = serveOneCommand(listenFd, holderAnswer)) {
                ending = *line == "release" || *line == "reset";
            }
        }
    }
    // The socket goes first: a command sent from now on finds no holder
    // rather than one that no longer answers.
    ::unlink(path.c_str());
    ::close(listenFd);
}

long holdInBackground(int listenFd, const std::string& path, Display& display,
                      const HolderAnswer& answer) {
    // The holder is a grandchild, so that it ends as an orphan and is never
    // anyone's zombie; it tells its process id through this pipe.
    int told[2];
    if (::pipe2(told, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(told[0]);
        ::close(told[1]);
        return -1;
    }
    if (child > 0) {
        ::close(told[1]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        long pid = -1;
        if (const auto line = readLine(told[0], 5000)) {
            pid = std::strtol(line->c_str(), nullptr, 10);
        }
        ::close(told[0]);
        return pid > 0 ? pid : -1;
    }
    // In a session of its own, on no terminal, holding no folder, and with
    // none of the caller's output streams (a script that reads the CLI's
    // output to its end must not wait for the holder).
    ::close(told[0]);
    ::setsid();
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (::chdir("/") != 0 || null < 0) {
        ::_exit(1);
    }
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    const pid_t holder = ::fork();
    if (holder != 0) {
        ::_exit(holder > 0 ? 0 : 1);
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const auto written = ::write(told[1], pid.data(), pid.size());
    ::close(told[1]);
    serveHolder(listenFd, path, display, answer);
    // Ending the process ends the connection: the desktop puts its own
    // ramp back.
    ::_exit(0);
}

} // namespace glazolad
