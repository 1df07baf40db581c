/*
 * Drives whole levels through the LevelDriver fixture and checks the rules of the chain, pairs and
 * bowling editions, plus bonuses, the score multiplier, text templates, the pair-score effect,
 * counter events and the editions file. Each fixture picks an edition with Start, loads a level
 * file with Load, then plays it through ClickId, Click and Command. The results are read back from
 * the level values, the player counters, the logged panel words and the board's throws. Tests that
 * call HandleCommand or OnCardClicked directly catch the level while cards are still flying and
 * then call Settle to land them.
 */
#include "app/PackManager.h"
#include "app/Tutorial.h"
#include "app/TutorialObject.h"
#include "game/gameplay/level_driver.h"
#include "gui/particles/ParticleLibrary.h"
#include "gui/particles/ParticleSystem.h"

namespace {

using namespace playtest;

// ---------------------------------------------------------------- chain rules

class ChainLevelTest : public LevelDriver {
protected:
    // Start with an edition name picks the rules, so every test in this fixture plays chain rules.
    void SetUp() override { Start("chain"); }
};

TEST_F(ChainLevelTest, WinScoresEveryMoveAndOpensTheFinishPanelOnce) {
    ASSERT_TRUE(Load("play_chain.xml"));
    EXPECT_TRUE(gameplay->IsLevelLoaded());
    EXPECT_EQ(Text("name_level"), "Level 1");
    ASSERT_NE(Deck().GetCurrentCard(), nullptr);
    EXPECT_EQ(Deck().GetCurrentCard()->GetValue(), 0);
    ClickId(1);  // 3 on 2: the old top is ordinary, the card special
    EXPECT_TRUE(Card(1)->IsRemoved());
    // The first removal earns 20; the next one raises the total to 60, so it earns 40.
    EXPECT_EQ(Value("score_earned"), 20);
    // Money rises with the score, 20 after the first removal.
    EXPECT_EQ(Counter("player_money"), 20);
    EXPECT_EQ(Value("actions"), 1);
    ClickId(2);  // 4 on 3: two specials, the last one
    EXPECT_EQ(Value("score_earned"), 60);
    EXPECT_TRUE(gameplay->IsLevelOver());
    // A win in the first pass raises the strike counter and its maximum together.
    EXPECT_EQ(Counter("player_strike_counter"), 1);
    EXPECT_EQ(Counter("player_strike_counter_max"), 1);
    // One result word and one finish entry: the panel opens only once, even though the win came
    // from the last click.
    EXPECT_EQ(log.entries, (Strings{"word 0 2", "finish"}));
    // Chain undo keeps its points.
    SetCounter("player_undo_amount", 1);
    Command("level_undo");  // the level is over: nothing
    // The refused undo charges nothing.
    EXPECT_EQ(Counter("player_undo_amount"), 1);
    EXPECT_TRUE(Card(2)->IsRemoved());
}

TEST_F(ChainLevelTest, ChainUndoKeepsThePoints) {
    ASSERT_TRUE(Load("play_chain.xml"));
    ClickId(1);
    SetCounter("player_undo_amount", 1);
    Command("level_undo");
    // The card comes back, but the score and the money stay at 20; only actions drop back to 0.
    EXPECT_FALSE(Card(1)->IsRemoved());
    EXPECT_EQ(Value("score_earned"), 20);
    EXPECT_EQ(Counter("player_money"), 20);
    EXPECT_EQ(Value("actions"), 0);
    // One undo is spent from the amount and added to the counter.
    EXPECT_EQ(Counter("player_undo_amount"), 0);
    EXPECT_EQ(Counter("player_undo_counter"), 1);
}

TEST_F(ChainLevelTest, EmptyStockEndsTheLevelOnceWithAnOpenResult) {
    // Set to 3 beforehand so the open result's reset to 0 is visible.
    SetCounter("player_strike_counter", 3);
    ASSERT_TRUE(Load("play_chain.xml"));
    // Three takes empty the stock but leave the level running.
    for (int i = 0; i < 3; ++i) Command("level_take_from_add_deck");
    EXPECT_FALSE(gameplay->IsLevelOver());
    Command("level_take_from_add_deck");  // empty stock: event 17
    EXPECT_TRUE(gameplay->IsLevelOver());
    // A single throw of 0 is recorded for the ended level.
    EXPECT_EQ(Board().Throws(), std::vector<int32_t>{0});
    EXPECT_EQ(Counter("player_strike_counter"), 0);
    // Takes and presses do nothing more: no second throw, no second panel.
    Command("level_take_from_add_deck");
    // Card 3 is clicked after the end to show that presses are ignored too.
    ClickId(3);
    EXPECT_EQ(Board().Throws(), std::vector<int32_t>{0});
    EXPECT_EQ(log.entries, (Strings{"word 2 0", "finish"}));
}

TEST_F(ChainLevelTest, JokerOnTheCurrentCardOrNothingWithoutOne) {
    ASSERT_TRUE(Load("play_chain_no_stock.xml"));
    SetCounter("player_joker_amount", 1);
    Command("level_use_joker");  // no chain card yet: no charge
    EXPECT_EQ(Counter("player_joker_amount"), 1);
    EXPECT_EQ(Value("actions"), 0);

    // The same test reloads a level that has a current card, keeping the one joker that was not
    // spent.
    ASSERT_TRUE(Load("play_chain.xml"));
    Command("level_use_joker");
    EXPECT_TRUE(Deck().GetCurrentCard()->IsJoker());
    EXPECT_EQ(Counter("player_joker_amount"), 0);
    // Spending the joker moves one item from the amount to the counter.
    EXPECT_EQ(Counter("player_joker_counter"), 1);
    ClickId(4);  // any free card follows a joker
    EXPECT_TRUE(Card(4)->IsRemoved());
    Command("level_use_joker");  // none left
    EXPECT_FALSE(Deck().GetCurrentCard()->IsJoker());
}

TEST_F(ChainLevelTest, BadLevelFilesChangeNothing) {
    ASSERT_TRUE(Load("play_chain.xml"));
    ClickId(1);
    // Kept so the test can show that the failed loads below leave the same current card in place.
    const gcCard* current = Deck().GetCurrentCard();
    // Each refusal keeps its reason: the file's, the parser's with its offset, the reader's.
    EXPECT_FALSE(Load("play_missing.xml"));
    EXPECT_EQ(gameplay->GetLoadError(), "there is no such file");
    EXPECT_FALSE(Load("play_malformed.xml"));
    EXPECT_EQ(gameplay->GetLoadError(), "malformed XML: Error parsing start element tag at byte offset 74");
    EXPECT_FALSE(Load("play_cycle.xml"));
    EXPECT_EQ(gameplay->GetLoadError(), "card 1: lies in a cycle of \"over\"");
    // After three refusals the earlier level stays loaded with its score of 20 and its current
    // card.
    EXPECT_TRUE(gameplay->IsLevelLoaded());
    EXPECT_EQ(Value("score_earned"), 20);
    EXPECT_EQ(Deck().GetCurrentCard(), current);
    // Unknown commands do nothing.
    for (const char* text : {"level_", "level_undo ", "level_Pause", "level_openshop", "level_open", "level_open a b"})
        Command(text);
    EXPECT_EQ(gameplay->GetPauseCount(), 0);
    // Actions stays at 1 from the click above, so none of these texts counted as a move.
    EXPECT_EQ(Value("actions"), 1);
    // A document without a "level" element starts an empty level.
    EXPECT_TRUE(Load("play_no_level.xml"));
    EXPECT_TRUE(Board().LevelCards().empty());
    // A successful load clears the error left by the failed loads.
    EXPECT_EQ(gameplay->GetLoadError(), "");
}

TEST_F(ChainLevelTest, LevelOpenShowsTheNamedWindow) {
    ASSERT_TRUE(Load("play_chain.xml"));
    // The word after level_open names the window to show.
    Command("level_open shop");
    EXPECT_NE(Windows()->FindVisible("shop"), nullptr);
}

// ---------------------------------------------------------------- pairs rules

class PairsLevelTest : public LevelDriver {
protected:
    // Pairs rules come from the standard edition.
    void SetUp() override { Start("standard"); }
};

TEST_F(PairsLevelTest, WinInTheFirstPassIsAStrike) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    ClickId(1);
    // Two free cards that pair are removed together for 40, which clears this level.
    ClickId(2);
    EXPECT_TRUE(Card(1)->IsRemoved());
    EXPECT_EQ(Value("score_earned"), 40);
    EXPECT_TRUE(gameplay->IsLevelOver());
    EXPECT_EQ(log.entries, (Strings{"word 0 2", "finish"}));
    EXPECT_EQ(Counter("player_strike_counter"), 1);
}

