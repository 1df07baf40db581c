// Trophies in the shipped game: the flags CheckTrophies rebuilds from a profile, the bonus,
// save and popup of a trophy earned during play, and a restart that announces nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "app/TrophyManager.h"
#include "core/ExitStatus.h"
#include "data/PlistDocument.h"
#include "game_environment.h"
#include "game_fixture.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Pages.h"
#include "gui/windows/WindowManager.h"
#include "screens/TrophyGetWindow.h"
#include "screens/TrophyWindow.h"
#include "shipped_game_fixture.h"

namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// One level record of the given score, as the profile stores it.
std::string Pack(const char* name, int score) {
    return std::string("<pack name=\"") + name + "\" last_level=\"-1\"><level is_open=\"true\"><progress val=\"" +
           std::to_string(score) + "\"/></level></pack>";
}

// Counters and progress that reach some tier of most groups: 300 points in one easy pack, the top
// score (100) in the five others, so every easy pack is won; the top score in one hard pack.
std::string FixtureProfile() {
    std::string easy = Pack("pack_01", 300);
    for (const char* name : {"pack_02", "pack_03", "pack_04", "pack_05", "pack_06"}) easy += Pack(name, 100);
    return "<Players current=\"Ann\"><player name=\"Ann\" sound_volume=\"0.5\" music_volume=\"0.5\" "
           "passed_tutorial=\"true\" game_cursor=\"true\" difficulty=\"0\" inapp_bought=\"false\"><plist "
           "version=\"1.0\"><dict>"
           "<key>player_shuffle_counter</key><integer>30</integer>"
           "<key>player_joker_counter</key><integer>4</integer>"
           "<key>player_slots_amount</key><integer>5</integer>"
           "<key>player_undo_bought</key><integer>5</integer>"
           "<key>player_strike_counter_max</key><integer>3</integer>"
           "<key>player_money</key><integer>600</integer>"
           "</dict></plist><packs><packs_easy>" +
           easy + "</packs_easy><packs_hard>" + Pack("pack_01", 100) + "</packs_hard></packs></player></Players>";
}

const Names kFixtureTrophies = {
    "achievements_txt_reshuffle01_name",     "achievements_txt_reshuffle02_name",  "trophy_slots",
    "achievements_txt_mulligan_name",        "achievements_txt_score_max01_name",  "achievements_txt_score01_name",
    "achievements_txt_easy_all_levels_name", "trophy_packs_normalmode_01",         "achievements_txt_easy_score01_name",
    "achievements_txt_easy_score02_name",    "achievements_txt_hard_score01_name",
};

VS_TROPHY_VALUE Int(int32_t i) {
    VS_TROPHY_VALUE value;
    value.intValue = i;
    return value;
}

class TrophyAwards : public gametest::ShippedGameFixture {
protected:
    void StartEdition(const char* name) {
        Start([&](VNT::gPlist& edition) {
            VCPlistDocument editions;
            ASSERT_TRUE(editions.LoadResource(repository, gcGameGlobals::kEditionsName, name));
            edition = editions.Selected();
        });
    }
    fs::path UserFolder() { return userData.Path() / "data/Tarnwel/Solitaire"; }
    gPlayer_Solitaire* Player() { return gcGameGlobals::GetCurrentPlayer(); }
    int32_t Money() { return Player()->GetCounters().GetInt("player_money"); }
    VCTrophyManager& Trophies() { return *gcGameGlobals::GetTrophyManager(); }
    VCWindowManager& Windows() { return *gcGameGlobals::GetWindowManager(); }
    gcWindow_TrophyGet& Popup() { return dynamic_cast<gcWindow_TrophyGet&>(*Windows().FindLoaded("trophy_get")); }
    Names Achieved() {
        Names names;
        for (const VNT::G_TROPHY* trophy : Trophies().GetTrophies())
            if (trophy->IsAchieved()) names.insert(trophy->GetName());
        return names;
    }
    // The money the saved profile holds, once the writer is done.
    int32_t SavedMoney() {
        gcGameGlobals::GetSaveWriter()->Wait();
        gcPlayerManager readBack;
        EXPECT_TRUE(readBack.Load(gcGameGlobals::GetUserFolder(), ""));
        return readBack.GetCurrentPlayer() ? readBack.GetCurrentPlayer()->GetCounters().GetInt("player_money") : -1;
    }
};

