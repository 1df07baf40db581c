// The inert services: advertising networks (none registers here; requests reach only what is
// registered, recording networks standing in), the game's advertising requests and delegate, the
// game centre and the leaderboard names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "ad_recording.h"
#include "app/AdManager.h"
#include "app/Game.h"
#include "app/GameCenter.h"
#include "app/GameGlobals.h"
#include "app/LeaderboardMap.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "core/ExitStatus.h"
#include "core/FrameTimer.h"
#include "data/PlistDocument.h"
#include "free_edition.h"
#include "game_environment.h"
#include "shipped_game_fixture.h"

namespace {

using Log = std::vector<std::string>;

// ---------------------------------------------------------------- networks

TEST(AdNetworks, NamesMapToTheirIdsAndEveryOtherNameToUnknown) {
    // Name matching is exact: the empty name, a different case, a trailing space and "all" each
    // give 13, the same id as any other unknown name.
    const struct {
        const char* name;
        int32_t id;
    } cases[] = {
        {"iad", 0},       {"iad_fs", 1}, {"admob", 2},           {"chartboost", 3}, {"adbuddiz", 4}, {"adcolony", 5},
        {"gamehouse", 6}, {"flurry", 7}, {"millennialmedia", 8}, {"sponsorpay", 9}, {"tapjoy", 10},  {"unityads", 11},
        {"", 13},         {"AdMob", 13}, {"admob ", 13},         {"all", 13},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseAdNetworkName(c.name), c.id) << '"' << c.name << '"';
    EXPECT_EQ(AllAdNetworksOrder(), (std::vector<int32_t>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 2, 11}));
}

TEST(AdNetworks, EveryKnownNetworkGetsAWrapperThatRefusesToStart) {
    VCPropertyMap configuration;
    // Ids 0 to 11 are every name in the table above. Each one gets a wrapper, but its Init fails
    // even on an empty configuration.
    for (int32_t id = 0; id <= 11; ++id) {
        std::unique_ptr<VIAdWrapper> wrapper = CreateAdWrapper(id, &VCAdManager::Instance());
        ASSERT_NE(wrapper, nullptr) << id;
        EXPECT_FALSE(wrapper->Init(configuration)) << id;
    }
    // Ids 12 and 14 fall outside the table, and 13 is the id for unknown names; none of them gets
    // a wrapper.
    for (int32_t id : {-1, 12, 13, 14}) EXPECT_EQ(CreateAdWrapper(id, &VCAdManager::Instance()), nullptr) << id;
}

TEST(AdNetworks, AConfigurationRegistersNoNetwork) {
    gametest::RecordedAdNetworks networks;
    pugi::xml_document config;
    ASSERT_TRUE(
        config.load_string("<ads><network><p key='name' value='admob'/><p key='test' value='true'/></network>"
                           "<network><p key='name' value='chartboost'/></network>"
                           "<network><p key='name' value='nobody'/></network><network/></ads>"));
    // Loading succeeds, yet no network is registered: not the admob entry marked as a test, not
    // the unknown name and not the empty network element.
    EXPECT_TRUE(VCAdManager::Instance().LoadConfig(config.document_element()));
    for (int32_t id = 0; id <= 13; ++id) EXPECT_FALSE(VCAdManager::Instance().HasNetwork(id)) << id;
    // A network already registered is not registered again either.
    networks.Add({2});
    // A property map that names admob, as a configuration entry would, is refused once a network
    // already holds id 2. Adding a second wrapper under that id directly is refused as well.
    VCPropertyMap admob;
    admob.SetString("name", "admob");
    EXPECT_FALSE(VCAdManager::Instance().CreateWrapper(admob));
    EXPECT_FALSE(VCAdManager::Instance().AddWrapper(2, std::make_unique<VCAdWrapperTest>(nullptr)));
}

