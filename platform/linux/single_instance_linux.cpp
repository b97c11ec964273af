/*
 * Keeps one running program for each user and display, and carries a later start's line of text to
 * it. A key stands for the display; a private folder of the user holds a lock file and a local
 * socket named after that key. The lock alone decides who is first, and the first gets an
 * InstanceServer owning the lock, the listening socket and the accepted clients. Its acceptClients
 * and readClient do not block and are meant to be called when a descriptor is readable.
 * askRunningInstance is the other end: one line out, one line back.
 */
#include "core/single_instance.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace glazolad {

namespace {

// Clients served at once; a further one is closed unanswered.
constexpr std::size_t kMaxClients = 8;

std::string errnoText(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// A slash is not among them, so a key cannot lead out of the folder its file names are joined to.
bool isKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == ':' || c == '-';
}

// Makes folder (mode 0700) when missing and checks it is the user's own real
// folder, narrowing a wider mode. The checks run on the opened folder, so a
// link swapped in between cannot mislead them.
bool ensurePrivateFolder(const std::string& folder, std::string& whyNot) {
    // Something already there is no failure yet; the checks below decide whether it will do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        whyNot = errnoText("cannot create " + folder, errno);
        return false;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        whyNot = errnoText(folder + " is not a folder of its own", errno);
        return false;
    }
    struct stat info {};
    // The order of the tests matters: owner and mode are read only once fstat has filled info, and
    // a failed fstat falls through to the last branch.
    bool good = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    if (good && info.st_uid != ::geteuid()) {
        whyNot = folder + " belongs to another user";
        good = false;
    } else if (good && (info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        whyNot = errnoText("cannot make " + folder + " private", errno);
        good = false;
    } else if (!good) {
        whyNot = folder + " is not a folder";
    }
    ::close(fd);
    return good;
}

bool socketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The closing zero must fit too: sun_path has 108 bytes on Linux, so 107 characters pass and
    // 108 do not.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string lockPath(const std::string& folder, const std::string& key) {
    return folder + "/instance-" + key + ".lock";
}

std::string socketPath(const std::string& folder, const std::string& key) {
    return folder + "/instance-" + key + ".sock";
}

// Does its best and reports nothing: any error but EINTR, a full buffer on a non-blocking socket
// included, drops the rest. The other end then sees a line without its newline. MSG_NOSIGNAL keeps
// a peer that has gone from ending the program with SIGPIPE.
void sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace

// Different spellings of one display must give one key: "unix:0.0" loses "unix", then ".0", and
// becomes ":0", the same as for ":0" or ":0.1".
std::string instanceKeyOfDisplay(const std::string& displayName) {
    std::string name = displayName;
    if (name.rfind("unix:", 0) == 0) {
        name.erase(0, 4);
    }
    // host:display.screen -> host:display
    const auto colon = name.rfind(':');
    if (colon != std::string::npos) {
        // Searched from the last colon on, so dots in a host name stay: "my.host:1.0" gives
        // "my.host:1".
        const auto dot = name.find('.', colon);
        if (dot != std::string::npos) {
            name.erase(dot);
        }
    }
    if (name.empty()) {
        return "default";
    }
    for (char& c : name) {
        if (!isKeyCharacter(c)) {
            c = '_';
        }
    }
    return name;
}

// DISPLAY wins when both variables are set. With neither, the empty name becomes "default". The
// "wayland-" prefix keeps the two kinds of name apart.
std::string instanceKeyOfSession() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x && x[0]) || !wayland || !wayland[0]) {
        return instanceKeyOfDisplay(x ? x : "");
    }
    return instanceKeyOfDisplay(std::string("wayland-") + wayland);
}

