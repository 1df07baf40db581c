// The game object on the shipped data, headless: loading, the current player, the option events,
// commands, level start, the tutorial refund at close, a level given by path, and saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "app/Tutorial.h"
#include "audio/SoundBank.h"
#include "core/Application.h"
#include "core/EventDispatcher.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "core/ResourceRepository.h"
#include "game_fixture.h"
#include "gameplay/Gameplay.h"
#include "gui/windows/WindowManager.h"
#include "model/Board.h"
#include "model/Card.h"
#include "model/Commands.h"
#include "model/Deck.h"
#include "model/GameEvents.h"
#include "shipped_game_fixture.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Adds shortcuts to the globals that the base fixture's Start sets up, so each helper is valid
// only after Start has succeeded and before Stop runs.
class ShippedGame : public gametest::ShippedGameFixture {
protected:
    // Null when no player exists, for example when the edition turns "default_player" off, so
    // helpers that dereference it assume a default player.
    gPlayer_Solitaire* Player() { return gcGameGlobals::GetCurrentPlayer(); }
    gcPackManager& Packs() { return *gcGameGlobals::GetPackManager(); }
    VCTutorial& Tutorial() { return *gcGameGlobals::GetTutorial(); }
    // Reads a named integer counter of the current player; calling it with no current player
    // dereferences null.
    int32_t Counter(const char* name) { return Player()->GetCounters().GetInt(name); }
    // Frames of the game until flights and queued events are done.
    void Frames(int count = 120) {
        // Each pass steps the game with a fixed 0.05 s delta and then settles the gameplay
        // context, so the default 120 passes give six seconds of game time.
        for (int i = 0; i < count; ++i) {
            FrameDeltaSeconds = 0.05f;
            game->Update();
            game->GetGameplay()->GetContext().Settle();
        }
        // Puts the global delta back to zero, the value Stop also leaves, so no update run outside
        // this loop sees a leftover step.
        FrameDeltaSeconds = 0.0f;
    }
    // The name is appended with no separator added, so this relies on the user folder string
    // already ending in one.
    std::string UserFile(const char* name) { return gcGameGlobals::GetUserFolder() + name; }
    // A joker on the first free card of the board, by the command the HUD's joker button sends and
    // a click on the card; the card it made, or null when none was free.
    gcCard* PlayJokerOnAFreeCard() {
        // The first card in board order that is neither removed nor playable by the deck is
        // skipped; the `!free` check keeps the earliest match.
        gcCard* free = nullptr;
        for (gcCard* card : game->GetGameplay()->GetBoard().BoardList())
            if (!free && !card->IsRemoved() && gcDeck::IsPlayable(card)) free = card;
        if (!free) return nullptr;
        // The command goes first and the click second, as with the HUD button followed by a click
        // on the card.
        game->HandleCommand("level_use_joker");
        game->GetGameplay()->GetBoard().GetDeck().OnCardClicked(free);
        // Lets the joker's flight and its queued events finish before the caller reads any
        // counter.
        Frames();
        return free;
    }
};

TEST_F(ShippedGame, InitLoadsEveryPartAndMakesTheDefaultPlayer) {
    Start();
    EXPECT_TRUE(game->GetLoadFailure().empty());
    // The shipped data has six packs, named pack_01 through pack_06, each with ten levels, a top
    // score of 100 and a winning score below it.
    ASSERT_EQ(Packs().GetPackCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        const gcLevelPack* pack = Packs().GetPack(i);
        EXPECT_EQ(pack->GetName(), "pack_0" + std::to_string(i + 1));
        EXPECT_EQ(pack->GetLevelCount(), 10);
        EXPECT_EQ(pack->GetMaxScore(), 100);
        EXPECT_LT(pack->GetScoreToWin(), pack->GetMaxScore());
        EXPECT_EQ(pack->GetItemSize(), (VS_POINTi{200, 240}));
    }
    // A range rather than an exact count, so the test does not fail when a tutorial step is added
    // or removed.
    EXPECT_GE(Tutorial().GetStepCount(), 8);
    EXPECT_LE(Tutorial().GetStepCount(), 10);
    EXPECT_NE(game->GetGameplay(), nullptr);
    EXPECT_NE(game->GetCursor().GetSprite(), nullptr);
    // The tutorial's skip window is already loaded once Init returns, before any level starts.
    EXPECT_NE(gcGameGlobals::GetWindowManager()->FindLoaded("tutorial_skip"), nullptr);

    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->GetName(), u"player");
    EXPECT_FLOAT_EQ(Player()->GetSoundVolume(), 0.8f);
    EXPECT_FLOAT_EQ(Player()->GetMusicVolume(), 0.6f);
    // The starting items of a fresh default player: two slots and one each of joker, shuffle and
    // undo.
    EXPECT_EQ(Counter("player_slots_amount"), 2);
    EXPECT_EQ(Counter("player_joker_amount"), 1);
    EXPECT_EQ(Counter("player_shuffle_amount"), 1);
    EXPECT_EQ(Counter("player_undo_amount"), 1);
    EXPECT_NE(Player()->FindPackProgress("pack_01", 0), nullptr);
    EXPECT_NE(Player()->FindPackProgress("pack_01", 1), nullptr);
    // The music group takes the player's music volume of 0.6 at load time, not only when the
    // player is switched.
    EXPECT_FLOAT_EQ(gcGameGlobals::GetSoundBank()->FindGroup("music")->GetVolume(), 0.6f);
}