TEST(AdNetworks, RequestsReachOnlyRegisteredNetworksAndHideAllGoesInItsOrder) {
    gametest::RecordedAdNetworks networks;
    VCAdManager& ads = VCAdManager::Instance();
    // Hiding on every network with an empty manager must leave nothing behind, because no
    // recording network exists yet to log it.
    ads.HideAd(AD_NETWORK_ALL, 0, "");  // nobody registered: nothing
    networks.Add({2, 3, 9});
    // The order 0,1,3,…,10,2,11 filtered to the registered {2,3,9} gives 3, 9, 2.
    ads.HideAd(AD_NETWORK_ALL, 0, "");
    EXPECT_EQ(networks.log, (Log{"3 hide 0", "9 hide 0", "2 hide 0"}));  // admob after the others

    networks.log.clear();
    EXPECT_TRUE(ads.ShowAd(3, 2, "FinishLevel"));  // registered, whatever the network answers
    // From here on the calls come in pairs: the first targets a registered network (2, 3 or 9),
    // the second an unregistered one. So the log gains exactly one line per pair.
    EXPECT_FALSE(ads.ShowAd(5, 2, "FinishLevel"));
    ads.HideAd(2, 0, "");
    ads.HideAd(4, 0, "");
    ads.PreloadAd(9, "");
    ads.PreloadAd(5, "");
    ads.Dismiss(2);
    ads.Dismiss(0);
    ads.ForwardState(9, 2, "x");
    ads.ForwardState(1, 2, "x");
    ads.ShowOfferwall(9);
    ads.ShowOfferwall(10);
    ads.AcceptOffer(9, "o");
    ads.AcceptOffer(12, "o");
    EXPECT_EQ(networks.log, (Log{"3 show 2 FinishLevel", "2 hide 0", "9 preload", "2 dismiss", "9 state 2 x",
                                 "9 offerwall", "9 accept o"}));
}

// ---------------------------------------------------------------- the game's requests

class GameAds : public gametest::ShippedGameFixture {
protected:
    // Set in the constructor, so it is in place before any StartEdition call starts the game.
    GameAds() { trophiesEarned = true; }
    // The free edition is chosen by a callback that edits the edition plist during Start.
    // Otherwise Start runs with its default edition, which the later tests treat as the standard
    // one.
    void StartEdition(bool free) {
        if (free)
            Start([this](VNT::gPlist& edition) { gametest::SelectFreeEdition(repository, edition); });
        else
            Start();
    }
    // Only valid after StartEdition, once a current player exists.
    gPlayer_Solitaire& Player() { return *gcGameGlobals::GetCurrentPlayer(); }

    // As a member it is built after the fixture's base part and destroyed before it, so the ad
    // manager is cleared at both ends of each test. Every test adds networks only after
    // StartEdition.
    gametest::RecordedAdNetworks networks;
};

struct GateCase {
    const char* what;
    bool free;
    bool adsAvailable;
    bool inappBought;
    // The expected outcome: whether network 3 receives the show request.
    bool asked;
};

// Gives each parameter its description in gtest's output instead of a byte dump.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.what; }

class InterstitialGates : public GameAds, public ::testing::WithParamInterface<GateCase> {};

// Only the first case asks the networks. Each other case changes exactly one condition:
// advertising unavailable, a store purchase, or the standard edition.
TEST_P(InterstitialGates, AskTheNetworksOnlyForAFreePlayerWhoBoughtNothing) {
    const GateCase& c = GetParam();
    StartEdition(c.free);
    gcGameGlobals::SetAdsAvailable(c.adsAvailable);
    Player().SetInappBought(c.inappBought);
    networks.Add({2, 3});
    // With 2 and 3 registered, request 13 reaches only network 3, as kind 2 with the placement, so
    // the log reads "3 show 2 LevelsScreen".
    game->ShowAd(13, "LevelsScreen");
    EXPECT_EQ(networks.log, c.asked ? Log{"3 show 2 LevelsScreen"} : Log{});
    // The queue stays empty whether or not the request was passed on.
    EXPECT_TRUE(game->GetInterstitialQueue().empty());
}

INSTANTIATE_TEST_SUITE_P(Gates, InterstitialGates,
                         ::testing::Values(GateCase{"free, advertising, nothing bought", true, true, false, true},
                                           GateCase{"free without advertising (this platform)", true, false, false,
                                                    false},
                                           GateCase{"free, bought in the store", true, true, true, false},
                                           GateCase{"standard edition", false, true, false, false}));

