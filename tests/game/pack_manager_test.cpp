// Level packs: discovery over folders and password zips, the descriptions they refuse, pack
// scores (plain and ten-pin), the progress queries and what a finished level opens.
#include "app/PackManager.h"
#include "app/PackProgress.h"
#include "core/ExitStatus.h"
#include "core/file_fixtures.h"
#include "game/gameplay/level_driver.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Pages.h"
#include "platform/MessageSink.h"
#include "screens/LevelPages.h"

namespace {

namespace fs = std::filesystem;
using playtest::LevelDriver;

// A level with a deck and three cards, of which the first specials are special: Level(2) marks
// cards 1 and 2.
std::string Level(int specials) {
    std::string xml = "<level levelNumber=\"1\"><deck/>";
    for (int i = 1; i <= 3; ++i)
        xml += "<card id=\"" + std::to_string(i) + "\" isSpecial=\"" + (i <= specials ? "true" : "false") + "\"/>";
    return xml + "</level>";
}

// The resource_list holds extra; the pack has score_2_win 4, score_2_win_mobile 2, the given size
// and in-app key, a 2 by 1 page grid, and three level entries, the last with an empty file name.
std::string Description(const std::string& name, const std::string& extra = "", const std::string& size = "200 240",
                        const std::string& inapp = "") {
    return "<d><resource_list>" + extra + "</resource_list><pack name=\"" + name + "\" name_in_game=\"t_" + name +
           "\" score_2_win=\"4\" score_2_win_mobile=\"2\" background=\"bg_" + name + ".png\" size=\"" + size +
           "\" show_lvl_number=\"yes\" inapp_key=\"" + inapp +
           "\"><GUI/><levels cols=\"2\" rows=\"1\"><l file=\"a.xml\"/><l file=\"b.xml\"/><l file=\"\"/></levels>"
           "</pack></d>";
}

// One level per list of frame values; levels are open unless open gives one flag per level, in
// which case it must be as long as frames.
gcPackProgress Record(const std::string& name, const std::vector<std::vector<int32_t>>& frames,
                      std::vector<bool> open = {}) {
    gcPackProgress record;
    record.name = name;
    for (size_t i = 0; i < frames.size(); ++i) {
        record.levels.emplace_back();
        record.levels.back().is_open = open.empty() ? true : open[i];
        record.levels.back().progress = frames[i];
    }
    return record;
}

// A game on a scratch tree with Pack01 (a folder and one extra package), Pack02 (a password zip)
// and Pack04 (never reached).
class PackTest : public LevelDriver {
protected:
    // Pack01 is a folder whose resource list names Extra01, and Pack02 is a zip built with the
    // default archive password.
    void SetUp() override {
        Start("standard");
        repository.SetName(VCResourceRepository::kDefaultArchivePassword);
        const fs::path root = scratch.Path();
        gametest::WriteText(root / "Pack01/Description.xml", Description("pack_01", "<p value=\"Extra01\"/>"));
        gametest::WriteText(root / "Pack01/a.xml", Level(2));
        gametest::WriteText(root / "Pack01/b.xml", Level(3));
        gametest::WriteText(root / "Extra01/bg_pack_01.png", "x");
        const std::string password = VCResourceRepository::kDefaultArchivePassword;
        gametest::WriteText(root / "Pack02",
                            fixtures::BuildZip({{"Description.xml", Description("pack_02", "", "100.5 80", "pack_02 x"),
                                                 true, password},
                                                {"a.xml", Level(1), true, password},
                                                {"b.xml", Level(0), false, password}}));
        gametest::WriteText(root / "Pack04/Description.xml", Description("pack_04"));
        gametest::WriteText(root / "Pack7/Description.xml", Description("pack_7"));  // not a pack's name
        // Every message shown while LoadPacks runs is collected as "caption: text", and the
        // capture is removed straight after.
        SetMessageCapture(
            [this](const std::string& caption, const std::string& text) { messages.push_back(caption + ": " + text); });
        Packs().LoadPacks();
        SetMessageCapture(nullptr);
        // pack_01 has a record at difficulty 0 and at difficulty 1 before each test starts.
        player->FindOrAddPackProgress("pack_01", 0);
        player->FindOrAddPackProgress("pack_01", 1);
    }
    // Easy() is the player's record list for difficulty 0.
    gcPackManager& Packs() { return *gcGameGlobals::GetPackManager(); }
    std::vector<gcPackProgress>& Easy() { return player->GetPackList(0); }
    std::vector<std::string> messages;  // shown while the packs were discovered
};

TEST_F(PackTest, DiscoversNumberedPacksUntilOneIsMissing) {
    // Only Pack01 and Pack02 load: Pack03 is missing, so Pack04 is never reached, and Pack7 does
    // not count.
    ASSERT_EQ(Packs().GetPackCount(), 2);
    // The gap is named once, with what it leaves out.
    EXPECT_EQ(messages, std::vector<std::string>{"Warning: The level pack \"Pack03\" is missing, so the packs after it "
                                                 "(Pack04) are not loaded: packs are numbered without gaps."});
    const gcLevelPack* first = Packs().GetPack(0);
    const gcLevelPack* second = Packs().GetPack(1);
    EXPECT_EQ(first->GetIndex(), 0);
    EXPECT_EQ(second->GetIndex(), 1);
    EXPECT_EQ(first->GetName(), "pack_01");
    EXPECT_EQ(first->GetFolder(), "Pack01");
    EXPECT_EQ(first->GetNameInGame(), "t_pack_01");
    EXPECT_EQ(first->GetBackground(), "bg_pack_01.png");
    EXPECT_TRUE(first->ShowsLevelNumber());
    EXPECT_EQ(first->GetLevelCount(), 3);
    EXPECT_EQ(first->GetLevelEntry(0)->GetSpecialCardCount(), 2);
    EXPECT_EQ(first->GetLevelEntry(1)->GetSpecialCardCount(), 3);
    EXPECT_EQ(first->GetLevelEntry(2)->GetSpecialCardCount(), 0);  // no file
    EXPECT_EQ(first->GetLevelEntry(3), nullptr);
    // The maximum is the sum of the special cards: 2 + 3 + 0 = 5 for pack_01, and for pack_02 1
    // from a.xml and none from b.xml, which gives 1.
    EXPECT_EQ(first->GetMaxScore(), 5);
    EXPECT_EQ(second->GetMaxScore(), 1);
    // The size keeps its fraction, 100.5, while the item size is cut to whole pixels, 100 by 80.
    EXPECT_EQ(second->GetSize().x, 100.5f);
    EXPECT_EQ(second->GetItemSize(), (VS_POINTi{100, 80}));
    // From the in-app key "pack_02 x" the first word is the first key, and "x" alone finds one
    // pack.
    EXPECT_EQ(second->GetFirstInAppKey(), "pack_02");
    EXPECT_EQ(first->GetFirstInAppKey(), "");
    EXPECT_EQ(Packs().FindPacksByInAppKey("x").size(), 1u);
    EXPECT_EQ(Packs().FindPack("pack_04"), nullptr);
    EXPECT_EQ(first->GetLevelPages()->GetColumns(), 2);
    // A level's resource name is the folder and the file name joined by a space.
    EXPECT_EQ(first->GetLevelResourceName(1), "Pack01 b.xml");

    // Discovery also mounts Extra01, named in Pack01's resource list, and never mounts Pack04.
    EXPECT_NE(repository.FindPackage("Pack01"), nullptr);
    EXPECT_NE(repository.FindPackage("Pack02"), nullptr);
    EXPECT_NE(repository.FindPackage("Extra01"), nullptr);
    EXPECT_EQ(repository.FindPackage("Pack04"), nullptr);
}

// Counting a level's special cards reads its document and lets it go at once, unless something
// else still holds it: the hundreds of levels counted at load are never held together.
TEST_F(PackTest, LevelsCountedAreNotHeldUnlessInUse) {
    // After loading, none of the level documents stays loaded, although every one was counted.
    for (const char* level : {"Pack01 a.xml", "Pack01 b.xml", "Pack02 a.xml", "Pack02 b.xml"}) {
        const VCResourceEntry* entry = repository.GetEntry(level);
        ASSERT_NE(entry, nullptr) << level;
        EXPECT_FALSE(entry->loaded) << level;
    }
    // GetXml holds the document with a use count of 1; counting then reuses that same loaded
    // document and leaves it held.
    pugi::xml_document* held = repository.GetXml("Pack01 a.xml");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(gcLevelEntry::CountSpecialCards("Pack01 a.xml"), 2);
    const VCResourceEntry* entry = repository.GetEntry("Pack01 a.xml");
    EXPECT_TRUE(entry->loaded);
    EXPECT_EQ(entry->data, held);
    EXPECT_EQ(entry->useCount, 1);
    // Once it is released, a second count loads the document and lets it go again, so the entry
    // ends unloaded.
    repository.Release("Pack01 a.xml");
    EXPECT_EQ(gcLevelEntry::CountSpecialCards("Pack01 a.xml"), 2);
    EXPECT_FALSE(entry->loaded);
}

TEST_F(PackTest, ScoreToWinFollowsTheEdition) {
    const gcLevelPack* pack = Packs().GetPack(0);
    EXPECT_EQ(pack->GetScoreToWin(), 4);
    // With the edition's inapp string set, score_2_win_mobile (2) replaces score_2_win (4); the
    // string is cleared afterwards because the edition is shared.
    gcGameGlobals::GetEdition().SetString("inapp", "inapp.xml");
    EXPECT_EQ(pack->GetScoreToWin(), 2);
    gcGameGlobals::GetEdition().SetString("inapp", "");
}

TEST_F(PackTest, EveryPackageIsUnmountedWithTheManager) {
    // Stop ends the manager along with the game, and every package it mounted goes with it.
    Stop();
    for (const char* name : {"Pack01", "Pack02", "Extra01"}) EXPECT_EQ(repository.FindPackage(name), nullptr) << name;
}

// A locked tile: the GUI is disabled and the item takes its size from the pack, so a release
// inside it is still taken and the screen can explain the lock.
TEST_F(PackTest, LockedTileWithThePackSizeTakesAReleaseInside) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<tile><GUI/></tile>"));
    VCPagesItem tile(doc.document_element(), 0, nullptr);
    // The item size from pack_01 is 200 by 240, placed at 300, 200.
    tile.SetSize(Packs().GetPack(0)->GetItemSize());
    tile.GetTransform()->position = VS_VECTOR3f{300.0f, 200.0f, 0.0f};
    ASSERT_NE(tile.GetGui(), nullptr);
    tile.GetGui()->SetEnabled(false);
    // The tests show the item spanning 200 by 240 centred on 300, 200, that is x 200 to 400 and y
    // 80 to 320, so 390, 310 is taken even with the GUI disabled and 410, 200 lies just past the
    // right edge.
    input.mousePosition = VS_POINTi{390, 310};
    EXPECT_EQ(tile.OnKeyUp(), VNT::MSG_RESULT_STOP);
    input.mousePosition = VS_POINTi{410, 200};
    EXPECT_NE(tile.OnKeyUp(), VNT::MSG_RESULT_STOP);
}