// The bowling edition's file holds every trophy the game checks; the other editions' leaves out
// the six for a pack total of 300, which only bowling frames reach.
TEST_F(TrophyAwards, ShippedTrophiesFileHoldsTheCheckedNames) {
    StartEdition("standard");
    EXPECT_EQ(Trophies().GetTrophies().size(), 22u);
    EXPECT_EQ(Trophies().Find("trophy_packs_normalmode_01"), nullptr);
    Stop();
    StartEdition("bowling");
    ASSERT_EQ(Trophies().GetTrophies().size(), 28u);
    int32_t previousTarget = 0;
    std::string previousGroup;
    for (const VNT::G_TROPHY* trophy : Trophies().GetTrophies()) {
        const std::string& name = trophy->GetName();
        EXPECT_GT(trophy->GetBonus(), 0) << name;
        EXPECT_FALSE(trophy->GetGcId().empty()) << name;
        EXPECT_FALSE(trophy->GetDesc().empty()) << name;
        EXPECT_NE(trophy->GetImageOpen().GetFileName(), trophy->GetImageClose().GetFileName()) << name;
        ASSERT_EQ(trophy->GetConditions().size(), 1u) << name;
        const VS_TROPHY_CONDITION& condition = trophy->GetConditions().front();
        EXPECT_TRUE(condition.name.empty()) << name;
        if (name.find("all_levels") != std::string::npos) {
            EXPECT_EQ(condition.type, VS_TROPHY_CONDITION::kBool) << name;
            EXPECT_EQ(condition.op, VS_TROPHY_CONDITION::kEqual) << name;
            EXPECT_TRUE(condition.boolValue) << name;
            continue;
        }
        EXPECT_EQ(condition.type, VS_TROPHY_CONDITION::kInt) << name;
        EXPECT_EQ(condition.op, VS_TROPHY_CONDITION::kGreaterEqual) << name;
        EXPECT_GT(condition.intValue, 0) << name;
        // Tiers of one group (names differing in their tier digit) rise.
        const size_t digit = name.find_first_of("123");
        const std::string group = digit == std::string::npos ? name : name.substr(0, digit);
        if (group == previousGroup) {
            EXPECT_GT(condition.intValue, previousTarget) << name;
        }
        previousGroup = group;
        previousTarget = condition.intValue;
    }
}

TEST_F(TrophyAwards, CheckTrophiesRebuildsTheFlagsOfEachPlayerSilently) {
    gametest::WriteText(UserFolder() / "players.xml", FixtureProfile());
    StartEdition("bowling");  // the edition with every checked trophy
    ASSERT_NE(Player(), nullptr);
    ASSERT_EQ(Player()->GetName(), u"Ann");
    EXPECT_EQ(Achieved(), kFixtureTrophies);
    EXPECT_EQ(Money(), 600);
    EXPECT_TRUE(Popup().GetQueue().empty());
    EXPECT_EQ(Windows().FindVisible("trophy_get"), nullptr);

    gPlayer_Solitaire* ann = Player();
    game->SetCurrentPlayer(game->CreatePlayer(u"Bob"));
    EXPECT_EQ(Achieved(), Names{});
    game->SetCurrentPlayer(ann);
    EXPECT_EQ(Achieved(), kFixtureTrophies);
    EXPECT_EQ(Money(), 600);
    EXPECT_TRUE(Popup().GetQueue().empty());
}

