/*
 * Checks where settingsPathFor puts Settings.ini: beside a program in a writable folder of its
 * own, otherwise under XDG_CONFIG_HOME, and under HOME's .config once that variable is unset.
 */
#include "platform/settings_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace glazolad {
namespace {

TEST(SettingsLocation, BesideAPortableProgramElseInTheUsersConfiguration) {
    // The folder is created for real because the portable answer depends on it existing; the
    // trailing slash lets file names be appended directly.
    const std::string folder = ::testing::TempDir() + "glazolad-portable/";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_CONFIG_HOME", "/home/someone/.cfg", 1);
    const struct {
        std::string executable;
        std::string settings;
    } cases[] = {
        {folder + "glazolad", folder + "Settings.ini"},
        // Installed system-wide: root could write there, but must not.
        {"/usr/bin/glazolad", "/home/someone/.cfg/glazolad/Settings.ini"},
        {"/usr/local/bin/glazolad", "/home/someone/.cfg/glazolad/Settings.ini"},
        {"/opt/glazolad/glazolad", "/home/someone/.cfg/glazolad/Settings.ini"},
        // A folder that does not exist is not writable.
        {"/nonexistent/folder/glazolad", "/home/someone/.cfg/glazolad/Settings.ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingsPathFor(c.executable), c.settings) << c.executable;
    }
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/someone", 1);
    // With XDG_CONFIG_HOME gone the path is built from HOME, hence .config where .cfg stood above.
    EXPECT_EQ(settingsPathFor("/usr/bin/glazolad"), "/home/someone/.config/glazolad/Settings.ini");
}

} // namespace
} // namespace glazolad