TEST_F(ShippedGame, WithoutDefaultPlayerTheTemplateServes) {
    // The edition is edited before the game loads, which is the only point where turning off the
    // default player has any effect.
    Start([](VNT::gPlist& edition) { edition.SetBool("default_player", false); });
    EXPECT_EQ(Player(), nullptr);
    EXPECT_EQ(gcGameGlobals::GetPlayerManager()->GetCount(), 0);
    // With no player, the sound volume of 0.8 and the visible cursor come from the template, the
    // same values the default player has in the previous test.
    game->SetCurrentPlayer(nullptr);
    EXPECT_FLOAT_EQ(gcGameGlobals::GetSoundBank()->FindGroup("sounds")->GetVolume(), 0.8f);
    EXPECT_TRUE(game->GetCursor().IsVisible());
    // Starting a level needs a current player, so this call is refused.
    EXPECT_FALSE(game->StartLevel(0, "pack_01"));
}

// Every handler reads the new player: the events come at once, in the order 0, 1, 4, 5, 2, 3.
TEST_F(ShippedGame, SwitchFiresTheOptionEventsInOrderWithTheNewValues) {
    Start();
    // Each event is recorded with its id and the current player's sound volume times ten,
    // truncated: a volume of 0.3f gives "3", which shows the handler read the new player.
    struct Options : VNT::gListener {
        Strings seen;
        void Note(int id) {
            const gPlayer_Solitaire* p = gcGameGlobals::GetCurrentPlayer();
            seen.push_back(std::to_string(id) +
                           (p ? " " + std::to_string(static_cast<int>(p->GetSoundVolume() * 10)) : ""));
        }
        void E0() { Note(0); }
        void E1() { Note(1); }
        void E2() { Note(2); }
        void E3() { Note(3); }
        void E4() { Note(4); }
        void E5() { Note(5); }
    } options;
    options.Listen<&Options::E0>(0, &options);
    options.Listen<&Options::E1>(1, &options);
    options.Listen<&Options::E2>(2, &options);
    options.Listen<&Options::E3>(3, &options);
    options.Listen<&Options::E4>(4, &options);
    options.Listen<&Options::E5>(5, &options);
    // The listener lives on the stack, so it is removed at the end of the test and the dispatcher
    // keeps no pointer to it after it is gone.
    gcGameGlobals::GetEventDispatcher()->AddListener(&options);
    gPlayer_Solitaire* other = game->CreatePlayer(u"other");
    ASSERT_NE(other, nullptr);
    other->SetSoundVolume(0.3f);
    other->SetGameCursor(false);
    game->SetCurrentPlayer(other);
    // All six events have arrived by the time SetCurrentPlayer returns, each with the new volume
    // and in the order 0, 1, 4, 5, 2, 3.
    EXPECT_EQ(options.seen, (Strings{"0 3", "1 3", "4 3", "5 3", "2 3", "3 3"}));
    EXPECT_FLOAT_EQ(gcGameGlobals::GetSoundBank()->FindGroup("sounds")->GetVolume(), 0.3f);
    EXPECT_FALSE(game->GetCursor().IsVisible());
    gcGameGlobals::GetEventDispatcher()->RemoveListener(&options);
}

// One command string and the pause count the gameplay should show after that command is handled.
struct CommandCase {
    const char* command;
    int32_t pauses;
};

