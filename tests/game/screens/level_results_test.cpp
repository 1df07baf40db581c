// The score popup and the finish panel on the shipped data at the end of a level played through
// the message pump: the words and sounds of the popup, its sparks and its closing, the panel's
// texts, the next-level rule after a pack's last level and the way on of each button. Pictures go
// below the build folder (art/screens).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "app/PackManager.h"
#include "app/PackProgress.h"
#include "app/Tutorial.h"
#include "app/TutorialObject.h"
#include "audio/Sound.h"
#include "audio/SoundBank.h"
#include "audio/SoundDevice.h"
#include "core/Application.h"
#include "core/PropertyMap.h"
#include "gui/particles/ParticleLibrary.h"
#include "level_screens_fixture.h"
#include "model/AddDeck.h"
#include "screens/FinishPanel.h"
#include "screens/LevelScoreWindow.h"

namespace {

using screenstest::Pixel;

class ResultScreens : public screenstest::LevelScreensFixture {
protected:
    void TearDown() override {
        delete CommandLineMap;
        CommandLineMap = nullptr;
        LevelScreensFixture::TearDown();
    }

    SG_WINDOW_LEVEL_SCORE& Popup() {
        return dynamic_cast<SG_WINDOW_LEVEL_SCORE&>(*Windows().FindLoaded("gameplay_score"));
    }
    SG_FINISH_PANEL& Panel() { return dynamic_cast<SG_FINISH_PANEL&>(*Windows().FindLoaded("gameplay_finish")); }
    bool Enabled(const char* window, int32_t id) {
        return Windows().FindLoaded(window)->GetGui()->FindById(id)->IsEnabled();
    }
    bool Shown(const char* window, int32_t id) {
        return Windows().FindLoaded(window)->GetGui()->FindById(id)->IsVisible();
    }
    // The effect's live particles.
    int32_t Sparks() {
        VCParticles* effect = gcGameGlobals::GetParticleLibrary()->Get("score_sparks");
        return effect ? effect->GetSystem()->GetLiveCount() : -1;
    }
    // The names of the result sounds playing now ("score_" ones).
    std::string ScoreSoundsPlaying() {
        std::string names;
        VCSoundGroup* group = gcGameGlobals::GetSoundBank()->FindGroup("sounds");
        for (const auto& [name, entry] : group->GetEntries())
            if (name.rfind("score_", 0) == 0 && entry->sound && entry->sound->IsPlaying())
                names += (names.empty() ? "" : " ") + name;
        return names;
    }
    // Opens every level of "pack_01" with no record but the value for each of the first count.
    void SetRecords(int32_t count, int32_t value) {
        gcPackProgress* records = gcGameGlobals::GetPackManager()->GetPackProgress(kPack, 0);
        ASSERT_NE(records, nullptr);
        while (!records->GetLevel(9)) records->AddOpenLevel();
        for (int32_t i = 0; i < 10; ++i) records->GetLevel(i)->progress.clear();
        for (int32_t i = 0; i < count; ++i) records->GetLevel(i)->progress = {value};
    }
    // Frames until the window shows; the frames it took.
    int FramesUntilVisible(const char* window, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (Visible(window)) return i;
            GameFrames(1);
        }
        return -1;
    }
};

// Drawn, and with the sound device (null output).
class ResultScreensPixelTest : public ResultScreens {
protected:
    void SetUp() override {
        sound = std::make_unique<VCSoundDevice>();
        ASSERT_EQ(sound->Init(), 1);
        ResultScreens::SetUp();
    }
    void TearDown() override {
        ResultScreens::TearDown();
        sound.reset();
    }

    std::unique_ptr<VCSoundDevice> sound;
};

// ---------------------------------------------------------------- score popup

