// The holder's socket: where it lies, and one left by a holder that was
// killed.

#include "platform/linux/ramp_holder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace glazolad {
namespace {

class HolderSocket : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/glazolad-hold-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_runtime = folder;
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_runtime); }
    std::string m_runtime;
};

TEST_F(HolderSocket, LiesInTheUsersOwnFolderWhateverTheDisplaysName) {
    const struct {
        const char* display;
        const char* file;
    } cases[] = {
        {"wayland-1", "hold-wayland-1.sock"},
        {"", "hold-default.sock"},
        {"../../etc/x", "hold-.._.._etc_x.sock"}, // a path never leaves the folder
        {"/run/user/1000/wayland-0", "hold-_run_user_1000_wayland-0.sock"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(holderSocketPath(c.display), m_runtime + "/glazolad/" + c.file) << c.display;
    }
    struct stat info {};
    ASSERT_EQ(::stat((m_runtime + "/glazolad").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder open to others is not used.
    ::chmod((m_runtime + "/glazolad").c_str(), 0755);
    EXPECT_EQ(holderSocketPath("wayland-1"), "");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(holderSocketPath("wayland-1"), "");
}

TEST_F(HolderSocket, ASocketLeftByAKilledHolderIsReplacedALiveOneIsNot) {
    const std::string path = holderSocketPath("wayland-1");
    ASSERT_FALSE(path.empty());
    const int first = listenOnSocket(path);
    ASSERT_GE(first, 0);
    EXPECT_EQ(listenOnSocket(path), -1); // somebody holds it
    ::close(first);                      // killed: the file stays, nobody listens
    ASSERT_TRUE(std::filesystem::exists(path));
    const int second = listenOnSocket(path);
    EXPECT_GE(second, 0);
    EXPECT_FALSE(askOverSocket(path + ".none", "reset").has_value());
    ::close(second);

    // A file of another kind at the place is left alone.
    std::filesystem::remove(path);
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fclose(f);
    }
    EXPECT_EQ(listenOnSocket(path), -1);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

} // namespace
} // namespace glazolad