class CommandTest : public ShippedGame, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTest, OnlyTheLevelPrefixReachesTheGameplay) {
    Start();
    game->HandleCommand(GetParam().command);
    EXPECT_EQ(game->GetGameplay()->GetPauseCount(), GetParam().pauses) << GetParam().command;
}

// Only the exact text "level_pause" pauses the gameplay. A different case, a text that is too
// short, a missing underscore and a text placed after another word all leave the pause count at 0.
INSTANTIATE_TEST_SUITE_P(Prefixes, CommandTest,
                         ::testing::Values(CommandCase{"level_pause", 1}, CommandCase{"level", 0},
                                           CommandCase{"Level_pause", 0}, CommandCase{"le", 0}, CommandCase{"", 0},
                                           CommandCase{"buy", 0}, CommandCase{"buy level_pause", 0},
                                           CommandCase{"levelpause", 0}));

TEST_F(ShippedGame, StartLevelAnnouncesTheCounters) {
    Start();
    // The counter is changed away from its start value before listening begins.
    Player()->SetCounter("player_undo_amount", 0);
    struct Counters : VNT::gListener {
        Strings seen;
        void Changed(const char* name, const VNT::gPlist*) { seen.emplace_back(name); }
    } counters;
    counters.Listen<&Counters::Changed>(EV_COUNTER_CHANGED, &counters);
    gcGameGlobals::GetEventDispatcher()->AddListener(&counters);
    ASSERT_TRUE(game->StartLevel(2, "pack_02"));
    EXPECT_EQ(Packs().GetCurrentPackName(), "pack_02");
    EXPECT_EQ(Packs().GetCurrentLevelIndex(), 2);
    // Only the last four announcements are checked, so earlier counter events during the level
    // start do not matter; the test assumes at least four were seen.
    const Strings tail(counters.seen.end() - 4, counters.seen.end());
    EXPECT_EQ(tail, (Strings{"player_joker_amount", "player_shuffle_amount", "player_undo_amount", "player_money"}));
    EXPECT_TRUE(game->GetGameplay()->IsLevelLoaded());

    // An empty pack name keeps the pack.
    ASSERT_TRUE(game->StartLevel(0, ""));
    // The earlier StartLevel with an empty pack name loaded level 0 of the current pack and left
    // pack_02 selected.
    EXPECT_EQ(Packs().GetCurrentPackName(), "pack_02");
    gcGameGlobals::GetEventDispatcher()->RemoveListener(&counters);
}

// The free undo at a level's start and the refund of the items spent there serve the tutorial:
// they are given in the tutorial's level (the first of the first pack) while it is not passed,
// and nowhere else, so an unfinished tutorial gives no endless items in the other levels.
TEST_F(ShippedGame, TutorialItemsOnlyInTheTutorialsLevelWhileItIsNotPassed) {
    struct Case {
        const char* pack;
        int32_t level;
        bool passed;
        bool given;
    };
    // Only the first row is the tutorial's level while the tutorial is unpassed. The other rows
    // each change a single condition: a different level, a different pack, or a passed tutorial.
    const Case cases[] = {{"pack_01", 0, false, true},
                          {"pack_01", 1, false, false},
                          {"pack_02", 0, false, false},
                          {"pack_01", 0, true, false}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pack) + " level " + std::to_string(c.level) + (c.passed ? " passed" : ""));
        // The same player goes through every row, so its tutorial flag and items are set again at
        // the start of each row.
        Player()->SetPassedTutorial(c.passed);
        Player()->SetCounter("player_undo_amount", 0);
        Player()->SetCounter("player_joker_amount", 1);
        Player()->SetCounter("player_shuffle_amount", 1);
        ASSERT_TRUE(game->StartLevel(c.level, c.pack));
        // The free undo is read straight after StartLevel, before any frame runs.
        EXPECT_EQ(Counter("player_undo_amount"), c.given ? 1 : 0);
        Frames();
        // Clearing the undo again means only the refund at restart can bring it back to 1.
        Player()->SetCounter("player_undo_amount", 0);
        // A shuffle and a joker on a free card (the shuffle would give a joker on the table back),
        // by the commands the HUD's buttons send.
        game->HandleCommand("level_use_shuffle");
        Frames();
        gcCard* free = PlayJokerOnAFreeCard();
        ASSERT_NE(free, nullptr);
        ASSERT_EQ(Counter("player_joker_amount"), 0);
        ASSERT_EQ(Counter("player_shuffle_amount"), 0);
        // A restart leaves the level, and leaving is when the items spent there are given back.
        game->HandleCommand("level_restart");
        Frames();
        EXPECT_EQ(Counter("player_joker_amount"), c.given ? 1 : 0);
        EXPECT_EQ(Counter("player_shuffle_amount"), c.given ? 1 : 0);
        EXPECT_EQ(Counter("player_undo_amount"), c.given ? 1 : 0);
    }
}

