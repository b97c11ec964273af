// Against a real X server (the test command starts Xvfb -noreset for these).

#include "app/cli.h"
#include "engine/gamma_ramp.h"
#include "fakes/fake_display.h"
#include "platform/x11/display_x11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace glazolad {
namespace {

// Ties each test to a live server. The display member connects before SetUp runs, even when
// DISPLAY is unset, so a skipped test may hold a display that isn't connected.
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
    // GoogleTest runs this after a skipped or failed SetUp too, hence the check for a connection.
    // The neutral ramp is put back because a ramp stays on the server after the client that set it
    // has gone.
    void TearDown() override {
        if (display.connected()) {
            display.setRamp(neutralRamp());
        }
    }
    X11Display display;
};

TEST_F(X11DisplayTest, EveryCrtcReadsBackTheComputedWords) {
    // Includes both ends of the range the command line accepts, 0/0 and 200/300, and the neutral
    // pair 100/100.
    const std::pair<int, int> pairs[] = {{50, 100}, {100, 50},  {150, 150}, {200, 300},
                                         {0, 0},    {100, 100}, {120, 80}};
    for (auto [b, c] : pairs) {
        const auto ramp = computeRamp(static_cast<std::int16_t>(b), static_cast<std::int16_t>(c));
        ASSERT_TRUE(display.setRamp(ramp.value)) << b << "/" << c;
        // The CRTCs are asked for again after every setRamp, so the words compared belong to the
        // pair just loaded.
        for (const CrtcInfo& crtc : display.crtcs()) {
            // A CRTC without a gamma table has no words to read back.
            if (crtc.gammaSize == 0) {
                continue;
            }
            // The ramp is 768 words in a row: red from 0, green from 256, blue from 512. Each
            // channel is resampled to the CRTC's own table size before the comparison.
            ASSERT_EQ(crtc.red, resampleChannel(&ramp.value[0], crtc.gammaSize)) << crtc.name;
            ASSERT_EQ(crtc.green, resampleChannel(&ramp.value[256], crtc.gammaSize)) << crtc.name;
            ASSERT_EQ(crtc.blue, resampleChannel(&ramp.value[512], crtc.gammaSize)) << crtc.name;
            // At 256 entries the table must equal the ramp's first 256 words as they are. This
            // comparison does without resampleChannel, on which the three expected values above
            // depend.
            if (crtc.gammaSize == 256) {
                ASSERT_TRUE(std::equal(crtc.red.begin(), crtc.red.end(), ramp.value.begin()));
            }
        }
    }
}

TEST_F(X11DisplayTest, CliSetShowReset) {
    testing::FakeSpeaker speaker;
    testing::RecordingMessages messages;
    // Each call gets fresh streams, so out holds the standard output of that one command. The
    // display is shared between calls, which is how show finds what set loaded.
    auto run = [&](std::vector<std::string> args, std::string& out) {
        std::ostringstream o, e;
        const int rc = runCli(args, &display, speaker, messages, o, e);
        out = o.str();
        return rc;
    };
    std::string out;
    ASSERT_EQ(run({"set", "50", "100"}, out), kCliOk);
    ASSERT_EQ(run({"show"}, out), kCliOk);
    // The pair isn't given to show; it has to come by way of the display.
    EXPECT_NE(out.find("яркость 50, контрастность 100"), std::string::npos) << out;
    ASSERT_EQ(run({"reset"}, out), kCliOk);
    ASSERT_EQ(run({"show"}, out), kCliOk);
    EXPECT_NE(out.find("нейтральная (100/100)"), std::string::npos) << out;
    EXPECT_TRUE(messages.shown.empty());
}

// The constructor must survive a display it can't reach, and the calls after it must answer with
// false or an empty list.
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
    // Covers tables smaller and larger than the 256 source words. At size 2 nothing but the two
    // endpoints is left. The neutral channel rises, so a resampled one must never step down.
    for (int size : {2, 16, 1024, 4096}) {
        const auto r = resampleChannel(n.data(), size);
        ASSERT_EQ(r.size(), static_cast<std::size_t>(size));
        EXPECT_EQ(r.front(), n[0]);
        EXPECT_EQ(r.back(), n[255]);
        EXPECT_TRUE(std::is_sorted(r.begin(), r.end())) << size;
    }
    // 1024 entries: every fourth-ish lands between two neighbours.
    const auto r = resampleChannel(n.data(), 511);
    // With 511 entries one output step is 255/510, half a source step, so even entries land on a
    // source word and odd ones halfway between two.
    EXPECT_EQ(r[2], n[1]); // 2 * 255 / 510 = 1 exactly
}

