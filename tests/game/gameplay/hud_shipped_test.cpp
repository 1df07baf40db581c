// The shipped HUD descriptions in a real HUD manager, and levels played through the gameplay with
// that HUD: scores, floating gains, the multiplier bar and undo through the HUD's button.
#include "game/gameplay/hud_fixture.h"
#include "gameplay/HUD_Counter.h"
#include "gameplay/HUD_LevelProgress.h"
#include "gameplay/HUD_LevelProgress_Bonus.h"
#include "gameplay/HUD_LevelProgress_Bowling.h"
#include "gui/particles/ParticleLibrary.h"
#include "gui/widgets/Button.h"
#include "render/FontRegistry.h"

namespace hudtest {
namespace {

struct ShippedPanel {
    const char* name;
    std::vector<int32_t> controls;
};

TEST_F(HudShippedTest, BothListsLoadEveryPanelWithItsControlsAndNoMessage) {
    for (const char* edition : {"standard", "bowling"}) {
        SCOPED_TRACE(edition);
        StartShipped(edition);
        const bool bowling = std::string(edition) == "bowling";
        const std::vector<std::string> expected = {"HUD_top",
                                                   "HUD_buttons",
                                                   "HUD_joker",
                                                   "HUD_shuffle",
                                                   "HUD_money",
                                                   "HUD_multiplier",
                                                   bowling ? "HUD_bowling" : "HUD_progress",
                                                   "HUD_bonus"};
        std::vector<std::string> names;
        for (VCWindow* w : Hud()->LoadedWindowList()) names.push_back(w->GetName());
        EXPECT_EQ(names, expected);
        EXPECT_NE(Find<gcHUD_Base>("HUD_top"), nullptr);
        EXPECT_NE(Find<gcHUD_Base>("HUD_buttons"), nullptr);
        auto* money = Find<gcHUD_Counter>("HUD_money");
        ASSERT_NE(money, nullptr);
        EXPECT_NE(money->GetLabel(), nullptr);
        auto* multiplier = Find<gcHUD_Multipler>("HUD_multiplier");
        ASSERT_NE(multiplier, nullptr);
        EXPECT_NE(multiplier->GetLabel(), nullptr);
        auto* bonus = Find<gcHUD_LevelProgress_Bonus>("HUD_bonus");
        ASSERT_NE(bonus, nullptr);
        EXPECT_TRUE(bonus->IsUsable());
        EXPECT_NE(bonus->GetBar(), nullptr);
        EXPECT_EQ(TextOf(bonus, 1), "100");
        ActivateHudWindows(Hud());
        EXPECT_NE(multiplier->GetBar(), nullptr);
        EXPECT_EQ(multiplier->GetBar()->GetFrameCount(), 10);
        if (bowling) {
            auto* pins = Find<gcHUD_LevelProgress_Bowling>("HUD_bowling");
            ASSERT_NE(pins, nullptr);
            EXPECT_NE(pins->GetPinImage(), nullptr);
            ASSERT_NE(pins->GetPinBar(), nullptr);
            EXPECT_EQ(pins->GetPinBar()->GetFrameCount(), 11);
            EXPECT_TRUE(pins->GetScoreStyle().HasFont());
        } else {
            auto* progress = Find<gcHUD_LevelProgress>("HUD_progress");
            ASSERT_NE(progress, nullptr);
            EXPECT_NE(progress->GetPulse(), nullptr);
        }
        for (const char* key : {"hud_txt_money_gain", "hud_txt_faster"})
            EXPECT_FALSE(gcGameGlobals::GetLocalization()->GetWide(key).empty()) << key;
        EXPECT_EQ(money->GetEffectText(), u"+%d");
        for (const char* effect : {"hud_bonus_win", "pair_font", "pair_sprite"})
            EXPECT_TRUE(gcGameGlobals::GetParticleLibrary()->Has(effect)) << effect;
        EXPECT_TRUE(messages.empty()) << messages.front();
        TearDown();
        SetUp();
    }
}

TEST_F(HudShippedTest, ChainLevelThroughTheHud) {
    StartShipped("chain");
    ASSERT_TRUE(Load("play_chain.xml"));
    auto* top = Find<gcHUD_Base>("HUD_top");
    auto* money = Find<gcHUD_Counter>("HUD_money");
    auto* buttons = Find<gcHUD_Base>("HUD_buttons");
    ASSERT_TRUE(top && money && buttons);
    EXPECT_TRUE(money->IsShown());
    SetCounter("player_money", 100);
    SetCounter("player_undo_amount", 1);
    EXPECT_TRUE(buttons->GetGui()->FindById(1)->IsEnabled());
    ClickId(1);
    EXPECT_EQ(TextOf(top, 4), std::to_string(Value("score_earned")));
    EXPECT_EQ(TextOf(top, 4), "20");
    EXPECT_EQ(TextOf(money, 2), "120");
    ASSERT_TRUE(money->GetLabel()->IsVisible() || !money->GetPendingTexts().empty());
    EXPECT_EQ(money->GetLabel()->GetTextW(), u"+20");

    // Undo through the HUD's button: a press and release over it.
    auto* undo = buttons->GetGui()->FindById(1);
    VS_TRANSFORM3 world;
    undo->GetTransform()->ComposeWorld(world);
    input.mousePosition = VS_POINTi{int32_t(world.position.x), int32_t(world.position.y)};
    Tick(1.0f / 60.0f, 40);
    gameplay->OnPointerMove();
    input.keyStates[1] = VCInput::kPressed;
    gameplay->OnPointerDown(1);
    input.keyStates[1] = VCInput::kReleased;
    gameplay->OnPointerUp(1);
    input.keyStates[1] = VCInput::kUp;
    Settle();
    EXPECT_EQ(commands, std::vector<std::string>{"level_undo"});
    EXPECT_FALSE(Card(1)->IsRemoved());
    EXPECT_EQ(Counter("player_undo_amount"), 0);
    EXPECT_FALSE(undo->IsEnabled());
    EXPECT_EQ(TextOf(buttons, 11), "0");
}

TEST_F(HudShippedTest, PairsAndBowlingLevelsShowTheirHud) {
    for (const char* edition : {"standard", "bowling"}) {
        SCOPED_TRACE(edition);
        StartShipped(edition);
        ASSERT_TRUE(Load("play_pairs.xml"));
        for (VCWindow* w : Hud()->LoadedWindowList()) EXPECT_TRUE(w->IsShown()) << w->GetName();
        auto* multiplier = Find<gcHUD_Multipler>("HUD_multiplier");
        ASSERT_NE(multiplier, nullptr);
        ASSERT_NE(multiplier->GetBar(), nullptr);
        const int expected = HudBarFrame(10, gameplay->GetLevelValues().GetFloat("multipler_percent"));
        if (expected >= 0) EXPECT_EQ(multiplier->GetBar()->GetFrame(), expected);
        EXPECT_TRUE(messages.empty()) << messages.front();
        TearDown();
        SetUp();
    }
}

TEST_F(HudShippedTest, DestroyingTheHudMidEffectsLeavesNoListener) {
    StartShipped("chain");
    ASSERT_TRUE(Load("play_chain.xml"));
    SetCounter("player_money", 100);
    ClickId(1);
    auto* money = Find<gcHUD_Counter>("HUD_money");
    ASSERT_NE(money, nullptr);
    Tick(0.1f);
    log.gameplay = nullptr;
    gameplay.reset();
    SetCounter("player_money", 500);
    Dispatcher().Post(EV_LEVEL_STARTED, false);
    Dispatcher().FireUnsigned(EV_ADD_MONEY, false, 5);
}

}  // namespace
}  // namespace hudtest
