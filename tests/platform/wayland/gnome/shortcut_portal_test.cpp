// The restore action on the desktop's global shortcuts portal, against a
// python3-dbusmock stand-in for the portal on a private bus.

#include "platform/linux/dbus_session.h"
#include "platform/linux/shortcut_portal.h"
#include "stand_in.h"

#include <gtest/gtest.h>

namespace glazolad {
namespace {

using testing::readEachItem;
using testing::StandIn;
using Step = ShortcutPortal::Step;

const char* const kPortal = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";
const char* const kTestIface = "ru.glazolad.test.PortalStandIn";

struct PortalCase {
    const char* what;
    const char* parameters;
    Step end;
    std::vector<std::pair<std::string, std::string>> calls; // name, detail ("" for any)

    // GoogleTest finds this by argument-dependent lookup and prints the description in place of
    // the struct's raw bytes.
    friend void PrintTo(const PortalCase& c, std::ostream* os) { *os << c.what; }
};

class PortalTest : public ::testing::TestWithParam<PortalCase> {
protected:
    // A fatal assertion in here returns only from this helper, so the caller must check
    // HasFatalFailure() again before using portal, which is still null then.
    void start(const std::string& parameters) {
        standIn.start(GLAZOLAD_GNOME_TESTS "/portal_stand_in.py", parameters, {kPortal});
        ASSERT_FALSE(HasFatalFailure());
        portal = std::make_unique<ShortcutPortal>(standIn.connect(), kApplicationId,
                                                  [this] { ++activations; });
    }

    // False means that none of the three end steps came within kPatience.
    bool settled() {
        return testing::answerUntil(
            portal->fileDescriptor(), [this] { portal->processEvents(); },
            [this] {
                const Step s = portal->step();
                return s == Step::Bound || s == Step::Absent || s == Step::Refused;
            });
    }

    std::vector<std::pair<std::string, std::string>> calls() {
        DbusReply reply = standIn.steer(kPortal, kPortalPath, kTestIface, "Calls");
        std::vector<std::pair<std::string, std::string>> result;
        readEachItem(reply, [&](DbusReader& item) {
            std::string name, detail;
            EXPECT_TRUE(item.string(name) && item.string(detail));
            result.emplace_back(name, detail);
        });
        return result;
    }

    void activate(const char* method, const std::string& id) {
        standIn.steer(kPortal, kPortalPath, kTestIface, method,
                      [&](DbusWriter& w) { w.string(id); });
    }

    // Declared before portal so that it is destroyed after it: the client goes first, then the
    // bus.
    StandIn standIn;
    std::unique_ptr<ShortcutPortal> portal;
    int activations = 0;
};

TEST_P(PortalTest, TheRestoreActionIsOfferedWhereThePortalHasShortcuts) {
    const PortalCase& c = GetParam();
    start(c.parameters);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(settled());
    EXPECT_EQ(portal->step(), c.end);
    const auto made = calls();
    // Fatal, because the loop below indexes c.calls by the positions in made.
    ASSERT_EQ(made.size(), c.calls.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].first, c.calls[i].first) << i;
        if (!c.calls[i].second.empty()) {
            EXPECT_EQ(made[i].second, c.calls[i].second) << i;
        }
    }

    if (c.end != Step::Bound) {
        return;
    }
    // Only the restore action of this session counts.
    activate("ActivateElsewhere", "restore");
    activate("Activate", "something-else");
    activate("Activate", "restore");
    EXPECT_TRUE(testing::answerUntil(
        portal->fileDescriptor(), [this] { portal->processEvents(); },
        [this] { return activations > 0; }));
    // Three activations were requested, so 2 or 3 here would mean that a foreign session or
    // another id was counted too.
    EXPECT_EQ(activations, 1);
}

// Names go by position: index 1 is "NoRegistry", the second of the Values below. A new case needs
// its name at the same place in this array.
std::string portalCaseName(const ::testing::TestParamInfo<PortalCase>& info) {
    const char* const names[] = {"Newer", "NoRegistry", "NoShortcuts", "Cancelled"};
    return names[info.index];
}

// The case without global shortcuts still expects Register, since registration comes before the
// portal is found to lack them.
INSTANTIATE_TEST_SUITE_P(
    Portals, PortalTest,
    ::testing::Values(
        PortalCase{"a newer portal: registered first, then the session and the action",
                   "{}",
                   Step::Bound,
                   {{"Register", "glazolad"}, {"CreateSession", ""}, {"BindShortcuts", "restore"}}},
        PortalCase{"an older portal without the registry",
                   R"({"registry": false})",
                   Step::Bound,
                   {{"CreateSession", ""}, {"BindShortcuts", "restore"}}},
        PortalCase{"a portal without global shortcuts",
                   R"({"global_shortcuts": false})",
                   Step::Absent,
                   {{"Register", "glazolad"}}},
        PortalCase{
            "the user cancels the dialog",
            R"({"refuse_bind": true})",
            Step::Refused,
            {{"Register", "glazolad"}, {"CreateSession", ""}, {"BindShortcuts", "restore"}}}),
    portalCaseName);

TEST(PortalApplicationId, IsTheNameOfTheInstalledDesktopFile) {
    const std::string desktopFile =
        std::string(GLAZOLAD_SOURCE_DIR "/data/") + kApplicationId + ".desktop";
    EXPECT_EQ(::access(desktopFile.c_str(), R_OK), 0) << desktopFile;
}

TEST(PortalAbsent, NoPortalOnTheBusEndsTheStepsQuietly) {
    StandIn standIn;
    standIn.start(GLAZOLAD_GNOME_TESTS "/mutter_stand_in.py", R"({"monitors": []})",
                  {"org.gnome.Mutter.DisplayConfig"});
    ASSERT_FALSE(HasFatalFailure());
    int activations = 0;
    ShortcutPortal portal(standIn.connect(), "glazolad", [&] { ++activations; });
    EXPECT_TRUE(testing::answerUntil(
        portal.fileDescriptor(), [&] { portal.processEvents(); },
        [&] { return portal.step() == Step::Absent; }));
    EXPECT_EQ(activations, 0);
}

} // namespace
} // namespace glazolad
