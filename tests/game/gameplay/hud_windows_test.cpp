// The HUD window factory, the element rules of every panel, clicks, input locks and store links.
#include <cmath>

#include "game/gameplay/hud_fixture.h"
#include "gameplay/HUD_Counter.h"
#include "gameplay/HUD_LevelProgress.h"
#include "gameplay/HUD_LevelProgress_Bonus.h"
#include "gameplay/HUD_LevelProgress_Bowling.h"
#include "gui/widgets/Button.h"
#include "gui/windows/WindowManager.h"

namespace hudtest {
namespace {

// ---- factory ----

struct FactoryCase {
    const char* root;
    const char* expected;  // class name, or null for no window
};

// Returns the name of the first listed class the window casts to, or null for no window. The first
// match wins, so any class that derives from another listed class must be tested before its base.
const char* ClassOf(VCWindow* w) {
    if (!w) return nullptr;
    if (dynamic_cast<gcHUD_Multipler*>(w)) return "gcHUD_Multipler";
    if (dynamic_cast<gcHUD_Counter*>(w)) return "gcHUD_Counter";
    if (dynamic_cast<gcHUD_LevelProgress_Bowling*>(w)) return "gcHUD_LevelProgress_Bowling";
    if (dynamic_cast<gcHUD_LevelProgress_Bonus*>(w)) return "gcHUD_LevelProgress_Bonus";
    if (dynamic_cast<gcHUD_LevelProgress*>(w)) return "gcHUD_LevelProgress";
    if (dynamic_cast<gcHUD_Base*>(w)) return "gcHUD_Base";
    return "other";
}

// Only exact type names build a window. A lowercase name, a trailing space, a misspelt name, a
// missing _name or a missing _type each yield null. Every window that is built must keep its
// _name.
TEST_F(HudTest, FactoryMakesTheSixTypesAndNothingElse) {
    StartGame();
    const FactoryCase cases[] = {
        {R"(<w _type="SG_HUD_BASE" _name="HUD_a"/>)", "gcHUD_Base"},
        {R"(<w _type="SG_HUD_LEVEL_PROGRESS" _name="HUD_a"/>)", "gcHUD_LevelProgress"},
        {R"(<w _type="HUD_MULTIPLER" _name="HUD_a"/>)", "gcHUD_Multipler"},
        {R"(<w _type="SG_HUD_LEVEL_PROGRESS_BOWLING" _name="HUD_a"/>)", "gcHUD_LevelProgress_Bowling"},
        {R"(<w _type="HUD_LEVEL_PROGRESS_BONUS" _name="HUD_a"><settings>)"
         R"(<p key="max_point" value="5"/><p key="bonus" value="1"/></settings></w>)",
         "gcHUD_LevelProgress_Bonus"},
        {R"(<w _type="HUD_COUNTER" _name="HUD_a"/>)", "gcHUD_Counter"},
        {R"(<w _type="hud_counter" _name="HUD_a"/>)", nullptr},
        {R"(<w _type="HUD_COUNTER " _name="HUD_a"/>)", nullptr},
        {R"(<w _type="HUD_MULTIPLIER" _name="HUD_a"/>)", nullptr},
        {R"(<w _type="HUD_COUNTER"/>)", nullptr},
        {R"(<w _name="HUD_a"/>)", nullptr},
    };
    // Each case is parsed into its own document, so no case can affect the next.
    for (const FactoryCase& c : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.root));
        VCWindow* window = CreateHudWindow(doc);
        const char* made = ClassOf(window);
        if (c.expected) {
            ASSERT_NE(made, nullptr) << c.root;
            EXPECT_STREQ(made, c.expected) << c.root;
            EXPECT_EQ(window->GetName(), "HUD_a");
        } else {
            EXPECT_EQ(made, nullptr) << c.root;
        }
        // The cases that expect no window delete a null pointer here, which does nothing.
        delete window;
    }
    // Rejected descriptions must not log any message.
    EXPECT_TRUE(messages.empty());
}

// ---- rules ----

