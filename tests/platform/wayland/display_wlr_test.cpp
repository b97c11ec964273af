// The wlroots gamma control backend against the test compositor.

#include "compositor_process.h"

#include "core/gamma_support.h"
#include "engine/gamma_ramp.h"
#include "engine/monitor_functions.h"
#include "platform/wayland/display_wlr.h"
#include "platform/x11/display_x11.h"

#include <gtest/gtest.h>

#include <memory>

namespace glazolad {
namespace {

using testing::CompositorProcess;

// A ramp that cannot be computed marks the test as failed but does not stop it, because a function
// that returns a value cannot use ASSERT.
GammaRamp rampOf(int brightness, int contrast) {
    auto ramp =
        computeRamp(static_cast<std::int16_t>(brightness), static_cast<std::int16_t>(contrast));
    EXPECT_TRUE(ramp.ok());
    return ramp.value;
}

// Reads the display's connection until the compositor reports a line that
// matches, answering whatever the display is told on the way.
std::optional<std::string> driveUntil(WlrDisplay& display, CompositorProcess& compositor,
                                      const std::function<bool(const std::string&)>& match) {
    // The rounds bound the wait: with 50 ms for a line and 50 ms for the descriptor, 200 rounds
    // come to about 20 seconds before the search gives up.
    for (int round = 0; round < 200; ++round) {
        if (auto line = compositor.next(match, std::chrono::milliseconds(50))) {
            return line;
        }
        pollfd watched{display.fileDescriptor(), POLLIN, 0};
        // When the display reports its connection as ended, no further round can help. The
        // compositor may still have a line on its way, so it gets one last, longer look.
        if (::poll(&watched, 1, 50) > 0 && !display.processEvents()) {
            return compositor.next(match, std::chrono::milliseconds(200));
        }
    }
    return std::nullopt;
}

class WlrDisplayTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so each starts with its own compositor and
    // three free outputs. The sizes differ on purpose: 256 equals a ramp channel, while 1024 and
    // 4096 need resampling.
    CompositorProcess compositor{{"DP-1:256", "DP-2:1024", "HDMI-A-1:4096"}};
    // A fatal failure in SetUp keeps the test body from running, so no test talks to a compositor
    // that never came up.
    void SetUp() override { ASSERT_TRUE(compositor.ready()); }
};

TEST_F(WlrDisplayTest, EveryOutputGetsTheRampAtItsOwnSize) {
    WlrDisplay display(CompositorProcess::socket());
    ASSERT_TRUE(display.connected());
    ASSERT_TRUE(display.offersGammaControl());
    const auto outputs = display.crtcs();
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].name, "DP-1");
    EXPECT_EQ(outputs[0].gammaSize, 256);
    EXPECT_EQ(outputs[1].gammaSize, 1024);
    EXPECT_EQ(outputs[2].name, "HDMI-A-1");
    EXPECT_EQ(outputs[2].gammaSize, 4096);

    struct Case {
        int brightness, contrast;
    };
    // One display loads all four ramps in turn, which also shows that a held output takes a new
    // table without being released first.
    for (const Case c : {Case{50, 100}, Case{100, 100}, Case{200, 300}, Case{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.brightness) + "/" + std::to_string(c.contrast));
        const GammaRamp ramp = rampOf(c.brightness, c.contrast);
        ASSERT_TRUE(display.setRamp(ramp));
        for (const auto& [name, size] :
             {std::pair<std::string, int>{"DP-1", 256}, {"DP-2", 1024}, {"HDMI-A-1", 4096}}) {
            const auto applied = compositor.nextRamp(name);
            ASSERT_TRUE(applied) << name;
            ASSERT_EQ(applied->size, size);
            // One table holds three channels back to back: 1024 entries a channel make 3072 words.
            ASSERT_EQ(applied->words.size(), static_cast<std::size_t>(size) * 3);
            // Red, green and blue in that order, each resampled to the size.
            for (int channel = 0; channel < 3; ++channel) {
                // The ramp keeps 256 words a channel, so the channels start at 0, 256 and 512. In
                // the applied table the same channels start at multiples of the output's size.
                const auto expected = resampleChannel(&ramp[channel * 256], size);
                const std::vector<std::uint16_t> got(applied->words.begin() + channel * size,
                                                     applied->words.begin() + (channel + 1) * size);
                EXPECT_EQ(got, expected) << name << " channel " << channel;
            }
            // The table's ends are the ramp's ends whatever the size.
            EXPECT_EQ(applied->words.front(), ramp[0]);
            // 767 is the last blue word of the ramp, 3 * 256 - 1.
            EXPECT_EQ(applied->words.back(), ramp[767]);
        }
    }
    // At 256 entries the table is the ramp itself, word for word.
    const GammaRamp half = rampOf(50, 100);
    // The loop ended on 0/0, so the ramp is loaded afresh. It also took one DP-1 table for each
    // ramp, which leaves this one as the next to read.
    ASSERT_TRUE(display.setRamp(half));
    const auto exact = compositor.nextRamp("DP-1");
    ASSERT_TRUE(exact);
    EXPECT_TRUE(std::equal(half.begin(), half.end(), exact->words.begin()));
    EXPECT_EQ(exact->words[64], 255);    // the worked value of 50/100 at level 64
    EXPECT_EQ(exact->words[255], 48960); // and at level 255
}