// ---- broken trees ----

struct Broken {
    const char* name;
    const char* description;  // null: none
    // Whether b.xml is written; the missing_level case leaves it out and expects that file to be
    // named.
    bool levelB;
};

class BrokenPackTest : public LevelDriver, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenPackTest, EndsTheProcessNamingTheFile) {
    // In the threadsafe style the child re-runs the test binary from the start instead of forking
    // the current process state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Broken& broken = GetParam();
    // The child must exit with EXIT_STATUS_FAILED and print the file at fault, the description or
    // else b.xml when only the level is missing; reaching exit(0) fails the test.
    EXPECT_EXIT(
        {
            Start("standard");
            const fs::path root = scratch.Path();
            gametest::WriteText(root / "Pack01/a.xml", Level(1));
            if (broken.levelB) gametest::WriteText(root / "Pack01/b.xml", Level(1));
            if (broken.description) gametest::WriteText(root / "Pack01/Description.xml", broken.description);
            gcGameGlobals::GetPackManager()->LoadPacks();
            std::exit(0);
        },
        ::testing::ExitedWithCode(EXIT_STATUS_FAILED), broken.levelB ? "Pack01/Description.xml" : "Pack01/b.xml");
}

// The cases are an absent description, malformed XML, no pack element, no name, a size with a zero
// or with only one number, and a level file that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Trees, BrokenPackTest,
    ::testing::Values(Broken{"absent", nullptr, true}, Broken{"malformed", "<d><pack name=\"p\"", true},
                      Broken{"no_pack", "<d><resource_list/></d>", true},
                      Broken{"no_name", "<d><pack size=\"1 1\"><levels/></pack></d>", true},
                      Broken{"size_zero", "<d><pack name=\"p\" size=\"0 240\"><levels/></pack></d>", true},
                      Broken{"size_one_number", "<d><pack name=\"p\" size=\"200\"><levels/></pack></d>", true},
                      Broken{"missing_level",
                             "<d><pack name=\"p\" size=\"2 2\"><levels><l file=\"a.xml\"/><l file=\"b.xml\"/>"
                             "</levels></pack></d>",
                             false}),
    [](const ::testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

// ---- scores ----

TEST(PackScoreTest, PlainSumsEveryRecordUpToN) {
    // Frames {3,4}, {5}, {} and {2}, with level 1 closed.
    const gcPackProgress record = Record("p", {{3, 4}, {5}, {}, {2}}, {true, false, true, true});
    // Up to 0 sums level 0, 3 + 4 = 7; up to 1 adds the 5 of the closed level; -1 or an index past
    // the end sums all of them, 14.
    EXPECT_EQ(record.ScoreUpTo(0, false), 7);
    EXPECT_EQ(record.ScoreUpTo(1, false), 12);  // closed records count
    EXPECT_EQ(record.ScoreUpTo(-1, false), 14);
    EXPECT_EQ(record.ScoreUpTo(99, false), 14);
    EXPECT_EQ(gcPackProgress().ScoreUpTo(-1, false), 0);
}

// One ten-pin case: the frames, optional open flags, the last level counted (-1 for all) and the
// expected score.
struct Frames {
    std::vector<std::vector<int32_t>> frames;
    std::vector<bool> open;
    int32_t n;
    int32_t score;
};

class BowlingScoreTest : public ::testing::TestWithParam<Frames> {};

TEST_P(BowlingScoreTest, FramesTakeTheirBonuses) {
    const Frames& f = GetParam();
    EXPECT_EQ(Record("p", f.frames, f.open).ScoreUpTo(f.n, true), f.score);
}

// A strike adds the next two values, a spare the next one. {10},{3,4} gives 10+3+4, then 7, for
// 24; {10},{10},{2,5} gives 22+17+7 = 46, and stopping at 0 or 1 gives 22 or 39; {7,3},{4,0} gives
// 14+4 = 18. In {INT32_MAX, -INT32_MAX+10} the wide sum is 10, a spare, so it scores 14 and then
// 4, for 18.
INSTANTIATE_TEST_SUITE_P(
    Frames, BowlingScoreTest,
    ::testing::Values(Frames{{{10}, {3, 4}}, {}, -1, 24}, Frames{{{10}, {10}, {2, 5}}, {}, -1, 46},
                      Frames{{{10}, {10}, {2, 5}}, {}, 0, 22}, Frames{{{10}, {10}, {2, 5}}, {}, 1, 39},
                      Frames{{{7, 3}, {4, 0}}, {}, -1, 18}, Frames{{{3, 4}, {10}}, {}, -1, 17},
                      // a closed frame or one of 0 adds nothing but still gives the bonus before it
                      Frames{{{10}, {3, 4}}, {true, false}, -1, 17}, Frames{{{7, 3}, {0, 0}, {5}}, {}, -1, 15},
                      Frames{{{10}, {}, {6}}, {}, -1, 22}, Frames{{{10}, {3, 4}}, {}, 7, 24},
                      Frames{{{4, 3, 3}, {5}}, {}, -1, 15},
                      // profile values at the int limits: summed wide, held at the limits
                      Frames{{{INT32_MAX, INT32_MAX}}, {}, -1, INT32_MAX},
                      Frames{{{10}, {INT32_MAX, INT32_MAX}}, {}, -1, INT32_MAX},
                      Frames{{{10}, {INT32_MAX}, {INT32_MAX}}, {}, 0, INT32_MAX},
                      Frames{{{INT32_MIN}, {INT32_MIN}}, {}, -1, INT32_MIN},
                      Frames{{{INT32_MAX, -INT32_MAX + 10}, {4}}, {}, -1, 18}));

TEST(PackScoreTest, ProfileValuesAtTheIntLimitsHoldThere) {
    // Adding INT32_MAX, INT32_MAX and 3 would overflow a 32-bit sum, so the total is held at
    // INT32_MAX, and at INT32_MIN for the negative record.
    const gcPackProgress high = Record("p", {{INT32_MAX}, {INT32_MAX}, {3}});
    EXPECT_EQ(high.ScoreUpTo(-1, false), INT32_MAX);
    EXPECT_EQ(high.levels[0].Sum(), INT32_MAX);
    const gcPackProgress low = Record("p", {{INT32_MIN, INT32_MIN}, {-3}});
    EXPECT_EQ(low.ScoreUpTo(-1, false), INT32_MIN);
    EXPECT_EQ(low.levels[0].Sum(), INT32_MIN);
}

TEST_F(PackTest, ProgressQueries) {
    EXPECT_EQ(Packs().GetPointsToWin("pack_01", 0), 4);  // the template's open record, no values
    Easy()[0].levels[0].progress = {3};
    // 3 of the 4 points leaves 1 to win.
    EXPECT_EQ(Packs().GetPointsToWin("pack_01", 0), 1);
    EXPECT_FALSE(Packs().AllPacksWon(0));
    // 5 goes past the 4 needed, and the points still needed do not drop below 0.
    Easy()[0].levels[0].progress = {5};
    EXPECT_EQ(Packs().GetPointsToWin("pack_01", 0), 0);
    EXPECT_EQ(Packs().GetPointsToWin("pack_02", 0), 0);  // no record
    EXPECT_EQ(Packs().GetPointsToWin("nothing", 0), 0);
    EXPECT_FALSE(Packs().AllPacksWon(0));
    // With pack_02's record at 4, both loaded packs reach their score to win of 4.
    player->FindOrAddPackProgress("pack_02", 0).levels[0].progress = {4};
    EXPECT_TRUE(Packs().AllPacksWon(0));
    // The pack_01 record at difficulty 1 has no values, so that difficulty is not won.
    EXPECT_FALSE(Packs().AllPacksWon(1));

    EXPECT_EQ(player->CountMaxScorePacks(0), 1);  // pack_01 at 5 of 5; pack_02 at 4 of 1
    Easy().push_back(Record("retired", {{5}}));
    EXPECT_EQ(player->CountMaxScorePacks(0), 1);  // no loaded pack of that name
    // Three records reach 4: pack_01 at 5, pack_02 at 4 and retired at 5, so this count includes
    // records of packs that were never loaded.
    EXPECT_EQ(player->CountPacksScoringAtLeast(4, 0), 3);
    // 5 + 4 + 5 = 14, retired included.
    EXPECT_EQ(player->SumScoresEasy(), 14);

    EXPECT_TRUE(player->IsSecondEasyPackOpen());
    // Closing the first level of the second easy record, pack_02's here, is enough to make it
    // false.
    Easy()[1].levels[0].is_open = false;
    EXPECT_FALSE(player->IsSecondEasyPackOpen());

    gcGame* game = gcGameGlobals::GetGame();
    // Without a current player every query gives its empty answer: not won, no level info and 0
    // points.
    game->SetCurrentPlayer(nullptr);
    EXPECT_FALSE(Packs().AllPacksWon(0));
    EXPECT_EQ(Packs().GetCurrentLevelInfo(), nullptr);
    EXPECT_EQ(Packs().GetPointsToWin("pack_01", 0), 0);
}

// A profile with the largest int in its records (read from its XML, as at start).
TEST_F(PackTest, ProfileTotalsAtTheIntLimitsHoldThere) {
    // The records are read from XML with the int extremes, the way a profile is loaded at start.
    const std::string max = std::to_string(INT32_MAX), min = std::to_string(INT32_MIN);
    auto pack = [](const std::string& name, const std::string& a, const std::string& b) {
        return "<pack name=\"" + name + "\" last_level=\"-1\"><level is_open=\"true\"><progress val=\"" + a +
               "\"/><progress val=\"" + b + "\"/></level><level is_open=\"true\"><progress val=\"" + a +
               "\"/></level></pack>";
    };
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(("<player name=\"max\"><packs><packs_easy>" + pack("pack_01", max, max) +
                                      pack("pack_02", max, max) + "</packs_easy><packs_hard>" +
                                      pack("pack_01", min, min) + "</packs_hard></packs></player>")
                                         .c_str()));
    gPlayer_Solitaire loaded;
    loaded.LoadXml(document.child("player"));
    // The loaded lists replace the fixture player's easy and hard lists.
    player->GetPackList(0) = loaded.GetPackList(0);
    player->GetPackList(1) = loaded.GetPackList(1);

    // Both levels of pack_01 hold values at INT32_MAX, so its total is held at the limit.
    EXPECT_EQ(Easy()[0].TotalScore(), INT32_MAX);
    EXPECT_TRUE(Packs().AllPacksWon(0));
    EXPECT_EQ(Packs().GetPointsToWin("pack_01", 0), 0);
    EXPECT_EQ(player->SumScoresEasy(), INT32_MAX);
    // Both easy packs total INT32_MAX, so both count at that threshold.
    EXPECT_EQ(player->CountPacksScoringAtLeast(INT32_MAX, 0), 2);
    EXPECT_EQ(player->GetPackList(1)[0].TotalScore(), INT32_MIN);
    EXPECT_EQ(Packs().GetPointsToWin("pack_01", 1), INT32_MAX);  // 4 - INT32_MIN, held at the limit
    EXPECT_EQ(player->SumScoresHard(), INT32_MIN);
    EXPECT_FALSE(Packs().AllPacksWon(1));
}