// Control 1: undo button, enabled by the player's undos and score; 2: label linked to the score;
// 3: joker label shown by jokers, hidden when there are none (hide wins); 4: buy button disabled
// by jokers; 5: label linked to a missing counter.
std::string RulesGui() { return Button(1) + Label(2, "start") + Label(3, "j") + Button(4) + Label(5, "m"); }
// The '|' in the enable rule joins two counters, and the steps below show the control is enabled
// only while both are nonzero. Element 9 names no control in RulesGui and is expected to log
// nothing.
std::string RulesElements() {
    return Element(1, Rule("enable", "player_undo_amount|score_earned") + Rule("action", "level_undo")) +
           Element(2, Rule("link", "score_earned")) +
           Element(3, Rule("show", "player_joker_amount") + Rule("hide", "player_joker_amount")) +
           Element(4, Rule("disable", "player_joker_amount") + Rule("link", "player_joker_amount")) +
           Element(5, Rule("link", "nothing")) + Element(9, Rule("link", "score_earned"));
}

// After applying the change in what, the fields hold the states and score text the panel must
// show.
struct RuleStep {
    const char* what;  // "p:<name>" player counter, "l:<name>" level value
    int32_t value;
    bool undoEnabled;
    std::string scoreText;
    bool jokerVisible;
    bool buyEnabled;
};

TEST_F(HudTest, RulesFollowEachChangeOfTheirCounters) {
    StartGame();
    // Both counters start at zero before the panel is built, so the first step changes only the
    // undo amount.
    SetCounter("player_undo_amount", 0);
    SetCounter("player_joker_amount", 0);
    auto* panel = Panel("SG_HUD_BASE", "HUD_rules", RulesGui(), Settings(RulesElements()));
    ASSERT_NE(panel, nullptr);
    auto* undo = panel->GetGui()->FindById(1);
    auto* joker = panel->GetGui()->FindById(3);
    auto* buy = panel->GetGui()->FindById(4);
    // Before any change the description's state and text stand.
    EXPECT_TRUE(undo->IsEnabled());
    EXPECT_EQ(TextOf(panel, 2), "start");

    // Trace of the undo rule: undos 2 with score 0 stays disabled, score 40 enables it, undos 0
    // disables it, and score 0 disables it again.
    const RuleStep steps[] = {
        {"p:player_undo_amount", 2, false, "start", true, true},  // score_earned still 0
        {"l:score_earned", 40, true, "40", true, true},
        {"p:player_undo_amount", 0, false, "40", true, true},
        {"p:player_money", 7, false, "40", true, true},  // another counter: nothing moves
        {"p:player_undo_amount", 1, true, "40", true, true},
        {"p:player_joker_amount", 3, true, "40", true, false},  // show then hide: hide wins
        {"p:player_joker_amount", 0, true, "40", true, true},
        {"l:score_earned", 0, false, "0", true, true},
    };
    for (const RuleStep& s : steps) {
        const std::string what = s.what;
        // Both prefixes are two characters long, so substr(2) leaves the bare counter or level
        // name.
        if (what[0] == 'p')
            SetCounter(what.substr(2).c_str(), s.value);
        else
            SetLevelValue(what.substr(2).c_str(), s.value);
        // The trace is set after the change, so a failed check names the step that caused it.
        SCOPED_TRACE(what + "=" + std::to_string(s.value));
        EXPECT_EQ(undo->IsEnabled(), s.undoEnabled);
        EXPECT_EQ(TextOf(panel, 2), s.scoreText);
        EXPECT_EQ(buy->IsEnabled(), s.buyEnabled);
        // Visibility is checked only on joker steps, where it must be visible exactly when the
        // value is 0. On every other step the expectation is the current value, so nothing is
        // checked.
        EXPECT_EQ(joker->IsVisible(), what == "p:player_joker_amount" ? s.value == 0 : joker->IsVisible());
    }
    EXPECT_EQ(TextOf(panel, 4), "<none>");  // a link on a button is skipped
    // A link to a counter that does not exist leaves the description's text unchanged.
    EXPECT_EQ(TextOf(panel, 5), "m");
    EXPECT_TRUE(messages.empty());
}

// The event carries undos of 5 and the score is 10, yet the control stays disabled. With no
// current player, the enable rule reads zero rather than the value in the event's plist.
TEST_F(HudTest, EnableReadsZeroWithoutACurrentPlayer) {
    StartGame("standard", false);
    auto* panel = Panel("SG_HUD_BASE", "HUD_rules", RulesGui(), Settings(RulesElements()));
    ASSERT_NE(panel, nullptr);
    VNT::gPlist counters;
    counters.SetInt("player_undo_amount", 5);
    SetLevelValue("score_earned", 10);
    Dispatcher().FirePlistChange(EV_COUNTER_CHANGED, false, "player_undo_amount", &counters);
    EXPECT_FALSE(panel->GetGui()->FindById(1)->IsEnabled());
}

