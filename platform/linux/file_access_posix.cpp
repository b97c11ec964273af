#include "core/file_access.h"

#include <cerrno>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glazolad {

namespace {

// Links deeper than this are a loop, as the kernel counts them.
constexpr int kLinkLimit = 40;

// How long a writer waits for another one's replacement of the same file
// before giving up: a replacement takes milliseconds.
constexpr int kLockTries = 400;
constexpr long kLockPauseNanoseconds = 5'000'000;

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file that `path` names once every symbolic link of its last component
// is followed; a link to a missing file gives that file's path, so that it can
// be created. nullopt for a loop or an unreadable link.
std::optional<std::string> followLinks(std::string path) {
    for (int depth = 0; depth <= kLinkLimit; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) {
                return path;
            }
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) {
            return path;
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
            return std::nullopt;
        }
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : folderOf(path) + target;
    }
    return std::nullopt;
}

void flushFolder(const std::string& file) {
    const std::string folder = folderOf(file);
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void pause() {
    const timespec pause{0, kLockPauseNanoseconds};
    ::nanosleep(&pause, nullptr);
}

// Opens the temporary file and takes its lock; -1 on failure. The lock makes
// two writers of the same file take turns; after taking it, the file must
// still be the one under the temporary name (the writer before may have
// renamed it over the target or removed it meanwhile).
int openLockedTemporary(const std::string& temporary) {
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            if (errno != EWOULDBLOCK) {
                return -1;
            }
            pause();
            continue;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::lstat(temporary.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            if (!S_ISREG(opened.st_mode)) {
                ::close(fd);
                return -1;
            }
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

} // namespace

bool pathExists(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

bool createFolders(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    auto isFolder = [](const std::string& p) {
        struct stat status {};
        return ::stat(p.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    };
    // Each folder from the top down; what cannot be made is passed over:
    // the folder asked for decides.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (!isFolder(part)) {
            ::mkdir(part.c_str(), 0777);
        }
    }
    if (!isFolder(path)) {
        ::mkdir(path.c_str(), 0777);
    }
    return isFolder(path);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

FileRead readWholeFile(const std::string& path, std::string& bytes) {
    // Non-blocking, so that a FIFO put in the file's place cannot hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::Failed;
    }
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            bytes.clear();
            return FileRead::Failed;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return FileRead::Read;
}

FileReplace replaceFileAtomically(const std::string& path, std::string_view bytes) {
    const std::optional<std::string> target = followLinks(path);
    if (!target) {
        return FileReplace::Failed;
    }
    struct stat st {};
    std::optional<mode_t> keepMode;
    if (::stat(target->c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return FileReplace::Failed;
        }
        if ((st.st_mode & S_IWUSR) == 0) {
            return FileReplace::ReadOnly;
        }
        keepMode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return FileReplace::Failed;
    }

    const std::string temporary = *target + ".tmp";
    const int fd = openLockedTemporary(temporary);
    if (fd < 0) {
        return FileReplace::Failed;
    }
    bool ok = ::ftruncate(fd, 0) == 0;
    if (keepMode) {
        ok = ok && ::fchmod(fd, *keepMode) == 0;
    }
    ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Renamed while the lock is held, so that the next writer waits for it.
    ok = ok && ::rename(temporary.c_str(), target->c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        ::close(fd);
        return FileReplace::Failed;
    }
    ::close(fd);
    // The rename itself reaches the disk with the folder.
    flushFolder(*target);
    return FileReplace::Replaced;
}

} // namespace glazolad
