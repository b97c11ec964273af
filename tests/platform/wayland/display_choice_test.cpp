// The null display's sentence.

#include "platform/linux/display_choice.h"

#include <gtest/gtest.h>

namespace glazolad {
namespace {

// Each row pairs an input with wording only its case should produce. KDE Plasma and COSMIC must
// appear in every sentence, even when the session's desktop is empty or another one, so the reader
// always learns which desktops are meant.
TEST(NoRampSentence, NamesTheDesktopAndThoseThatOfferNoRamp) {
    const struct {
        std::string desktop;
        bool xwayland;
        const char* names;
    } cases[] = {
        {"KDE Plasma", false, "рабочего стола «KDE Plasma»"},
        {"COSMIC", true, "рабочего стола «COSMIC»"},
        {"", false, "Этот сеанс Wayland"},
        {"sway", true, "Xwayland рабочего стола «sway»"},
        {"", true, "Xwayland"},
    };
    for (const auto& c : cases) {
        const std::string sentence = noRampSentence(c.desktop, c.xwayland);
        SCOPED_TRACE(sentence);
        EXPECT_NE(sentence.find(c.names), std::string::npos);
        EXPECT_NE(sentence.find("KDE Plasma"), std::string::npos);
        EXPECT_NE(sentence.find("COSMIC"), std::string::npos);
        EXPECT_NE(sentence.find("не может менять яркость и контрастность"), std::string::npos);
        // One sentence: a single full stop, at its end.
        EXPECT_EQ(sentence.find('.'), sentence.size() - 1);
        EXPECT_EQ(sentence.find("Xwayland") != std::string::npos, c.xwayland);
    }
}

TEST(DesktopName, AsUsersKnowItAndOnlyAsAPlainWord) {
    const struct {
        const char* variable;
        const char* name;
    } cases[] = {
        {"KDE", "KDE Plasma"},
        {"COSMIC", "COSMIC"},
        {"ubuntu:GNOME", "GNOME"},
        {"X-Cinnamon", "X-Cinnamon"},
        {"sway", "sway"},
        {"", ""},
        {"<b>x</b>:KDE", "KDE Plasma"},
        {"<a href='x'>y</a>", "a hrefxya"},
    };
    // In the rows with a colon the part after it decides: "ubuntu:GNOME" gives "GNOME". Markup
    // characters are dropped while letters, spaces and hyphens stay, so "<a href='x'>y</a>"
    // shrinks to "a hrefxya".
    for (const auto& c : cases) {
        EXPECT_EQ(desktopName(c.variable), c.name) << c.variable;
    }
    // A long word is cut, not refused: 100 letters come back as 40.
    EXPECT_EQ(desktopName(std::string(100, 'w')).size(), 40u);
}

TEST(NullDisplay, LoadsNothingAndSaysWhy) {
    NullDisplay display(noRampSentence("KDE Plasma", false));
    EXPECT_FALSE(display.setRamp(GammaRamp{}));
    EXPECT_TRUE(display.crtcs().empty());
    EXPECT_EQ(display.refusal(), noRampSentence("KDE Plasma", false));
}

} // namespace
} // namespace glazolad
