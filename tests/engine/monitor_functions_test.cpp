/*
 * Drives SetBrightAndCont on fakes that record the loaded ramps, the beeps and the messages. The
 * ramp is computed first; it is then offered to the display, and a low contrast sounds a tone,
 * while an overflow ends the call before either. Every test, and every case of the tone test,
 * builds its own Rig, so the records start empty.
 */
#include "engine/monitor_functions.h"

#include "fakes/fake_display.h"

#include <gtest/gtest.h>

namespace glazolad {
namespace {

using testing::FakeDisplay;
using testing::FakeSpeaker;
using testing::RecordingMessages;

// monitor is declared last because it is built from the three fakes, which must exist before it.
struct Rig {
    FakeDisplay display;
    FakeSpeaker speaker;
    RecordingMessages messages;
    MonitorFunctions monitor{display, speaker, messages};

    bool set(int b, int c) {
        const auto brightness = static_cast<std::int16_t>(b);
        const auto contrast = static_cast<std::int16_t>(c);
        return monitor.SetBrightAndCont(brightness, contrast);
    }
};

TEST(SetBrightAndCont, LoadsTheComputedRamp) {
    Rig rig;
    EXPECT_TRUE(rig.set(50, 100));
    ASSERT_EQ(rig.display.loaded.size(), 1u);
    EXPECT_EQ(rig.display.loaded[0], computeRamp(50, 100).value);
    EXPECT_EQ(rig.monitor.ramp(), rig.display.loaded[0]);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(SetBrightAndCont, ToneAtContrastTenOrBelow) {
    const struct {
        int contrast;
        bool tone;
    } cases[] = {{11, false}, {10, true}, {0, true}, {-5, true}, {300, false}};
    for (const auto& c : cases) {
        Rig rig;
        rig.set(100, c.contrast);
        EXPECT_EQ(rig.speaker.beeps.size(), c.tone ? 1u : 0u) << c.contrast;
        if (c.tone) {
            EXPECT_EQ(rig.speaker.beeps[0], std::make_pair(500, 100));
        }
    }
}

// A refused ramp makes the call return false with no message; the tone depends on the contrast,
// here 0, and not on the display's answer.
TEST(SetBrightAndCont, RefusedRampIsSilentButStillTones) {
    Rig rig;
    rig.display.accepts = false;
    EXPECT_FALSE(rig.set(0, 0));
    EXPECT_EQ(rig.speaker.beeps.size(), 1u);
    EXPECT_TRUE(rig.messages.shown.empty());
}

// Contrast 5 would sound the tone, so the empty record shows that the overflow ends the call
// first.
TEST(SetBrightAndCont, OverflowReportsAndLoadsNothingWithoutTone) {
    Rig rig;
    EXPECT_FALSE(rig.set(30000, 5));
    EXPECT_TRUE(rig.display.loaded.empty());
    EXPECT_TRUE(rig.speaker.beeps.empty());
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0],
              "Ошибка функции SetBrightAndCont №6, 'Переполнение', строка 1");
}

} // namespace
} // namespace glazolad
