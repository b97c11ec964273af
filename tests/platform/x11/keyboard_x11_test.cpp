// The keyboard against a real X server: keys pressed with xdotool (XTEST),
// layouts switched with setxkbmap. The test command runs these on Xvfb; they
// press keys and change the keymap of the whole display, so they run alone.

#include "platform/x11/keyboard_x11.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
// xkb.h names a member "explicit", a C++ keyword.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace glazolad {
namespace {

using Clock = std::chrono::steady_clock;

int run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            text += buffer;
        }
        ::pclose(pipe);
    }
    return text;
}

void xdotool(const std::string& arguments) {
    ASSERT_EQ(run("xdotool " + arguments), 0) << "xdotool " << arguments;
}

// Takes in key changes until done() holds, waiting on the descriptor for at
// most a second; false when it never held.
bool waitFor(Keyboard& keyboard, const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    for (;;) {
        keyboard.processEvents();
        if (done()) {
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || keyboard.fileDescriptor() < 0) {
            return false;
        }
        pollfd watch{keyboard.fileDescriptor(), POLLIN, 0};
        ::poll(&watch, 1, static_cast<int>(left.count()));
    }
}

// The keyboard's layout group and a way to lock one, through XKB on a
// connection of the test's own.
class XkbState {
public:
    XkbState() : m_connection(xcb_connect(nullptr, nullptr)) {
        std::free(xcb_xkb_use_extension_reply(m_connection,
                                              xcb_xkb_use_extension(m_connection, 1, 0), nullptr));
    }
    ~XkbState() { xcb_disconnect(m_connection); }
    int group() {
        std::unique_ptr<xcb_xkb_get_state_reply_t, decltype(&std::free)> state(
            xcb_xkb_get_state_reply(
                m_connection, xcb_xkb_get_state(m_connection, XCB_XKB_ID_USE_CORE_KBD), nullptr),
            &std::free);
        return state ? state->group : -1;
    }
    // Locks the layout group, as a layout switch by the user does. (xdotool
    // puts the group back after each key it sends, so it cannot switch.)
    void lockGroup(int group) {
        xcb_xkb_latch_lock_state(m_connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1,
                                 static_cast<std::uint8_t>(group), 0, 0, 0);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
};

// The command that puts the display's layout back as it is now.
std::string layoutRestoreCommand() {
    std::string layout = "us", variant, options;
    std::istringstream query(output("setxkbmap -query 2>/dev/null"));
    std::string key, value;
    while (query >> key && std::getline(query >> std::ws, value)) {
        if (key == "layout:") {
            layout = value;
        } else if (key == "variant:") {
            variant = value;
        } else if (key == "options:") {
            options = value;
        }
    }
    return "setxkbmap -layout '" + layout + "' -variant '" + variant + "' -option '' -option '" +
           options + "'";
}

const char* const kPlainLayout = "setxkbmap -layout us -variant '' -option ''";

class X11KeyboardTest : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY")) {
            s_restore = layoutRestoreCommand();
        }
    }
    static void TearDownTestSuite() {
        if (!s_restore.empty()) {
            run(s_restore);
        }
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display (the test command runs these on Xvfb)";
        }
        if (run("command -v xdotool") != 0 || run("command -v setxkbmap") != 0) {
            GTEST_SKIP() << "xdotool or setxkbmap missing (scripts/deps.sh test installs them)";
        }
        ASSERT_EQ(run(kPlainLayout), 0);
        keyboard = std::make_unique<X11Keyboard>(std::string(), GetParam());
        ASSERT_TRUE(keyboard->connected());
        ASSERT_EQ(keyboard->eventDriven(), GetParam());
    }
    void TearDown() override {
        if (keyboard) {
            run("xdotool keyup Escape keyup d keyup KP_4 keyup KP_Left keyup Cyrillic_ve");
            run(kPlainLayout);
        }
    }
    bool raw() const { return GetParam(); }
    bool escapeBecomes(bool down) {
        return waitFor(*keyboard, [&] { return keyboard->escapeDown() == down; });
    }

    std::unique_ptr<X11Keyboard> keyboard;
    static inline std::string s_restore;
};

TEST_P(X11KeyboardTest, EscapeDownReadsWentDownOnceThenHeld) {
    ASSERT_FALSE(keyboard->processEvents());
    xdotool("keydown Escape");
    ASSERT_TRUE(escapeBecomes(true));
    EXPECT_TRUE(keyboard->processEvents());
    EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::Escape), kKeyDown | kKeyWentDown);
    EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::Escape), kKeyDown);
    EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::Escape), kKeyDown);
    EXPECT_TRUE(keyboard->escapeDown());

    xdotool("keyup Escape");
    ASSERT_TRUE(escapeBecomes(false));
    EXPECT_FALSE(keyboard->processEvents());
    EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::Escape), 0);
    EXPECT_FALSE(keyboard->escapeDown());
}

