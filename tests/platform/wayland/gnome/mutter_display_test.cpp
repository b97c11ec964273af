// GNOME's display service against a stand-in for Mutter on a private bus:
// which way each monitor's table goes, at which size, and how changes of
// monitors, ended sessions and a stale serial are answered.

#include "engine/gamma_ramp.h"
#include "platform/wayland/display_mutter.h"
#include "platform/x11/display_x11.h"
#include "stand_in.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace glazolad {
namespace {

using testing::Load;
using testing::readEachItem;
using testing::StandIn;

const char* const kTestIface = "ru.glazolad.test.MutterStandIn";

// The ramp is computed on first use and then shared by reference, so the tests compare against the
// very data they loaded.
const GammaRamp& ramp50() {
    static const GammaRamp ramp = computeRamp(50, 100).value;
    return ramp;
}

// block picks the channel: 0 is red, 1 green and 2 blue, so block 2 starts at word 512 of the
// ramp.
std::vector<std::uint16_t> resampled(const GammaRamp& ramp, int block, int size) {
    return resampleChannel(&ramp[static_cast<std::size_t>(block) * 256], size);
}

// Whether load carries ramp resampled to size in every channel.
bool carries(const Load& load, const GammaRamp& ramp, int size) {
    // Comparing vectors also compares their lengths, so a green or blue table of another size
    // fails as well.
    return load.red.size() == static_cast<std::size_t>(size) &&
           load.red == resampled(ramp, 0, size) && load.green == resampled(ramp, 1, size) &&
           load.blue == resampled(ramp, 2, size);
}

class MutterDisplayTest : public ::testing::Test {
protected:
    // Starts the stand-in with these monitors (JSON) and opens the display on it.
    void start(const std::string& monitors, bool colorManager) {
        // The monitors arrive as ready JSON text and are pasted in unchanged, so a test can add
        // keys such as "calibration" for a single monitor.
        const std::string parameters = "{\"monitors\": " + monitors +
                                       ", \"color_manager\": " + (colorManager ? "true" : "false") +
                                       "}";
        std::vector<std::string> names{kMutterDisplayConfig};
        if (colorManager) {
            names.push_back(kMutterColorManager);
        }
        standIn.start(GLAZOLAD_GNOME_TESTS "/mutter_stand_in.py", parameters, names);
        // An ASSERT that fails inside a helper returns from that helper only. This check stops
        // start() as well, and the tests repeat it after calling start() for the same reason.
        ASSERT_FALSE(HasFatalFailure());
        std::string why;
        display = openMutterDisplay(standIn.connect(), why);
        ASSERT_TRUE(display) << why;
    }

    std::vector<Load> loads() {
        DbusReply reply =
            standIn.steer(kMutterDisplayConfig, kMutterDisplayConfigPath, kTestIface, "Loads");
        std::vector<Load> result;
        readEachItem(reply, [&](DbusReader& item) {
            Load load;
            EXPECT_TRUE(item.string(load.kind) && item.string(load.connector) &&
                        item.u32(load.crtc) && item.u16Array(load.red) &&
                        item.u16Array(load.green) && item.u16Array(load.blue));
            result.push_back(load);
        });
        return result;
    }

    // The last load each connector got.
    std::map<std::string, Load> lastLoads() {
        std::map<std::string, Load> result;
        for (const Load& load : loads()) {
            // The loads come in order, so a later one overwrites an earlier one for the same
            // connector. Tests that care how many loads there were use loads() instead.
            result[load.connector] = load;
        }
        return result;
    }

    // For commands whose reply is of no interest; fill writes the arguments when the method takes
    // some.
    void steer(const std::string& method, const std::function<void(DbusWriter&)>& fill = {}) {
        standIn.steer(kMutterDisplayConfig, kMutterDisplayConfigPath, kTestIface, method, fill);
    }

