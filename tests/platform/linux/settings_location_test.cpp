/*
 * Runs settingsPathFor against real folders and chosen environments, and settingsNotice on the
 * path that results or on a file made for it. A program in its user's own folder keeps
 * Settings.ini beside it; system, missing and world-writable folders lead to the configuration
 * folder, taken from XDG_CONFIG_HOME, then HOME, then the user database. ScopedEnv undoes changes
 * to the environment when its scope ends. The case without any home runs in a forked child, whose
 * changes of identity and environment end with it.
 */
#include "core/settings_location.h"

#include "store/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glazolad {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::writeBytes;

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied before the change, since the text getenv points to may not survive
    // setenv. An empty m_old means the variable was unset, and the destructor then unsets it
    // again.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    // A copy would restore the variable twice, the second time possibly over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Empty when the database has no entry for the real user id or the entry names no folder.
std::string databaseHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(SettingsLocation, ThePortableOrUserFolderElseTheUsersConfiguration) {
    TempFolder root;
    const std::string portable = root.file("portable") + "/";
    const std::string userBin = root.file("home/.local/bin") + "/";
    const std::string shared = root.file("shared") + "/";
    const std::string sticky = root.file("sticky") + "/";
    fs::create_directories(portable);
    fs::create_directories(userBin);
    // These two get their modes from chmod afterwards, because the umask would take write
    // permission away from folders as they are created.
    fs::create_directories(shared);
    fs::create_directories(sticky);
    ::chmod(shared.c_str(), 0777);
    ::chmod(sticky.c_str(), 01777);
    const std::string config = "/home/someone/.cfg/glazolad/Settings.ini";
    ScopedEnv xdg("XDG_CONFIG_HOME", "/home/someone/.cfg");

    const struct {
        std::string executable;
        std::string settings;
    } cases[] = {
        {portable + "glazolad", portable + "Settings.ini"},
        // A user install (cmake --install --prefix ~/.local) is the user's own folder.
        {userBin + "glazolad", userBin + "Settings.ini"},
        // Installed system-wide: root could write there, but must not.
        {"/usr/bin/glazolad", config},
        {"/usr/local/bin/glazolad", config},
        {"/opt/glazolad/glazolad", config},
        {"/snap/glazolad/current/glazolad", config},
        // A folder that does not exist is not writable.
        {"/nonexistent/folder/glazolad", config},
        // A folder that every user may write to is nobody's own.
        {shared + "glazolad", config},
        {sticky + "glazolad", config},
        {"", config},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingsPathFor(c.executable), c.settings) << c.executable;
    }
}

TEST(SettingsLocation, TheConfigurationFolderFollowsXdgThenHomeThenTheUserDatabase) {
    TempFolder root;
    // A folder that really exists, because a HOME that names none is passed over, as the later
    // cases show.
    const std::string home = root.path().string();
    const std::string fromDatabase = databaseHome();
    // Without this, the expected paths of the last four cases would silently begin at /.config.
    ASSERT_FALSE(fromDatabase.empty());
    const struct {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string settings;
    } cases[] = {
        {"/cfg", home, "/cfg/glazolad/Settings.ini"},
        // A relative XDG_CONFIG_HOME is to be ignored.
        {"relative/cfg", home, home + "/.config/glazolad/Settings.ini"},
        {std::nullopt, home, home + "/.config/glazolad/Settings.ini"},
        {"", home, home + "/.config/glazolad/Settings.ini"},
        // Without HOME, or with one that names no folder, the user database says.
        {std::nullopt, std::nullopt, fromDatabase + "/.config/glazolad/Settings.ini"},
        {std::nullopt, "", fromDatabase + "/.config/glazolad/Settings.ini"},
        {std::nullopt, "/no/such/home", fromDatabase + "/.config/glazolad/Settings.ini"},
        {std::nullopt, "relative", fromDatabase + "/.config/glazolad/Settings.ini"},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        // Both guards end with each round, so the next case starts from the original environment.
        ScopedEnv homeVariable("HOME", c.home);
        EXPECT_EQ(settingsPathFor("/usr/bin/glazolad"), c.settings)
            << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

TEST(SettingsLocation, WithoutAnyHomeNothingIsSavedAndTheProgramSaysSo) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to become a user the database does not know";
    }
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    // A process that has given up root cannot take it back, so the test does this in a child. The
    // group is changed first, while there is still the right to do so.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("HOME");
        // A user id without an entry in the user database.
        if (::setgid(54321) != 0 || ::setuid(54321) != 0 || ::getpwuid(54321) != nullptr) {
            ::_exit(2);
        }
        const std::string path = settingsPathFor("/usr/bin/glazolad");
        const auto notice = settingsNotice(path);
        // Path and notice share one line: an empty path makes it begin with the bar, which is what
        // the parent looks for.
        const std::string line = path + "|" + notice.value_or("");
        // The result is not needed here, as the parent checks that something arrived.
        [[maybe_unused]] auto n = ::write(result[1], line.data(), line.size());
        ::_exit(0);
    }
    ::close(result[1]);
    char buffer[1024];
    // The parent has closed its own writing end, so a child that exits without writing gives 0
    // here and not an endless wait.
    const ssize_t n = ::read(result[0], buffer, sizeof buffer);
    ::close(result[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked before the text, so a failed change of user, exit code 2, is reported as such.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_GT(n, 0);
    const std::string line(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(line.substr(0, 1), "|") << "a settings path without a home: " << line;
    EXPECT_NE(line.find("настройки не сохраняются"), std::string::npos) << line;
}

// A missing file and a writable one give no notice; once the write permission is gone, the notice
// must name the file so that the user can find it.
TEST(SettingsLocation, AReadOnlySettingsFileIsToldOfOnce) {
    TempFolder folder;
    const std::string file = folder.file("Settings.ini");
    EXPECT_EQ(settingsNotice(file), std::nullopt); // not there yet
    writeBytes(file, "[S]\n");
    EXPECT_EQ(settingsNotice(file), std::nullopt);
    ::chmod(file.c_str(), 0444);
    const auto notice = settingsNotice(file);
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find(file), std::string::npos) << *notice;
    EXPECT_NE(notice->find("защищён от записи"), std::string::npos) << *notice;
}

} // namespace
} // namespace glazolad
