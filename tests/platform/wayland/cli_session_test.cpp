// Where glazolad-cli's set and reset go: to whoever keeps the ramp, to the
// display, and to a holder where the display lets the ramp go with its
// client; and the answers of the program's side.

#include "app/cli.h"
#include "app/ramp_commands.h"
#include "fakes/fake_display.h"
#include "platform/linux/display_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace glazolad {
namespace {

using testing::FakeDisplay;
using testing::FakeSpeaker;
using testing::RecordingMessages;

// A display that lets its ramp go with its client, as a wlroots compositor.
class LettingGoDisplay final : public Display {
public:
    bool accepts = true;
    int loads = 0;
    bool setRamp(const GammaRamp&) override {
        ++loads;
        return accepts;
    }
    std::vector<CrtcInfo> crtcs() override {
        return {CrtcInfo{"DP-1", 7, accepts ? 1024 : 0, {}, {}, {}}};
    }
    bool rampsReadBack() const override { return false; }
    bool rampEndsWithClient() const override { return true; }
};

struct CliRun {
    int rc = -1;
    std::string out, err;
    int opened = 0, held = 0;
    std::vector<std::string> handedOff;
};

CliRun runWith(const std::vector<std::string>& args, Display* display,
               std::optional<std::string> keeperAnswer, long holderPid = 4242) {
    CliRun run;
    CliSession session;
    session.open = [&](std::string& backend) {
        ++run.opened;
        backend = "проверочный";
        return display;
    };
    session.handOff = [&](const std::string& line) {
        run.handedOff.push_back(line);
        return keeperAnswer;
    };
    session.hold = [&](Display&, std::function<std::string(const std::string&)> answer) {
        ++run.held;
        EXPECT_EQ(answer("bogus"), "unknown"); // the holder answers as the program does
        return holderPid;
    };
    FakeSpeaker speaker;
    RecordingMessages messages;
    std::ostringstream out, err;
    run.rc = runCli(args, session, speaker, messages, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(CliSession, SetAndResetGoToWhoeverKeepsTheRampFirst) {
    FakeDisplay display;
    const struct {
        std::vector<std::string> args;
        std::string line;
        std::optional<std::string> answer;
        int rc;
        int opened;
        const char* says;
    } cases[] = {
        {{"set", "50", "100"}, "set 50 100", "ok", kCliOk, 0, ""},
        {{"reset"}, "reset", "ok", kCliOk, 0, ""},
        {{"set", "50", "100"}, "set 50 100", "failed Нельзя.", kCliFailed, 0, "Нельзя."},
        // A keeper that does not know the command: the display is asked.
        {{"set", "50", "100"}, "set 50 100", "unknown", kCliOk, 1, ""},
        // Nobody keeps the ramp: the display.
        {{"reset"}, "reset", std::nullopt, kCliOk, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + " -> " + c.answer.value_or("nobody"));
        const CliRun run = runWith(c.args, &display, c.answer);
        EXPECT_EQ(run.rc, c.rc) << run.err;
        EXPECT_EQ(run.handedOff, std::vector<std::string>{c.line});
        EXPECT_EQ(run.opened, c.opened);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.held, 0); // an X display keeps its ramp by itself
    }
    // show is answered by the display alone.
    const CliRun shown = runWith({"show"}, &display, "ok");
    EXPECT_TRUE(shown.handedOff.empty());
    EXPECT_NE(shown.out.find("Способ: проверочный"), std::string::npos) << shown.out;
}

TEST(CliSession, ARampThatEndsWithTheClientIsHeldInTheBackground) {
    LettingGoDisplay display;
    const CliRun set = runWith({"set", "50", "100"}, &display, std::nullopt);
    EXPECT_EQ(set.rc, kCliOk) << set.err;
    EXPECT_EQ(set.held, 1);
    EXPECT_NE(set.out.find("фоновый процесс 4242"), std::string::npos) << set.out;

    // No holder could start: the ramp would be gone when the CLI ends.
    const CliRun lost = runWith({"set", "50", "100"}, &display, std::nullopt, -1);
    EXPECT_EQ(lost.rc, kCliFailed);
    EXPECT_FALSE(lost.err.empty());

    // A reset lets the outputs go with the CLI: nothing to hold.
    const CliRun reset = runWith({"reset"}, &display, std::nullopt);
    EXPECT_EQ(reset.rc, kCliOk);
    EXPECT_EQ(reset.held, 0);

    // Refused: exit 1 with the reason, nothing held.
    display.accepts = false;
    const CliRun refused = runWith({"set", "50", "100"}, &display, std::nullopt);
    EXPECT_EQ(refused.rc, kCliFailed);
    EXPECT_EQ(refused.held, 0);
    EXPECT_NE(refused.err.find("ни один выход"), std::string::npos) << refused.err;

    // While the program or a holder keeps the outputs, show tells so
    // rather than that the display offers no gamma.
    const CliRun kept = runWith({"show"}, &display, "unknown");
    EXPECT_EQ(kept.rc, kCliOk);
    EXPECT_EQ(kept.handedOff, std::vector<std::string>{"state"});
    EXPECT_NE(kept.out.find("DP-1: гамму держит Глазолад"), std::string::npos) << kept.out;
    EXPECT_EQ(kept.out.find("ни один выход"), std::string::npos) << kept.out;

    // show cannot tell the ramp back and says so.
    display.accepts = true;
    const CliRun shown = runWith({"show"}, &display, std::nullopt);
    EXPECT_NE(
        shown.out.find("DP-1: размер гаммы 1024, загруженную гамму этот дисплей назад не сообщает"),
        std::string::npos)
        << shown.out;
}

TEST(CliSession, WhereNoScreenCanTakeARampSetAndResetSayWhyInOneSentence) {
    const std::string sentence = noRampSentence("KDE Plasma", false);
    NullDisplay display(sentence);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "50", "100"}, std::vector<std::string>{"reset"}}) {
        const CliRun run = runWith(args, &display, std::nullopt);
        EXPECT_EQ(run.rc, kCliFailed);
        EXPECT_EQ(run.err, "glazolad-cli: " + sentence + "\n");
        EXPECT_EQ(run.held, 0);
    }
    const CliRun shown = runWith({"show"}, &display, std::nullopt);
    EXPECT_EQ(shown.rc, kCliFailed);
    EXPECT_NE(shown.err.find(sentence), std::string::npos);
}