TEST_F(WlrDisplayTest, TheRampIsHeldWhileTheDisplayLivesAndGivenBackAfter) {
    {
        // The inner scope matters: the display is destroyed at its closing brace, while the
        // compositor lives on to report what was given back.
        WlrDisplay display(CompositorProcess::socket());
        ASSERT_TRUE(display.setRamp(rampOf(50, 100)));
        EXPECT_EQ(compositor.states(),
                  (std::vector<std::string>{"DP-1 held", "DP-2 held", "HDMI-A-1 held"}));
        // Clients can set a table through this protocol but not read one, and the compositor
        // restores the output when the control goes.
        EXPECT_FALSE(display.rampsReadBack());
        EXPECT_TRUE(display.rampEndsWithClient());
    }
    for (const char* name : {"DP-1", "DP-2", "HDMI-A-1"}) {
        EXPECT_TRUE(compositor.next([&](const std::string& l) {
            return l == std::string("released ") + name;
        })) << name;
    }
    EXPECT_EQ(compositor.states(),
              (std::vector<std::string>{"DP-1 free", "DP-2 free", "HDMI-A-1 free"}));
}

TEST_F(WlrDisplayTest, ASecondClientIsRefusedAndSaysSo) {
    WlrDisplay first(CompositorProcess::socket());
    ASSERT_TRUE(first.setRamp(rampOf(50, 100)));
    // Seeing the first client's table arrive proves that it holds the output before the second one
    // connects.
    ASSERT_TRUE(compositor.nextRamp("DP-1"));
    WlrDisplay second(CompositorProcess::socket());
    const auto outputs = second.crtcs();
    ASSERT_EQ(outputs.size(), 3u);
    for (const CrtcInfo& output : outputs) {
        // A refused output stays in the list with size 0, so callers must look at the size and not
        // only at the number of outputs.
        EXPECT_EQ(output.gammaSize, 0) << output.name;
    }
    EXPECT_FALSE(second.setRamp(rampOf(100, 100)));
    EXPECT_TRUE(compositor.next([](const std::string& l) { return l == "refused HDMI-A-1"; }));
    // The reason is built from both the sizes and the display's own refusal text.
    EXPECT_TRUE(gammaUnavailableReason(outputs, second.refusal()).has_value());
    // The first keeps its outputs.
    ASSERT_TRUE(first.setRamp(rampOf(100, 50)));
    // The first client's earlier DP-1 table was already read above, so this one belongs to 100/50.
    // Its first word, red at level 0, is 16575 and not 0, which tells it from the 50/100 table.
    const auto applied = compositor.nextRamp("DP-1");
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->words[0], 16575);
}