TEST_F(PairsLevelTest, LossOnTheLastPass) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    // The pass starts at 1 and advances when a take finds the stock empty.
    EXPECT_EQ(Board().GetAddDeck().GetPass(), 1);
    for (int i = 0; i < 3; ++i) Command("level_take_from_add_deck");  // 2, 2, then empty
    EXPECT_EQ(Board().GetAddDeck().GetPass(), 2);
    EXPECT_FALSE(gameplay->IsLevelOver());
    // Running out of stock while a pass remains logs a word but no finish.
    EXPECT_EQ(log.entries, Strings{"word 2 0"});
    // The second pass runs out as well and ends the level, with one throw of 0 for each pass.
    for (int i = 0; i < 3; ++i) Command("level_take_from_add_deck");
    EXPECT_TRUE(gameplay->IsLevelOver());
    EXPECT_EQ(Board().Throws(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(log.entries, (Strings{"word 2 0", "word 2 0", "finish"}));
}

TEST_F(PairsLevelTest, HintShakesAFreeMatchAtEachDeal) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    Command("level_take_from_add_deck");  // no slot card yet: no hint
    for (gcCard* c : Board().LevelCards()) EXPECT_EQ(Swings(c), 0);
    Command("level_take_from_add_deck");  // slots 14 and 15: the board's 1 matches 14
    // Only card 3 is shaken, and only once for this deal.
    EXPECT_EQ(Swings(Card(3)), 1);
    EXPECT_EQ(Swings(Card(4)), 0);
    EXPECT_TRUE(Card(3)->IsFree());
    EXPECT_FALSE(Card(3)->IsRemoved());
    // Every hinted card is free, in play, allowed and matches a slot's top card.
    ClickId(3);
    ClickId(4);                           // 1 and 2 do not match: the selection moves
    Command("level_take_from_add_deck");  // empty: next pass
    Command("level_take_from_add_deck");
    Command("level_take_from_add_deck");
    // Checks the hint invariant over every card rather than naming which ones were hinted.
    for (gcCard* c : Board().LevelCards()) {
        if (Swings(c) == 0) continue;
        EXPECT_TRUE(c->IsFree());
        EXPECT_FALSE(c->IsRemoved());
    }
}

TEST_F(PairsLevelTest, NoHintWhenNothingMatches) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    Command("level_take_from_add_deck");
    ClickId(3);
    // Card 3 (rank 1) away with the slot's 14: only 4 (rank 2) and the specials stay.
    Click(Board().GetAddDeck().FirstSlotTopCard());
    Command("level_take_from_add_deck");
    int swings = 0;
    for (gcCard* c : Board().LevelCards()) swings += Swings(c);
    // The sum counts the swings of every remaining card after the new deal.
    EXPECT_EQ(swings, 1);  // the 15 still had the board's 2
}