TEST_F(ResultScreens, PopupWordsAndTheirSounds) {
    StartGame();
    const struct {
        int32_t kind;  // -1: a bonus text
        int32_t number;
        const char16_t* text;
        const char* sound;
    } cases[] = {
        {0, 10, u"Perfect!", "score_strike"},
        {1, 6, u"Cleared!", "score_spare"},
        {2, 7, u"Special cards: 7", "score_other"},
        {2, 0, u"Special cards: 0", "score_other"},
        {-1, 0, u"+5 coins", "score_bonus"},
        {5, 3, u"", "score_bonus"},  // an unknown kind keeps the sound
        {-7, 3, u"", "score_bonus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        if (c.kind == -1)
            Popup().ShowBonus(c.text);
        else
            Popup().ShowWord(c.kind, c.number);
        EXPECT_EQ(LabelText("gameplay_score", SG_WINDOW_LEVEL_SCORE::ID_TEXT), c.text);
        EXPECT_EQ(Popup().GetSound(), c.sound);
    }
}

// A strike word with a placeholder: the popup shows it as written, the panel formats it with the
// number.
TEST_F(ResultScreens, OnlyTheOtherWordIsFormattedByThePopup) {
    StartGame();
    const char* description = R"(<window _type="%s" _name="%s">
        <GUI><WLABEL ID="1" %s TEXT=""/><WLABEL ID="4" %s TEXT=""/></GUI>
        <settings><p key="word_strike" value="game_txt_level_number"/><p key="word_other" value="game_txt_level_number"/>
        <p key="word_other" value="game_txt_word_strike"/></settings></window>)";
    auto load = [&](const char* type, const char* name) {
        return LoadDescription(name, description, {type, name, kFont, kFont});
    };
    auto* popup = dynamic_cast<SG_WINDOW_LEVEL_SCORE*>(load("SG_WINDOW_LEVEL_SCORE", "test_score"));
    auto* panel = dynamic_cast<SG_FINISH_PANEL*>(load("SG_FINISH_PANEL", "test_finish"));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(panel, nullptr);
    popup->ShowWord(0, 3);
    EXPECT_EQ(LabelText("test_score", 1), u"Level %d");
    panel->ShowWord(0, 3);
    EXPECT_EQ(LabelText("test_finish", 4), u"Level 3");
    // A repeated key keeps its first value.
    popup->ShowWord(2, 4);
    EXPECT_EQ(LabelText("test_score", 1), u"Level 4");
    panel->ShowWord(2, 4);
    EXPECT_EQ(LabelText("test_finish", 4), u"Level 4");
    panel->ShowWord(1, 4);  // no "word_spare": an empty text
    EXPECT_EQ(LabelText("test_finish", 4), u"");
}

TEST_F(ResultScreensPixelTest, PopupPlaysBlocksTheLevelAndClosesItself) {
    StartGame();
    StartLevel(0);
    ASSERT_EQ(Sparks(), 0);
    ClickAt(CardAt(kSpecialA), 2);
    ClickAt(CardAt(kSpecialB), 0);
    ASSERT_GE(FramesUntilVisible("gameplay_score"), 0);
    EXPECT_EQ(ScoreSoundsPlaying(), "score_strike");
    EXPECT_EQ(LabelText("gameplay_score", 1), u"Perfect!");
    EXPECT_TRUE(Gameplay().GetBoard().GetAddDeck().IsInputBlocked());
    GameFrames(4);
    EXPECT_GT(Sparks(), 0);
    SavePicture("gameplay_score");
    // Some of the gold word over the board, near its middle.
    bool gold = false;
    for (int x = 420; x < 604 && !gold; ++x) {
        const Pixel p = At(VS_POINTi{x, 330});
        gold = p.r > 200 && p.g > 170 && p.b < 170;
    }
    EXPECT_TRUE(gold);
    // About a second on screen, then it hides by itself and the finish panel follows.
    const int frames = FramesUntilVisible("gameplay_finish");
    EXPECT_FALSE(Visible("gameplay_score"));
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 30);
    GameFrames(40);
    EXPECT_EQ(Sparks(), 0);
}

// ---------------------------------------------------------------- finish panel