// Returns an empty string, with the reason in whyNot, when the folder cannot be made private.
// Relative paths in the environment are passed over, since they would depend on the current
// folder.
std::string instanceFolder(std::string& whyNot) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime != nullptr && runtime[0] == '/') {
        folder = std::string(runtime) + "/glazolad";
    } else {
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
        // The temporary folder is shared between users, so the name carries the user's number:
        // /tmp/glazolad-1000 for user 1000.
        folder = base + "/glazolad-" + std::to_string(::geteuid());
    }
    if (!ensurePrivateFolder(folder, whyNot)) {
        return {};
    }
    return folder;
}

InstanceServer::InstanceServer(InstanceServer&& other) noexcept
    : m_lockFd(other.m_lockFd), m_listenFd(other.m_listenFd),
      m_socketPath(std::move(other.m_socketPath)), m_clients(std::move(other.m_clients)) {
    // Each descriptor must have one owner: left in other, they would be closed by its destructor
    // and the lock lost.
    other.m_lockFd = -1;
    other.m_listenFd = -1;
    other.m_clients.clear();
}

InstanceServer& InstanceServer::operator=(InstanceServer&& other) noexcept {
    if (this != &other) {
        // What this server held goes first, its socket file and lock included, before the members
        // are overwritten.
        close();
        m_lockFd = other.m_lockFd;
        m_listenFd = other.m_listenFd;
        m_socketPath = std::move(other.m_socketPath);
        m_clients = std::move(other.m_clients);
        other.m_lockFd = -1;
        other.m_listenFd = -1;
        other.m_clients.clear();
    }
    return *this;
}

InstanceServer::~InstanceServer() {
    close();
}

// Can be called repeatedly, as closed descriptors become -1. Inside the class a plain close would
// name this method, hence the :: on the system calls.
void InstanceServer::close() {
    for (const auto& client : m_clients) {
        ::close(client.first);
    }
    m_clients.clear();
    if (m_listenFd >= 0) {
        // Removed while the lock is still held: the next holder's socket is
        // never the one removed.
        ::unlink(m_socketPath.c_str());
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

// Returns the new descriptors for the caller to watch and pass to readClient. They stay the
// server's own: readClient or close() closes them.
std::vector<int> InstanceServer::acceptClients() {
    std::vector<int> accepted;
    if (m_listenFd < 0) {
        return accepted;
    }
    for (;;) {
        // The flags are given again because an accepted socket does not inherit them from the
        // listening one; readClient's loop relies on SOCK_NONBLOCK to stop.
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) {
                continue;
            }
            break; // EAGAIN: none waiting any more
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        const bool sameUser =
            ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
        // A client turned away sees the connection end, which askRunningInstance reports as
        // NoAnswer.
        if (!sameUser || m_clients.size() >= kMaxClients) {
            ::close(fd);
            continue;
        }
        m_clients.emplace(fd, std::string());
        accepted.push_back(fd);
    }
    return accepted;
}

// True means the descriptor is finished with and must no longer be watched; false means the line
// is incomplete and its beginning is kept for the next call. An unknown descriptor counts as
// finished.
bool InstanceServer::readClient(int fd, const Handler& handler) {
    const auto client = m_clients.find(fd);
    if (client == m_clients.end()) {
        return true;
    }
    std::string& received = client->second;
    bool ended = false;
    bool failed = false;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            received.append(buffer, static_cast<std::size_t>(n));
            // Stops a client that never ends its line: at most one buffer, 256 bytes, is held
            // beyond the limit.
            if (received.size() > kInstanceMaxLine) {
                break;
            }
            continue;
        }
        if (n == 0) {
            ended = true;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            failed = true;
        }
        break;
    }
    const auto newline = received.find('\n');
    const bool whole = newline != std::string::npos;
    // The limit leaves out the newline: a line of exactly kInstanceMaxLine bytes reaches the
    // handler, one byte more is answered with kInstanceUnknown.
    const bool tooLong = (whole ? newline : received.size()) > kInstanceMaxLine;
    if (!whole && !tooLong && !ended && !failed) {
        return false;
    }
    if (!failed) {
        // A client that closed its sending side without a newline is still answered; what came so
        // far, perhaps nothing, is its line.
        std::string line = received.substr(0, whole ? newline : received.size());
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The handler must not close this server or read this same client: the entry found above
        // is still used after it returns.
        const std::string answer = tooLong ? std::string(kInstanceUnknown) : handler(line);
        sendAll(fd, answer + "\n");
    }
    ::close(fd);
    m_clients.erase(client);
    return true;
}