TEST_F(PairsLevelTest, ArmedJokerTurnsTheNextSelectedCard) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    Command("level_use_joker");  // no joker owned
    EXPECT_FALSE(gameplay->IsJokerArmed());
    SetCounter("player_joker_amount", 2);
    // With two jokers owned the command arms one instead of being refused.
    Command("level_use_joker");
    EXPECT_TRUE(gameplay->IsJokerArmed());
    // The armed joker goes to the next selected card, disarms and costs one item.
    ClickId(3);
    EXPECT_TRUE(Card(3)->IsJoker());
    EXPECT_FALSE(gameplay->IsJokerArmed());
    EXPECT_EQ(Counter("player_joker_amount"), 1);
    // Clears the selection so the next press selects a fresh card.
    ClickEmpty();
    Command("level_use_joker");
    ClickId(3);  // a joker already: refused, and the joker stays armed
    EXPECT_TRUE(gameplay->IsJokerArmed());
    EXPECT_EQ(Counter("player_joker_amount"), 1);
    // The refused conversion is not counted as an action: actions stays at 1.
    EXPECT_EQ(Value("actions"), 1);
    ClickEmpty();
    // Card 4 is not yet a joker, so it takes the armed joker and the last item is spent.
    ClickId(4);
    EXPECT_TRUE(Card(4)->IsJoker());
    EXPECT_EQ(Counter("player_joker_amount"), 0);
}

TEST_F(PairsLevelTest, ShuffleAndItsUndo) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    Command("level_use_shuffle");  // none owned
    EXPECT_EQ(Value("actions"), 0);
    SetCounter("player_shuffle_amount", 1);
    SetCounter("player_undo_amount", 1);
    // A shuffle costs one item, raises its counter and counts as an action.
    Command("level_use_shuffle");
    EXPECT_EQ(Counter("player_shuffle_amount"), 0);
    EXPECT_EQ(Counter("player_shuffle_counter"), 1);
    EXPECT_EQ(Value("actions"), 1);
    // Undoing the shuffle refunds the shuffle item and rolls back its counter, while one undo is
    // charged.
    Command("level_undo");
    EXPECT_EQ(Counter("player_shuffle_amount"), 1);
    EXPECT_EQ(Counter("player_shuffle_counter"), 0);
    EXPECT_EQ(Counter("player_undo_amount"), 0);
    EXPECT_EQ(Counter("player_undo_counter"), 1);
    EXPECT_EQ(Value("actions"), 0);
}

TEST_F(PairsLevelTest, UndoChargesOnlyWhenSomethingIsTakenBack) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    Command("level_undo");  // none owned
    SetCounter("player_undo_amount", 2);
    // Undo is charged only when the history has something to take back.
    Command("level_undo");  // empty history: no charge
    EXPECT_EQ(Counter("player_undo_amount"), 2);
    Command("level_take_from_add_deck");
    ClickId(3);
    Click(Board().GetAddDeck().FirstSlotTopCard(), false);  // 1 with the slot's 14: the pair flies
    // Sent while the pair is still flying, so the undo is refused and charges nothing.
    gameplay->HandleCommand("level_undo");
    EXPECT_EQ(Counter("player_undo_amount"), 2);
    // Landing the pair records its 10 points; the take and the pair make 2 actions.
    Settle();
    EXPECT_EQ(Value("score_earned"), 10);
    EXPECT_EQ(Value("actions"), 2);
    Command("level_undo");
    // Two undos take back the pair and then the take, and each is charged.
    Command("level_undo");
    EXPECT_EQ(Counter("player_undo_amount"), 0);
    EXPECT_EQ(Counter("player_undo_counter"), 2);
    EXPECT_EQ(Value("actions"), 0);
    EXPECT_EQ(Value("score_earned"), 0);
    EXPECT_FALSE(Card(3)->IsRemoved());
    // Undoing the take leaves the slot empty again.
    EXPECT_EQ(Board().GetAddDeck().FirstSlotTopCard(), nullptr);
}

TEST_F(PairsLevelTest, PairUndoTakesItsPointsBackAndMoneyStopsAtZero) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    Command("level_take_from_add_deck");
    ClickId(3);
    Click(Board().GetAddDeck().FirstSlotTopCard());
    EXPECT_EQ(Value("score_earned"), 10);
    // Money is set below the pair's 10 points so the undo has to stop at zero.
    SetCounter("player_money", 5);
    SetCounter("player_undo_amount", 1);
    Command("level_undo");
    // 5 minus the pair's 10 would be −5, but it stops at 0.
    EXPECT_EQ(Counter("player_money"), 0);
    EXPECT_EQ(Value("score_earned"), 0);
}

TEST_F(PairsLevelTest, PauseStopsPressesAndTheMultiplierButNotHover) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    Command("level_take_from_add_deck");
    ClickId(3);
    Click(Board().GetAddDeck().FirstSlotTopCard());
    // A removal puts time into the multiplier bank, which the pause must then hold still.
    const float bank = gameplay->GetMultiplier().GetBank();
    ASSERT_GT(bank, 0.0f);
    Command("level_pause");
    EXPECT_EQ(gameplay->GetPauseCount(), 1);
    // Ten seconds of frames while paused leave the bank exactly where it was.
    for (int i = 0; i < 10; ++i) Frame(1.0f);
    EXPECT_FLOAT_EQ(gameplay->GetMultiplier().GetBank(), bank);
    ClickId(1);
    // The press while paused selects nothing.
    EXPECT_EQ(Deck().GetFirstSelected(), nullptr);
    EXPECT_TRUE(Card(1)->State().hover);  // hover still follows the pointer
    Command("level_resume");
    // A second resume with nothing paused does not push the count below zero, as the pause that
    // follows shows.
    Command("level_resume");
    EXPECT_EQ(gameplay->GetPauseCount(), 0);
    Command("level_pause");
    EXPECT_EQ(gameplay->GetPauseCount(), 1);  // the next pause still pauses
    Command("level_resume");
    Frame(1.0f);
    // Once resumed, a single frame drains the bank.
    EXPECT_LT(gameplay->GetMultiplier().GetBank(), bank);
}