TEST(CliArguments, EachCommandEndsWithItsExitCodeAndATerminalMessage) {
    // The first bad argument decides the message: 500/500 is reported for brightness. A leading
    // minus is read as a number and then found out of range, while a leading plus isn't a number
    // at all. Digits too long for an integer type must still be reported as out of range, not as
    // malformed.
    const struct {
        std::vector<std::string> args;
        int code;
        const char* said; // on standard error, or on standard output for 0
    } cases[] = {
        {{}, kCliUsage, "не задана команда"},
        {{"set"}, kCliUsage, "set ждёт два числа"},
        {{"set", "50"}, kCliUsage, "set ждёт два числа"},
        {{"set", "50", "100", "1"}, kCliUsage, "set ждёт два числа"},
        {{"set", "x", "100"}, kCliUsage, "яркость «x» — не целое число"},
        {{"set", "50", "1e2"}, kCliUsage, "контрастность «1e2» — не целое число"},
        {{"set", "50", "+5"}, kCliUsage, "не целое число"},
        {{"set", "50", "7.5"}, kCliUsage, "не целое число"},
        {{"set", "500", "500"}, kCliUsage, "яркость 500 вне диапазона 0..200"},
        {{"set", "-5", "100"}, kCliUsage, "яркость -5 вне диапазона 0..200"},
        {{"set", "201", "100"}, kCliUsage, "яркость 201 вне диапазона 0..200"},
        {{"set", "200", "301"}, kCliUsage, "контрастность 301 вне диапазона 0..300"},
        {{"set", "99999", "1"}, kCliUsage, "яркость 99999 вне диапазона 0..200"},
        {{"set", "32767", "32767"}, kCliUsage, "вне диапазона 0..200"},
        {{"set", "1", "99999999999999999999999"}, kCliUsage, "вне диапазона 0..300"},
        {{"reset", "now"}, kCliUsage, "нет аргументов"},
        {{"frobnicate"}, kCliUsage, "неизвестная команда «frobnicate»"},
        {{"--version", "x"}, kCliUsage, "неизвестная команда"},
        {{"--help"}, kCliOk, "Использование: glazolad-cli"},
        {{"-h"}, kCliOk, "Использование: glazolad-cli"},
        {{"--version"}, kCliOk, "glazolad-cli 1."},
        {{"set", "0", "0"}, kCliOk, ""},
        {{"set", "200", "300"}, kCliOk, ""},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) {
            joined += a + " ";
        }
        SCOPED_TRACE(joined);
        // A new fake for each case, so that fake.loaded shows what this one command did.
        testing::FakeDisplay fake;
        testing::FakeSpeaker speaker;
        testing::RecordingMessages messages;
        std::ostringstream o, e;
        EXPECT_EQ(runCli(c.args, &fake, speaker, messages, o, e), c.code);
        const std::string said = c.code == kCliOk ? o.str() : e.str();
        // An empty expected text is found at position 0 of anything, so the two successful set
        // cases check the exit code and the silence of messages, not the output.
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        if (c.code != kCliOk) {
            // rfind with position 0 can match only at the start, so this asks for the prefix. A
            // usage error must also be found before any ramp reaches the display.
            EXPECT_EQ(e.str().rfind("glazolad-cli: ", 0), 0u) << e.str();
            EXPECT_TRUE(fake.loaded.empty());
        }
        // front() is evaluated only if the check fails, when the list has an element.
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
    }
}

