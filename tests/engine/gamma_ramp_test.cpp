/*
 * Compares the ramps of computeRamp with worked values, closed forms and a plain reference
 * calculation. A ramp holds three equal blocks of 256 words; the word for level i is (contrast *
 * 0.01 * (i - 127) + 127, rounded half to even, plus an offset of floor(brightness * 1.28) - 127)
 * times 255, clamped to 0..65535. An input whose steps leave 16 bits must fail with an error that
 * names the step. Lng2Int is tested apart from the ramp.
 */
#include "engine/gamma_ramp.h"

#include "core/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace glazolad {
namespace {

// The check is non-fatal: a failed pair is reported and the value is still returned, so the
// overflow test calls computeRamp directly instead. Arguments must fit 16 bits, or the casts would
// change them.
GammaRamp rampOf(int brightness, int contrast) {
    auto r =
        computeRamp(static_cast<std::int16_t>(brightness), static_cast<std::int16_t>(contrast));
    EXPECT_TRUE(r.ok()) << brightness << "/" << contrast;
    return r.value;
}

// word is the value expected for level (0..255) in each block. The pair 100/50 shows the half-even
// rounding: levels 0, 1 and 2 scale to 63.5, 64 and 64.5, which all round to 64, so with offset 1
// each gives 65 * 255 = 16575.
struct WorkedValue {
    int brightness, contrast, level;
    std::uint16_t word;
};

// The worked table of the ramp: brightness/contrast, input level, word.
const WorkedValue kWorked[] = {
    {100, 100, 0, 255},     {100, 100, 1, 510},     {100, 100, 2, 765},     {100, 100, 3, 1020},
    {100, 100, 64, 16575},  {100, 100, 127, 32640}, {100, 100, 128, 32895}, {100, 100, 192, 49215},
    {100, 100, 255, 65280}, {100, 50, 0, 16575},    {100, 50, 1, 16575},    {100, 50, 2, 16575},
    {100, 50, 3, 16830},    {100, 50, 64, 24735},   {100, 50, 127, 32640},  {100, 50, 128, 32895},
    {100, 50, 192, 41055},  {100, 50, 255, 48960},  {50, 100, 0, 0},        {50, 100, 1, 0},
    {50, 100, 2, 0},        {50, 100, 3, 0},        {50, 100, 64, 255},     {50, 100, 127, 16320},
    {50, 100, 128, 16575},  {50, 100, 192, 32895},  {50, 100, 255, 48960},  {150, 150, 0, 255},
    {150, 150, 1, 765},     {150, 150, 2, 1275},    {150, 150, 3, 1530},    {150, 150, 64, 24735},
    {150, 150, 127, 48960}, {150, 150, 128, 49215}, {150, 150, 192, 65535}, {150, 150, 255, 65535},
    {200, 300, 0, 0},       {200, 300, 1, 0},       {200, 300, 2, 0},       {200, 300, 3, 0},
    {200, 300, 64, 17085},  {200, 300, 127, 65280}, {200, 300, 128, 65535}, {200, 300, 192, 65535},
    {200, 300, 255, 65535}, {0, 0, 0, 0},           {0, 0, 1, 0},           {0, 0, 64, 0},
    {0, 0, 127, 0},         {0, 0, 255, 0},
};

TEST(GammaRamp, WorkedTableInEveryBlock) {
    for (const auto& w : kWorked) {
        const GammaRamp r = rampOf(w.brightness, w.contrast);
        for (int block = 0; block < 3; ++block) {
            EXPECT_EQ(r[block * 256 + w.level], w.word)
                << w.brightness << "/" << w.contrast << " level " << w.level << " block " << block;
        }
    }
}

// Brightness 100 has offset floor(128) - 127 = 1, and contrast 100 leaves the level as it is. The
// largest word is 256 * 255 = 65280, so no entry reaches the clamp.
TEST(GammaRamp, NeutralIsLevelPlusOneTimes255) {
    const GammaRamp r = rampOf(100, 100);
    for (int i = 0; i < 256; ++i) {
        for (int block = 0; block < 3; ++block) {
            ASSERT_EQ(r[block * 256 + i], (i + 1) * 255) << i;
        }
    }
    EXPECT_EQ(r, neutralRamp());
}

// At contrast 0 the level drops out and v = 127 + offset = floor(brightness * 1.28): brightness 50
// gives 64 * 255 = 16320.
TEST(GammaRamp, ContrastZeroGivesOneValue) {
    const struct {
        int brightness;
        std::uint16_t value;
    } cases[] = {{100, 32640}, {200, 65280}, {0, 0}, {50, 16320}};
    for (const auto& c : cases) {
        const GammaRamp r = rampOf(c.brightness, 0);
        EXPECT_TRUE(std::all_of(r.begin(), r.end(), [&](std::uint16_t w) { return w == c.value; }))
            << c.brightness;
    }
}

TEST(GammaRamp, ClampedRunsAtTheExtremes) {
    // Here v = 3 * i - 125: level 41 gives -2, level 42 gives 1, level 127 gives 256 and level 128
    // gives 259, past the top.
    const GammaRamp bright = rampOf(200, 300);
    for (int i = 0; i < 256; ++i) {
        if (i <= 41) {
            EXPECT_EQ(bright[i], 0) << i;
        } else if (i >= 128) {
            EXPECT_EQ(bright[i], 65535) << i;
        } else {
            EXPECT_GT(bright[i], 0) << i;
            EXPECT_LT(bright[i], 65535) << i;
        }
    }
    // Here v = 3 * i - 381, which is exactly 0 at level 127 and goes from 255 at level 212 to 258
    // at level 213.
    const GammaRamp dark = rampOf(0, 300);
    for (int i = 0; i < 256; ++i) {
        if (i <= 127) {
            EXPECT_EQ(dark[i], 0) << i;
        } else if (i >= 213) {
            EXPECT_EQ(dark[i], 65535) << i;
        } else {
            EXPECT_LT(dark[i], 65535) << i;
        }
    }
}

TEST(GammaRamp, V257IsNotClampedAndV258Is) {
    // At contrast 100, v = i + offset; brightness 100 has offset 1, so v = 257
    // would need i = 256. Brightness 102 has offset floor(130.56) - 127 = 3:
    // level 254 gives v = 257, level 255 gives v = 258.
    const GammaRamp r = rampOf(102, 100);
    EXPECT_EQ(r[253], 256 * 255);
    EXPECT_EQ(r[254], 65535); // 257 * 255 is 65535 exactly
    EXPECT_EQ(r[255], 65535); // 258 * 255 = 65790, clamped
}

// For brightness 25500 the offset is 32640 - 127 = 32513, and adding level 255 gives 32768, one
// more than 16 signed bits hold. Brightness 30000 fails sooner, as its offset is already 38400 -
// 127 = 38273.
TEST(GammaRamp, OverflowFailsNamingTheOperation) {
    const struct {
        int brightness, contrast, line;
    } cases[] = {
        {30000, 100, 1}, // the offset leaves 16 bits
        {100, 30000, 4}, // a contrast-scaled level does
        {-32768, 100, 1},
        {25500, 100, 5}, // offset 32513 fits, level 255 + offset does not
    };
    for (const auto& c : cases) {
        auto r = computeRamp(static_cast<std::int16_t>(c.brightness),
                             static_cast<std::int16_t>(c.contrast));
        ASSERT_FALSE(r.ok()) << c.brightness << "/" << c.contrast;
        EXPECT_EQ(r.failure->name, "SetBrightAndCont");
        EXPECT_EQ(r.failure->number, ErrorNumber::Overflow);
        EXPECT_EQ(r.failure->line, c.line) << c.brightness << "/" << c.contrast;
    }
}

TEST(GammaRamp, EverySliderPairIsOverflowFree) {
    for (int b = 0; b <= 200; ++b) {
        for (int c = 0; c <= 300; ++c) {
            auto r = computeRamp(static_cast<std::int16_t>(b), static_cast<std::int16_t>(c));
            ASSERT_TRUE(r.ok()) << b << "/" << c;
        }
    }
}

// The ramp's steps written out entry by entry, as plainly as they read.
GammaRamp referenceRamp(int brightness, int contrast) {
    // Works in int and double without 16-bit checks, so it can be compared only on pairs for which
    // computeRamp succeeds. Level 127 is the pivot of the scaling: it maps to 127 at any contrast.
    GammaRamp r{};
    const int offset = static_cast<int>(std::floor(brightness * 1.28)) - 127;
    for (int i = 0; i < 256; ++i) {
        const double x =
            static_cast<double>(contrast) * 0.01 * static_cast<double>(i - 127) + 127.0;
        const int v = static_cast<int>(roundHalfEven(x)) + offset;
        const int w = std::clamp(v * 255, 0, 65535);
        r[i] = r[256 + i] = r[512 + i] = static_cast<std::uint16_t>(w);
    }
    return r;
}

TEST(GammaRamp, EverySliderPairEqualsTheStepsWrittenOut) {
    for (int b = 0; b <= 200; ++b) {
        for (int c = 0; c <= 300; ++c) {
            ASSERT_EQ(rampOf(b, c), referenceRamp(b, c)) << b << "/" << c;
        }
    }
    // Beyond the sliders, near the overflow, and the checked path.
    for (auto [b, c] : {std::pair{-100, 100}, {1000, 5}, {25000, 1}, {-3000, 250}, {100, -100}}) {
        // Contrast -100 reverses the ramp: v = 255 - i, so the words fall from 65025 to 0.
        ASSERT_EQ(rampOf(b, c), referenceRamp(b, c)) << b << "/" << c;
    }
}

// From 32768 to 65535 the result is the value minus 65536, as in 65280 - 65536 = -256; 65536
// itself has a low word of 0.
TEST(Lng2Int, CopiesTheLowWordBitForBit) {
    const struct {
        std::int32_t value;
        std::int16_t result;
    } cases[] = {{0, 0},        {32767, 32767}, {32768, -32768}, {65535, -1},
                 {65280, -256}, {255, 255},     {65536, 0},      {-1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Lng2Int(c.value), c.result) << c.value;
    }
}

} // namespace
} // namespace glazolad