TEST_P(X11KeyboardTest, KeyHeldAtStartReadsDownAlone) {
    xdotool("keydown Escape");
    X11Keyboard late({}, GetParam());
    EXPECT_TRUE(late.escapeDown());
    EXPECT_EQ(late.GetAsyncKeyState(VirtualKey::Escape), kKeyDown);
    xdotool("keyup Escape");
    EXPECT_TRUE(waitFor(late, [&] { return !late.escapeDown(); }));
}

TEST_P(X11KeyboardTest, PressAndReleaseBetweenQueries) {
    EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::D), 0);
    xdotool("key d");
    if (raw()) {
        // Seen as events: it went down, and is up again.
        xdotool("keydown Escape");
        ASSERT_TRUE(escapeBecomes(true));
        EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::D), kKeyWentDown);
    } else {
        // Asking the server's key state cannot see a press that is over.
        EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::D), 0);
    }
    EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::D), 0);
}

TEST_P(X11KeyboardTest, KeypadFourWithNumLockOffAndOn) {
    const auto codes = keyboard->keycodesOf(VirtualKey::Numpad4);
    ASSERT_EQ(codes.size(), 1u);
    for (const char* numLock : {"off", "on"}) {
        for (const char* keysym : {"KP_4", "KP_Left"}) {
            SCOPED_TRACE(std::string(keysym) + ", NumLock " + numLock);
            xdotool(std::string("keydown ") + keysym);
            xdotool("keydown Escape");
            ASSERT_TRUE(escapeBecomes(true));
            EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::Numpad4), kKeyDown | kKeyWentDown);
            EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::Numpad4), kKeyDown);
            EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::D), 0);
            xdotool(std::string("keyup ") + keysym + " keyup Escape");
            ASSERT_TRUE(escapeBecomes(false));
            EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::Numpad4), 0);
        }
        // Off, then on, then off again as it was.
        xdotool("key Num_Lock");
    }
}

// The physical D key reads D whatever layout and group are active: the key
// that types «в» in the Russian layout.
TEST_P(X11KeyboardTest, PhysicalDInEveryLayoutAndGroup) {
    const struct {
        const char* setup;
        int group; // the layout group active while the key is pressed
        const char* keysym;
    } cases[] = {
        {"setxkbmap -layout us", 0, "d"},
        {"setxkbmap -layout us,ru", 0, "d"},
        {"setxkbmap -layout us,ru", 1, "Cyrillic_ve"},
        {"setxkbmap -layout ru,us", 0, "Cyrillic_ve"},
        {"setxkbmap -layout ru,us", 1, "d"},
        {"setxkbmap -layout ru", 0, "Cyrillic_ve"},
    };
    XkbState xkb;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + ", group " + std::to_string(c.group) + ", " + c.keysym);
        ASSERT_EQ(run(c.setup), 0);
        xkb.lockGroup(c.group);
        ASSERT_EQ(xkb.group(), c.group);
        // Escape pressed after the keymap change: once it reads down, the
        // change has been taken in as well.
        xdotool("keydown Escape");
        ASSERT_TRUE(escapeBecomes(true));
        EXPECT_EQ(keyboard->keycodesOf(VirtualKey::D), std::vector<std::uint8_t>{40});
        xdotool(std::string("keydown ") + c.keysym);
        EXPECT_EQ(xkb.group(), c.group);
        EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::D), kKeyDown | kKeyWentDown);
        EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::D), kKeyDown);
        EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::Escape) & kKeyDown, kKeyDown);
        xdotool(std::string("keyup ") + c.keysym + " keyup Escape");
        ASSERT_TRUE(escapeBecomes(false));
        EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::D), 0);
    }
}

// A layout that puts d on another key (Dvorak: the key of QWERTY's H) moves D
// with it, as the virtual key follows the first group's letters; the change
// is learnt while the keyboard runs.
TEST_P(X11KeyboardTest, KeymapChangeIsLearntWhileRunning) {
    ASSERT_EQ(keyboard->keycodesOf(VirtualKey::D), std::vector<std::uint8_t>{40});
    ASSERT_EQ(run("setxkbmap -layout us -variant dvorak"), 0);
    EXPECT_TRUE(waitFor(*keyboard, [&] {
        return keyboard->keycodesOf(VirtualKey::D) == std::vector<std::uint8_t>{43};
    })) << "keymap change not seen";
    xdotool("keydown d");
    EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::D) & kKeyDown, kKeyDown);
    xdotool("keyup d");
}