TEST_F(ResultScreens, PanelTextsAndTheNextLevelRule) {
    const struct {
        const char* name;
        int32_t level;
        int32_t recordCount, recordValue;  // records of the first levels before the play
        bool win;
        const char16_t* word;
        const char16_t* levelText;
        const char16_t* attempt;
        const char16_t* record;
        bool nextEnabled;
        const char16_t* missing;  // null: label 8 hidden
    } cases[] = {
        {"first level won", 0, 0, 0, true, u"Perfect!", u"Level 1", u"This game: 2/2", u"Best: 2/2", true, nullptr},
        {"first level lost", 0, 0, 0, false, u"Special cards: 0", u"Level 1", u"This game: 0/2", u"Best: 0/2", true,
         nullptr},
        {"first level over an older record", 0, 1, 1, true, u"Perfect!", u"Level 1", u"This game: 2/2", u"Best: 2/2",
         true, nullptr},
        {"last level short", 9, 9, 0, true, u"Perfect!", u"Level 10", u"This game: 2/2", u"Best: 2/2", false,
         u"58 more points to win the pack"},
        {"last level reached", 9, 9, 7, true, u"Perfect!", u"Level 10", u"This game: 2/2", u"Best: 2/2", true, nullptr},
        {"last level lost, reached before", 9, 9, 7, false, u"Special cards: 0", u"Level 10", u"This game: 0/2",
         u"Best: 0/2", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame();
        SetRecords(c.recordCount, c.recordValue);
        StartLevel(c.level);
        if (c.win)
            WinSmallLevel();
        else
            LoseLevel();
        WaitShown("gameplay_finish");
        EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_WORD), c.word);
        EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_LEVEL), c.levelText);
        EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_ATTEMPT), c.attempt);
        EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_RECORD), c.record);
        EXPECT_EQ(Enabled("gameplay_finish", SG_FINISH_PANEL::ID_NEXT), c.nextEnabled);
        EXPECT_EQ(Shown("gameplay_finish", SG_FINISH_PANEL::ID_MISSING), c.missing != nullptr);
        if (c.missing) {
            EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_MISSING), c.missing);
        }
        // The panel holds the level's input until it goes.
        EXPECT_TRUE(Gameplay().GetBoard().GetAddDeck().IsInputBlocked());
        Stop();
    }
}

// A record of values at the int limit: its total shows held there, as stored totals are.
TEST_F(ResultScreens, PanelBestOfValuesAtTheIntLimitShowsHeld) {
    StartGame();
    SetRecords(0, 0);
    gcGameGlobals::GetPackManager()->GetPackProgress(kPack, 0)->GetLevel(0)->progress = {INT32_MAX, INT32_MAX,
                                                                                         INT32_MAX};
    StartLevel(0);
    LoseLevel();
    WaitShown("gameplay_finish");
    EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_RECORD), u"Best: 2147483647/2");
}

// The labels' first texts stay the templates: a second level formats its own number and scores.
TEST_F(ResultScreens, PanelKeepsItsTemplatesFromShowToShow) {
    StartGame();
    SetRecords(0, 0);
    StartLevel(0);
    WinSmallLevel();
    WaitShown("gameplay_finish");
    EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_LEVEL), u"Level 1");
    ClickControl("gameplay_finish", SG_FINISH_PANEL::ID_LEVELS, 80);
    ASSERT_FALSE(Gameplay().IsLevelLoaded());
    StartLevel(9);
    LoseLevel();
    WaitShown("gameplay_finish");
    EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_WORD), u"Special cards: 0");
    EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_LEVEL), u"Level 10");
    EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_ATTEMPT), u"This game: 0/2");
    EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_MISSING), u"58 more points to win the pack");
    EXPECT_TRUE(Shown("gameplay_finish", SG_FINISH_PANEL::ID_MISSING));
}