TEST_F(GameAds, AnInterstitialFindsNoNetworkWhenNoneIsRegistered) {
    StartEdition(true);
    gcGameGlobals::SetAdsAvailable(true);
    networks.Add({2});  // a banner network only
    // With only network 2 registered, this request logs nothing and is not queued for later.
    game->ShowAd(0, "BeforeMainMenu");
    EXPECT_TRUE(networks.log.empty());
    EXPECT_TRUE(game->GetInterstitialQueue().empty());
}

TEST_F(GameAds, BannersHideEverywhereThenShowOnAdmobForAFreePlayerWhoBoughtNothing) {
    StartEdition(true);
    networks.Add({2, 3});
    // Showing a banner first hides on every registered network in the hide-all order (3 before 2).
    // It then shows kind 0 on admob with an empty placement, hence the trailing space in "2 show 0
    // ".
    game->ShowBannerAd();
    EXPECT_EQ(networks.log, (Log{"3 hide 0", "2 hide 0", "2 show 0 "}));
    EXPECT_TRUE(game->GetBannerQueue().empty());

    networks.log.clear();
    Player().SetInappBought(true);
    game->ShowBannerAd();
    // Once the player has bought something, not even the hides are sent.
    EXPECT_TRUE(networks.log.empty());
}

TEST_F(GameAds, TheStandardEditionShowsNoBanner) {
    StartEdition(false);
    networks.Add({2, 3});
    game->ShowBannerAd();
    EXPECT_TRUE(networks.log.empty());
}

TEST_F(GameAds, TheDelegateForwardsClosingsStatesAndStops) {
    StartEdition(true);
    networks.Add({2, 5});
    // Closing network 2 dismisses it, then runs the same hide-and-show banner sequence over 5 and
    // 2, and finally preloads on 5.
    game->OnAdClosed(2);
    EXPECT_EQ(networks.log, (Log{"2 dismiss", "5 hide 0", "2 hide 0", "2 show 0 ", "5 preload"}));
    networks.log.clear();
    // Of states 0 to 3, only 0 and 2 are forwarded to the network.
    for (int32_t state : {0, 1, 2, 3}) game->OnAdStateChanged(5, state, "s");
    EXPECT_EQ(networks.log, (Log{"5 state 0 s", "5 state 2 s"}));
    networks.log.clear();
    // Each of the two stop calls hides on every registered network, 5 before 2.
    game->OnAdStopped("");
    game->OnAdStoppedAgain("");
    EXPECT_EQ(networks.log, (Log{"5 hide 0", "2 hide 0", "5 hide 0", "2 hide 0"}));
}

TEST_F(GameAds, GameCentreNotificationsAskForNoAdvertisement) {
    StartEdition(true);
    gcGameGlobals::SetAdsAvailable(true);
    networks.Add({3});
    game->OnGameCenterCallback1();
    game->OnGameCenterCallback2();
    EXPECT_TRUE(networks.log.empty());  // nothing here asks for the focus-lost placement
}

TEST_F(GameAds, TheRewardReachesPlayersXml) {
    StartEdition(true);
    const int32_t before = Player().GetCounters().GetInt("player_money");
    // The reward is added to the counter at once, before any save.
    game->OnAdReward(40, "");
    EXPECT_EQ(Player().GetCounters().GetInt("player_money"), before + 40);
    // Waiting on the save writer first makes sure the file read below holds the reward.
    gcGameGlobals::GetSaveWriter()->Wait();
    // A separate manager reads a copy of players.xml, so the check covers what was saved, not the
    // in-memory player.
    gcPlayerManager readBack;
    gametest::ScratchFolder copy;
    gametest::WriteText(copy.Path() / "players.xml",
                        gametest::ReadText(gcGameGlobals::GetUserFolder() + "players.xml"));
    ASSERT_TRUE(readBack.Load(copy.Str(), ""));
    ASSERT_NE(readBack.GetCurrentPlayer(), nullptr);
    EXPECT_EQ(readBack.GetCurrentPlayer()->GetCounters().GetInt("player_money"), before + 40);
}