TEST_F(ShippedGame, StartLevelRefusesWhatDoesNotExistAndChangesNothing) {
    Start();
    ASSERT_TRUE(game->StartLevel(1, "pack_01"));
    // Index 10 is one past the last of the pack's ten levels, which run from 0 to 9. Index -1 is
    // refused even with the empty name that keeps the current pack, and pack_09 does not exist.
    EXPECT_FALSE(game->StartLevel(10, "pack_01"));
    EXPECT_FALSE(game->StartLevel(-1, ""));
    EXPECT_FALSE(game->StartLevel(0, "pack_09"));
    // None of the refused calls changed the selected pack or level.
    EXPECT_EQ(Packs().GetCurrentPackName(), "pack_01");
    EXPECT_EQ(Packs().GetCurrentLevelIndex(), 1);
    game->SetCurrentPlayer(nullptr);
    EXPECT_FALSE(game->StartLevel(0, "pack_01"));
    EXPECT_EQ(Packs().GetCurrentLevelIndex(), 1);
}

// Leaving a level refunds a tutorial player's jokers once; the close at quit does not again.
TEST_F(ShippedGame, CloseAfterLeavingALevelRefundsNothingMore) {
    Start();
    ASSERT_FALSE(Player()->HasPassedTutorial());
    ASSERT_TRUE(game->StartLevel(0, "pack_01"));
    Frames();
    Player()->SetCounter("player_joker_amount", 1);
    gcCard* card = game->GetGameplay()->GetBoard().GetDeck().FindCard(13);
    ASSERT_NE(card, nullptr);
    // The joker is run through the gameplay's history directly instead of through the HUD command,
    // and the history takes the new command object.
    ASSERT_TRUE(game->GetGameplay()->GetHistory().Execute(new sgCommand_JokerUse(card)));
    Frames();
    ASSERT_EQ(Counter("player_joker_amount"), 0);
    // Closing to the level list is a way of leaving the level, so the joker comes back here.
    game->HandleCommand("level_close_levels");
    Frames();
    EXPECT_EQ(Counter("player_joker_amount"), 1);
    EXPECT_FALSE(game->GetGameplay()->IsLevelLoaded());
    // The close at quit runs after the level is already gone and must not refund a second time.
    game->CloseGameplay();
    EXPECT_EQ(Counter("player_joker_amount"), 1);
}

// A joker on the table that a shuffle gave back is not given back again when the tutorial's level
// is left, whichever the way; the close at quit gives nothing more.
TEST_F(ShippedGame, TutorialRefundGivesEachItemBackOnce) {
    trophiesEarned = true;  // no trophy popup pauses the level
    Start();
    ASSERT_FALSE(Player()->HasPassedTutorial());
    // The empty string means no command is sent, so only the close at quit ends that round.
    for (const char* way : {"level_restart", "level_close_levels", "level_close_main_menu", "level_next_level", ""}) {
        SCOPED_TRACE(*way ? way : "the close at quit");
        ASSERT_TRUE(game->StartLevel(0, "pack_01"));
        Frames();
        for (const char* item : {"player_joker_amount", "player_shuffle_amount", "player_undo_amount"})
            Player()->SetCounter(item, 1);
        gcCard* free = PlayJokerOnAFreeCard();
        ASSERT_NE(free, nullptr);
        ASSERT_TRUE(free->IsJoker());
        game->HandleCommand("level_use_shuffle");
        Frames();
        ASSERT_EQ(Counter("player_joker_amount"), 1);  // the shuffle gave the table's joker back
        ASSERT_EQ(Counter("player_shuffle_amount"), 0);
        if (*way) {
            game->HandleCommand(way);
            Frames();
        }
        game->CloseGameplay();
        // Neither the way of leaving nor the close that follows adds a second copy of any item.
        EXPECT_EQ(Counter("player_joker_amount"), 1);
        EXPECT_EQ(Counter("player_shuffle_amount"), 1);
        EXPECT_EQ(Counter("player_undo_amount"), 1);
    }
}