    // The sessions open at this moment, as pairs of object path and connector. The path tells one
    // session from another on the same monitor.
    std::vector<std::pair<std::string, std::string>> sessions() {
        DbusReply reply =
            standIn.steer(kMutterDisplayConfig, kMutterDisplayConfigPath, kTestIface, "Sessions");
        std::vector<std::pair<std::string, std::string>> result;
        readEachItem(reply, [&](DbusReader& item) {
            std::string path, connector;
            EXPECT_TRUE(item.string(path) && item.string(connector));
            result.emplace_back(path, connector);
        });
        return result;
    }

    // Answers what the display's connection brings until done() holds.
    bool answerUntil(const std::function<bool()>& done) {
        // The result of processEvents is dropped, so a lost connection goes unnoticed here. The
        // test that ends the bus brings its own callback for that.
        return testing::answerUntil(
            display->fileDescriptor(), [this] { display->processEvents(); }, done);
    }

    StandIn standIn;
    std::unique_ptr<MutterDisplay> display;
};

// ---- Which way, at which size ----

struct WayCase {
    const char* what;
    const char* monitors;
    bool colorManager;
    // connector -> the kind of load it must get and that load's size
    std::vector<std::tuple<std::string, std::string, int>> expected;
    // True only where each monitor goes through a calibration session. One monitor served by the
    // older call is enough to make it false, since that table stays when the client goes.
    bool endsWithClient;

    // googletest finds this function by the argument's type and prints the description instead of
    // the bytes of the struct.
    friend void PrintTo(const WayCase& c, std::ostream* os) { *os << c.what; }
};

class MutterWays : public MutterDisplayTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(MutterWays, EveryMonitorGetsTheRampTheWayItAllowsAtItsSize) {
    const WayCase& c = GetParam();
    start(c.monitors, c.colorManager);
    ASSERT_FALSE(HasFatalFailure());

    // Falling back to the older call still counts as success: the call returns true in the mixed
    // case too.
    EXPECT_TRUE(display->setRamp(ramp50()));

    const std::vector<Load> all = loads();
    // The equal count, together with the search by connector below, leaves no room for a second
    // load on a monitor or one on an unexpected connector.
    ASSERT_EQ(all.size(), c.expected.size()) << "one load per monitor, none elsewhere";
    for (const auto& expected : c.expected) {
        const std::string& connector = std::get<0>(expected);
        const std::string& kind = std::get<1>(expected);
        const int size = std::get<2>(expected);
        auto load = std::find_if(all.begin(), all.end(),
                                 [&](const Load& l) { return l.connector == connector; });
        ASSERT_NE(load, all.end()) << connector;
        EXPECT_EQ(load->kind, kind) << connector;
        EXPECT_TRUE(carries(*load, ramp50(), size)) << connector << " at " << size;
        EXPECT_NE(load->crtc, 1u) << "the CRTC without a mode is skipped";
    }
    EXPECT_EQ(display->rampEndsWithClient(), c.endsWithClient);
}

// The rows cover no colour manager, one that serves each monitor, and one that serves only some.
// The last shows that the choice is made for each monitor: DP-1 keeps its session at 1024 while
// HDMI-1 gets 256 entries.
INSTANTIATE_TEST_SUITE_P(
    Monitors, MutterWays,
    ::testing::Values(
        WayCase{"older Mutter: the older call, 256 entries whatever the monitor",
                R"([{"connector": "DP-1", "size": 1024}, {"connector": "HDMI-1", "size": 4096}])",
                false,
                {{"DP-1", "crtc", 256}, {"HDMI-1", "crtc", 256}},
                false},
        WayCase{"calibration sessions at the sizes they announce",
                R"([{"connector": "DP-1", "size": 256}, {"connector": "DP-2", "size": 1024},
                    {"connector": "HDMI-1", "size": 4096}])",
                true,
                {{"DP-1", "calibration", 256},
                 {"DP-2", "calibration", 1024},
                 {"HDMI-1", "calibration", 4096}},
                true},
        WayCase{"a colour device not ready falls back on its own",
                R"([{"connector": "DP-1", "size": 1024},
                    {"connector": "HDMI-1", "size": 4096, "calibration": "not-ready"}])",
                true,
                {{"DP-1", "calibration", 1024}, {"HDMI-1", "crtc", 256}},
                false}),
    [](const ::testing::TestParamInfo<WayCase>& info) {
        // Test names may hold only letters, digits and underscores, so the descriptions cannot
        // serve. The names follow the order of the rows: a fourth row would also become
        // "NotReady", and googletest refuses duplicate names.
        return std::string(info.index == 0   ? "OlderMutter"
                           : info.index == 1 ? "Calibration"
                                             : "NotReady");
    });