TEST_F(GameAds, OnlyTheFirstStorePurchaseHidesTheBanners) {
    StartEdition(true);
    networks.Add({0, 2});
    for (int purchase = 0; purchase < 2; ++purchase) {
        ASSERT_TRUE(VCIgpManager::Instance().Purchase("money_1"));
        // Each purchase gets 25 updates of 0.1 s, 2.5 s of game time. The delta is then reset to
        // 0, so later updates do not advance time.
        for (int frame = 0; frame < 25; ++frame) {
            FrameDeltaSeconds = 0.1f;
            game->Update();
        }
        FrameDeltaSeconds = 0.0f;
    }
    EXPECT_TRUE(Player().IsInappBought());
    // One hide per network: the second purchase adds nothing, and 0 comes before 2 in the hide-all
    // order.
    EXPECT_EQ(networks.log, (Log{"0 hide 0", "2 hide 0"}));
}

// ---------------------------------------------------------------- game centre and leaderboards

TEST_F(GameAds, TheGameCentreIsAuthenticatedAndThenUnavailable) {
    StartEdition(false);
    EXPECT_TRUE(VCGameCenter::Instance().IsAuthenticated());
    EXPECT_FALSE(VCGameCenter::Instance().IsAvailable());
    EXPECT_EQ(VCGameCenter::Instance().GetDelegate(), nullptr);
}

TEST_F(GameAds, EveryEditionNamesTheLeaderboardsAndNoAdvertising) {
    VCResourceRepository& data = repository;
    // The editions are read straight from the mounted folder without starting the game. The folder
    // is unmounted again at the end.
    data.SetDataFolder(dataFolder);
    data.Mount("data/share/main/other");
    VCPlistDocument editions;
    for (const char* name : {"standard", "chain", "bowling", "free"}) {
        ASSERT_TRUE(editions.LoadResource(data, gcGameGlobals::kEditionsName, name)) << name;
        EXPECT_EQ(editions.Selected().GetString("leaderboard"), "leaderboards.xml") << name;
        // Has is checked separately, so the "ad" key must be present and not merely read as empty.
        EXPECT_TRUE(editions.Selected().Has("ad")) << name;
        EXPECT_EQ(editions.Selected().GetString("ad"), "") << name;
    }
    data.Unmount("data/share/main/other");
}

TEST_F(GameAds, TheShippedLeaderboardsNameMoneyAndScore) {
    StartEdition(false);
    const VCLeaderboardMap& boards = *gcGameGlobals::GetLeaderboardMap();
    EXPECT_EQ(boards.GetIds().size(), 2u);
    EXPECT_NE(boards.GetId("money"), "");
    EXPECT_NE(boards.GetId("score"), "");
    EXPECT_NE(boards.GetId("money"), boards.GetId("score"));
    EXPECT_EQ(boards.GetId("Money"), "");
}

TEST(Leaderboards, ChildrenLackingANameOrAnIdAreSkippedAndTheFirstIdStays) {
    gametest::GameEnvironment env;
    env.Write("data/share/main/other/boards.xml",
              "<boards><b name='money' leaderboard_id='m1'/><b name='money' leaderboard_id='m2'/>"
              "<b name='score'/><b leaderboard_id='x'/><b name='score' leaderboard_id='s'/>"
              "<b name='empty' leaderboard_id=''/></boards>");
    env.MountStart();
    VCLeaderboardMap boards;
    boards.Load("boards.xml");
    EXPECT_EQ(boards.GetId("money"), "m1");
    EXPECT_EQ(boards.GetId("score"), "s");
    EXPECT_EQ(boards.GetId("empty"), "");
    EXPECT_EQ(boards.GetId("other"), "");
    // The first money id (m1) wins and the two incomplete children are skipped. Money, score and
    // empty make three entries, even though empty's id reads back as "".
    EXPECT_EQ(boards.GetIds().size(), 3u);
}

struct BoardFileCase {
    const char* what;
    const char* text;  // written as "leaderboards.xml"; null for none
};

void PrintTo(const BoardFileCase& c, std::ostream* os) { *os << c.what; }

class RequiredLeaderboards : public ::testing::TestWithParam<BoardFileCase> {};