TEST_F(ResultScreens, EachButtonLeadsOnOnceThePanelIsHidden) {
    const struct {
        int32_t button;
        bool byPath;  // started by its path, as the command-line key "level" starts it
        bool panelStays;
        bool nextLevel;  // level 2 runs
        bool restarted;  // level 1 runs again
        bool levelLeft;
    } cases[] = {
        {SG_FINISH_PANEL::ID_NEXT, false, false, true, false, false},
        {SG_FINISH_PANEL::ID_RESTART, false, false, false, true, false},
        {SG_FINISH_PANEL::ID_LEVELS, false, false, false, false, true},
        // A level started by its path has no next level: its Next is disabled and takes no click.
        // The levels screen shows its pack.
        {SG_FINISH_PANEL::ID_NEXT, true, true, false, false, false},
        {SG_FINISH_PANEL::ID_RESTART, true, false, false, true, false},
        {SG_FINISH_PANEL::ID_LEVELS, true, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << (c.byPath ? " by path" : ""));
        StartGame();
        if (c.byPath) {
            CommandLineMap = new VCPropertyMap;
            CommandLineMap->SetString("level", "Pack01/level_01.xml");
            ASSERT_TRUE(game->StartLevelFromPath("Pack01/level_01.xml"));
            GameFrames(60);
        } else {
            StartLevel(0);
        }
        WinSmallLevel();
        WaitShown("gameplay_finish");
        EXPECT_EQ(Enabled("gameplay_finish", SG_FINISH_PANEL::ID_NEXT), !c.byPath);
        ClickControl("gameplay_finish", c.button, 80);
        EXPECT_EQ(Panel().GetLastButton(), c.panelStays ? 0 : c.button);
        EXPECT_EQ(Visible("gameplay_finish"), c.panelStays);
        EXPECT_EQ(Gameplay().GetBoard().GetAddDeck().IsInputBlocked(), c.panelStays);
        EXPECT_EQ(gcGameGlobals::GetPackManager()->GetCurrentLevelIndex(), c.byPath ? -1 : c.nextLevel ? 1 : 0);
        if (c.levelLeft) {
            EXPECT_EQ(gcGameGlobals::GetPackManager()->GetCurrentPackName(), kPack);
        }
        EXPECT_EQ(Gameplay().IsLevelLoaded(), !c.levelLeft);
        EXPECT_EQ(Visible("levels"), c.levelLeft);
        if (!c.levelLeft) {
            EXPECT_EQ(Gameplay().IsLevelOver(), c.panelStays);
        }
        EXPECT_EQ(Gameplay().GetPauseCount(), 0);
        if (c.restarted) {
            EXPECT_FALSE(Gameplay().GetBoard().GetDeck().FindCard(kSpecialA)->IsRemoved());
        }
        // The panel gives its textures back once hidden.
        EXPECT_EQ(Panel().IsActive(), c.panelStays);
        Stop();
        delete CommandLineMap;
        CommandLineMap = nullptr;
    }
}

