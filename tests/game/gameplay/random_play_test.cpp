/*
 * Plays each fixture or shipped level six times with seeded random actions, 150 random steps
 * followed by up to 60 plain takes, and checks the state after every frame. Before each step the
 * earned score, the money and the score history are saved. A drop in either score is accepted only
 * after an undo that removed exactly one history entry, and the fall must match that entry's
 * points. Once the level is over, further takes must leave the throws unchanged, and the finish
 * panel must have shown exactly once.
 */
#include <random>

#include "game/gameplay/level_driver.h"
#include "gameplay/GameprocessSettings.h"

namespace {

using namespace playtest;

struct PlayCase {
    const char* edition;
    const char* settings;
    const char* level;
};

// The driver supplies the play helpers, and the parameter picks the edition, the settings file and
// the level.
class RandomPlayTest : public LevelDriver, public ::testing::WithParamInterface<PlayCase> {
protected:
    enum Action { kTake, kUndo, kItem, kPause, kClick };
};

// Random presses, takes, undos, jokers, shuffles, pauses and frames until the level ends.
TEST_P(RandomPlayTest, EveryLevelEndsOnceAndScoresFallOnlyAtPairUndos) {
    const PlayCase& c = GetParam();
    Start(c.edition, c.settings);
    constexpr int kRandomSteps = 150;
    constexpr int kFinishSteps = 60;
    // One Start serves all six seeds. Each run reloads the level, clears the log and moves the
    // clock, so bonus picks can differ between seeds.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(testing::Message() << c.level << " seed " << seed);
        std::mt19937 random(seed);
        gSeconds = 1000 + seed;
        log.entries.clear();
        ASSERT_TRUE(Load(c.level));
        // Generous stocks so that undo, joker and shuffle commands have something to spend.
        SetCounter("player_undo_amount", 1000);
        SetCounter("player_joker_amount", 3);
        SetCounter("player_shuffle_amount", 3);

        for (int step = 0; step < kRandomSteps + kFinishSteps && !gameplay->IsLevelOver(); ++step) {
            const int32_t earned = Value("score_earned");
            const int32_t money = Counter("player_money");
            const std::vector<gcScoreEntry> before = gameplay->GetScoreHistory().GetEntries();
            // The roll runs from 0 to 15: 0 takes, 1 to 3 undo, 4 uses an item, 5 pauses, and 6 to
            // 15 click, so clicks are ten rolls in sixteen. From step 150 on, every step takes, to
            // drive the level to its end.
            const int roll = int(random() % 16);
            const int action = step >= kRandomSteps ? kTake
                               : roll == 0          ? kTake
                               : roll <= 3          ? kUndo
                               : roll == 4          ? kItem
                               : roll == 5          ? kPause
                                                    : kClick;
            switch (action) {
                case kTake:
                    Command("level_take_from_add_deck");
                    break;
                case kUndo:
                    Command("level_undo");
                    break;
                case kItem:
                    Command(random() % 2 ? "level_use_joker" : "level_use_shuffle");
                    break;
                case kPause:
                    // Pauses, runs half a second of frames, then resumes or, one time in four,
                    // restarts. The second resume is sent either way.
                    Command("level_pause");
                    Frame(0.5f);
                    Command(random() % 4 ? "level_resume" : "level_restart");
                    Command("level_resume");
                    break;
                default: {
                    // Half the presses follow a match of the selected (or current chain) card.
                    const gcCard* first =
                        Deck().GetFirstSelected() ? Deck().GetFirstSelected() : Deck().GetCurrentCard();
                    gcCard* match = first ? Board().FindMatchFor(first) : nullptr;
                    if (match && random() % 2) {
                        Click(match);
                        break;
                    }
                    // Otherwise clicks, at random, either a free board card still in play or the
                    // top card of an add-deck slot.
                    std::vector<gcCard*> cards;
                    for (gcCard* card : Board().BoardList())
                        if (card->IsFree() && !card->IsRemoved()) cards.push_back(card);
                    for (gcCard* top : Board().GetAddDeck().SlotTopCards()) cards.push_back(top);
                    if (!cards.empty()) Click(cards[random() % cards.size()]);
                    break;
                }
            }
            // Frames last 0, 0.5, 1 or 1.5 s, letting the multiplier drain between actions.
            Frame(float(random() % 4) * 0.5f);

            // After any action the pause count stays at or above 0 and the multiplier fraction
            // stays between 0 and 1.
            ASSERT_GE(gameplay->GetPauseCount(), 0);
            const float fraction = gameplay->GetMultiplier().GetFraction();
            ASSERT_GE(fraction, 0.0f);
            ASSERT_LE(fraction, 1.0f);
            const int32_t earnedNow = Value("score_earned");
            const int32_t moneyNow = Counter("player_money");
            if (earnedNow < earned || moneyNow < money) {
                ASSERT_EQ(action, kUndo) << "score fell without an undo";
                const auto& after = gameplay->GetScoreHistory().GetEntries();
                ASSERT_EQ(after.size() + 1, before.size());
                // The removed entry is at the first index where the saved and current histories
                // differ in points or first card. If every index matches, it is the last saved
                // entry.
                size_t i = 0;
                while (i < after.size() && after[i].points == before[i].points && after[i].first == before[i].first)
                    ++i;
                const gcScoreEntry& taken = before[i];
                // The earned score falls by exactly the entry's points; money falls by at most
                // those points plus the player_money bonus when the entry carried that bonus.
                EXPECT_EQ(earned - earnedNow, taken.points);
                const int32_t bonus =
                    taken.bonusType == "player_money" ? gameplay->GetBonuses().ValueOf("player_money") : 0;
                EXPECT_LE(money - moneyNow, taken.points + bonus);
            }
        }
        ASSERT_TRUE(gameplay->IsLevelOver()) << "the level did not end";
        const std::vector<int32_t> throws = Board().Throws();
        // Taking from the add deck after the end must not add throws.
        for (int i = 0; i < 3; ++i) Command("level_take_from_add_deck");
        EXPECT_EQ(Board().Throws(), throws);
        // Exactly one finish per run, since the log is cleared for each seed.
        EXPECT_EQ(Count("finish"), 1);
    }
}

// Start copies the shipped levels in as ship_level_NN.xml, so they run under the same checks as
// the fixtures.
INSTANTIATE_TEST_SUITE_P(
    FixtureLevels, RandomPlayTest,
    ::testing::Values(PlayCase{"chain", "controller_settings.xml", "play_chain.xml"},
                      PlayCase{"standard", "controller_settings.xml", "play_pairs.xml"},
                      PlayCase{"standard", "controller_settings.xml", "play_pairs_dealt.xml"},
                      PlayCase{"standard", "controller_settings_no_multiplier.xml", "play_bonus.xml"},
                      PlayCase{"standard", "controller_settings_removal.xml", "play_bonus_removal.xml"},
                      PlayCase{"bowling", "controller_settings.xml", "play_bowling_frame3_1pass.xml"},
                      PlayCase{"bowling", "controller_settings.xml", "play_bowling_frame10_2pass.xml"},
                      PlayCase{"chain", "controller_settings.xml", "ship_level_03.xml"},
                      PlayCase{"standard", "controller_settings.xml", "ship_level_07.xml"},
                      PlayCase{"bowling", "controller_settings.xml", "ship_level_10.xml"}));

}  // namespace