// Second says only that another program holds the lock; it may not be listening yet. On failure
// the role keeps its default and whyNot tells the reason.
InstanceClaim claimInstance(const std::string& folder, const std::string& key) {
    InstanceClaim claim;
    const std::string lock = lockPath(folder, key);
    const std::string path = socketPath(folder, key);
    sockaddr_un address{};
    if (!socketAddress(path, address)) {
        claim.whyNot = "the path " + path + " is too long for a local socket";
        return claim;
    }
    // The lock file is left in place at the end: were it removed, two programs could each lock a
    // different file of the same name. O_CLOEXEC keeps a started child program from inheriting the
    // descriptor, and with it the lock.
    const int lockFd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        claim.whyNot = errnoText("cannot open " + lock, errno);
        return claim;
    }
    // The kernel drops this lock when its descriptor is closed, also after a crash, so a leftover
    // file blocks nobody.
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(lockFd);
        if (error == EWOULDBLOCK) {
            claim.role = InstanceRole::Second;
        } else {
            claim.whyNot = errnoText("cannot lock " + lock, error);
        }
        return claim;
    }
    // The lock is ours: a socket still there was left by a program that
    // ended without removing it.
    ::unlink(path.c_str());
    const int listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0 ||
        ::bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd, 16) != 0) {
        // Put into words before the descriptors are closed, since close may change errno.
        claim.whyNot = errnoText("cannot listen on " + path, errno);
        if (listenFd >= 0) {
            ::close(listenFd);
        }
        ::close(lockFd);
        return claim;
    }
    claim.role = InstanceRole::First;
    claim.server = InstanceServer(lockFd, listenFd, path);
    return claim;
}

// NoInstance means nobody could be reached, NoAnswer that someone was but gave no whole line in
// time. The line must hold no newline, as the server reads only up to the first. The answer is
// empty unless Answered is returned.
InstanceAsk askRunningInstance(const std::string& folder, const std::string& key,
                               const std::string& line, std::string& answer, int timeoutMs) {
    answer.clear();
    sockaddr_un address{};
    if (!socketAddress(socketPath(folder, key), address)) {
        return InstanceAsk::NoInstance;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return InstanceAsk::NoInstance;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        // EAGAIN: a program listens but its queue is full.
        return error == EAGAIN ? InstanceAsk::NoAnswer : InstanceAsk::NoInstance;
    }
    sendAll(fd, line + "\n");
    // One deadline for the whole exchange: an answer arriving in small pieces cannot stretch the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string received;
    for (;;) {
        const auto newline = received.find('\n');
        if (newline != std::string::npos) {
            answer = received.substr(0, newline);
            ::close(fd);
            return InstanceAsk::Answered;
        }
        if (received.size() > kInstanceMaxLine) {
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a whole millisecond left is cut to 0 and ends the wait; a negative value would
        // make poll wait forever.
        if (left.count() <= 0) {
            break;
        }
        pollfd watch{fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            received.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            break;
        }
    }
    ::close(fd);
    return InstanceAsk::NoAnswer;
}

// Ties both steps to one folder and key; claimOrHandOver decides when each runs and how long a
// single ask may take, passed as ms.
InstanceStart startOrHandOver(const std::string& folder, const std::string& key,
                              const std::string& line, int timeoutMs) {
    return claimOrHandOver<InstanceStart>(
        [&] { return claimInstance(folder, key); },
        [&](std::string& answer, int ms) {
            return askRunningInstance(folder, key, line, answer, ms);
        },
        timeoutMs);
}

} // namespace glazolad