TEST_F(MutterDisplayTest, CrtcsReadTheTablesBackFromActiveCrtcsOnly) {
    start(R"([{"connector": "DP-1", "size": 1024}, {"connector": "HDMI-1", "size": 4096}])", false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display->setRamp(ramp50()));

    const std::vector<CrtcInfo> crtcs = display->crtcs();
    ASSERT_EQ(crtcs.size(), 2u);
    EXPECT_EQ(crtcs[0].name, "DP-1");
    EXPECT_EQ(crtcs[0].id, 0u);
    EXPECT_EQ(crtcs[1].name, "HDMI-1");
    // The ids are Mutter's own and not positions in the list: the second entry has id 2 because
    // the inactive CRTC 1 is left out.
    EXPECT_EQ(crtcs[1].id, 2u);
    for (const CrtcInfo& crtc : crtcs) {
        // The size is that of the table loaded by the older call, 256, and not the 1024 or 4096
        // the monitors were set up with.
        EXPECT_EQ(crtc.gammaSize, 256);
        EXPECT_EQ(crtc.red, resampled(ramp50(), 0, 256)) << crtc.name;
        EXPECT_EQ(crtc.blue, resampled(ramp50(), 2, 256)) << crtc.name;
    }
}

// ---- The serial, changes of monitors, ended sessions ----

TEST_F(MutterDisplayTest, AStaleSerialIsAnsweredByReadingTheResourcesAgain) {
    start(R"([{"connector": "DP-1", "size": 1024}, {"connector": "HDMI-1", "size": 4096}])", false);
    ASSERT_FALSE(HasFatalFailure());
    // The configuration changed and the signal has not come (yet).
    steer("StaleSerial");

    // The caller sees none of the retry: the same call that meets the stale serial returns true
    // with both tables loaded.
    EXPECT_TRUE(display->setRamp(ramp50()));

    // Only the last load of each connector is checked, so the test does not depend on how many
    // attempts were needed.
    const auto last = lastLoads();
    ASSERT_EQ(last.size(), 2u);
    EXPECT_TRUE(carries(last.at("DP-1"), ramp50(), 256));
    EXPECT_TRUE(carries(last.at("HDMI-1"), ramp50(), 256));
}

TEST_F(MutterDisplayTest, AChangeThatArrivesWhileALoadWaitsIsAnsweredByThatLoad) {
    start(R"([{"connector": "DP-1", "size": 1024}])", false);
    ASSERT_FALSE(HasFatalFailure());
    // MonitorsChanged reaches the display before the reply it waits for; the
    // descriptor will not show it afterwards.
    steer("ChangeOnNextSet");

    EXPECT_TRUE(display->setRamp(ramp50()));

    // Both loads happen inside the one setRamp call. Nothing has to poll the descriptor in
    // between, and the second load is counted as a reload.
    EXPECT_EQ(display->reloads(), 1);
    const std::vector<Load> all = loads();
    ASSERT_EQ(all.size(), 2u) << "loaded, then loaded again with the new serial";
    EXPECT_TRUE(carries(all[1], ramp50(), 256));
}

