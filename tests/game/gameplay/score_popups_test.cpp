/*
 * Checks gcScorePopups against a window manager that holds one score window built from XML. The
 * window logs each show and hides itself once shown, so popups pass through in the order they were
 * queued. Frames advances the manager 0.125 s per update, so with 0.25 s show and hide each popup
 * takes four frames. Callbacks write to the same log, which lets a test check their order against
 * the shows.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "core/FrameTimer.h"
#include "gameplay/ScorePopups.h"
#include "gui/windows/WindowManager.h"
#include "gui/windows/WindowRegistry.h"
#include "screens/LevelScoreWindow.h"

namespace {

using Strings = std::vector<std::string>;

// The score popup as the game's window behaves: it hides itself once its show has ended, and
// records what it shows when a show begins.
class StandInScoreWindow : public SG_WINDOW_LEVEL_SCORE {
public:
    // Only records, sending no commands; it does nothing until LoadScoreWindow gives it the log.
    void OnShowBegin() override {
        if (!log) return;
        if (IsShowingWord())
            log->push_back("word " + std::to_string(GetWordKind()) + " " + std::to_string(GetWordNumber()));
        else
            log->push_back("bonus " + std::string(GetBonusText().begin(), GetBonusText().end()));
    }
    void OnShown() override { Hide(false); }
    Strings* log = nullptr;
};

// Factory registered under TEST_SCORE_STAND_IN.
VCWindow* NewStandIn() { return new StandInScoreWindow(); }

struct CallbackLog {
    Strings* log;
    std::string name;
};

// A plain callback taking a void pointer: the CallbackLog passed with it names the log to write to
// and the label to write.
void Record(void* user) {
    auto* c = static_cast<CallbackLog*>(user);
    c->log->push_back("callback " + c->name);
}

class ScorePopupsTest : public ::testing::Test {
protected:
    // The manager is built with two null arguments, and the popups act on it. The window type is
    // registered before any window is loaded.
    ScorePopupsTest() : manager(nullptr, nullptr), popups(&manager) {
        RegisterWindowType("TEST_SCORE_STAND_IN", &NewStandIn);
    }
    // Frames leaves a nonzero delta, so it is zeroed here for the tests that follow.
    ~ScorePopupsTest() override { FrameDeltaSeconds = 0.0f; }

    StandInScoreWindow* LoadScoreWindow() {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(
            "<w _type=\"TEST_SCORE_STAND_IN\" _name=\"gameplay_score\" _timeShow=\"0.25\" _timeHide=\"0.25\"/>"));
        auto* w = dynamic_cast<StandInScoreWindow*>(manager.CreateWindowFromXml(doc, "gameplay_score"));
        EXPECT_NE(w, nullptr);
        // Returns null, after a failed expectation, when the created window is not a
        // StandInScoreWindow.
        if (w) w->log = &log;
        return w;
    }
    void Frames(int n) {
        // Each update advances 0.125 s; the delta stays set after the loop until the destructor
        // clears it.
        FrameDeltaSeconds = 0.125f;
        for (int i = 0; i < n; ++i) manager.Update();
    }

    Strings log;
    VCWindowManager manager;
    gcScorePopups popups;
};

TEST_F(ScorePopupsTest, QueuedPopupsShowTheirOwnTextAndCallOnceAfterHiding) {
    LoadScoreWindow();
    CallbackLog finish{&log, "finish"};
    popups.ShowBonus(u"+50 coins");
    // The word's callback runs after the word popup has hidden and before the next bonus shows.
    popups.ShowWord(0, 10, &finish, &Record);  // queued behind the bonus text
    popups.ShowBonus(u"+1 joker");
    EXPECT_EQ(log, Strings{"bonus +50 coins"});  // the visible text is not rewritten
    Frames(40);
    EXPECT_EQ(log, (Strings{"bonus +50 coins", "word 0 10", "callback finish", "bonus +1 joker"}));
    EXPECT_FALSE(popups.IsShowing());
    EXPECT_EQ(popups.GetQueuedCount(), 0u);
    Frames(20);
    EXPECT_EQ(log.size(), 4u);  // nothing runs twice
}

TEST_F(ScorePopupsTest, WithoutTheWindowTheCallbackRunsAtOnce) {
    CallbackLog finish{&log, "finish"};
    popups.ShowBonus(u"+50 coins");
    popups.ShowWord(2, 7, &finish, &Record);
    // With no score window loaded, nothing is logged as shown and the word's callback runs during
    // ShowWord.
    EXPECT_EQ(log, Strings{"callback finish"});
    EXPECT_FALSE(popups.IsShowing());
}

TEST_F(ScorePopupsTest, ClearDropsQueuedPopupsAndTheShownCallback) {
    LoadScoreWindow();
    CallbackLog first{&log, "first"}, second{&log, "second"};
    popups.ShowWord(1, 10, &first, &Record);
    popups.ShowWord(0, 10, &second, &Record);
    // Clear keeps the popup that is already showing but drops the queued word and the showing
    // word's callback, so "first" is never logged.
    popups.Clear();
    Frames(40);
    EXPECT_EQ(log, Strings{"word 1 10"});
    // The next popup shows normally afterwards.
    popups.ShowWord(2, 3, &second, &Record);
    Frames(40);
    EXPECT_EQ(log, (Strings{"word 1 10", "word 2 3", "callback second"}));
}

}  // namespace
