/*
 * Tests how messages reach the player and how the video layer is counted. ShowMessage goes to a
 * capture function while one is set, and otherwise, when headless, to standard error as "caption:
 * text". FitMessageToScreen breaks a box's text into lines no wider than MessageLineLimit for a
 * screen width, and the table checks each line against both that estimate and a real font. The
 * video tests set environment variables to show how IsHeadless decides, and pair AcquireVideo with
 * ReleaseVideo so that video stays up until the last user releases it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/MessageSink.h"
#include "platform/Video.h"
#include "support/box_font.h"

namespace {

TEST(MessageSink, CaptureReceivesEveryMessage) {
    std::vector<std::string> seen;
    SetMessageCapture(
        [&](const std::string& caption, const std::string& text) { seen.push_back(caption + "|" + text); });
    // ShowMessage answers 1 both when captured and, below, when written to standard error.
    EXPECT_EQ(ShowMessage("Warning", "No sound"), 1);
    // Multi-byte text must reach the capture unchanged.
    EXPECT_EQ(ShowMessage("Error", "\xC3\xA9t\xC3\xA9"), 1);
    // Clearing the capture lets the following test see the headless path.
    SetMessageCapture(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"Warning|No sound", "Error|\xC3\xA9t\xC3\xA9"}));
}

TEST(MessageSink, HeadlessGoesToStandardErrorWithoutBlocking) {
    ASSERT_TRUE(IsHeadless());  // tests run on the offscreen driver
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessage("Error", "Failed to start game (app already running)."), 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Error: Failed to start game (app already running).\n");
}

// ---- fitting a box's text to the screen ----

struct FitCase {
    const char* what;
    std::string text;
    int screen;
    std::string shown;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.what; }

class FitToScreen : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitToScreen, Table) {
    const FitCase& c = GetParam();
    const std::string shown = FitMessageToScreen(c.text, c.screen);
    EXPECT_EQ(shown, c.shown);
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
        // MessageLineWidth is the estimate the fitting uses, and the box font measures the same
        // line as it would be drawn, so both must stay within the limit.
        EXPECT_LE(MessageLineWidth(line), MessageLineLimit(c.screen));
        EXPECT_LE(boxtest::TheBoxFont().Width(line), MessageLineLimit(c.screen)) << line;
    }
}

// The narrowest screen on which a box's lines take so many characters.
int ScreenFor(int characters) {
    // Counts up from width 0 until a line of that many "W"s fits; for example, at k20 the 19
    // letters of "aaaa bbbb cccc dddd" fit, but adding " eeee" makes 24 and forces a break.
    int screen = 0;
    while (MessageLineLimit(screen) < characters * MessageLineWidth("W")) ++screen;
    return screen;
}
// Computed once when the test program starts, so the table below can use them.
const int k20 = ScreenFor(20), k30 = ScreenFor(30);

// A path is broken after a slash, unless it fits a line of its own, in which case it moves whole.
// A word with no slash is cut after 20 letters, and a multi-byte letter counts once, never split.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitToScreen,
    ::testing::Values(
        FitCase{"short text unchanged", "No sound device has been detected.", 1280,
                "No sound device has been detected."},
        FitCase{"broken at blanks", "aaaa bbbb cccc dddd eeee ffff", k20, "aaaa bbbb cccc dddd\neeee ffff"},
        FitCase{"breaks it holds are kept", "Window check failed:\none\ntwo", k20, "Window check failed:\none\ntwo"},
        FitCase{"a path after its slashes", "File \"/home/someone/.local/share/x.xml\".", k20,
                "File \"/home/someone/\n.local/share/x.xml\"."},
        FitCase{"a path that fits a line of its own moves whole", "The file \"/tmp/ab/ghi.xml\" is bad.", k20,
                "The file\n\"/tmp/ab/ghi.xml\" is\nbad."},
        FitCase{"letters, not bytes",
                "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 zz", k20,
                "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 zz"},
        FitCase{"a word without slashes cut at whole letters", std::string(25, 'x') + "\xC3\xA9", k20,
                std::string(20, 'x') + "\n" + std::string(5, 'x') + "\xC3\xA9"},
        FitCase{"wider screens take longer lines", "aaaa bbbb cccc dddd eeee ffff", k30,
                "aaaa bbbb cccc dddd eeee ffff"}));

// Names of wide letters, the widest of several alphabets and of the East Asian scripts, as the
// players' warning lists them: every line fits the screen in a real font, and only blanks became
// breaks.
std::string Repeated(const std::string& letter, int times) {
    // Joins the letter times copies; a multi-byte letter stays whole.
    std::string text;
    for (int i = 0; i < times; ++i) text += letter;
    return text;
}

TEST(FitToScreen, WideLettersFitEveryScreen) {
    ASSERT_TRUE(boxtest::TheBoxFont().Loaded());
    for (const char* letter : {"W", "M", "\xD0\xA9" /* Щ */, "\xD0\x96" /* Ж */, "\xE5\x90\x8D" /* 名 */}) {
        std::string text =
            "The file \"players.xml\" holds more than one player of the same name. Kept under a "
            "new name:";
        // Seven pairs of names, 20 and 19 letters plus a digit, the last ending in a full stop.
        for (int i = 0; i < 7; ++i)
            text += " \"" + Repeated(letter, 20) + "\" as \"" + Repeated(letter, 19) + std::to_string(i + 2) + "\"" +
                    (i == 6 ? "." : ",");
        for (int screen : {1280, 1024, 800}) {
            const std::string shown = FitMessageToScreen(text, screen);
            std::string unfit = shown;
            // The text holds no line breaks of its own, so turning the breaks back into blanks
            // must give it back exactly; this proves that only blanks were replaced.
            std::replace(unfit.begin(), unfit.end(), '\n', ' ');
            EXPECT_EQ(unfit, text) << letter << " at " << screen << ":\n" << shown;
            std::istringstream lines(shown);
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(boxtest::TheBoxFont().Width(line), MessageLineLimit(screen))
                    << letter << " at " << screen << ": " << line;
        }
    }
}

TEST(Video, HeadlessSwitchAndDriverDecide) {
    // Both variables are saved first so that the end of the test can put them back.
    std::string driver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    const char* display = std::getenv("DISPLAY");
    std::string previousDisplay = display ? display : "";
    // With the driver set to x11, SOLITAIRE_HEADLESS=1 forces headless, while "0" with a DISPLAY
    // set does not; once the switch is unset, the offscreen driver alone makes it headless.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SOLITAIRE_HEADLESS", "1", 1);
    EXPECT_TRUE(IsHeadless());
    setenv("SOLITAIRE_HEADLESS", "0", 1);
    setenv("DISPLAY", ":99", 1);
    EXPECT_FALSE(IsHeadless());
    unsetenv("SOLITAIRE_HEADLESS");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_TRUE(IsHeadless());
    setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    if (display)
        setenv("DISPLAY", previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

TEST(Video, AcquireReportsTheDesktopAndCountsUsers) {
    int w = 0, h = 0;
    // Records whether video was already up, so the last release can be compared with that.
    bool upBefore = QueryDesktopSize(w, h);
    ASSERT_TRUE(AcquireVideo());
    // A second acquire only adds a user; the first release below leaves video up.
    ASSERT_TRUE(AcquireVideo());
    EXPECT_TRUE(QueryDesktopSize(w, h));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    ReleaseVideo();
    EXPECT_TRUE(QueryDesktopSize(w, h));  // still one user
    ReleaseVideo();
    EXPECT_EQ(QueryDesktopSize(w, h), upBefore);  // the last user shut video down again
}

}  // namespace