TEST_F(PairsLevelTest, EveryFinishPanelPathLeavesPauseWorking) {
    // Each finish-panel button is tried in turn on a freshly won level.
    for (int button : {1, 2, 3}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(Load("play_pairs.xml"));
        ClickId(1);
        ClickId(2);
        ASSERT_TRUE(gameplay->IsLevelOver());
        ClickFinish(button);
        // Every button path leaves the level unpaused.
        EXPECT_EQ(gameplay->GetPauseCount(), 0);
        Command("level_pause");
        EXPECT_EQ(gameplay->GetPauseCount(), 1);
        Command("level_resume");
    }
}

TEST_F(PairsLevelTest, RestartDealsAgainAndKeepsTheEarnedScore) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    ClickId(1);
    ClickId(2);
    ASSERT_TRUE(gameplay->IsLevelOver());
    ClickFinish(2);  // restart
    EXPECT_FALSE(gameplay->IsLevelOver());
    EXPECT_FALSE(Card(1)->IsRemoved());
    EXPECT_TRUE(Board().Throws().empty());
    // The restart deals again and clears the history and throws, but the earned 40 stays.
    EXPECT_EQ(Value("score_earned"), 40);
    EXPECT_EQ(gameplay->GetHistory().Size(), 0u);
    ClickId(1);
    ClickId(2);
    // A second win adds another 40 and logs a second finish.
    EXPECT_EQ(Value("score_earned"), 80);
    EXPECT_EQ(Count("finish"), 2);
}

TEST_F(PairsLevelTest, ClosingFliesOutThenLeaves) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    // Closing toward the level list unloads the level, deactivates the board and shows the levels
    // window.
    Command("level_close_levels");
    EXPECT_FALSE(gameplay->IsLevelLoaded());
    EXPECT_FALSE(Board().IsActive());
    EXPECT_NE(Windows()->FindVisible("levels"), nullptr);

    ASSERT_TRUE(Load("play_pairs.xml"));
    // Closing toward the main menu unloads the level as well.
    Command("level_close_main_menu");
    EXPECT_FALSE(gameplay->IsLevelLoaded());
    EXPECT_FALSE(Board().IsActive());
}

TEST_F(PairsLevelTest, ARefusedFlyOutChangesNothing) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    Command("level_pause");
    ClickId(1);  // a press while paused does nothing; the pair below is made through the rules
    // The rules are called directly because the paused controller ignores presses.
    Deck().OnCardClicked(Card(1));
    Deck().OnCardClicked(Card(2));  // the pair flies off
    // Both requests come while the pair is still flying and are refused: the pause stays, and
    // after settling the level is still loaded with no levels window.
    gameplay->HandleCommand("level_close_levels");
    gameplay->HandleCommand("level_next_level");
    EXPECT_EQ(gameplay->GetPauseCount(), 1);
    Settle();
    EXPECT_TRUE(gameplay->IsLevelLoaded());
    EXPECT_TRUE(Board().IsActive());
    EXPECT_EQ(Windows()->FindVisible("levels"), nullptr);
}

TEST_F(PairsLevelTest, TutorialItemsAreRefundedOnce) {
    // With the tutorial not yet passed, items used in it count for a refund.
    player->SetPassedTutorial(false);
    ASSERT_TRUE(Load("play_pairs.xml"));
    // The tutorial runs in this level: a step of it opens on the level's deal.
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    // The step's open trigger is built from the current level and pack indexes, so it opens on
    // this level's deal.
    const std::string steps =
        "<tutorial><step open=\"" +
        gcTutorialObject::LevelTrigger(packs->GetCurrentLevelIndex(), packs->GetCurrentPackIndex()) + "\"/></tutorial>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(steps.c_str()));
    VCTutorial& tutorial = *gcGameGlobals::GetTutorial();
    tutorial.Clear();
    tutorial.Load(document.document_element(), nullptr);
    // The tutorial object watches this tutorial, which counts for the current player.
    gcGameGlobals::GetGame()->GetTutorialObject().Attach(&tutorial);
    tutorial.BindPlayer(player);
    SetCounter("player_joker_amount", 1);
    Command("level_use_joker");
    // The armed joker is spent on card 3 during the tutorial.
    ClickId(3);
    EXPECT_EQ(Counter("player_joker_amount"), 0);
    // Closing the level refunds the joker, and the undo amount reads 1.
    Command("level_close_levels");
    EXPECT_EQ(Counter("player_joker_amount"), 1);
    EXPECT_EQ(Counter("player_undo_amount"), 1);
    // A second close at shutdown refunds nothing more: the amount stays at 1.
    gameplay->CloseLevel();  // at shutdown
    EXPECT_EQ(Counter("player_joker_amount"), 1);
}