TEST(CliArguments, SetAndResetFailWhenNoScreenTakesTheRampAndSayWhy) {
    struct Setup {
        const char* name;
        bool accepts;
        std::vector<CrtcInfo> crtcs; // empty: the fake's one CRTC of 256
        bool wayland;
        const char* why;
    };
    // The last display accepts the ramp in setRamp, yet both commands must fail because its single
    // CRTC has a gamma size of 0: a true result from setRamp isn't enough for success.
    const Setup setups[] = {
        {"the display refuses", false, {}, false, "отказал"},
        {"a Wayland session", true, {}, true, "Wayland"},
        {"no CRTC offers gamma",
         true,
         {CrtcInfo{"VGA-1", 1, 0, {}, {}, {}}},
         false,
         "ни один выход"},
    };
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.name);
        class Display final : public glazolad::Display {
        public:
            explicit Display(const Setup& s) : m_setup(s) {}
            // Records the ramp even when it is refused. The Wayland case refuses although accepts
            // is true.
            bool setRamp(const GammaRamp& ramp) override {
                fake.loaded.push_back(ramp);
                return m_setup.accepts && !m_setup.wayland;
            }
            std::vector<CrtcInfo> crtcs() override {
                return m_setup.crtcs.empty() ? fake.crtcs() : m_setup.crtcs;
            }
            // A Wayland session reaches the CLI as a display that refuses
            // every ramp, with its reason.
            std::string refusal() const override {
                // Empty for the other two setups, so their reasons have to come from the command
                // line code itself.
                return m_setup.wayland
                           ? "это сеанс Wayland: гамма через Xwayland не доходит до экрана."
                           : std::string();
            }
            testing::FakeDisplay fake;

        private:
            const Setup& m_setup;
        } display(s);
        testing::FakeSpeaker speaker;
        testing::RecordingMessages messages;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"set", "80", "100"}, std::vector<std::string>{"reset"}}) {
            std::ostringstream o, e;
            EXPECT_EQ(runCli(args, &display, speaker, messages, o, e), kCliFailed);
            EXPECT_EQ(e.str().rfind("glazolad-cli: ", 0), 0u) << e.str();
            EXPECT_NE(e.str().find(s.why), std::string::npos) << e.str();
        }
        EXPECT_TRUE(messages.shown.empty());
    }
    testing::FakeSpeaker speaker;
    testing::RecordingMessages messages;
    std::ostringstream o, e;
    // A null display is a valid argument: the command fails with a message that names DISPLAY.
    EXPECT_EQ(runCli({"set", "50", "100"}, nullptr, speaker, messages, o, e), kCliFailed);
    EXPECT_NE(e.str().find("DISPLAY"), std::string::npos);
}

TEST(CliShow, NamesBothNeutralRampsAndThePairsItFinds) {
    const auto crtc = [](std::vector<std::uint16_t> channel) {
        const int size = static_cast<int>(channel.size());
        return CrtcInfo{"out", 1, size, channel, channel, channel};
    };
    // The straight line from 0 to 65535, rounded to nearest. At 1024 entries, entry 1 is (65535 +
    // 511) / 1023 = 64 and entry 1023 is 65535. The size must be at least 2, or the divisor is 0.
    const auto line = [](int size) {
        std::vector<std::uint16_t> c(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i) {
            c[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(
                (static_cast<long>(i) * 65535 + (size - 1) / 2) / (size - 1));
        }
        return c;
    };
    // At 1024 entries and a shift of 6 the last word is 1023 * 64 = 65472, short of 65535, and the
    // ramp must still be named neutral.
    const auto shifted = [](int size, int shift) {
        std::vector<std::uint16_t> c(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i) {
            c[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i << shift);
        }
        return c;
    };
    std::vector<std::uint16_t> times257(256);
    for (int i = 0; i < 256; ++i) {
        times257[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i * 257);
    }
    const GammaRamp& neutral = neutralRamp();
    std::vector<std::uint16_t> ours(neutral.begin(), neutral.begin() + 256);
    const auto pair = computeRamp(70, 90).value;
    std::vector<std::uint16_t> dimmed(pair.begin(), pair.begin() + 256);
    // Entry 128 goes from 128 * 257 = 32896 to 32899; three steps on one entry are enough to lose
    // the neutral name.
    std::vector<std::uint16_t> odd = times257;
    odd[128] += 3;
    // Red and green stay on the identity, so a description that looked at red alone would wrongly
    // call this ramp neutral.
    CrtcInfo tinted = crtc(times257);
    tinted.blue[200] = 1; // not the same line on all three channels

    const struct {
        const char* name;
        CrtcInfo crtc;
        const char* said;
    } cases[] = {
        {"the program's neutral ramp", crtc(ours), "нейтральная (100/100)"},
        {"the X server's identity, i × 257", crtc(times257),
         "нейтральная (исходная гамма X-сервера)"},
        {"the straight line at 1024", crtc(line(1024)), "нейтральная (исходная гамма X-сервера)"},
        {"the index shifted at 1024", crtc(shifted(1024, 6)),
         "нейтральная (исходная гамма X-сервера)"},
        {"a pair", crtc(dimmed), "яркость 70, контрастность 90"},
        {"one entry off the line", crtc(odd), "не совпадает ни с одной парой"},
        {"one channel off the line", tinted, "не совпадает ни с одной парой"},
        {"no gamma", CrtcInfo{"out", 1, 0, {}, {}, {}}, "гамма не управляется"},
    };
    for (const auto& c : cases) {
        // Only the beginning of the description is compared; more text may follow it.
        EXPECT_EQ(describeRamp(c.crtc).rfind(c.said, 0), 0u)
            << c.name << ": " << describeRamp(c.crtc);
    }
}

} // namespace
} // namespace glazolad