// A player without a joker or a shuffle meets the tutorial's steps on them: each step lends one,
// so its button works; passing the tutorial takes back what the level did not spend, and the close
// gives nothing more.
TEST_F(ShippedGame, TutorialLendsTheItemItsStepWaitsOnUntilItEnds) {
    trophiesEarned = true;  // no trophy popup pauses the level
    Start();
    ASSERT_FALSE(Player()->HasPassedTutorial());
    ASSERT_TRUE(game->StartLevel(0, "pack_01"));
    Frames();
    Player()->SetCounter("player_joker_amount", 0);
    Player()->SetCounter("player_shuffle_amount", 0);
    // Returns the first tutorial step whose enabled elements include the named HUD panel, or -1
    // when no step names it.
    auto stepOn = [&](const std::string& panel) {
        for (int32_t i = 0; i < Tutorial().GetStepCount(); ++i) {
            const Strings& named = Tutorial().GetStep(i)->GetEnabledElements();
            if (std::find(named.begin(), named.end(), panel) != named.end()) return i;
        }
        return -1;
    };
    const int32_t jokerStep = stepOn("HUD_joker");
    const int32_t shuffleStep = stepOn("HUD_shuffle");
    // The test relies on the joker step coming after step 2 and the shuffle step coming after the
    // joker step.
    ASSERT_GT(jokerStep, 2);
    ASSERT_GT(shuffleStep, jokerStep);

    // Starting the joker step lends a joker because the player has none, and it lends nothing for
    // the shuffle yet.
    Tutorial().StartStep(jokerStep);
    EXPECT_EQ(Counter("player_joker_amount"), 1);
    EXPECT_EQ(Counter("player_shuffle_amount"), 0);
    gcCard* free = PlayJokerOnAFreeCard();
    ASSERT_NE(free, nullptr);
    ASSERT_TRUE(free->IsJoker());
    // Using the joker moves the tutorial on to the shuffle step, and that step is the one that
    // lends the shuffle.
    ASSERT_EQ(Tutorial().GetCurrentIndex(), shuffleStep);
    EXPECT_EQ(Counter("player_joker_amount"), 0);
    EXPECT_EQ(Counter("player_shuffle_amount"), 1);
    game->HandleCommand("level_use_shuffle");
    Frames();
    EXPECT_EQ(Counter("player_joker_amount"), 1);  // the shuffle gave the table's joker back
    EXPECT_EQ(Counter("player_shuffle_amount"), 0);

    // Finishing takes back the joker that the shuffle returned, because the level did not spend
    // it.
    Tutorial().CompleteAndFinish();
    ASSERT_TRUE(Player()->HasPassedTutorial());
    EXPECT_EQ(Counter("player_joker_amount"), 0);
    EXPECT_EQ(Counter("player_shuffle_amount"), 0);
    game->CloseGameplay();
    EXPECT_EQ(Counter("player_joker_amount"), 0);
    EXPECT_EQ(Counter("player_shuffle_amount"), 0);
}

TEST_F(ShippedGame, LevelByPathLoadsOrReportsThePath) {
    Start();
    gametest::MessageLog log;
    EXPECT_FALSE(game->StartLevelFromPath("Pack01/level_99.xml"));
    // A failed load reports exactly one message, and that message names the path as it was given.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].second, "The level \"Pack01/level_99.xml\" cannot be loaded: there is no such file.");
    EXPECT_TRUE(game->StartLevelFromPath("Pack01/level_01.xml"));
    EXPECT_TRUE(game->GetGameplay()->IsLevelLoaded());
}

// ---- saves ----

TEST_F(ShippedGame, SwitchSavesAndANewManagerReadsItBack) {
    Start();
    gPlayer_Solitaire* other = game->CreatePlayer(u"other");
    other->SetCounter("player_money", 77);
    // The progress pair {3, 4} adds up to the total score of 7 checked after the read-back.
    other->FindOrAddPackProgress("pack_02", 1).levels[0].progress = {3, 4};
    other->SetPassedTutorial(true);
    // Switching the player saves the data; Wait lets the save writer finish before the file is
    // read.
    game->SetCurrentPlayer(other);
    gcGameGlobals::GetSaveWriter()->Wait();
    // A separate manager reads the user folder from scratch, so the check covers what was written
    // to disk and not what is held in memory.
    gcPlayerManager readBack;
    ASSERT_TRUE(readBack.Load(gcGameGlobals::GetUserFolder(), ""));
    ASSERT_NE(readBack.GetCurrentPlayer(), nullptr);
    const gPlayer_Solitaire& read = *readBack.GetCurrentPlayer();
    EXPECT_EQ(read.GetName(), u"other");
    EXPECT_EQ(read.GetCounters().GetInt("player_money"), 77);
    EXPECT_TRUE(read.HasPassedTutorial());
    const gcPackProgress* record = const_cast<gPlayer_Solitaire&>(read).FindPackProgress("pack_02", 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->TotalScore(), 7);
    // Two players: the default one and "other".
    EXPECT_EQ(readBack.GetCount(), 2);
}