// Another client's keyboard grab (an open menu, a screen locker's dialog)
// hides no key from the keyboard.
TEST_P(X11KeyboardTest, KeysReadWhileAnotherClientGrabsTheKeyboard) {
    xcb_connection_t* grabber = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(grabber));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(grabber)).data;
    std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> grab(
        xcb_grab_keyboard_reply(grabber,
                                xcb_grab_keyboard(grabber, 0, screen->root, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr),
        &std::free);
    ASSERT_TRUE(grab && grab->status == XCB_GRAB_STATUS_SUCCESS);

    xdotool("keydown Escape keydown d");
    EXPECT_TRUE(escapeBecomes(true));
    EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::Escape) & kKeyDown, kKeyDown);
    EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::D) & kKeyDown, kKeyDown);
    xdotool("keyup d keyup Escape");
    EXPECT_TRUE(escapeBecomes(false));
    EXPECT_EQ(keyboard->GetAsyncKeyState(VirtualKey::Escape), 0);
    xcb_ungrab_keyboard(grabber, XCB_CURRENT_TIME);
    xcb_disconnect(grabber);
}

// Idle, nothing arrives: the descriptor stays quiet, so a program watching
// it sleeps. Key changes make it readable.
TEST_P(X11KeyboardTest, DescriptorQuietWhileIdleReadableOnKeyChange) {
    if (!raw()) {
        GTEST_SKIP() << "the polling fallback sends no key events";
    }
    keyboard->processEvents();
    pollfd watch{keyboard->fileDescriptor(), POLLIN, 0};
    EXPECT_EQ(::poll(&watch, 1, 0), 0);
    xdotool("keydown Escape");
    watch.revents = 0;
    EXPECT_EQ(::poll(&watch, 1, 1000), 1);
    EXPECT_TRUE(keyboard->processEvents());
    watch.revents = 0;
    EXPECT_EQ(::poll(&watch, 1, 0), 0) << "events left pending after processEvents()";
    xdotool("keyup Escape");
    EXPECT_TRUE(escapeBecomes(false));
}

INSTANTIATE_TEST_SUITE_P(Sources, X11KeyboardTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "RawEvents" : "Polling"; });

TEST(X11KeyboardAbsent, NoDisplayReadsEveryKeyUp) {
    X11Keyboard nowhere(":987");
    EXPECT_FALSE(nowhere.connected());
    EXPECT_FALSE(nowhere.eventDriven());
    EXPECT_EQ(nowhere.fileDescriptor(), -1);
    EXPECT_FALSE(nowhere.processEvents());
    EXPECT_EQ(nowhere.GetAsyncKeyState(VirtualKey::Escape), 0);
}

// The server going away while Escape is held: the keyboard stops offering
// its descriptor (a caller watching a dead connection would wake for ever)
// and every key reads up.
TEST(X11KeyboardLost, ServerGoneEndsWatching) {
    if (run("command -v Xvfb") != 0 || run("command -v xdotool") != 0) {
        GTEST_SKIP() << "Xvfb or xdotool missing (scripts/deps.sh test installs them)";
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char xvfb[] = "Xvfb", displayfd[] = "-displayfd", three[] = "3", noListen[] = "-nolisten",
         tcp[] = "tcp";
    char* argv[] = {xvfb, displayfd, three, noListen, tcp, nullptr};
    pid_t server = 0;
    ASSERT_EQ(posix_spawnp(&server, "Xvfb", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    std::string number;
    pollfd watch{ready[0], POLLIN, 0};
    char ch = 0;
    while (::poll(&watch, 1, 3000) == 1 && ::read(ready[0], &ch, 1) == 1 && ch != '\n') {
        number += ch;
    }
    ::close(ready[0]);
    ASSERT_FALSE(number.empty()) << "the private Xvfb did not start";
    const std::string display = ":" + number;

    X11Keyboard keyboard(display);
    ASSERT_TRUE(keyboard.connected());
    ASSERT_EQ(run("DISPLAY=" + display + " xdotool keydown Escape"), 0);
    ASSERT_TRUE(waitFor(keyboard, [&] { return keyboard.escapeDown(); }));

    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    EXPECT_TRUE(waitFor(keyboard, [&] { return keyboard.fileDescriptor() < 0; }));
    EXPECT_FALSE(keyboard.connected());
    EXPECT_FALSE(keyboard.escapeDown());
    EXPECT_FALSE(keyboard.processEvents());
    EXPECT_EQ(keyboard.GetAsyncKeyState(VirtualKey::Escape), 0);
}

} // namespace
} // namespace glazolad
