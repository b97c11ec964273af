#include "platform/linux/autostart_linux.h"

#include "core/text.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace glazolad {

namespace {

constexpr const char* kEntryName = "glazolad.desktop";

bool makeDirectories(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash))) {
        return false;
    }
    // 0700, as the XDG base directories are made when missing.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether the regular file at path holds exactly contents.
bool sameContents(const std::string& path, const std::string& contents) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                static_cast<std::size_t>(info.st_size) == contents.size();
    std::string held(contents.size(), '\0');
    std::size_t done = 0;
    while (same && done < held.size()) {
        const ssize_t n = ::read(fd, held.data() + done, held.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            same = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return same && held == contents;
}

} // namespace

std::optional<std::string> quoteExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (std::size_t i = 0; i < argument.size();) {
        std::size_t next = i;
        if (!nextCodePoint(argument, next)) {
            return std::nullopt; // no well-formed UTF-8
        }
        const std::size_t length = next - i;
        const char ch = argument[i];
        if (length > 1) {
            quoted.append(argument, i, length);
            i += length;
            continue;
        }
        // Inside the quotes, ", `, $ and \ take a backslash; the value as a
        // whole then doubles every backslash (its own escape rule comes first
        // when the entry is read), so a literal $ is written \\$ and a
        // literal backslash \\\\.
        switch (ch) {
        case '"':
        case '`':
        case '$':
            quoted += "\\\\";
            quoted += ch;
            break;
        case '\\':
            quoted += "\\\\\\\\";
            break;
        case '%':
            quoted += "%%";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\r':
            quoted += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) {
                return std::nullopt;
            }
            quoted += ch;
        }
        ++i;
    }
    quoted += '"';
    return quoted;
}

std::optional<std::string> autostartEntry(const std::optional<std::string>& programPath) {
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Глазолад\n"
                        "Comment=Яркость и контрастность всего экрана\n";
    if (!programPath) {
        entry += "Hidden=true\n";
        return entry;
    }
    const auto exec = quoteExecArgument(*programPath);
    if (!exec) {
        return std::nullopt;
    }
    if (programPath->find('%') == std::string::npos) {
        entry += "Exec=" + *exec + "\n";
    } else {
        // GLib looks for the program under the first word as written, %%
        // not yet undone, and refuses the entry when no such file exists
        // (GLib 2.74). The shell, found at once, is handed the path as its $0
        // instead, with %% undone like any other argument.
        entry += "Exec=/bin/sh -c " + *quoteExecArgument("exec \"$0\"") + " " + *exec + "\n";
    }
    entry += "Terminal=false\n";
    return entry;
}

std::string userAutostartDir() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        return std::string(config) + "/autostart";
    }
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
        home = env;
    } else {
        std::string buffer(16384, '\0');
        struct passwd entry {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/') {
            home = found->pw_dir;
        }
    }
    if (home.empty()) {
        return {};
    }
    if (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return (home == "/" ? std::string() : home) + "/.config/autostart";
}

XdgAutostart::XdgAutostart() : m_dir(userAutostartDir()) {}

XdgAutostart::XdgAutostart(std::string autostartDir) : m_dir(std::move(autostartDir)) {}

std::string XdgAutostart::entryPath() const {
    return m_dir.empty() ? std::string() : m_dir + "/" + kEntryName;
}

bool XdgAutostart::enable(const std::string& programPath) {
    // A relative path would start whatever lies there in the session's
    // working folder at login, not this program.
    if (programPath.empty() || programPath[0] != '/') {
        return false;
    }
    const auto entry = autostartEntry(programPath);
    return entry && write(*entry);
}

bool XdgAutostart::disable() {
    return write(*autostartEntry(std::nullopt));
}

bool XdgAutostart::write(const std::string& contents) {
    if (m_dir.empty()) {
        return false;
    }
    // The ticked box rewrites the entry at every start: an entry that already
    // says the same is left alone, which spares the disk a write and a sync
    // while the program starts.
    if (sameContents(entryPath(), contents)) {
        return true;
    }
    if (!makeDirectories(m_dir)) {
        return false;
    }
    // The temporary file's name does not end in .desktop, so a session
    // starting meanwhile does not take it for an entry.
    std::string temporary = m_dir + "/.glazolad.desktop.XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = writeAll(fd, contents) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), entryPath().c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

} // namespace glazolad