TEST_F(WlrDisplayTest, AnOutputThatAppearsGetsTheLastRampAndOneThatGoesIsLetGo) {
    WlrDisplay display(CompositorProcess::socket());
    const GammaRamp ramp = rampOf(50, 100);
    ASSERT_TRUE(display.setRamp(ramp));

    compositor.command("add DP-3 2048");
    // The test acts as the program's event loop here: the display only learns of DP-3 when its
    // descriptor is read and processEvents runs. No setRamp call follows the new output, so the
    // table must come from the remembered ramp.
    const auto held = driveUntil(
        display, compositor, [](const std::string& l) { return l.rfind("ramp DP-3 ", 0) == 0; });
    ASSERT_TRUE(held);
    // The change counts as one reload; the setRamp call above does not count.
    EXPECT_EQ(display.reloads(), 1);
    EXPECT_EQ(display.crtcs().size(), 4u);

    compositor.command("remove DP-2");
    // The removal reaches the display as `failed` and then global_remove.
    ASSERT_TRUE(
        driveUntil(display, compositor, [](const std::string& l) { return l == "released DP-2"; }));
    // The compositor's "released" line can come before the display has read global_remove, so the
    // list is given time to shrink: at most 100 rounds of 20 ms, about 2 seconds.
    for (int round = 0; round < 100 && display.crtcs().size() != 3; ++round) {
        pollfd watched{display.fileDescriptor(), POLLIN, 0};
        ::poll(&watched, 1, 20);
        display.processEvents();
    }
    const auto outputs = display.crtcs();
    ASSERT_EQ(outputs.size(), 3u);
    for (const CrtcInfo& output : outputs) {
        EXPECT_NE(output.name, "DP-2");
    }
    // The outputs that remain all take the next ramp.
    EXPECT_TRUE(display.setRamp(rampOf(100, 100)));
}

TEST_F(WlrDisplayTest, ATableTheCompositorFindsShortIsAFailureNotACrash) {
    WlrDisplay display(CompositorProcess::socket());
    compositor.command("lie DP-2");
    compositor.states(); // the command has been taken in
    // One bad output makes the whole call fail, although the other two were given proper tables.
    EXPECT_FALSE(display.setRamp(rampOf(50, 100)));
    EXPECT_TRUE(compositor.next([](const std::string& l) { return l == "invalid DP-2"; }));
    // A protocol error ends a Wayland connection for good. Later calls must therefore report
    // failure and an empty list instead of using the dead connection.
    EXPECT_FALSE(display.processEvents());
    EXPECT_FALSE(display.setRamp(rampOf(100, 100)));
    EXPECT_TRUE(display.crtcs().empty());
}

TEST(WlrDisplayOutputs, AnOutputWithoutGammaIsRefusedAndTold) {
    CompositorProcess compositor({"HEADLESS-1:0"});
    ASSERT_TRUE(compositor.ready());
    WlrDisplay display(CompositorProcess::socket());
    const auto outputs = display.crtcs();
    ASSERT_EQ(outputs.size(), 1u);
    // An output without a gamma table looks the same to callers as one held by another client: it
    // is listed, with size 0.
    EXPECT_EQ(outputs[0].gammaSize, 0);
    EXPECT_FALSE(display.setRamp(rampOf(50, 100)));
    const auto reason = gammaUnavailableReason(outputs, display.refusal());
    ASSERT_TRUE(reason);
    // The text searched for means "not one output".
    EXPECT_NE(reason->find("ни один выход"), std::string::npos) << *reason;
}

TEST(WlrDisplayOutputs, NoCompositorIsFalseNotACrash) {
    WlrDisplay display("glazolad-no-such-socket");
    EXPECT_FALSE(display.connected());
    EXPECT_FALSE(display.setRamp(rampOf(50, 100)));
    EXPECT_TRUE(display.crtcs().empty());
    EXPECT_FALSE(display.processEvents());
    // With no connection the descriptor is -1, which poll skips, so an event loop may still pass
    // it on.
    EXPECT_EQ(display.fileDescriptor(), -1);
}

} // namespace
} // namespace glazolad