TEST_F(PairsLevelTest, TutorialStepsBlockAndWhitelist) {
    ASSERT_TRUE(Load("play_pairs_dealt.xml"));
    VCTutorialStep early;
    early.index = 2;
    early.enabled_elements = {"card_3"};
    Dispatcher().FireTutorialStep(6, false, &early);  // steps up to 2 are ignored
    EXPECT_TRUE(Deck().Whitelist().empty());

    VCTutorialStep step;
    step.index = 3;
    // card_-1 is listed alongside card 3; with no slot card dealt, only 3 reaches the whitelist.
    step.enabled_elements = {"card_3", "card_-1"};
    Dispatcher().FireTutorialStep(6, false, &step);  // no slot card yet: only card 3
    EXPECT_EQ(Deck().Whitelist(), std::vector<int32_t>{3});
    // The unblock command empties the whitelist.
    Command("level_unblock_input");
    EXPECT_TRUE(Deck().Whitelist().empty());

    Command("level_take_from_add_deck");
    Dispatcher().FireTutorialStep(6, false, &step);
    gcCard* slotCard = Board().GetAddDeck().FirstSlotTopCard();
    ASSERT_NE(slotCard, nullptr);
    // The dealt slot card has the same value as card 3, so the two whitelisted cards can pair.
    EXPECT_EQ(slotCard->GetValue(), Card(3)->GetValue());
    // After the take, the whitelist also holds the slot top card's id, after card 3.
    EXPECT_EQ(Deck().Whitelist(), (std::vector<int32_t>{3, slotCard->GetId()}));
    ClickId(4);  // not allowed
    EXPECT_EQ(Deck().GetFirstSelected(), nullptr);
    ClickId(3);
    Click(slotCard);
    // The allowed pair goes through and removes card 3.
    EXPECT_TRUE(Card(3)->IsRemoved());
    Dispatcher().FireTutorialStep(7, false, nullptr);
}

TEST_F(PairsLevelTest, NoCurrentPlayerPlaysWithLevelValuesOnly) {
    Stop();
    // Restarted with the last Start argument false; the checks below show no player values
    // (score_start 0, empty pack name).
    Start("standard", "controller_settings.xml", kStrings, false);
    ASSERT_TRUE(Load("play_pairs.xml"));
    EXPECT_EQ(Value("score_start"), 0);
    EXPECT_EQ(Text("name_pack"), "");
    Command("level_use_joker");
    Command("level_use_shuffle");
    Command("level_undo");
    // Joker, shuffle and undo do nothing without a player: no action is counted.
    EXPECT_EQ(Value("actions"), 0);
    ClickId(1);
    ClickId(2);
    // Play itself still scores 40 and finishes once.
    EXPECT_EQ(Value("score_earned"), 40);
    EXPECT_TRUE(gameplay->IsLevelOver());
    EXPECT_EQ(Count("finish"), 1);
}

