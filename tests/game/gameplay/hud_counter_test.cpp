// Floating gains of the counter panel and the multiplier's bar.
#include <cmath>
#include <limits>

#include "game/gameplay/hud_fixture.h"
#include "gameplay/HUD_Counter.h"

namespace hudtest {
namespace {

// Label 1 starts at "0", and image 2 has a single frame.
std::string CounterGui() { return Label(1, "0") + Label(gcHUD_Counter::kLabelId, "", "HOT_SPOT=\"4\"") + Image(2, 1); }

// "effect_shift" 0 -40 over 1 s, white to transparent red.
std::string CounterProperties(const std::string& text = "hud_gain", const std::string& time = "1") {
    // With effect_shift "0 -40", the end lies 40 above the start: from y 100, the end is y 60.
    return Rule("effect_link", "player_money") + Rule("effect_time", time) + Rule("effect_color_start", "FFFFFFFF") +
           Rule("effect_color_end", "00FF0000") + Rule("effect_text", text) + Rule("effect_shift", "0 -40");
}

class HudCounterTest : public HudTest {
protected:
    // The money counter is zeroed before the panel is built, and the label is placed at (300, 100)
    // after loading. No ShowAll is run, so the panel stays hidden.
    gcHUD_Counter* MakeCounter(const std::string& text = "hud_gain", const std::string& time = "1") {
        StartGame();
        SetCounter("player_money", 0);
        auto* panel =
            Panel<gcHUD_Counter>("HUD_COUNTER", "HUD_money", CounterGui(),
                                 Settings(Element(1, Rule("link", "player_money")), CounterProperties(text, time)));
        EXPECT_NE(panel, nullptr);
        if (panel) panel->GetLabel()->SetPosition(300.0f, 100.0f, 0.0f);
        return panel;
    }
    // Shown with the label's place as the start (as loaded from the description).
    gcHUD_Counter* ShownCounter(const std::string& text = "hud_gain", const std::string& time = "1") {
        StartGame();
        SetCounter("player_money", 0);
        // Floating label 4 carries its POSITION in the description, so the effect start is read at
        // load.
        auto* panel = Panel<gcHUD_Counter>(
            "HUD_COUNTER", "HUD_money",
            Label(1, "0") +
                "<WLABEL ID=\"4\" FONT=\"f.xml\" FONT_TEXTURE=\"f.tga\"><POSITION>300 100</POSITION></WLABEL>",
            Settings(Element(1, Rule("link", "player_money")), CounterProperties(text, time)));
        EXPECT_NE(panel, nullptr);
        ShowAll();
        return panel;
    }
    // This returns "<hidden>" for an invisible label, so an empty queue differs from a blank text.
    std::u16string Floating(gcHUD_Counter* panel) {
        return panel->GetLabel()->IsVisible() ? panel->GetLabel()->GetTextW() : u"<hidden>";
    }
};

TEST_F(HudCounterTest, LoadTakesTheEffectFromTheLabelAndProperties) {
    auto* panel = ShownCounter();
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->GetEffectStart().x, 300.0f);
    EXPECT_FLOAT_EQ(panel->GetEffectStart().y, 100.0f);
    // The end y is 100 + (-40) = 60.
    EXPECT_FLOAT_EQ(panel->GetEffectEnd().y, 60.0f);
    EXPECT_FLOAT_EQ(panel->GetEffectTime(), 1.0f);
    EXPECT_EQ(panel->GetEffectColorStart().ToARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(panel->GetEffectColorEnd().ToARGB(), 0x00FF0000u);
    // The localized hud_gain template.
    EXPECT_EQ(panel->GetEffectText(), u"+%d");
    EXPECT_FALSE(panel->GetLabel()->IsVisible());
    EXPECT_TRUE(messages.empty());
}

// Trace: 0→50 is the first change after the show and is only recorded. 50→80 floats +30 and 80→100
// queues +20; the pending list counts the floating one too. 100→90 floats nothing but lowers the
// last value, so 90→95 queues +5.
TEST_F(HudCounterTest, GainsFloatInTurnFallsAndTheFirstChangeOnlyRecord) {
    auto* panel = ShownCounter();
    ASSERT_NE(panel, nullptr);
    SetCounter("player_money", 50);  // from 0: recorded only
    EXPECT_EQ(Floating(panel), u"<hidden>");
    EXPECT_EQ(panel->GetLastValue(), 50);
    SetCounter("player_money", 80);
    EXPECT_EQ(Floating(panel), u"+30");
    SetCounter("player_money", 100);  // waits for the first
    EXPECT_EQ(panel->GetPendingTexts().size(), 2u);
    SetCounter("player_money", 90);  // a fall floats nothing
    EXPECT_EQ(panel->GetPendingTexts().size(), 2u);
    SetCounter("player_money", 95);  // measured from the lowered value
    EXPECT_EQ(panel->GetPendingTexts().size(), 3u);

    // Halfway through the first: position and colour halfway.
    Tick(0.0f);
    // A zero tick starts the effect, and 0.5 s of 1 s gives y = 100 + 0.5 × (-40) = 80. Alpha and
    // green go halfway from 1 to 0; red stays 1.
    Tick(0.5f);
    const VS_VECTOR3f at = panel->GetLabel()->GetTransform()->GetPosition();
    EXPECT_NEAR(at.x, 300.0f, 0.01f);
    EXPECT_NEAR(at.y, 80.0f, 0.01f);
    VNT::VS_COLORf half;
    half.FromARGB(panel->GetLabel()->GetColor());
    EXPECT_NEAR(half.a, 0.5f, 0.01f);
    EXPECT_NEAR(half.g, 0.5f, 0.01f);
    EXPECT_NEAR(half.r, 1.0f, 0.01f);

    // The first ends and the second starts at the start place in its start colour.
    Tick(0.5f);
    EXPECT_EQ(Floating(panel), u"+20");
    EXPECT_EQ(panel->GetLabel()->GetColor(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(panel->GetLabel()->GetTransform()->GetPosition().y, 100.0f);
    Tick(0.0f);
    EXPECT_EQ(panel->GetLabel()->GetColor(), 0xFFFFFFFFu);
    // Each 1 s tick ends one gain, and the zero tick after it shows the next. After +5 ends, the
    // label hides.
    Tick(1.0f);
    Tick(0.0f);
    EXPECT_EQ(Floating(panel), u"+5");
    Tick(1.0f);
    Tick(0.0f);
    EXPECT_EQ(Floating(panel), u"<hidden>");
    EXPECT_TRUE(panel->GetPendingTexts().empty());
}

TEST_F(HudCounterTest, HiddenPanelsIgnoreChangesAndAShowDropsTheQueue) {
    auto* panel = ShownCounter();
    ASSERT_NE(panel, nullptr);
    SetCounter("player_money", 10);
    SetCounter("player_money", 20);
    SetCounter("player_money", 30);
    EXPECT_EQ(panel->GetPendingTexts().size(), 2u);
    // After the hide, the change to 70 is ignored, so the last value stays 30.
    Hud()->HideAll(true);
    Tick(0.0f, 2);
    SetCounter("player_money", 70);
    EXPECT_EQ(panel->GetLastValue(), 30);
    // Showing again clears the queue, and six seconds of ticks float nothing.
    ShowAll();
    EXPECT_TRUE(panel->GetPendingTexts().empty());
    EXPECT_EQ(Floating(panel), u"<hidden>");
    Tick(2.0f, 3);
    EXPECT_EQ(Floating(panel), u"<hidden>");
    SetCounter("player_money", 75);  // from the last value seen while shown: 30
    EXPECT_EQ(Floating(panel), u"+45");
}

// A template key from kHudStrings and the text it gives for a rise of 7 (3 to 10).
struct TemplateCase {
    const char* key;
    std::u16string shown;
};

// Only one integer is passed: "+%d" gives +7, "%s!" prints just "!", "%d%%" gives "7%", and a
// template without a conversion is shown as is. In "%d %d" only the first is filled, giving "7 ",
// and "%n%d" drops the %n and gives "7".
TEST_F(HudCounterTest, TemplatesFromDataTakeOnlyTheirOneInteger) {
    const TemplateCase cases[] = {
        {"hud_gain", u"+7"},       {"hud_shout", u"!"}, {"hud_percent", u"7%"},
        {"hud_plain", u"Faster!"}, {"hud_two", u"7 "},  {"hud_count", u"7"},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.key);
        auto* panel = ShownCounter(c.key);
        ASSERT_NE(panel, nullptr);
        SetCounter("player_money", 3);
        SetCounter("player_money", 10);
        EXPECT_EQ(panel->GetLabel()->GetTextW(), c.shown);
        // Each case needs a fresh game, so the fixture is torn down and rebuilt in the loop.
        TearDown();
        SetUp();
    }
}

TEST_F(HudCounterTest, ZeroTimeKeepsTheQueueMoving) {
    auto* panel = ShownCounter("hud_gain", "0");
    ASSERT_NE(panel, nullptr);
    // 0→1 is only recorded; +1, +2 and +4 queue three gains.
    SetCounter("player_money", 1);
    SetCounter("player_money", 2);
    SetCounter("player_money", 4);
    SetCounter("player_money", 8);
    EXPECT_EQ(panel->GetPendingTexts().size(), 3u);
    // With zero effect time, each frame ends a gain, so eight frames empty the queue.
    for (int i = 0; i < 8; ++i) Tick(1.0f / 60.0f);
    EXPECT_TRUE(panel->GetPendingTexts().empty());
    EXPECT_FALSE(panel->GetLabel()->IsVisible());
}

TEST_F(HudCounterTest, MissingEffectKeysAreReportedOnceAndABadLabelIsSkipped) {
    StartGame();
    // With only effect_link given, one message names the panel and effect_text.
    auto* partial = Panel<gcHUD_Counter>("HUD_COUNTER", "HUD_partial", Label(4, "x"),
                                         Settings("", Rule("effect_link", "player_money")));
    ASSERT_NE(partial, nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("HUD_partial"), std::string::npos);
    EXPECT_NE(messages[0].find("effect_text"), std::string::npos);
    messages.clear();
    // Control 4 is an image, so there is no floating label, one message names control 4, and later
    // gains queue nothing.
    auto* imageFour = Panel<gcHUD_Counter>("HUD_COUNTER", "HUD_image", Image(4, 1), Settings("", CounterProperties()));
    ASSERT_NE(imageFour, nullptr);
    EXPECT_EQ(imageFour->GetLabel(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("control 4"), std::string::npos);
    ShowAll();
    SetCounter("player_money", 5);
    SetCounter("player_money", 9);
    EXPECT_TRUE(imageFour->GetPendingTexts().empty());
}

// ---- multiplier ----

struct BarCase {
    float p;
    // The frame is set to 3 before each case, so "left as it was" reads back as 3.
    int expected;  // frame after the change; 3 = left as it was
};

TEST_F(HudCounterTest, MultiplierBarFollowsTheFractionAndLeavesItOutsideTheRange) {
    StartGame();
    auto* panel = Panel<gcHUD_Multipler>("HUD_MULTIPLER", "HUD_multiplier", Image(1, 10) + Label(2, "x1"),
                                         Settings(Element(2, Rule("link", "multipler_value"))));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetBar(), nullptr);
    // The bar is bound only when the HUD windows are activated.
    ActivateHudWindows(Hud());
    ASSERT_NE(panel->GetBar(), nullptr);
    EXPECT_EQ(panel->GetBar()->GetFrame(), 0);
    const float inf = std::numeric_limits<float>::infinity();
    // In range the frame is the fraction × 10 rounded down: 0.5 → 5, 0.99 → 9. At 1 or above,
    // below 0, NaN or ±infinity the frame is left unchanged.
    const BarCase cases[] = {{0.0f, 0},  {0.5f, 5},          {0.99f, 9}, {1.0f, 3}, {1.5f, 3},
                             {-0.1f, 3}, {std::nanf(""), 3}, {inf, 3},   {-inf, 3}};
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.p);
        panel->GetBar()->SetFrame(3);
        SetLevelFloat("multipler_percent", c.p);
        EXPECT_EQ(panel->GetBar()->GetFrame(), c.expected);
    }
    // Element 2 is linked to multipler_value, so label 2 shows the new value.
    SetLevelValue("multipler_value", 4);
    EXPECT_EQ(TextOf(panel, 2), "4");
    EXPECT_TRUE(messages.empty());
}

TEST_F(HudCounterTest, MultiplierWithoutAnImageBarIgnoresTheFraction) {
    StartGame();
    // One panel has no control 1, the other has a label where an image is wanted; only the second
    // gives a message.
    auto* none = Panel<gcHUD_Multipler>("HUD_MULTIPLER", "HUD_none", Label(2, ""), Settings(""));
    auto* label = Panel<gcHUD_Multipler>("HUD_MULTIPLER", "HUD_label", Label(1, ""), Settings(""));
    ASSERT_TRUE(none && label);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("HUD_label"), std::string::npos);
    ActivateHudWindows(Hud());
    EXPECT_EQ(none->GetBar(), nullptr);
    EXPECT_EQ(label->GetBar(), nullptr);
    // With no bar, the fraction adds no message.
    SetLevelFloat("multipler_percent", 0.5f);
    EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
}  // namespace hudtest