// A level started by its path has no record: the panel shows its result word, this game's score
// after the popup, and the number the level carries; the lines without a value (the best, the
// number of a level that carries none, the points to win a pack) are hidden, never left as
// templates, and Next is disabled. A level of a pack played next shows every line again, and Next.
TEST_F(ResultScreens, PanelOfALevelStartedByItsPathShowsOnlyWhatItHas) {
    namespace fs = std::filesystem;
    const fs::path small = fs::path(SOLITAIRE_TEST_FIXTURES) / "gameplay" / "play_pairs.xml";
    std::stringstream text;
    text << std::ifstream(small).rdbuf();
    std::string numbered = text.str(), unnumbered = text.str();
    numbered.replace(numbered.find("levelNumber=\"1\""), 15, "levelNumber=\"7\"");
    unnumbered.replace(unnumbered.find("levelNumber=\"1\""), 15, "");
    gametest::WriteText(dataTree.Path() / "Pack01/seven.xml", numbered);
    gametest::WriteText(dataTree.Path() / "Pack01/plain.xml", unnumbered);
    const struct {
        const char* path;
        bool win;
        const char16_t* word;
        const char16_t* levelText;  // null: hidden
        const char16_t* attempt;
    } cases[] = {
        {"Pack01/seven.xml", true, u"Perfect!", u"Level 7", u"This game: 2/2"},
        {"Pack01/seven.xml", false, u"Special cards: 0", u"Level 7", u"This game: 0/2"},
        {"Pack01/plain.xml", true, u"Perfect!", nullptr, u"This game: 2/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << (c.win ? " won" : " lost"));
        StartGame();
        CommandLineMap = new VCPropertyMap;
        CommandLineMap->SetString("level", c.path);
        ASSERT_TRUE(game->StartLevelFromPath(c.path));
        GameFrames(60);
        if (c.win)
            WinSmallLevel();
        else
            LoseLevel();
        // The result's popup came with the word (and went: the play-through sees it on screen).
        EXPECT_EQ(LabelText("gameplay_score", SG_WINDOW_LEVEL_SCORE::ID_TEXT), c.word);
        WaitShown("gameplay_finish");
        EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_WORD), c.word);
        EXPECT_EQ(Shown("gameplay_finish", SG_FINISH_PANEL::ID_LEVEL), c.levelText != nullptr);
        if (c.levelText) {
            EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_LEVEL), c.levelText);
        }
        EXPECT_TRUE(Shown("gameplay_finish", SG_FINISH_PANEL::ID_ATTEMPT));
        EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_ATTEMPT), c.attempt);
        EXPECT_FALSE(Shown("gameplay_finish", SG_FINISH_PANEL::ID_RECORD)) << "no best without a record";
        EXPECT_FALSE(Shown("gameplay_finish", SG_FINISH_PANEL::ID_MISSING)) << "no pack to win";
        EXPECT_FALSE(Enabled("gameplay_finish", SG_FINISH_PANEL::ID_NEXT)) << "no level follows";

        // Restart keeps the panel's templates; then a level of a pack has a record and a best.
        ClickControl("gameplay_finish", SG_FINISH_PANEL::ID_LEVELS, 80);
        ASSERT_FALSE(Gameplay().IsLevelLoaded());
        delete CommandLineMap;
        CommandLineMap = nullptr;
        SetRecords(0, 0);
        StartLevel(0);
        WinSmallLevel();
        WaitShown("gameplay_finish");
        for (int32_t id : {SG_FINISH_PANEL::ID_LEVEL, SG_FINISH_PANEL::ID_ATTEMPT, SG_FINISH_PANEL::ID_RECORD})
            EXPECT_TRUE(Shown("gameplay_finish", id)) << id;
        EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_LEVEL), u"Level 1");
        EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_RECORD), u"Best: 2/2");
        EXPECT_TRUE(Enabled("gameplay_finish", SG_FINISH_PANEL::ID_NEXT)) << "level 2 follows";
        Stop();
    }
}

// A level ended with nothing removed is played: its record keeps the 0 (the tile and the row show
// it), and the next level opens.
TEST_F(ResultScreens, ALevelEndedWithNothingRemovedKeepsItsRecord) {
    StartGame();
    gcPackProgress* records = gcGameGlobals::GetPackManager()->GetPackProgress(kPack, 0);
    ASSERT_NE(records, nullptr);
    records->Reset();
    StartLevel(0);
    LoseLevel();
    WaitShown("gameplay_finish");
    EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_ATTEMPT), u"This game: 0/2");
    EXPECT_EQ(LabelText("gameplay_finish", SG_FINISH_PANEL::ID_RECORD), u"Best: 0/2");
    EXPECT_FALSE(records->GetLevel(0)->progress.empty()) << "played, with nothing removed";
    EXPECT_EQ(records->GetLevel(0)->WideSum(), 0);
    ASSERT_NE(records->GetLevel(1), nullptr);
    EXPECT_TRUE(records->GetLevel(1)->is_open);
}

