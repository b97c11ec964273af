// Against a real X server (the test command starts Xvfb -noreset for these).

#include "app/cli.h"
#include "engine/gamma_ramp.h"
#include "fakes/fake_display.h"
#include "platform/display_x11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace glazolad {
namespace {

// Each test gets a fresh fixture, so the display member is built before SetUp runs, even when no
// DISPLAY is set and the test is about to be skipped.
class X11DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display (the test command runs these on Xvfb)";
        }
        ASSERT_TRUE(display.connected());
        ASSERT_TRUE(display.hasRandr());
        ASSERT_FALSE(display.crtcs().empty());
    }
    void TearDown() override {
        // TearDown runs after a skip or a failed assertion too, hence the check. The server
        // outlives the test, so a ramp left loaded would still be there for the next one.
        if (display.connected()) {
            display.setRamp(neutralRamp());
        }
    }
    X11Display display;
};

TEST_F(X11DisplayTest, EveryCrtcReadsBackTheComputedWords) {
    // The pairs lie below, at and above the neutral 100/100, with 0/0 as the lowest.
    const std::pair<int, int> pairs[] = {{50, 100}, {100, 50},  {150, 150}, {200, 300},
                                         {0, 0},    {100, 100}, {120, 80}};
    for (auto [b, c] : pairs) {
        const auto ramp = computeRamp(static_cast<std::int16_t>(b), static_cast<std::int16_t>(c));
        ASSERT_TRUE(display.setRamp(ramp.value)) << b << "/" << c;
        for (const CrtcInfo& crtc : display.crtcs()) {
            if (crtc.gammaSize == 0) {
                // An output without a gamma table has no words to compare.
                continue;
            }
            // The ramp is one array of three channels of 256 words, red at 0, green at 256 and
            // blue at 512; each is resampled to the size this CRTC has.
            ASSERT_EQ(crtc.red, resampleChannel(&ramp.value[0], crtc.gammaSize)) << crtc.name;
            ASSERT_EQ(crtc.green, resampleChannel(&ramp.value[256], crtc.gammaSize)) << crtc.name;
            ASSERT_EQ(crtc.blue, resampleChannel(&ramp.value[512], crtc.gammaSize)) << crtc.name;
            if (crtc.gammaSize == 256) {
                // Compares with the ramp itself, so a mistake in resampleChannel cannot hide by
                // being on both sides of the comparison.
                ASSERT_TRUE(std::equal(crtc.red.begin(), crtc.red.end(), ramp.value.begin()));
            }
        }
    }
}

TEST_F(X11DisplayTest, CliSetShowReset) {
    testing::FakeSpeaker speaker;
    testing::RecordingMessages messages;
    // Overwrites out with this run's standard output only; the error text is dropped.
    auto run = [&](std::vector<std::string> args, std::string& out) {
        std::ostringstream o, e;
        const int rc = runCli(args, &display, speaker, messages, o, e);
        out = o.str();
        return rc;
    };
    std::string out;
    ASSERT_EQ(run({"set", "50", "100"}, out), kCliOk);
    ASSERT_EQ(run({"show"}, out), kCliOk);
    // The pair comes from an earlier runCli call, so show has to find it through the display they
    // share.
    EXPECT_NE(out.find("яркость 50, контрастность 100"), std::string::npos) << out;
    ASSERT_EQ(run({"reset"}, out), kCliOk);
    ASSERT_EQ(run({"show"}, out), kCliOk);
    EXPECT_NE(out.find("нейтральная (100/100)"), std::string::npos) << out;
    EXPECT_TRUE(messages.shown.empty());
}

TEST(X11DisplayAbsent, NoDisplayIsFalseNotACrash) {
    X11Display nowhere(":987");
    EXPECT_FALSE(nowhere.connected());
    EXPECT_FALSE(nowhere.setRamp(neutralRamp()));
    EXPECT_TRUE(nowhere.crtcs().empty());
}

TEST(Resample, ExactAt256AndEndpointsKeptOtherwise) {
    const GammaRamp& n = neutralRamp();
    EXPECT_EQ(resampleChannel(n.data(), 256),
              std::vector<std::uint16_t>(n.begin(), n.begin() + 256));
    // 2 leaves nothing but the endpoints; 1024 and 4096 need values between the 256 given ones.
    for (int size : {2, 16, 1024, 4096}) {
        const auto r = resampleChannel(n.data(), size);
        ASSERT_EQ(r.size(), static_cast<std::size_t>(size));
        EXPECT_EQ(r.front(), n[0]);
        EXPECT_EQ(r.back(), n[255]);
        EXPECT_TRUE(std::is_sorted(r.begin(), r.end())) << size;
    }
    // 1024 entries: every fourth-ish lands between two neighbours.
    const auto r = resampleChannel(n.data(), 511);
    EXPECT_EQ(r[2], n[1]); // 2 * 255 / 510 = 1 exactly
}

TEST(CliArguments, BadArgumentsAreUsageErrors) {
    testing::FakeDisplay fake;
    testing::FakeSpeaker speaker;
    testing::RecordingMessages messages;
    // 40000 is a plain number but exceeds 32767, the most a signed 16-bit value holds.
    const std::vector<std::vector<std::string>> bad = {{},
                                                       {"set"},
                                                       {"set", "50"},
                                                       {"set", "x", "100"},
                                                       {"set", "50", "1e2"},
                                                       {"set", "50", "40000"},
                                                       {"reset", "now"},
                                                       {"frobnicate"}};
    for (const auto& args : bad) {
        std::ostringstream o, e;
        EXPECT_EQ(runCli(args, &fake, speaker, messages, o, e), kCliUsage);
        EXPECT_FALSE(e.str().empty());
    }
    // None of the rejected commands may have loaded a ramp.
    EXPECT_TRUE(fake.loaded.empty());
    std::ostringstream o, e;
    // Correct arguments without a display are a failure, not a usage error.
    EXPECT_EQ(runCli({"set", "50", "100"}, nullptr, speaker, messages, o, e), kCliFailed);
    EXPECT_NE(e.str().find("DISPLAY"), std::string::npos);
    // 30000 fits 16 bits, so unlike 40000 it passes as an argument and the run fails later. The
    // message count below covers the whole test.
    EXPECT_EQ(runCli({"set", "30000", "100"}, &fake, speaker, messages, o, e), kCliFailed);
    ASSERT_EQ(messages.shown.size(), 1u);
}

} // namespace
} // namespace glazolad
