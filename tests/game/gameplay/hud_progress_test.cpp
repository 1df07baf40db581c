// The level progress panels: special-card count with its pulse, bowling throws with the pin bar
// and their drawn numbers, and the bonus bar with its payout.
#include "game/gameplay/hud_fixture.h"
#include "gameplay/HUD_LevelProgress.h"
#include "gameplay/HUD_LevelProgress_Bonus.h"
#include "gameplay/HUD_LevelProgress_Bowling.h"
#include "gui/particles/ParticleLibrary.h"

namespace hudtest {
namespace {

// Every amount fired with the add-money event.
class Payouts : public VNT::gListener {
public:
    // Binds the handler to EV_ADD_MONEY before joining the dispatcher, so each add-money event
    // fired after construction appends its amount.
    explicit Payouts(VCEventDispatcher& events) {
        Listen<&Payouts::OnAddMoney>(EV_ADD_MONEY, this);
        events.AddListener(this);
    }
    void OnAddMoney(unsigned int amount) { amounts.push_back(amount); }
    // Amounts in the order they were fired; an empty list means nothing was paid.
    std::vector<unsigned int> amounts;
};

// Fires the card events the panels listen to, one card for a chain and two for a pair, all with
// the same false flag.
class HudProgressTest : public HudTest {
protected:
    void ChainRemoved(gcCard* c) { Dispatcher().FireCard(EV_CHAIN_REMOVED, false, c); }
    void ChainRestored(gcCard* c) { Dispatcher().FireCard(EV_CHAIN_RESTORED, false, c); }
    void PairRemoved(gcCard* a, gcCard* b) { Dispatcher().FireCardPair(EV_PAIR_REMOVED, false, a, b); }
    void PairRestored(gcCard* a, gcCard* b) { Dispatcher().FireCardPair(EV_PAIR_RESTORED, false, a, b); }
};

// ---- count and pulse ----

TEST_F(HudProgressTest, CountFollowsSpecialRemovalsAndThePulsePlaysOnRemovalsOnly) {
    StartGame("chain");
    auto* panel =
        Panel<gcHUD_LevelProgress>("SG_HUD_LEVEL_PROGRESS", "HUD_progress", Image(1, 4) + Label(2, "-"), Settings(""));
    ASSERT_NE(panel, nullptr);
    ActivateHudWindows(Hud());
    ASSERT_NE(panel->GetPulse(), nullptr);
    // NewCard(true) makes a card the panel counts and NewCard(false) one it ignores, so the count
    // tracks only the first kind.
    gcCard* special = NewCard(true);
    gcCard* other = NewCard(false);
    Fire(EV_LEVEL_STARTED);
    EXPECT_EQ(TextOf(panel, 2), "0");

    // Removing an ignored card leaves the text at "0" and does not start the pulse.
    ChainRemoved(other);
    EXPECT_EQ(TextOf(panel, 2), "0");
    EXPECT_FALSE(panel->GetPulse()->IsPlaying());
    ChainRemoved(special);
    EXPECT_EQ(TextOf(panel, 2), "1");
    EXPECT_TRUE(panel->GetPulse()->IsPlaying());
    // Stopping the pulse here lets the next steps show that a restore lowers the count without
    // restarting it.
    panel->GetPulse()->Stop();
    ChainRestored(special);
    EXPECT_EQ(TextOf(panel, 2), "0");
    EXPECT_FALSE(panel->GetPulse()->IsPlaying());

    gcCard* second = NewCard(true);
    // A pair adds one for each counted card, so two counted cards take the count from 0 to 2 and
    // start the pulse again.
    PairRemoved(special, second);
    EXPECT_EQ(panel->GetCount(), 2);
    EXPECT_TRUE(panel->GetPulse()->IsPlaying());
    // A pair of two ignored cards leaves the count at 2.
    PairRemoved(other, other);
    EXPECT_EQ(TextOf(panel, 2), "2");
    // Restoring the pair takes both back off: 2 - 2 = 0.
    PairRestored(special, second);
    EXPECT_EQ(TextOf(panel, 2), "0");
    // A level start resets the count even when it is already 0.
    Fire(EV_LEVEL_STARTED);
    EXPECT_EQ(panel->GetCount(), 0);
    // The whole sequence must pass without a single message.
    EXPECT_TRUE(messages.empty());
}

// The controls are swapped compared with the first test: a label at ID 1 and an image at ID 2.
TEST_F(HudProgressTest, ControlsOfAnotherClassAreSkippedWithOneMessage) {
    StartGame();
    auto* panel =
        Panel<gcHUD_LevelProgress>("SG_HUD_LEVEL_PROGRESS", "HUD_odd", Label(1, "") + Image(2, 1), Settings(""));
    ASSERT_NE(panel, nullptr);
    // Each of the two controls of the wrong class is reported once when the panel loads.
    EXPECT_EQ(messages.size(), 2u);
    ActivateHudWindows(Hud());
    // Activating twice adds no further message.
    ActivateHudWindows(Hud());
    EXPECT_EQ(messages.size(), 2u);
    Fire(EV_LEVEL_STARTED);
    ChainRemoved(NewCard(true));
    // Counting still works without the controls, and no pulse is made from the wrong-class image.
    EXPECT_EQ(panel->GetCount(), 1);
    EXPECT_EQ(panel->GetPulse(), nullptr);
}

// ---- bowling ----

std::string BowlingSettings() {
    // The score_shift of 60 0 is read back as GetScoreShift().x below, and font_score gives the
    // style for the printed throw numbers.
    return Settings("", "", "score_shift=\"60 0\"") +
           "<font_score fntName=\"sans_16\" fntColor=\"FF112233\" fntHotSpot=\"4\"/>";
}

// The panel's throws and pin bar are the board's, whatever the gameplay events carry: pairs of
// cards the board does not hold count nothing, and each level start shows the new board.
TEST_F(HudProgressTest, BowlingShowsTheBoardsThrowsAndNotTheEventsPayload) {
    StartGame("bowling");
    auto* panel = Panel<gcHUD_LevelProgress_Bowling>(
        "SG_HUD_LEVEL_PROGRESS_BOWLING", "HUD_bowling",
        Image(1, 11) + "<IMAGE ID=\"2\" TEXTURE=\"button.tga\"><POSITION>100 50</POSITION><ANIMATION/></IMAGE>",
        BowlingSettings());
    ASSERT_NE(panel, nullptr);
    // The pin image exists as soon as the panel loads, but it starts hidden.
    ASSERT_NE(panel->GetPinImage(), nullptr);
    EXPECT_FALSE(panel->GetPinImage()->IsVisible());
    EXPECT_FLOAT_EQ(panel->GetScoreShift().x, 60.0f);
    ActivateHudWindows(Hud());
    // The pin bar is checked only after activation.
    ASSERT_NE(panel->GetPinBar(), nullptr);
    ASSERT_TRUE(Load("play_bowling_frame3_2pass.xml"));

    // Two pins down on the board: a pair of special cards.
    ClickId(1);
    // Clicking cards 1 and 2 knocks down two pins, which gives one throw of 2 and pin bar frame 2
    // after the frame.
    ClickId(2);
    Frame();
    EXPECT_EQ(panel->GetThrows(), std::vector<int32_t>{2});
    EXPECT_EQ(panel->GetPinBar()->GetFrame(), 2);
    // Events about cards the board never held change nothing the panel shows.
    gcCard* a = NewCard(true);
    gcCard* b = NewCard(true);
    // Cards a and b were never on the board, so three removals and a restore of them leave the
    // throws and the bar as they were.
    for (int i = 0; i < 3; ++i) PairRemoved(a, b);
    PairRestored(a, b);
    EXPECT_EQ(panel->GetThrows(), std::vector<int32_t>{2});
    EXPECT_EQ(panel->GetPinBar()->GetFrame(), 2);
    // A frame after those events still shows the board's state.
    Frame();
    EXPECT_EQ(panel->GetThrows(), std::vector<int32_t>{2});
    EXPECT_EQ(panel->GetPinBar()->GetFrame(), 2);
    EXPECT_EQ(panel->GetSlotsToDraw(), 2u);
    // A new level: nothing down.
    ASSERT_TRUE(Load("play_bowling_frame3_2pass.xml"));
    EXPECT_EQ(panel->GetThrows(), std::vector<int32_t>{0});
    EXPECT_EQ(panel->GetPinBar()->GetFrame(), 0);
}

// ---- bonus ----

std::string BonusGui() { return Label(0, "") + Label(1, "") + Bar(2) + Image(3, 4, "VISIBLE=\"0\""); }
// An empty argument leaves its rule out altogether, so "" tests a missing parameter rather than an
// empty value.
std::string BonusSettings(const std::string& maxPoint = "5", const std::string& bonus = "100",
                          const std::string& particle = "") {
    std::string s = ">";
    if (!maxPoint.empty()) s += Rule("max_point", maxPoint);
    if (!bonus.empty()) s += Rule("bonus", bonus);
    // fill_time 0.3 is the length of each bar tween, and particle_win names the effect played at
    // the payout.
    return s + Rule("fill_time", "0.3") + Rule("particle_win", particle);
}

class HudBonusTest : public HudProgressTest {
protected:
    // Money starts at 1000 so that payouts can be measured from a known counter.
    gcHUD_LevelProgress_Bonus* MakeBonus(const std::string& maxPoint = "5", const std::string& bonus = "100",
                                         const std::string& gui = BonusGui()) {
        StartGame("chain");
        SetCounter("player_money", 1000);
        auto* panel = Panel<gcHUD_LevelProgress_Bonus>("HUD_LEVEL_PROGRESS_BONUS", "HUD_bonus", gui,
                                                       BonusSettings(maxPoint, bonus));
        EXPECT_NE(panel, nullptr);
        ActivateHudWindows(Hud());
        ShowAll();
        // The listener is created after the panel is built and activated, so only payouts from
        // later events are recorded.
        payouts = std::make_unique<Payouts>(Dispatcher());
        // The level start is fired only when a panel exists, and it resets the panel before the
        // first removal.
        if (panel) Fire(EV_LEVEL_STARTED);
        Settle();
        return panel;
    }
    // Frames until the bar's tween is over.
    void Settle() { Tick(0.1f, 6); }
    float BarValue(gcHUD_LevelProgress_Bonus* p) { return p->GetBar()->GetValue(); }
    bool WinShown(gcHUD_LevelProgress_Bonus* p) { return p->GetGui()->FindById(3)->IsVisible(); }
    void Remove() {
        // The first call makes one ignored card and every later call removes that same card, so
        // the bonus bar fills on any removal.
        ChainRemoved(card ? card : (card = NewCard(false)));
        Settle();
    }
    void Deal() {
        Dispatcher().Post(EV_DEAL_BEGIN, false);
        Settle();
    }
    void UndoDeal() {
        Dispatcher().Post(EV_UNDO_TAKE, false);
        Settle();
    }
    void TearDown() override {
        // The listener is destroyed before the base teardown runs.
        payouts.reset();
        HudProgressTest::TearDown();
    }
    using Amounts = std::vector<unsigned int>;
    gcCard* card = nullptr;
    std::unique_ptr<Payouts> payouts;
};

TEST_F(HudBonusTest, FillsWithRemovalsLosesADealGetsItBackAndPaysOnce) {
    auto* panel = MakeBonus();
    ASSERT_NE(panel, nullptr);
    // Label 1 shows the bonus amount from the settings.
    EXPECT_EQ(TextOf(panel, 1), "100");
    EXPECT_EQ(BarValue(panel), 0.0f);
    for (int i = 0; i < 4; ++i) Remove();
    // The bar runs from 0 to 100: 4 of 5 removals give 4 / 5 * 100 = 80.
    EXPECT_FLOAT_EQ(BarValue(panel), 80.0f);
    EXPECT_EQ(TextOf(panel, 0), "4");
    // A deal empties the bar and the count, and undoing the deal brings back 80 and "4".
    Deal();
    EXPECT_FLOAT_EQ(BarValue(panel), 0.0f);
    EXPECT_EQ(TextOf(panel, 0), "0");
    UndoDeal();
    EXPECT_FLOAT_EQ(BarValue(panel), 80.0f);
    EXPECT_EQ(TextOf(panel, 0), "4");
    EXPECT_TRUE(payouts->amounts.empty());
    EXPECT_FALSE(WinShown(panel));
    // The fifth removal fills the bar, pays the bonus of 100 once, shows the win image 3 and hides
    // the count label 0.
    Remove();
    EXPECT_FLOAT_EQ(BarValue(panel), 100.0f);
    EXPECT_EQ(payouts->amounts, Amounts{100});
    const int32_t paid = Counter("player_money");
    EXPECT_TRUE(WinShown(panel));
    EXPECT_FALSE(panel->GetGui()->FindById(0)->IsVisible());
    // Full: undo, deal and more removals change nothing and pay nothing more.
    ChainRestored(card);
    Deal();
    UndoDeal();
    Remove();
    EXPECT_FLOAT_EQ(BarValue(panel), 100.0f);
    EXPECT_EQ(payouts->amounts, Amounts{100});
    EXPECT_GE(Counter("player_money"), paid);
    // Until the next level.
    Fire(EV_LEVEL_STARTED);
    Settle();
    EXPECT_FLOAT_EQ(BarValue(panel), 0.0f);
    EXPECT_FALSE(WinShown(panel));
    EXPECT_TRUE(panel->GetGui()->FindById(0)->IsVisible());
    EXPECT_TRUE(messages.empty());
}

TEST_F(HudBonusTest, ANewTweenStartsFromTheBarHalfwayAndReplacesTheOld) {
    auto* panel = MakeBonus();
    ASSERT_NE(panel, nullptr);
    Remove();
    // The second removal sends the bar from 20 to 40 over 0.3 s.
    ChainRemoved(card);  // 20 -> 40 over 0.3 s
    // The zero tick lets the new tween join before any time passes.
    Tick(0.0f);
    // 0.15 s is half of 0.3 s, so the bar reads 20 + (40 - 20) * 0.5 = 30.
    Tick(0.15f);
    EXPECT_NEAR(BarValue(panel), 30.0f, 0.01f);
    // The restore starts a new tween from the current 30 down to 20 and replaces the old one, so
    // only one is left.
    ChainRestored(card);  // from 30 back to 20
    EXPECT_EQ(panel->GetFillTween().Size(), 1u);
    Tick(0.0f);
    Tick(0.15f);
    // Halfway through the new tween: 30 + (20 - 30) * 0.5 = 25.
    EXPECT_NEAR(BarValue(panel), 25.0f, 0.01f);
    Settle();
    EXPECT_FLOAT_EQ(BarValue(panel), 20.0f);
}

struct BadBonus {
    const char* maxPoint;
    const char* bonus;
};

TEST_F(HudBonusTest, UnusableParametersAreReportedOnceAndTheBarStaysEmpty) {
    // The cases are a zero, missing and negative max_point, and a negative and missing bonus.
    const BadBonus cases[] = {{"0", "100"}, {"", "100"}, {"-3", "100"}, {"5", "-1"}, {"5", ""}};
    for (const BadBonus& c : cases) {
        SCOPED_TRACE(std::string(c.maxPoint) + "/" + c.bonus);
        auto* panel = MakeBonus(c.maxPoint, c.bonus);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->IsUsable());
        // Exactly one message, which names the panel.
        ASSERT_EQ(messages.size(), 1u) << messages.back();
        EXPECT_NE(messages[0].find("HUD_bonus"), std::string::npos);
        // Six removals, a deal and its undo leave an unusable panel empty, unpaid and without its
        // win image.
        for (int i = 0; i < 6; ++i) Remove();
        Deal();
        UndoDeal();
        EXPECT_EQ(BarValue(panel), 0.0f);
        EXPECT_TRUE(payouts->amounts.empty());
        EXPECT_FALSE(WinShown(panel));
        // The card belongs to this case's game, so it is cleared and Remove makes a new one in the
        // next game.
        card = nullptr;
        // TearDown and SetUp give each case a fresh fixture, so each case starts its message count
        // from zero.
        TearDown();
        SetUp();
    }
}

TEST_F(HudBonusTest, WithoutItsCountLabelTheBarStillFillsAndPays) {
    // Without count label 0 and win image 3, two removals with max_point 2 still fill the bar and
    // pay 7 once.
    auto* panel = MakeBonus("2", "7", Label(1, "") + hudtest::Bar(2));
    ASSERT_NE(panel, nullptr);
    Remove();
    Remove();
    EXPECT_FLOAT_EQ(BarValue(panel), 100.0f);
    EXPECT_EQ(payouts->amounts, Amounts{7});
}

TEST_F(HudBonusTest, WinEffectStartsAtThePayoutAndStopsAtTheLevelEnd) {
    StartGame("chain");
    pugi::xml_document fx;
    // A looping sprite effect named "win" for the panel to start.
    ASSERT_TRUE(fx.load_string(R"(<fx><e name="win"><system type="sprite" name="s" loop="1" count_max="8"/>)"
                               R"(<emitter name="e"><emission><per_second value="10"/></emission>)"
                               R"(<particle><life_time min="1" max="1"/></particle></emitter>)"
                               R"(<texture image="button.tga"/></e></fx>)"));
    VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary();
    ASSERT_NE(particles, nullptr);
    ASSERT_TRUE(particles->LoadXml(fx.document_element()));
    ASSERT_TRUE(particles->Has("win"));
    auto* panel = Panel<gcHUD_LevelProgress_Bonus>("HUD_LEVEL_PROGRESS_BONUS", "HUD_bonus", BonusGui(),
                                                   BonusSettings("1", "5", "win"));
    ASSERT_NE(panel, nullptr);
    Fire(EV_LEVEL_STARTED);
    Fire(EV_LEVEL_COMPLETE);
    EXPECT_EQ(particles->Get("win")->Start(), 1);  // the level end before any payout: stopped
    // Stopped again, so the effect is idle before the payout.
    particles->Get("win")->Stop();
    // With max_point 1, one removal pays, shows the win image and starts the effect.
    ChainRemoved(NewCard(false));
    EXPECT_TRUE(WinShown(panel));
    EXPECT_EQ(particles->Get("win")->Start(), 0);  // already emitting
    // The level end stops the effect.
    Fire(EV_LEVEL_COMPLETE);
    EXPECT_EQ(particles->Get("win")->Stop(), 0);  // already stopped
}

TEST_F(HudBonusTest, AnEmptyWinEffectTouchesNoParticles) {
    StartGame("chain");
    pugi::xml_document fx;
    ASSERT_TRUE(fx.load_string(R"(<fx><e name=""><system type="sprite" name="s" loop="1" count_max="8"/>)"
                               R"(<emitter name="e"/><texture image="button.tga"/></e></fx>)"));
    VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary();
    particles->LoadXml(fx.document_element());
    auto* quiet = Panel<gcHUD_LevelProgress_Bonus>("HUD_LEVEL_PROGRESS_BONUS", "HUD_quiet", BonusGui(),
                                                   BonusSettings("1", "5", ""));
    ASSERT_NE(quiet, nullptr);
    Fire(EV_LEVEL_STARTED);
    ChainRemoved(NewCard(false));
    EXPECT_TRUE(WinShown(quiet));
    Fire(EV_LEVEL_COMPLETE);
    // Checked only if the library keeps an entry under an empty name.
    if (particles->Has("")) {
        EXPECT_EQ(particles->Get("")->Stop(), 0);  // never started
    }
}

// ---- lifetime ----

TEST_F(HudBonusTest, DestroyingTheManagerMidTweenLeavesNoListener) {
    auto* panel = MakeBonus();
    ASSERT_NE(panel, nullptr);
    Remove();
    // The second removal leaves a fill tween running, 0.05 s into its 0.3 s.
    ChainRemoved(card);
    Tick(0.05f);
    VCWindowManager* hud = gameplay->GetHudManager();
    ASSERT_NE(hud, nullptr);
    // The gameplay is destroyed mid-tween; the card, level and money events that follow must not
    // reach the destroyed panels.
    gameplay.reset();
    ChainRemoved(card);
    Fire(EV_LEVEL_STARTED);
    SetCounter("player_money", 5);
}

}  // namespace
}  // namespace hudtest