// A tutorial tip of the level is not over the finish panel, nor over the levels screen when the
// panel leaves the level, by its Levels button or by a Next into a level the reader refuses: the
// tutorial goes back to its checkpoint, whose tip opens again when the level is dealt again.
TEST_F(ResultScreens, LeavingForTheLevelsTakesTheTutorialTipAlong) {
    namespace fs = std::filesystem;
    // Level 2 lies in a cycle of "over".
    const fs::path second = dataTree.Path() / "Pack01/level_02.xml";
    fs::remove(second);
    gametest::WriteText(second,
                        "<level levelNumber=\"2\" numberOfCardsInStockPile=\"4\" numberOfReservePiles=\"2\">"
                        "<card id=\"1\" zLayer=\"1\"><over>2</over></card>"
                        "<card id=\"2\" zLayer=\"1\"><over>1</over></card></level>");
    for (const int32_t button : {SG_FINISH_PANEL::ID_LEVELS, SG_FINISH_PANEL::ID_NEXT}) {
        SCOPED_TRACE(button);
        StartGame();
        Player()->SetPassedTutorial(false);
        // The menus' three steps are behind; the level's first step is the checkpoint.
        const std::string open = "<enabled_elements><e name=\"all_card\"/><e name=\"HUD_buttons\"/></enabled_elements>";
        const std::string steps =
            "<tutorial><step open=\"a\"/><step open=\"b\"/><step open=\"c\"/><step open=\"" +
            gcTutorialObject::LevelTrigger(0, 0) + "\" compleat=\"level.cards.select\" checkpoint=\"true\">" + open +
            "</step><step open=\"level.cards.select\" compleat=\"level.cards.compare\">" + open +
            "</step><step open=\"level.cards.compare\" compleat=\"x\">" + open + "</step></tutorial>";
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(steps.c_str()));
        VCTutorial& tutorial = *gcGameGlobals::GetTutorial();
        tutorial.Clear();
        tutorial.Load(document.document_element(), nullptr);
        tutorial.BindPlayer(Player());
        tutorial.StartStep(2);
        tutorial.CompleteCurrentStep();
        StartLevel(0);
        ASSERT_EQ(tutorial.GetCurrentIndex(), 3);
        WinSmallLevel();
        WaitShown("gameplay_finish");
        // The tip after the pair left with the level's end, back to its checkpoint.
        EXPECT_EQ(tutorial.GetCurrentStep(), nullptr);
        EXPECT_EQ(tutorial.GetLastIndex(), 2);
        ClickControl("gameplay_finish", button, 80);
        for (int i = 0; i < 100 && !Visible("levels"); ++i) GameFrames(1);
        ASSERT_TRUE(Visible("levels"));
        EXPECT_EQ(tutorial.GetCurrentStep(), nullptr);
        EXPECT_EQ(tutorial.GetLastIndex(), 2);
        StartLevel(0);
        EXPECT_EQ(tutorial.GetCurrentIndex(), 3);
        Stop();
    }
}

TEST_F(ResultScreensPixelTest, PicturesOfThePanelWonAndLost) {
    for (bool win : {true, false}) {
        StartGame();
        SetRecords(10, 0);
        StartLevel(win ? 0 : 9);
        if (win)
            WinSmallLevel();
        else
            LoseLevel();
        WaitShown("gameplay_finish");
        SavePicture(win ? "gameplay_finish_won" : "gameplay_finish_lost");
        // The restart button's face, left of its label; the next button greyed after a short last level.
        const Pixel restart = At(Beside(ControlAt("gameplay_finish", 2), -60));
        const Pixel next = At(Beside(ControlAt("gameplay_finish", 1), -60));
        EXPECT_GT(restart.g, restart.r) << "teal";
        if (win)
            EXPECT_GT(next.g, next.r);
        else
            EXPECT_LT(next.Saturation(), restart.Saturation()) << "grey";
        Stop();
    }
}

}  // namespace