TEST_F(ShippedGame, BurstOfSavesLeavesTheNewestAndShutdownFlushes) {
    Start();
    // Fifty saves in quick succession; only the value from the last one, 50, has to be in the file
    // after Shutdown flushes.
    for (int32_t i = 1; i <= 50; ++i) {
        Player()->SetCounter("player_money", i);
        EXPECT_TRUE(game->Save());
    }
    EXPECT_TRUE(game->Shutdown());
    gcPlayerManager readBack;
    ASSERT_TRUE(readBack.Load(gcGameGlobals::GetUserFolder(), ""));
    EXPECT_EQ(readBack.GetCurrentPlayer()->GetCounters().GetInt("player_money"), 50);
}

TEST_F(ShippedGame, FailedWritesReadAsFailureAndKeepTheOldFile) {
    // Root ignores folder permissions, so the failed write this test expects would not happen when
    // running as root.
    if (gametest::RunningAsRoot()) GTEST_SKIP() << "root writes into read-only folders";
    Start();
    // The first shutdown writes a good file that the test compares against later.
    ASSERT_TRUE(game->Shutdown());
    const std::string before = gametest::ReadText(UserFile("players.xml"));
    ASSERT_FALSE(before.empty());
    gametest::MessageLog log;
    ::chmod(gcGameGlobals::GetUserFolder().c_str(), 0500);
    Player()->SetCounter("player_money", 5);
    // With the folder made owner read and execute only, no file can be created in it, so the save
    // fails and Shutdown returns false.
    EXPECT_FALSE(game->Shutdown());
    ::chmod(gcGameGlobals::GetUserFolder().c_str(), 0700);
    EXPECT_GE(log.Count(), 1u);
    // The old file is kept byte for byte after the failed write.
    EXPECT_EQ(gametest::ReadText(UserFile("players.xml")), before);
}

// An unreadable "players.xml" is moved aside at start, never overwritten, and the next save
// writes a readable one.
// A target that cannot be replaced, even by root: the save reads as failed.
TEST_F(ShippedGame, WriteOverAFolderReadsAsFailure) {
    Start();
    ASSERT_TRUE(game->Shutdown());
    const fs::path target = UserFile("players.xml");
    // The file and its backup are removed and a folder that holds a file is put in the file's
    // place, so the file cannot be replaced.
    fs::remove(target);
    fs::remove(UserFile("players.xml.bak"));
    gametest::WriteText(target / "keep", "x");
    gametest::MessageLog log;
    Player()->SetCounter("player_money", 5);
    EXPECT_FALSE(game->Shutdown());
    EXPECT_GE(log.Count(), 1u);
    // The failed save leaves the folder and its content as they were.
    EXPECT_EQ(gametest::ReadText(target / "keep"), "x");
}

TEST_F(ShippedGame, UnreadablePlayersFileIsMovedAsideAndReplaced) {
    // The base SetUp points XDG_DATA_HOME here before Start, so this file is in place before the
    // game first reads it.
    const fs::path folder = userData.Path() / "data/Tarnwel/Solitaire";
    // A cut-off element makes the file unreadable XML.
    gametest::WriteText(folder / "players.xml", "<Players><player name=");
    gametest::MessageLog log;
    Start();
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(game->Shutdown());
    // Counts files that start with "players.xml" and are neither the file itself nor its backup:
    // exactly one copy has been moved aside.
    int aside = 0;
    for (const std::string& name : gametest::Names(folder))
        if (name.rfind("players.xml", 0) == 0 && name != "players.xml" && name != "players.xml.bak") ++aside;
    EXPECT_EQ(aside, 1);
    gcPlayerManager readBack;
    // The file written at shutdown in place of the broken one can be read again.
    EXPECT_TRUE(readBack.Load(gcGameGlobals::GetUserFolder(), ""));
}

}  // namespace