TEST_F(MutterDisplayTest, AMonitorPluggedInGetsTheLastRampAndOneUnpluggedIsLetGo) {
    start(R"([{"connector": "DP-1", "size": 1024}, {"connector": "HDMI-1", "size": 4096,
              "calibration": "not-ready"}])",
          true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display->setRamp(ramp50()));
    // Emptying the record means that whatever is found below was loaded because of the change and
    // not by the setRamp call above.
    steer("ClearLoads");

    // The arguments are the connector, its table size and its calibration state, the same three
    // things the JSON gives for a monitor.
    steer("Plug", [](DbusWriter& w) { w.string("DP-2").u32(2048).string("ok"); });
    ASSERT_TRUE(answerUntil([&] { return lastLoads().count("DP-2") > 0; }));

    auto last = lastLoads();
    EXPECT_EQ(last.at("DP-2").kind, "calibration");
    EXPECT_TRUE(carries(last.at("DP-2"), ramp50(), 2048));
    // Mutter may have reset the others with the change: they are loaded again.
    EXPECT_TRUE(carries(last.at("DP-1"), ramp50(), 1024));
    EXPECT_TRUE(carries(last.at("HDMI-1"), ramp50(), 256));
    // The count is of changes answered, not of tables: three monitors were loaded, yet it is one
    // reload.
    EXPECT_EQ(display->reloads(), 1);

    steer("Unplug", [](DbusWriter& w) { w.string("DP-1"); });
    // Three monitors less the unplugged one leave two.
    ASSERT_TRUE(answerUntil([&] { return display->monitors().size() == 2; }));
    for (const MutterDisplay::Monitor& m : display->monitors()) {
        EXPECT_NE(m.connector, "DP-1");
    }
    // Had the display kept DP-1, it would still try to load a monitor that is gone; success shows
    // that only the remaining two are addressed.
    EXPECT_TRUE(display->setRamp(ramp50()));
}

TEST_F(MutterDisplayTest, ASessionMutterEndsIsOpenedAgainWithTheLastRamp) {
    start(R"([{"connector": "DP-1", "size": 1024}])", true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display->setRamp(ramp50()));
    // Kept to compare the session's path with that of its successor.
    const auto before = sessions();
    ASSERT_EQ(before.size(), 1u);
    steer("ClearLoads");

    steer("StopSession", [](DbusWriter& w) { w.string("DP-1"); });
    ASSERT_TRUE(answerUntil([&] {
        const auto last = lastLoads();
        // Asking for the kind is needed: when a session ends, Mutter's own table is recorded for
        // DP-1 as "own", so a load of just any kind could end the wait before the new session has
        // its table.
        return last.count("DP-1") && last.at("DP-1").kind == "calibration";
    }));

    const auto after = sessions();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0].first, before[0].first) << "a new session";
    EXPECT_TRUE(carries(lastLoads().at("DP-1"), ramp50(), 1024));
    // The fallback to the older call was not taken, so the table still goes away with the client.
    EXPECT_TRUE(display->rampEndsWithClient());
}

TEST_F(MutterDisplayTest, TheNeutralRampGivesTheMonitorBackToMutter) {
    start(R"([{"connector": "DP-1", "size": 1024}, {"connector": "HDMI-1", "size": 4096,
              "calibration": "not-ready"}])",
          true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display->setRamp(ramp50()));
    steer("ClearLoads");

    // The neutral ramp is a special case: besides loading it, the display ends its sessions and
    // stops answering changes until another ramp is set.
    EXPECT_TRUE(display->setRamp(neutralRamp()));

    const std::vector<Load> all = loads();
    // DP-1: the neutral table through its session, then the session ended and
    // Mutter's own table back; HDMI-1: the neutral table by the older call.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, "calibration");
    EXPECT_TRUE(carries(all[0], neutralRamp(), 1024));
    EXPECT_EQ(all[1].kind, "own");
    EXPECT_EQ(all[1].connector, "DP-1");
    EXPECT_EQ(all[2].kind, "crtc");
    EXPECT_TRUE(carries(all[2], neutralRamp(), 256));
    // An open session would keep the monitor from Mutter and other clients even with a neutral
    // table loaded.
    EXPECT_TRUE(sessions().empty());

    // After the neutral ramp, a change loads nothing: Mutter's table stands.
    steer("Plug", [](DbusWriter& w) { w.string("DP-2").u32(256).string("ok"); });
    ASSERT_TRUE(answerUntil([&] { return display->monitors().size() == 3; }));
    // These are still the three loads checked above. That there are now three monitors as well is
    // a coincidence of the numbers.
    EXPECT_EQ(loads().size(), 3u);
    EXPECT_EQ(display->reloads(), 0);
}

