/*
 * Checks when gammaUnavailableReason stays silent and, when it does not, that its sentence names
 * the cause and the consequence.
 */
#include "platform/gamma_support.h"

#include <gtest/gtest.h>

namespace glazolad {
namespace {

TEST(GammaSupport, TellsWhyNoRampCanChangeThePicture) {
    const CrtcInfo withGamma{"HDMI-1", 1, 256, {}, {}, {}};
    const CrtcInfo without{"VGA-1", 2, 0, {}, {}, {}};
    EXPECT_EQ(gammaUnavailableReason({withGamma}, false), std::nullopt);
    // One output with a gamma table is enough, even when another has none.
    EXPECT_EQ(gammaUnavailableReason({without, withGamma}, false), std::nullopt);

    const struct {
        std::vector<CrtcInfo> crtcs;
        bool wayland;
        const char* says;
    } cases[] = {
        {{}, false, "RandR"}, {{without}, false, "ни один выход"}, {{withGamma}, true, "Wayland"}};
    // The last case has a usable output, yet Wayland alone must give a reason.
    for (const auto& c : cases) {
        const auto reason = gammaUnavailableReason(c.crtcs, c.wayland);
        ASSERT_TRUE(reason.has_value()) << c.says;
        EXPECT_NE(reason->find(c.says), std::string::npos) << *reason;
        EXPECT_NE(reason->find("не сможет менять яркость"), std::string::npos) << *reason;
    }
}

} // namespace
} // namespace glazolad