// A trophy once earned stays earned and pays once per player: spending below its target, a player
// switch and a new start keep it earned, in the book too, and reaching the target again pays nothing.
TEST_F(TrophyAwards, MoneyTrophyStaysEarnedAndPaysOnceThoughTheMoneyFallsAndTheGameStartsAgain) {
    Start();
    const char* name = "achievements_txt_score01_name";
    const int32_t bonus = Trophies().Find(name)->GetBonus();
    // The gameplay hears every counter change and updates the trophies of that counter.
    Player()->SetCounter("player_money", 500);
    EXPECT_TRUE(Trophies().Find(name)->IsAchieved());
    EXPECT_EQ(Money(), 500 + bonus);
    // A joker bought in the shop takes the coins below the target.
    const int32_t jokers = Player()->GetCounters().GetInt("player_joker_amount");
    game->HandleCommand("buy player_joker_amount");
    EXPECT_EQ(Player()->GetCounters().GetInt("player_joker_amount"), jokers + 1);
    ASSERT_LT(Money(), 500);
    game->SetCurrentPlayer(Player());
    EXPECT_TRUE(Trophies().Find(name)->IsAchieved());
    Player()->SetCounter("player_money", 500);
    EXPECT_EQ(Money(), 500);
    Player()->SetCounter("player_money", 10);
    game->Save();
    EXPECT_EQ(SavedMoney(), 10);
    Stop();

    Start();
    VNT::G_TROPHY* trophy = Trophies().Find(name);
    EXPECT_TRUE(trophy->IsAchieved());
    // The book shows the earned picture.
    auto* book = dynamic_cast<gcWindow_Trophy*>(Windows().FindLoaded("trophy"));
    ASSERT_NE(book, nullptr);
    Windows().Refresh("trophy");
    std::string shown;
    for (VCPagesItem* tile : book->GetPages()->GetItems())
        if (auto* t = dynamic_cast<gcPagesItem_Trophy*>(tile); t && t->GetTrophyName() == name && t->GetGui())
            if (auto* icon = dynamic_cast<VNT::VC_GUI_IMAGE*>(t->GetGui()->FindById(2))) shown = icon->GetFileName();
    EXPECT_EQ(shown, trophy->GetImageOpen().GetFileName());
    Player()->SetCounter("player_money", 500);
    EXPECT_EQ(Money(), 500);
    EXPECT_TRUE(Popup().GetQueue().empty());
    EXPECT_EQ(Windows().FindVisible("trophy_get"), nullptr);
}

// A profile written before trophies were kept rebuilds them from its counters; from then on they
// are kept, and its money falling does not take them back.
TEST_F(TrophyAwards, AnOlderProfileKeepsWhatItRebuilt) {
    gametest::WriteText(UserFolder() / "players.xml", FixtureProfile());
    StartEdition("bowling");
    EXPECT_EQ(Achieved(), kFixtureTrophies);
    Player()->SetCounter("player_money", 0);
    game->Save();
    Stop();
    StartEdition("bowling");
    EXPECT_EQ(Achieved(), kFixtureTrophies);
    EXPECT_EQ(Money(), 0);
}

TEST_F(TrophyAwards, EarnedTrophiesPayOnceSaveAndQueueTheirPopups) {
    Start();
    const char* first = "achievements_txt_joker01_name";
    const char* second = "achievements_txt_reshuffle01_name";
    const char* third = "achievements_txt_reshuffle02_name";
    const int32_t bonuses =
        Trophies().Find(first)->GetBonus() + Trophies().Find(second)->GetBonus() + Trophies().Find(third)->GetBonus();
    EXPECT_TRUE(gcGameGlobals::UpdateTrophy(first, Int(5)));
    // The popup is up for the first; two more in one frame wait in its queue.
    EXPECT_TRUE(gcGameGlobals::UpdateTrophy(second, Int(30)));
    EXPECT_TRUE(gcGameGlobals::UpdateTrophy(third, Int(30)));
    EXPECT_FALSE(gcGameGlobals::UpdateTrophy(second, Int(30)));
    EXPECT_FALSE(gcGameGlobals::UpdateTrophy(third, Int(100)));
    EXPECT_FALSE(gcGameGlobals::UpdateTrophy("no_such_trophy", Int(100)));
    EXPECT_EQ(Money(), bonuses);
    EXPECT_EQ(SavedMoney(), bonuses);
    ASSERT_EQ(Popup().GetQueue().size(), 2u);
    EXPECT_EQ(Popup().GetQueue().back()->GetName(), third);
    EXPECT_EQ(Windows().ShowQueue().size(), 3u);
    EXPECT_EQ(game->GetGameplay()->GetPauseCount(), 1);
}