// Without a current player the stock still has the slots a new profile starts with: takes deal,
// the passes run out and the level ends.
TEST_F(PairsLevelTest, NoCurrentPlayerTakesFromTheStockUntilTheLevelEnds) {
    Stop();
    Start("standard", "controller_settings.xml", kStrings, false);
    ASSERT_TRUE(Load("play_pairs.xml"));
    // The stock has the two slots a new profile starts with.
    EXPECT_EQ(Board().GetAddDeck().SlotCount(), 2u);
    // At most 12 takes, stopping as soon as the level ends.
    for (int i = 0; i < 12 && !gameplay->IsLevelOver(); ++i) Command("level_take_from_add_deck");
    EXPECT_TRUE(gameplay->IsLevelOver());
    // Two passes run out, each recorded as a throw of 0.
    EXPECT_EQ(Board().Throws(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(Count("finish"), 1);
}

// A level started by its path, with no level of a pack current, shows the number it carries.
TEST_F(PairsLevelTest, ALevelStartedByItsPathShowsItsOwnNumber) {
    // −1 leaves no pack level current, so the loaded file's own number is shown.
    gcGameGlobals::GetPackManager()->SetCurrentLevelIndex(-1);
    ASSERT_TRUE(Load("ship_level_04.xml"));
    EXPECT_EQ(Text("name_level"), "Level 4");
    // Index 6 shows as Level 7: the zero-based place plus one, not the file's 4.
    gcGameGlobals::GetPackManager()->SetCurrentLevelIndex(6);
    ASSERT_TRUE(Load("ship_level_04.xml"));
    EXPECT_EQ(Text("name_level"), "Level 7") << "a pack's level shows its place in the pack";
}

// ---------------------------------------------------------------- bonuses

class BonusLevelTest : public LevelDriver {};

TEST_F(BonusLevelTest, BonusTextBeforeTheLevelEndShowsFirstAndThePanelOnce) {
    // Without the multiplier, pair scores are not scaled, so the bonus adds exactly to money.
    Start("standard", "controller_settings_no_multiplier.xml");
    ASSERT_TRUE(Load("play_bonus.xml"));
    ASSERT_TRUE(Card(3)->State().bonus);
    ASSERT_TRUE(Card(4)->State().bonus);
    ClickId(1);
    ClickId(3);
    // The pair's 20 plus the card's 50 bonus coins.
    EXPECT_EQ(Counter("player_money"), 20 + 50);
    ClickId(2);
    ClickId(4);  // the last pair carries a bonus too
    // Both bonus texts come before the result word and the finish entry.
    EXPECT_EQ(log.entries, (Strings{"bonus +50 coins", "bonus +50 coins", "word 0 2", "finish"}));
    // Undo of a bonus pair's score takes its coins back.
    const size_t entries = gameplay->GetScoreHistory().GetEntries().size();
    gameplay->UndoPairScore(Card(2), Card(4));
    // A direct UndoPairScore drops exactly one history entry.
    EXPECT_EQ(gameplay->GetScoreHistory().GetEntries().size(), entries - 1);
    EXPECT_EQ(Counter("player_money"), 20 + 50);
}

TEST_F(BonusLevelTest, SpecialRemovalScoresEveryCardOnceAndUndoTakesItsOwnEntry) {
    Start("standard", "controller_settings_removal.xml");
    ASSERT_TRUE(Load("play_bonus_removal.xml"));
    // Only one of cards 5 and 6 is expected to carry the bonus; the test takes whichever is
    // flagged.
    gcCard* bonus = Card(5)->State().bonus ? Card(5) : Card(6);
    ASSERT_TRUE(bonus->State().bonus);
    ClickId(1);
    Click(bonus);  // 1 (special) with the bonus card: the other specials go too
    for (int id = 1; id <= 4; ++id) EXPECT_TRUE(Card(id)->IsRemoved()) << id;
    const auto& entries = gameplay->GetScoreHistory().GetEntries();
    // Three entries cover the pairs removed by the one click.
    ASSERT_EQ(entries.size(), 3u);
    std::vector<const gcCard*> scored;
    for (const gcScoreEntry& e : entries) {
        scored.push_back(e.first);
        scored.push_back(e.second);
    }
    std::sort(scored.begin(), scored.end());
    // After sorting, adjacent_find finds no equal neighbours, so no card appears in two entries.
    EXPECT_EQ(std::adjacent_find(scored.begin(), scored.end()), scored.end());  // each card once
    EXPECT_EQ(entries.back().bonusType, "remove_specials");                     // recorded after the pairs it removed
    // 20 + 40 + 20 = 80 over the three entries.
    EXPECT_EQ(Value("score_earned"), 20 + 40 + 20);
    EXPECT_EQ(Count("finish"), 1);
    // The pair event of the first pair takes back that pair's own entry.
    const int32_t earned = Value("score_earned");
    // Undoing the first pair removes its own 20 and its entry, leaving 2.
    gameplay->UndoPairScore(Card(1), bonus);
    EXPECT_EQ(Value("score_earned"), earned - 20);
    EXPECT_EQ(gameplay->GetScoreHistory().GetEntries().size(), 2u);
}

// ---------------------------------------------------------------- bowling

class BowlingLevelTest : public LevelDriver {
protected:
    // Bowling rules come from the bowling edition.
    void SetUp() override { Start("bowling"); }
    void Pair(int32_t a, int32_t b) {
        ClickId(a);
        ClickId(b);
    }
    // At most 4 takes, stopping once the level ends.
    void TakeUntilEmpty() {
        for (int i = 0; i < 4 && !gameplay->IsLevelOver(); ++i) Command("level_take_from_add_deck");
    }
};

TEST_F(BowlingLevelTest, AllPinsInOneThrowIsAStrike) {
    ASSERT_TRUE(Load("play_bowling_frame3_2pass.xml"));
    // Five pairs, 1–2 through 9–10, knock down all 10 pins in the first throw.
    for (int32_t id : {1, 3, 5, 7, 9}) Pair(id, id + 1);
    EXPECT_TRUE(gameplay->IsLevelOver());
    EXPECT_EQ(Board().Throws(), std::vector<int32_t>{10});
    EXPECT_EQ(log.entries, (Strings{"word 0 10", "finish"}));
    EXPECT_EQ(Counter("player_strike_counter"), 1);
}

TEST_F(BowlingLevelTest, SpareInTheNextPass) {
    ASSERT_TRUE(Load("play_bowling_frame3_2pass.xml"));
    for (int32_t id : {3, 5, 7}) Pair(id, id + 1);
    Pair(1, 11);  // 7 pins
    // Emptying the stock ends the first throw at 7, and the level goes on into the second pass.
    TakeUntilEmpty();
    EXPECT_FALSE(gameplay->IsLevelOver());
    EXPECT_EQ(Board().Throws(), std::vector<int32_t>{7});
    Pair(2, 12);
    // The last 3 pins fall in the second pass, making 7 then 3 with no strike.
    Pair(9, 10);
    EXPECT_TRUE(gameplay->IsLevelOver());
    EXPECT_EQ(Board().Throws(), (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(log.entries, (Strings{"word 2 7", "word 1 10", "finish"}));
    // A spare does not add to the strike counter.
    EXPECT_EQ(Counter("player_strike_counter"), 0);
}

TEST_F(BowlingLevelTest, ARedealtFrameReadsAsASpareNotAStrike) {
    // Preset to 2 so the reset to 0 below is visible.
    SetCounter("player_strike_counter", 2);
    ASSERT_TRUE(Load("play_bowling_frame3_1pass.xml"));
    for (int32_t id : {3, 5, 7}) Pair(id, id + 1);
    Pair(1, 11);       // 7 pins
    TakeUntilEmpty();  // no pass left: the frame is dealt again with every pin
    EXPECT_FALSE(gameplay->IsLevelOver());
    // The redeal starts again at pass 1 with card 1 back on the board.
    EXPECT_EQ(Board().GetAddDeck().GetPass(), 1);
    EXPECT_FALSE(Card(1)->IsRemoved());
    Pair(9, 10);
    Pair(2, 12);  // 3 pins
    TakeUntilEmpty();
    EXPECT_TRUE(gameplay->IsLevelOver());
    EXPECT_EQ(Board().Throws(), (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(Board().ThrowResult(), 1);
    EXPECT_EQ(Counter("player_strike_counter"), 0);
    EXPECT_EQ(log.entries, (Strings{"word 2 7", "word 1 3", "finish"}));
}

TEST_F(BowlingLevelTest, OpenFrame) {
    ASSERT_TRUE(Load("play_bowling_frame3_2pass.xml"));
    // One pair per pass knocks down 2 pins each, leaving the frame open.
    Pair(1, 2);
    TakeUntilEmpty();
    Pair(3, 4);
    TakeUntilEmpty();
    EXPECT_TRUE(gameplay->IsLevelOver());
    EXPECT_EQ(Board().Throws(), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(log.entries, (Strings{"word 2 2", "word 2 4", "finish"}));
}

// ---------------------------------------------------------------- texts from data

TEST_F(LevelDriver, HostileTemplatesPrintOnlyWhatFits) {
    // The level template mixes several printf specifiers; the expected "Level 1    100%" shows one
    // of them printing the number, the others printing nothing and %% printing one percent sign.
    const std::string strings = R"(<?xml version="1.0" encoding="UTF-8"?>
<Workbook><Worksheet><Table>
<Row><Cell><Data>game_txt_level_number</Data></Cell><Cell><Data>Level %n%d %d %x %s 100%%</Data></Cell></Row>
<Row><Cell><Data>bonus_txt_money</Data></Cell><Cell><Data>+%s coins %d</Data></Cell></Row>
</Table></Worksheet></Workbook>)";
    // The third argument replaces the string table with the template rows above.
    Start("standard", "controller_settings_no_multiplier.xml", strings);
    ASSERT_TRUE(Load("play_bonus.xml"));
    EXPECT_EQ(Text("name_level"), "Level 1    100%");
    ClickId(1);
    ClickId(3);
    EXPECT_EQ(log.entries, Strings{"bonus + coins "});  // text for a number prints nothing
}

}  // namespace

namespace {

using namespace playtest;

// ---------------------------------------------------------------- multiplier

class MultiplierLevelTest : public LevelDriver {
protected:
    // The multiplier tests use the standard edition's settings.
    void SetUp() override { Start("standard"); }
};

TEST_F(MultiplierLevelTest, RemovalsScoreAtTheLevelBeforeTheirTimeIsBanked) {
    // atm 2, td 10, tr 1: a removal banks 10 s at level 1; level 2 starts at 20 s.
    ASSERT_TRUE(Load("play_bowling_frame3_2pass.xml"));
    // A new level starts with the multiplier at 1.
    EXPECT_EQ(Value("multipler_value"), 1);
    ClickId(3);
    ClickId(4);  // 40 at level 1, bank 10
    ClickId(5);
    ClickId(6);  // still level 1: 40, bank 20
    // Both removals scored 40 at level 1, making 80.
    EXPECT_EQ(Value("score_earned"), 80);
    EXPECT_EQ(Value("multipler_value"), 1);
    Frame(0.0f);  // the level follows the bank
    EXPECT_EQ(Value("multipler_value"), 2);
    ClickId(7);
    ClickId(8);  // level 2: 80
    // The pair at level 2 adds 80, for a total of 160.
    EXPECT_EQ(Value("score_earned"), 160);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(gameplay->GetLevelValues().GetFloat("multipler_percent"), 9.0f / 18.0f);
    // A long frame drains the bank, so the level falls back to 1 and the next pair earns 40, for
    // 200.
    Frame(100.0f);  // drained
    EXPECT_EQ(Value("multipler_value"), 1);
    ClickId(9);
    ClickId(10);
    EXPECT_EQ(Value("score_earned"), 200);
}

// The level's end stops the multiplier: it keeps its level and bank while the result and the
// finish panel show, at any frame length.
TEST_F(MultiplierLevelTest, AnEndedLevelKeepsItsMultiplier) {
    // Three frame lengths show the freeze does not depend on the step size.
    for (const float frame : {1.0f / 60.0f, 1.0f / 30.0f, 0.1f}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(Load("play_bowling_frame3_2pass.xml"));
        for (int32_t id : {3, 5}) {
            ClickId(id);
            ClickId(id + 1);
        }
        Frame(0.0f);
        // Two pairs bank enough for level 2 before the level is finished.
        ASSERT_EQ(Value("multipler_value"), 2);
        for (int32_t id : {7, 9, 1}) {
            ClickId(id);
            ClickId(id + 1);
        }
        ASSERT_TRUE(gameplay->IsLevelOver());
        // One frame after the end settles the values the loop below must keep.
        Frame(0.0f);
        const int32_t level = Value("multipler_value");
        const float percent = gameplay->GetLevelValues().GetFloat("multipler_percent");
        const float bank = gameplay->GetMultiplier().GetBank();
        EXPECT_GE(level, 2);
        EXPECT_GT(bank, 0.0f);
        // A minute of the finish panel.
        for (int i = 0; i < static_cast<int>(60.0f / frame); ++i) Frame(frame);
        // Exact comparisons: not even the float percent may drift while the level is over.
        EXPECT_EQ(Value("multipler_value"), level);
        EXPECT_EQ(gameplay->GetLevelValues().GetFloat("multipler_percent"), percent);
        EXPECT_EQ(gameplay->GetMultiplier().GetBank(), bank);
    }
}

TEST_F(LevelDriver, WithoutMultiplierSettingsTheLevelStaysOne) {
    Start("standard", "controller_settings_no_multiplier.xml");
    ASSERT_TRUE(Load("play_bowling_frame3_2pass.xml"));
    for (int32_t id : {3, 5, 7}) {
        ClickId(id);
        ClickId(id + 1);
        Frame(0.0f);
    }
    // Three pairs at 40 with no multiplier make 120, and the level never leaves 1.
    EXPECT_EQ(Value("multipler_value"), 1);
    EXPECT_EQ(Value("score_earned"), 120);
    const float fraction = gameplay->GetLevelValues().GetFloat("multipler_percent");
    // Even without settings, the reported fraction stays between 0 and 1.
    EXPECT_GE(fraction, 0.0f);
    EXPECT_LE(fraction, 1.0f);
}

}  // namespace

namespace {

using namespace playtest;

TEST_F(LevelDriver, PairScoreFollowsThePointerFromTheEffectsOwnPlace) {
    // Writes a one-glyph bitmap font into the scratch directory for the effect below to load.
    gametest::WriteText(scratch.Path() / "digits.xml", R"(<font>
  <common lineHeight="10" base="8" scaleW="32" scaleH="32"/>
  <chars><char id="52" x="0" y="0" width="4" height="8" xoffset="0" yoffset="0" xadvance="5"/></chars>
</font>)");
    Start("standard");
    pugi::xml_document fx;
    // A font-type effect named pair_font, using the written font file.
    ASSERT_TRUE(fx.load_string(R"(<fx>
      <e name="pair_font"><system type="font"/><emitter/><font xml="digits.xml"/></e>
    </fx>)"));
    VCParticleLibrary* library = gcGameGlobals::GetParticleLibrary();
    ASSERT_TRUE(library->LoadXml(fx.document_element()));
    VCParticlesFont* font = library->GetFont("pair_font");
    ASSERT_NE(font, nullptr);
    // The offset given to the effect before play; the test expects it to be kept as an offset from
    // the pointer.
    font->SetPosition(5.0f, 7.0f);
    auto* system = dynamic_cast<VNT::VC_APARTICLE_SYSTEM_FONT*>(font->GetSystem());
    ASSERT_NE(system, nullptr);

    ASSERT_TRUE(Load("play_bowling_frame3_2pass.xml"));
    ClickId(1);
    ClickId(2);  // released over card 2
    // The effect shows the pair's 40 points.
    EXPECT_EQ(system->GetText(), u"40");
    const VS_POINTi first = input.mousePosition;
    // Placed at the release point plus the (5, 7) offset.
    EXPECT_FLOAT_EQ(font->GetPosition().x, first.x + 5.0f);
    EXPECT_FLOAT_EQ(font->GetPosition().y, first.y + 7.0f);
    ClickId(3);
    ClickId(4);
    const VS_POINTi second = input.mousePosition;
    EXPECT_FLOAT_EQ(font->GetPosition().x, second.x + 5.0f);  // the first offset, kept
    EXPECT_FLOAT_EQ(font->GetPosition().y, second.y + 7.0f);
}

}  // namespace

namespace {

using namespace playtest;

// Every key a level's values and the player's counters report through event 18, in order.
class CounterLog : public VNT::gListener {
public:
    // Registers OnChanged for the counter event and adds itself to the dispatcher, so it logs from
    // construction on.
    explicit CounterLog(VCEventDispatcher& d) {
        Listen<&CounterLog::OnChanged>(EV_COUNTER_CHANGED, this);
        d.AddListener(this);
    }
    void OnChanged(const char* key, const VNT::gPlist* dict) {
        keys.push_back(key);
        // The dictionary pointer is kept so the test can tell level values from player counters.
        dicts.push_back(dict);
    }
    Strings keys;
    std::vector<const VNT::gPlist*> dicts;
};

TEST_F(PairsLevelTest, LoadReportsEveryLevelValueAndTheItemCounters) {
    CounterLog events(Dispatcher());
    // Paused before the load, to show that a load starts unpaused.
    Command("level_pause");
    ASSERT_TRUE(Load("play_pairs.xml"));
    EXPECT_EQ(gameplay->GetPauseCount(), 0);  // a load starts unpaused
    const Strings expected = {
        "name_level",        "name_pack",         "score_start",         "score_earned",          "actions",
        "multipler_percent", "multipler_value",   "player_joker_amount", "player_shuffle_amount", "player_slots_amount",
        "player_money",      "player_undo_amount"};
    ASSERT_GE(events.keys.size(), expected.size());
    // The first twelve reported keys, in this exact order.
    EXPECT_EQ(Strings(events.keys.begin(), events.keys.begin() + expected.size()), expected);
    // The first seven keys come from the level values, the rest from the player's counters.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(events.dicts[i], &gameplay->GetLevelValues());
    for (size_t i = 7; i < expected.size(); ++i) EXPECT_EQ(events.dicts[i], &player->GetCounters());
    events.keys.clear();
    ClickId(1);
    ClickId(2);
    // A pair reports at least the score and action changes.
    EXPECT_NE(std::find(events.keys.begin(), events.keys.end(), "score_earned"), events.keys.end());
    EXPECT_NE(std::find(events.keys.begin(), events.keys.end(), "actions"), events.keys.end());
}

TEST_F(PairsLevelTest, RestartWaitsForFlyingCards) {
    ASSERT_TRUE(Load("play_pairs.xml"));
    Deck().OnCardClicked(Card(1));
    Deck().OnCardClicked(Card(2));  // the pair flies off
    // Restart is requested while the pair is still flying.
    gameplay->HandleCommand("level_restart");
    Settle();
    EXPECT_TRUE(Card(1)->IsRemoved());  // no redeal
    // Once the flights land, the removed pair has ended the level instead of being dealt again.
    EXPECT_TRUE(gameplay->IsLevelOver());
}

TEST(EditionsTest, EveryEditionNamesTheGameplayFilesAndItsRules) {
    const std::string path = std::string(SOLITAIRE_RESOURCES_DIR) + "/data/share/main/other/editions.plist";
    const std::string bytes = gametest::ReadText(path);
    VNT::gPlist editions;
    // Parses the shipped editions plist from memory.
    ASSERT_TRUE(editions.LoadFromMemory(bytes.data(), bytes.size()));
    struct Case {
        const char* name;
        bool chain, bowling, free;
    };
    // Four editions, each with the chain, bowling and free flags it must carry.
    for (const Case& c : {Case{"standard", false, false, false}, Case{"chain", true, false, false},
                          Case{"bowling", false, true, false}, Case{"free", false, false, true}}) {
        SCOPED_TRACE(c.name);
        const VNT::gPlist edition = editions.GetDict(c.name);
        EXPECT_EQ(edition.GetString("gameplay_settings"), "data/share/main/other gameplay_settings.xml");
        // Only the bowling edition names its own windows file.
        EXPECT_EQ(edition.GetString("gameplay_windows"), c.bowling
                                                             ? "data/share/main/other gameplay_windows_bowling.xml"
                                                             : "data/share/main/other gameplay_windows.xml");
        EXPECT_EQ(edition.GetBool("chain"), c.chain);
        EXPECT_EQ(edition.GetBool("bowling"), c.bowling);
        EXPECT_EQ(edition.GetBool("free"), c.free);
        EXPECT_EQ(edition.GetString("company"), "Tarnwel");
    }
}

}  // namespace