// ---- what a result opens ----

struct Unlock {
    const char* name;
    int32_t difficulty;
    int32_t level;
    int32_t score;          // values of level 0
    bool nextRecorded;      // pack_02 already has a record
    bool free;              // free edition: pack_02 has an in-app key
    int32_t levelsAfter;    // records of pack_01 in the list
    bool nextOpen;          // pack_02 has a record afterwards
    int32_t hardLastLevel;  // last_level of the hard record
};

class UnlockTest : public PackTest, public ::testing::WithParamInterface<Unlock> {};

TEST_P(UnlockTest, OpensTheNextLevelAndPack) {
    const Unlock& u = GetParam();
    gcGame* game = gcGameGlobals::GetGame();
    player->SetDifficulty(u.difficulty);
    gcGameGlobals::GetEdition().SetBool("free", u.free);
    std::vector<gcPackProgress>& list = player->GetPackList(2);
    // pack_01's record gets u.level + 1 open levels, so the level played is the last open one, and
    // level 0 holds u.score.
    list[0].levels.resize(static_cast<size_t>(u.level + 1));
    for (gLevelInfo& level : list[0].levels) level.is_open = true;
    list[0].levels[0].progress = {u.score};
    if (u.nextRecorded) list.push_back(Record("pack_02", {{1}, {1}}));
    Packs().SelectPack(0);
    Packs().SetCurrentLevelIndex(u.level);
    // Per the table, the next level opens if the pack has one, and pack_02 opens only once pack_01
    // reaches 4, unless the free edition keeps its in-app pack locked.
    EXPECT_TRUE(game->UnlockAfterLevel());
    gcPackProgress* record = player->FindPackProgress("pack_01", 2);
    EXPECT_EQ(static_cast<int32_t>(record->levels.size()), u.levelsAfter);
    EXPECT_TRUE(record->levels.back().is_open);
    gcPackProgress* next = player->FindPackProgress("pack_02", 2);
    // A pack_02 opened here has one level, while one already recorded keeps its two.
    EXPECT_EQ(next != nullptr, u.nextOpen);
    if (next && !u.nextRecorded) {
        EXPECT_EQ(next->levels.size(), 1u);
    }
    if (next && u.nextRecorded) {
        EXPECT_EQ(next->levels.size(), 2u);
    }
    // Only the hard case moves last_level; every other case leaves it at -1.
    EXPECT_EQ(player->GetPackList(1)[0].last_level, u.hardLastLevel);
    gcGameGlobals::GetEdition().SetBool("free", false);
}