TEST_F(TrophyAwards, WithoutAPlayerNothingIsPaid) {
    Start([](VNT::gPlist& edition) { edition.SetBool("default_player", false); });
    ASSERT_EQ(Player(), nullptr);
    EXPECT_TRUE(gcGameGlobals::UpdateTrophy("achievements_txt_joker01_name", Int(5)));
    EXPECT_EQ(Popup().GetQueue().size(), 0u);  // announced at once
    EXPECT_NE(Windows().FindVisible("trophy_get"), nullptr);
}

TEST_F(TrophyAwards, ARestartAnnouncesNothing) {
    Start();
    Player()->SetCounter("player_joker_counter", 5);
    EXPECT_TRUE(Trophies().Find("achievements_txt_joker01_name")->IsAchieved());
    const int32_t money = SavedMoney();
    EXPECT_GT(money, 0);
    Stop();

    Start();
    EXPECT_TRUE(Trophies().Find("achievements_txt_joker01_name")->IsAchieved());
    EXPECT_EQ(Money(), money);
    game->ActivateMenuWindows();
    game->ShowTitle(true);
    for (int i = 0; i < 20; ++i) {
        FrameDeltaSeconds = 0.05f;
        game->Update();
    }
    FrameDeltaSeconds = 0.0f;
    EXPECT_EQ(Windows().FindVisible("trophy_get"), nullptr);
    EXPECT_TRUE(Popup().GetQueue().empty());
    EXPECT_EQ(game->GetGameplay()->GetPauseCount(), 0);
}

// ---- a trophies file that cannot serve ----

struct BrokenTrophies {
    const char* name;
    const char* text;  // null: no file
};

class BrokenTrophiesTest : public ::testing::TestWithParam<BrokenTrophies> {};

// Missing or malformed: the process ends naming the file.
TEST_P(BrokenTrophiesTest, EndsTheStartNamingTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gametest::GameEnvironment env;
            if (GetParam().text)
                env.Write("data/share/main/other/trophies.xml", GetParam().text);
            else
                std::filesystem::remove(env.data.Path() / "data/share/main/other/trophies.xml");
            if (!env.Start() || !gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName)) std::exit(1);
            gcGameGlobals::GetGame()->Init();
            std::exit(0);
        },
        ::testing::ExitedWithCode(EXIT_STATUS_FAILED), "trophies.xml");
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenTrophiesTest,
                         ::testing::Values(BrokenTrophies{"absent", nullptr},
                                           BrokenTrophies{"malformed", "<trophies><trophy name='a'>"}),
                         [](const ::testing::TestParamInfo<BrokenTrophies>& info) {
                             return std::string(info.param.name);
                         });

// Read but without a trophy: the load fails naming the file.
TEST(EmptyTrophies, FailTheLoadNamingTheFile) {
    gametest::GameEnvironment env;
    env.Write("data/share/main/other/trophies.xml", "<trophies><!-- none --></trophies>");
    ASSERT_TRUE(env.Start());
    ASSERT_TRUE(gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName));
    EXPECT_FALSE(gcGameGlobals::GetGame()->Init());
    EXPECT_EQ(gcGameGlobals::GetGame()->GetLoadFailure(), "trophies.xml");
}

}  // namespace
