#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/MessageSink.h"
#include "platform/Video.h"

namespace {

TEST(MessageSink, CaptureReceivesEveryMessage) {
    std::vector<std::string> seen;
    SetMessageCapture(
        [&](const std::string& caption, const std::string& text) { seen.push_back(caption + "|" + text); });
    EXPECT_EQ(ShowMessage("Warning", "No sound"), 1);
    EXPECT_EQ(ShowMessage("Error", "\xC3\xA9t\xC3\xA9"), 1);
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

TEST(Video, HeadlessSwitchAndDriverDecide) {
    std::string driver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    const char* display = std::getenv("DISPLAY");
    std::string previousDisplay = display ? display : "";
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
    bool upBefore = QueryDesktopSize(w, h);
    ASSERT_TRUE(AcquireVideo());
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