// For example, easy_middle plays level 0 of one open level and leaves 2; easy_last plays level 2
// of 3 and leaves 3, as there is no fourth; the hard case at level 1 writes last_level 1.
INSTANTIATE_TEST_SUITE_P(Results, UnlockTest,
                         ::testing::Values(Unlock{"easy_middle", 0, 0, 0, false, false, 2, false, -1},
                                           Unlock{"easy_middle_again", 0, 1, 0, false, false, 3, false, -1},
                                           Unlock{"easy_last", 0, 2, 0, false, false, 3, false, -1},
                                           Unlock{"hard_middle_writes_last_level", 1, 1, 0, false, false, 3, false, 1},
                                           Unlock{"below_threshold", 0, 0, 3, false, false, 2, false, -1},
                                           Unlock{"at_threshold", 0, 0, 4, false, false, 2, true, -1},
                                           Unlock{"next_recorded", 0, 0, 4, true, false, 2, true, -1},
                                           Unlock{"free_edition_in_app_pack_stays_locked", 0, 0, 9, false, true, 2,
                                                  false, -1}),
                         [](const ::testing::TestParamInfo<Unlock>& info) { return std::string(info.param.name); });

TEST_F(PackTest, UnlockOnceAndNeverWithoutPackPlayerOrRecord) {
    gcGame* game = gcGameGlobals::GetGame();
    // Level 0 opened level 1 once: a second result of level 0 changes nothing.
    Packs().SelectPack(0);
    Packs().SetCurrentLevelIndex(0);
    EXPECT_TRUE(game->UnlockAfterLevel());
    EXPECT_TRUE(game->UnlockAfterLevel());
    EXPECT_EQ(Easy()[0].levels.size(), 2u);

    // Index 7 is past the pack's three levels, so nothing is unlocked.
    Packs().SetCurrentLevelIndex(7);
    EXPECT_FALSE(game->UnlockAfterLevel());
    Packs().SetCurrentLevelIndex(0);
    Packs().SelectPack(1);  // no record of pack_02
    EXPECT_FALSE(game->UnlockAfterLevel());
    // An unknown current pack name, and then no current player, are refused as well, and the
    // record keeps its two levels.
    Packs().SetCurrentPackName("gone");
    EXPECT_FALSE(game->UnlockAfterLevel());
    Packs().SelectPack(0);
    game->SetCurrentPlayer(nullptr);
    EXPECT_FALSE(game->UnlockAfterLevel());
    EXPECT_EQ(Easy()[0].levels.size(), 2u);
}

}  // namespace