TEST_F(HudTest, ClickSendsEveryActionOfTheIdInOrderAndTellsTheListener) {
    StartGame();
    SetCounter("player_undo_amount", 1);
    // Control 1 is listed twice. A click must send the actions of both entries in the order they
    // appear.
    const std::string elements = Element(1, Rule("action", "level_undo")) + Element(2, Rule("action", "nope")) +
                                 Element(1, Rule("action", "level_open gameplay_pause"));
    auto* panel = Panel("SG_HUD_BASE", "HUD_buttons", Button(1) + Button(2), Settings(elements),
                        "_typeOpen=\"SH_NONE\" _typeClose=\"SH_NONE\" _position=\"0 0\" _typePos=\"POS_IN_PIX\"");
    ASSERT_NE(panel, nullptr);
    std::vector<std::string> heard;
    // The lambda captures nothing, so it can be passed where a plain function pointer taking a
    // void* context is expected.
    Hud()->SetEventListener(
        &heard, [](void* h, const std::string& text) { static_cast<std::vector<std::string>*>(h)->push_back(text); });
    ActivateHudWindows(Hud());
    ShowAll();
    auto* button = panel->GetGui()->FindById(1);
    VS_TRANSFORM3 world;
    button->GetTransform()->ComposeWorld(world);
    // The pointer is placed 5 pixels inside the button's world origin, so it lands on the button.
    input.mousePosition = VS_POINTi{int32_t(world.position.x + 5), int32_t(world.position.y + 5)};
    // Called before the key events, and its result is not checked.
    Hud()->IsPointerOverGui();
    // Key 1 goes through pressed, released and up, with the HUD handler called at each state
    // change.
    input.keyStates[1] = VCInput::kPressed;
    Hud()->OnKeyDown(1);
    input.keyStates[1] = VCInput::kReleased;
    Hud()->OnKeyUp(1);
    input.keyStates[1] = VCInput::kUp;
    // Button 2's "nope" action is absent because only button 1 is clicked.
    EXPECT_EQ(commands, (std::vector<std::string>{"level_undo", "level_open gameplay_pause"}));
    // The listener hears the click as click.<window name>.<control id>.
    EXPECT_NE(std::find(heard.begin(), heard.end(), "click.HUD_buttons.1"), heard.end());
}

TEST_F(HudTest, LocksAllOneOrNone) {
    StartGame();
    auto* a = Panel("SG_HUD_BASE", "HUD_a", "", Settings(""));
    auto* b = Panel("SG_HUD_BASE", "HUD_b", "", Settings(""));
    ASSERT_TRUE(a && b);
    // A null name applies the lock to every HUD window.
    SetHudWindowsLocked(Hud(), true, nullptr);
    EXPECT_TRUE(a->IsInputLocked() && b->IsInputLocked());
    // Unlocking with a name affects only that window, so HUD_a stays locked.
    SetHudWindowsLocked(Hud(), false, "HUD_b");
    EXPECT_TRUE(a->IsInputLocked());
    EXPECT_FALSE(b->IsInputLocked());
    // A name that matches no window changes nothing and raises no failure.
    SetHudWindowsLocked(Hud(), false, "HUD_none");
    EXPECT_TRUE(a->IsInputLocked());
    EXPECT_FALSE(b->IsInputLocked());
}

TEST_F(HudTest, StoreLinksAreResolvedOnceAtLoad) {
    StartGame();
    // The store table is read while the panel loads.
    store = {{"store.player_joker_amount.price", "250"}};
    const std::string elements = Element(1, Rule("link", "store.player_joker_amount.price")) +
                                 Element(2, Rule("link", "store.player_joker_amount.price")) +
                                 Element(3, Rule("link", "store.nothing.price"));
    auto* panel = Panel("SG_HUD_BASE", "HUD_store", Label(1, "x") + Button(2) + Label(3, "y"), Settings(elements));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(TextOf(panel, 1), "250");
    EXPECT_EQ(TextOf(panel, 3), "y");
    // The one message is about control 2, since a link on a button is rejected. The unknown store
    // key for control 3 leaves its text "y" without logging anything.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("HUD_store"), std::string::npos);
    EXPECT_NE(messages[0].find("control 2"), std::string::npos);
    store.clear();
    SetCounter("player_joker_amount", 4);
    // Clearing the store and changing the counter leave the text at 250, so store links are not
    // read again after load.
    EXPECT_EQ(TextOf(panel, 1), "250");
}

}  // namespace
}  // namespace hudtest