TEST(RampCommands, TheKeeperAnswersEachLine) {
    FakeDisplay display;
    FakeSpeaker speaker;
    RecordingMessages messages;
    MonitorFunctions monitor(display, speaker, messages);
    const struct {
        const char* line;
        const char* answer; // the answer's start
        int loads;          // ramps handed to the display
    } cases[] = {
        {"set 50 100", "ok", 1},
        {"reset", "ok", 1},
        {"set 30000 100", "failed ", 0}, // overflow: told to the asker
        {"set 50", "unknown", 0},
        {"set 50 100 7", "unknown", 0},
        {"set  50 100", "unknown", 0},
        {"show", "unknown", 0},
        {"", "unknown", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        display.loaded.clear();
        const std::string answer = answerRampCommand(c.line, monitor, display);
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << answer;
        EXPECT_EQ(answer.find('\n'), std::string::npos);
        EXPECT_EQ(display.loaded.size(), static_cast<std::size_t>(c.loads));
    }
    EXPECT_TRUE(messages.shown.empty()); // no message box on the keeper's side
    display.loaded.clear();
    answerRampCommand("set 50 100", monitor, display);
    ASSERT_EQ(display.loaded.size(), 1u);
    EXPECT_EQ(display.loaded[0][255], 48960);
    answerRampCommand("reset", monitor, display);
    EXPECT_EQ(display.loaded[1][255], 65280);

    display.accepts = false;
    const std::string refused = answerRampCommand("set 50 100", monitor, display);
    EXPECT_EQ(refused.rfind("failed ", 0), 0u) << refused;
}

} // namespace
} // namespace glazolad