TEST_F(MutterDisplayTest, AChangeBeforeTheFirstLoadOnlyLearnsTheMonitors) {
    start(R"([{"connector": "DP-1", "size": 1024}])", true);
    ASSERT_FALSE(HasFatalFailure());
    steer("Plug", [](DbusWriter& w) { w.string("DP-2").u32(256).string("ok"); });
    // Waiting for the list to grow proves that the change was taken in; only then does the empty
    // list of loads mean anything.
    ASSERT_TRUE(answerUntil([&] { return display->monitors().size() == 2; }));
    EXPECT_TRUE(loads().empty());
    EXPECT_TRUE(sessions().empty()) << "no session before the first load";
}

TEST_F(MutterDisplayTest, ABusThatGoesEndsTheWatch) {
    start(R"([{"connector": "DP-1", "size": 1024}])", true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display->setRamp(ramp50()));

    // The bus goes while a session is open and a ramp is loaded, the state in which the program
    // would normally be watching.
    standIn.endBus();

    bool lost = false;
    // The shared helper is called directly because the result of processEvents is what is tested:
    // false means that the connection is gone, and it ends the wait.
    EXPECT_TRUE(testing::answerUntil(
        display->fileDescriptor(), [&] { lost = !display->processEvents(); },
        [&] { return lost; }));
    EXPECT_FALSE(display->setRamp(ramp50()));
}

// ---- Where there is no Mutter ----

TEST(MutterDisplayOpen, ResourcesOfAnotherShapeAreRefusedNotTrusted) {
    StandIn standIn;
    standIn.start(GLAZOLAD_GNOME_TESTS "/mutter_stand_in.py",
                  R"({"monitors": [{"connector": "DP-1", "size": 1024}], "misshapen": true,
                      "color_manager": false})",
                  {kMutterDisplayConfig});
    ASSERT_FALSE(HasFatalFailure());
    std::string why;
    // The wrong shape is found while opening, so no display exists that could later load tables
    // from misread resources. The reason has to name Mutter.
    EXPECT_FALSE(openMutterDisplay(standIn.connect(), why));
    EXPECT_NE(why.find("Mutter"), std::string::npos) << why;
}

TEST(MutterDisplayOpen, NoDisplayWithoutMutterOnTheBusOrWithoutABus) {
    StandIn bus;
    // Any stand-in holds a bus; this one offers the portal's name only.
    bus.start(GLAZOLAD_GNOME_TESTS "/portal_stand_in.py", "{}", {"org.freedesktop.portal.Desktop"});
    ASSERT_FALSE(HasFatalFailure());
    std::string why;
    // The connection itself works here; what is missing is an owner of Mutter's name, and that
    // alone must prevent a display.
    EXPECT_FALSE(openMutterDisplay(bus.connect(), why));
    EXPECT_NE(why.find("Mutter"), std::string::npos) << why;

    // Without clearing, the text of the first refusal would satisfy the last check even if the
    // second one gave no reason.
    why.clear();
    // The connection attempt is an argument, so it runs first and may fill in the reason. Opening
    // a display on its result must then fail without losing that text.
    EXPECT_FALSE(openMutterDisplay(
        DbusSession::connectTo("unix:path=/nonexistent/glazolad-test-bus", why), why));
    EXPECT_FALSE(why.empty());
}

} // namespace
} // namespace glazolad