// Runs in the death-test child and must end with _Exit. Code 3 means the environment or resource
// list failed, 0 that Init succeeded, and 2 that Init returned false. The test expects the start
// itself to exit with the failed status.
void StartWithBoards(const BoardFileCase& c) {
    gametest::GameEnvironment env;
    if (c.text) env.Write("data/share/main/other/leaderboards.xml", c.text);
    if (!env.Start() || !gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName)) std::_Exit(3);
    // The edition is pointed at the file after the resource list loads and before Init reads it.
    gcGameGlobals::GetEdition().SetString("leaderboard", "leaderboards.xml");
    const bool loaded = gcGameGlobals::GetGame()->Init();
    // _Exit does not flush stdio buffers, so the message naming the file is flushed here for the
    // death test to match.
    std::fflush(nullptr);
    std::_Exit(loaded ? 0 : 2);
}

TEST_P(RequiredLeaderboards, StopTheStartNamingTheFile) {
    // The third argument is a regular expression matched against the child's stderr.
    EXPECT_EXIT(StartWithBoards(GetParam()), ::testing::ExitedWithCode(EXIT_STATUS_FAILED), "leaderboards.xml");
}

INSTANTIATE_TEST_SUITE_P(Files, RequiredLeaderboards,
                         ::testing::Values(BoardFileCase{"missing", nullptr},
                                           BoardFileCase{"malformed", "<boards><b name='money'"}));

// ---------------------------------------------------------------- the advertising file

struct AdFileCase {
    const char* what;
    bool adsAvailable;
    const char* text;  // written as "ads.xml"; null for none
    int exitCode;      // 0: started with the game as the manager's delegate and no network
};

void PrintTo(const AdFileCase& c, std::ostream* os) { *os << c.what; }

class AdvertisingFile : public ::testing::TestWithParam<AdFileCase> {};

void StartWithAds(const AdFileCase& c) {
    gametest::GameEnvironment env;
    if (c.text) env.Write("data/share/main/other/ads.xml", c.text);
    if (!env.Start() || !gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName)) std::_Exit(3);
    gcGameGlobals::GetEdition().SetString("ad", "ads.xml");
    gcGameGlobals::SetAdsAvailable(c.adsAvailable);
    bool ok = gcGameGlobals::GetGame()->Init();
    VCAdManager& ads = VCAdManager::Instance();
    // The game must be the manager's delegate. No id from 0 through the unknown id may hold a
    // network, even after reading a file that names admob.
    ok = ok && ads.GetDelegate() == gcGameGlobals::GetGame();
    for (int32_t id = 0; id <= AD_NETWORK_UNKNOWN; ++id) ok = ok && !ads.HasNetwork(id);
    std::fflush(nullptr);
    std::_Exit(ok ? 0 : 2);
}

TEST_P(AdvertisingFile, IsReadOnlyWithAdvertisingAndIsRequired) {
    const AdFileCase& c = GetParam();
    // For the successful cases the empty pattern matches any output.
    EXPECT_EXIT(StartWithAds(c), ::testing::ExitedWithCode(c.exitCode), c.exitCode ? "ads.xml" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, AdvertisingFile,
    ::testing::Values(AdFileCase{"without advertising, not even looked for", false, nullptr, 0},
                      AdFileCase{"read, no network starts", true,
                                 "<ads><n><p key='name' value='admob'/></n><n><p key='name' value='x'/></n></ads>", 0},
                      AdFileCase{"missing", true, nullptr, EXIT_STATUS_FAILED},
                      AdFileCase{"malformed", true, "<ads><n>", EXIT_STATUS_FAILED}));

TEST(Leaderboards, AnEditionWithoutLeaderboardsReadsNoFile) {
    gametest::GameEnvironment env;
    // A malformed file is present, but nothing points the edition at it.
    env.Write("data/share/main/other/leaderboards.xml", "<boards><b name='money'");
    ASSERT_TRUE(env.Start());
    ASSERT_TRUE(gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName));
    // Unlike StartWithBoards, no "leaderboard" entry is set, so Init succeeds and the map stays
    // empty.
    EXPECT_TRUE(gcGameGlobals::GetGame()->Init());
    EXPECT_TRUE(gcGameGlobals::GetLeaderboardMap()->GetIds().empty());
}

}  // namespace
