// The guardian on GNOME's display service: a stand-in for the program
// (mutter_guardian_host) loads a ramp through the Mutter stand-in and is
// killed or lets the guardian go; what reaches each monitor afterwards is
// read from the stand-in.

#include "engine/gamma_ramp.h"
#include "platform/wayland/display_mutter.h"
#include "platform/x11/display_x11.h"
#include "stand_in.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <iostream>
#include <map>

namespace glazolad {
namespace {

using testing::Clock;
using testing::kPatience;
using testing::msLeft;
using testing::readEachItem;
using testing::StandIn;

const char* const kTestIface = "ru.glazolad.test.MutterStandIn";

struct Loaded {
    std::string kind;
    std::vector<std::uint16_t> red;
};

class MutterGuardianTest : public ::testing::Test {
protected:
    void start(const std::string& monitors, bool colorManager) {
        std::vector<std::string> names{kMutterDisplayConfig};
        if (colorManager) {
            names.push_back(kMutterColorManager);
        }
        standIn.start(GLAZOLAD_GNOME_TESTS "/mutter_stand_in.py",
                      "{\"monitors\": " + monitors +
                          ", \"color_manager\": " + (colorManager ? "true" : "false") + "}",
                      names);
        ASSERT_FALSE(HasFatalFailure());
        standIn.bus().subscribe(kTestIface, "TableLoaded", kMutterDisplayConfigPath,
                                [](DBusMessage*) {});
    }

    // Starts the host (DISPLAY unset: only the bus can serve) and reads its
    // guardian's pid.
    void startHost() {
        int out = -1;
        int in[2];
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        int outPipe[2];
        ASSERT_EQ(::pipe2(outPipe, O_CLOEXEC), 0);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        std::vector<std::string> env{"DBUS_SESSION_BUS_ADDRESS=" + standIn.address()};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) != 0 &&
                entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0) {
                env.push_back(entry);
            }
        }
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::string host = GLAZOLAD_MUTTER_GUARDIAN_HOST;
        std::string guardianPath = GLAZOLAD_GUARDIAN_PATH;
        char* argv[] = {host.data(), guardianPath.data(), nullptr};
        ASSERT_EQ(::posix_spawn(&m_host, host.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(outPipe[1]);
        m_hostIn = in[1];
        out = outPipe[0];
        m_hostOut = out;
        const std::string line = testing::readLine(out, Clock::now() + kPatience);
        ASSERT_EQ(line.rfind("ready ", 0), 0u) << line;
        m_guardian = std::stoi(line.substr(6));
        ASSERT_GT(m_guardian, 0);
    }

    ~MutterGuardianTest() override {
        if (m_host > 0) {
            ::kill(m_host, SIGKILL);
            ::waitpid(m_host, nullptr, 0);
        }
        if (m_hostIn >= 0) {
            ::close(m_hostIn);
        }
        if (m_hostOut >= 0) {
            ::close(m_hostOut);
        }
        if (m_guardian > 0) {
            ::kill(m_guardian, SIGKILL);
        }
    }

    void killHost() {
        ASSERT_EQ(::kill(m_host, SIGKILL), 0);
        ::waitpid(m_host, nullptr, 0);
        m_host = 0;
    }

    // Waits, without polling, until the guardian process has ended.
    bool guardianEnded() {
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_guardian, 0));
        if (pidfd < 0) {
            return errno == ESRCH;
        }
        pollfd watch{pidfd, POLLIN, 0};
        const bool ended = ::poll(&watch, 1, static_cast<int>(kPatience.count())) == 1;
        ::close(pidfd);
        if (ended) {
            m_guardian = 0;
        }
        return ended;
    }

    // Every load so far, by connector, in order.
    std::map<std::string, std::vector<Loaded>> loads() {
        DbusReply reply =
            standIn.steer(kMutterDisplayConfig, kMutterDisplayConfigPath, kTestIface, "Loads");
        std::map<std::string, std::vector<Loaded>> result;
        readEachItem(reply, [&](DbusReader& item) {
            std::string kind, connector;
            std::uint32_t crtc = 0;
            std::vector<std::uint16_t> red;
            EXPECT_TRUE(item.string(kind) && item.string(connector) && item.u32(crtc) &&
                        item.u16Array(red));
            result[connector].push_back(Loaded{kind, red});
        });
        return result;
    }

    // Waits for the stand-in's TableLoaded signals until done() holds.
    bool loadsUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + kPatience;
        while (!done()) {
            if (msLeft(deadline) == 0) {
                return false;
            }
            standIn.bus().waitForEvents(msLeft(deadline));
        }
        return true;
    }

    StandIn standIn;
    pid_t m_host = 0;
    int m_hostIn = -1;
    int m_hostOut = -1;
    int m_guardian = 0;
};

const std::vector<std::uint16_t> kNeutral256 = resampleChannel(&neutralRamp()[0], 256);
const std::vector<std::uint16_t> kHalf256 = resampleChannel(&computeRamp(50, 100).value[0], 256);

