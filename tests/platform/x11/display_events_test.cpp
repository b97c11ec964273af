// The ramp put back after RandR reports a change, against a real X server.
//
// Xvfb keeps a CRTC's ramp through a mode change, so these tests first reset
// the ramp from a client of their own (as a driver does on a real adapter
// reset) and then change the mode with xrandr: what they prove is that the
// ramp comes back because RandR reported a change. They change modes only on
// Xvfb's single output "screen", never on a real desktop.

#include "engine/gamma_ramp.h"
#include "platform/x11/display_x11.h"
#include "ramp_checks.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace glazolad {
namespace {

using testing::everyCrtcHolds;

// What an adapter reset leaves: the identity, i * 257.
GammaRamp identityRamp() {
    GammaRamp ramp{};
    for (int i = 0; i < 768; ++i) {
        ramp[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>((i % 256) * 257);
    }
    return ramp;
}

// A client of its own that sets a ramp on every CRTC with bare requests and
// knows the first CRTC's mode.
class OtherClient {
public:
    OtherClient() : m_c(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_c); }

    bool setRamp(Display& display, const GammaRamp& ramp) {
        bool all = true;
        for (const CrtcInfo& crtc : display.crtcs()) {
            const auto r = resampleChannel(&ramp[0], crtc.gammaSize);
            const auto g = resampleChannel(&ramp[256], crtc.gammaSize);
            const auto b = resampleChannel(&ramp[512], crtc.gammaSize);
            xcb_generic_error_t* error =
                xcb_request_check(m_c, xcb_randr_set_crtc_gamma_checked(
                                           m_c, crtc.id, static_cast<std::uint16_t>(crtc.gammaSize),
                                           r.data(), g.data(), b.data()));
            all = all && !error;
            std::free(error);
        }
        return all;
    }

    std::uint32_t modeOf(std::uint32_t crtc) {
        auto* info =
            xcb_randr_get_crtc_info_reply(m_c, xcb_randr_get_crtc_info(m_c, crtc, 0), nullptr);
        const std::uint32_t mode = info ? info->mode : 0;
        std::free(info);
        return mode;
    }

private:
    xcb_connection_t* m_c;
};

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool readable(int fd) {
    pollfd watch{fd, POLLIN, 0};
    return ::poll(&watch, 1, 2000) == 1;
}

class ModeChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display (the test command runs these on Xvfb)";
        }
        ASSERT_TRUE(observer.connected());
        const auto crtcs = observer.crtcs();
        ASSERT_FALSE(crtcs.empty());
        if (crtcs.size() != 1 || crtcs[0].name != "screen") {
            GTEST_SKIP() << "modes are changed only on Xvfb's output \"screen\"";
        }
        m_original = other.modeOf(crtcs[0].id);
        ASSERT_NE(m_original, 0u);
        // An 800 x 600 mode of our own beside Xvfb's; left from an earlier run it is reused.
        run("xrandr --newmode glazolad-test 0 800 0 0 0 600 0 0 0");
        run("xrandr --addmode screen glazolad-test");
        m_added = true;
    }
    void TearDown() override {
        if (m_added) {
            char mode[16];
            std::snprintf(mode, sizeof mode, "0x%x", static_cast<unsigned>(m_original));
            run(std::string("xrandr --output screen --mode ") + mode);
            run("xrandr --delmode screen glazolad-test");
            run("xrandr --rmmode glazolad-test");
        }
        if (observer.connected()) {
            observer.setRamp(neutralRamp());
        }
    }

    // Changes the mode after another client has reset the ramp.
    void resetAndChangeMode() {
        ASSERT_TRUE(other.setRamp(observer, identityRamp()));
        ASSERT_TRUE(everyCrtcHolds(observer, identityRamp()));
        ASSERT_TRUE(run("xrandr --output screen --mode glazolad-test"));
    }

    X11Display observer; // reads the ramps back
    OtherClient other;
    std::uint32_t m_original = 0;
    bool m_added = false;
};

TEST_F(ModeChangeTest, TheRampComesBackWhenRandrReportsAChange) {
    X11Display display;
    const GammaRamp ramp = computeRamp(50, 50).value;
    ASSERT_TRUE(display.setRamp(ramp));
    resetAndChangeMode();

    ASSERT_TRUE(readable(display.fileDescriptor())) << "RandR reported nothing for 2 s";
    EXPECT_TRUE(display.processEvents());
    EXPECT_EQ(display.reloads(), 1);
    EXPECT_TRUE(everyCrtcHolds(observer, ramp));
    // Nothing more to answer: the reports of one change are answered once.
    EXPECT_TRUE(display.processEvents());
    EXPECT_EQ(display.reloads(), 1);
}

TEST_F(ModeChangeTest, AReportReadInWhileWaitingForAReplyIsAnsweredByThatCall) {
    X11Display display;
    const GammaRamp ramp = computeRamp(150, 120).value;
    ASSERT_TRUE(display.setRamp(ramp));
    resetAndChangeMode();

    // The reports reach the connection before this call's replies; the call
    // takes them in, where the descriptor would never show them again.
    EXPECT_TRUE(everyCrtcHolds(display, ramp));
    EXPECT_EQ(display.reloads(), 1);
    EXPECT_TRUE(everyCrtcHolds(observer, ramp));
}

TEST_F(ModeChangeTest, BeforeAnyRampAChangeLoadsNothing) {
    X11Display display;
    resetAndChangeMode();
    ASSERT_TRUE(readable(display.fileDescriptor()));
    EXPECT_TRUE(display.processEvents());
    EXPECT_EQ(display.reloads(), 0);
    EXPECT_TRUE(everyCrtcHolds(observer, identityRamp()));
    EXPECT_FALSE(display.crtcs().empty());
}

TEST_F(ModeChangeTest, TheLastRampAskedForIsTheOneThatComesBack) {
    X11Display display;
    ASSERT_TRUE(display.setRamp(computeRamp(50, 50).value));
    const GammaRamp later = computeRamp(120, 80).value;
    ASSERT_TRUE(display.setRamp(later));
    resetAndChangeMode();
    ASSERT_TRUE(readable(display.fileDescriptor()));
    EXPECT_TRUE(display.processEvents());
    EXPECT_TRUE(everyCrtcHolds(observer, later));
}

} // namespace
} // namespace glazolad
