/*
 * Checks when gammaUnavailableReason finds nothing in the way and which sentence it gives
 * otherwise: one CRTC with a gamma table is enough, unless the display itself refuses.
 */
#include "core/gamma_support.h"

#include <gtest/gtest.h>

namespace glazolad {
namespace {

TEST(GammaSupport, TellsWhyNoRampCanChangeThePicture) {
    const CrtcInfo withGamma{"HDMI-1", 1, 256, {}, {}, {}};
    const CrtcInfo without{"VGA-1", 2, 0, {}, {}, {}};
    EXPECT_EQ(gammaUnavailableReason({withGamma}), std::nullopt);
    EXPECT_EQ(gammaUnavailableReason({without, withGamma}), std::nullopt);

    // The last CRTC has 256 entries, so the refusal must outweigh a usable table; with no refusal,
    // the text is built from the CRTC list.
    const struct {
        std::vector<CrtcInfo> crtcs;
        std::string refusal;
        const char* says;
    } cases[] = {
        {{}, "", "RandR"},
        {{without}, "", "ни один выход"},
        {{withGamma}, "Рабочий стол не даёт программам таблицу гаммы.", "не даёт программам"}};
    for (const auto& c : cases) {
        const auto reason = gammaUnavailableReason(c.crtcs, c.refusal);
        ASSERT_TRUE(reason.has_value()) << c.says;
        EXPECT_NE(reason->find(c.says), std::string::npos) << *reason;
        if (c.refusal.empty()) {
            EXPECT_NE(reason->find("не сможет менять яркость"), std::string::npos) << *reason;
        } else {
            EXPECT_EQ(*reason, c.refusal); // the display's own sentence, as it is
        }
    }
}

} // namespace
} // namespace glazolad