TEST_F(MutterGuardianTest, AfterAKillTheOlderCallsTableIsMadeNeutralByTheGuardian) {
    start(R"([{"connector": "DP-1", "size": 1024}, {"connector": "HDMI-1", "size": 4096}])", false);
    ASSERT_FALSE(HasFatalFailure());
    startHost();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(loads()["DP-1"].back().red, kHalf256);

    const auto killed = Clock::now();
    killHost();
    ASSERT_FALSE(HasFatalFailure());

    const auto neutralOn = [this](const std::string& connector) {
        const auto all = loads();
        auto found = all.find(connector);
        return found != all.end() && found->second.back().kind == "crtc" &&
               found->second.back().red == kNeutral256;
    };
    EXPECT_TRUE(loadsUntil([&] { return neutralOn("DP-1") && neutralOn("HDMI-1"); }));
    std::cout
        << "neutral on both CRTCs "
        << std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - killed).count() /
               1000.0
        << " ms after the kill\n";
    EXPECT_TRUE(guardianEnded());
}

TEST_F(MutterGuardianTest, AfterAKillACalibratedMonitorEndsWithMuttersOwnTable) {
    start(R"([{"connector": "DP-1", "size": 1024},
              {"connector": "HDMI-1", "size": 4096, "calibration": "not-ready"}])",
          true);
    ASSERT_FALSE(HasFatalFailure());
    startHost();
    ASSERT_FALSE(HasFatalFailure());

    killHost();
    ASSERT_FALSE(HasFatalFailure());

    // DP-1: the program's session ends with it (Mutter's table back), the
    // guardian's neutral load goes through a session of its own, which ends
    // as well. HDMI-1: the neutral table by the older call.
    EXPECT_TRUE(guardianEnded());
    EXPECT_TRUE(loadsUntil([&] {
        const auto all = loads();
        return all.count("DP-1") && all.at("DP-1").back().kind == "own" && all.count("HDMI-1") &&
               all.at("HDMI-1").back().red == kNeutral256;
    }));
    const auto dp1 = loads().at("DP-1");
    const auto neutral = std::find_if(dp1.begin(), dp1.end(), [](const Loaded& l) {
        return l.kind == "calibration" && l.red == resampleChannel(&neutralRamp()[0], 1024);
    });
    EXPECT_NE(neutral, dp1.end()) << "the guardian's neutral load through a session";
}

TEST_F(MutterGuardianTest, AMonitorADeadClientsSessionHeldIsFreeOnceTheBusHasLetTheClientGo) {
    start(R"([{"connector": "DP-1", "size": 1024}])", true);
    ASSERT_FALSE(HasFatalFailure());
    startHost();
    ASSERT_FALSE(HasFatalFailure());
    // The host's guardian out of the way: this process takes its part.
    ASSERT_EQ(::kill(m_guardian, SIGKILL), 0);
    ASSERT_TRUE(guardianEnded());
    const pid_t host = m_host;
    auto watcher = standIn.connect();
    ASSERT_EQ(watcher->connectionsOf(host).size(), 1u) << "the host's one connection";
    EXPECT_TRUE(watcher->connectionsOf(::getpid() + 1000000).empty());
    std::string why;
    auto display = openMutterDisplay(standIn.connect(), why);
    ASSERT_TRUE(display) << why;

    // Right after the kill the bus may not have seen the host go, nor told
    // Mutter: a session asked for then finds the monitor taken.
    killHost();
    ASSERT_FALSE(HasFatalFailure());
    display->awaitConnectionsGone(host, kPatience);
    EXPECT_TRUE(watcher->connectionsOf(host).empty());
    ASSERT_TRUE(display->setRamp(neutralRamp()));

    std::vector<std::string> kinds;
    const auto all = loads();
    for (const Loaded& load : all.at("DP-1")) {
        kinds.push_back(load.kind);
    }
    // The host's table, Mutter's own back as its session ended, then the
    // neutral one through a session of ours, which the neutral ramp ends.
    EXPECT_EQ(kinds, (std::vector<std::string>{"calibration", "own", "calibration", "own"}));
}

TEST_F(MutterGuardianTest, AfterTheUnloadStepTheGuardianLeavesTheTablesAlone) {
    start(R"([{"connector": "DP-1", "size": 1024}])", false);
    ASSERT_FALSE(HasFatalFailure());
    startHost();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_EQ(::write(m_hostIn, "finish\n", 7), 7);
    EXPECT_EQ(testing::readLine(m_hostOut, Clock::now() + kPatience), "finished");
    EXPECT_TRUE(guardianEnded());

    const auto all = loads();
    ASSERT_EQ(all.at("DP-1").size(), 1u) << "the program's own load only";
    EXPECT_EQ(all.at("DP-1").back().red, kHalf256);
}

} // namespace
} // namespace glazolad
