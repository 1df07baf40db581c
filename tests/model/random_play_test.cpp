// Seeded random play: legal clicks, takes, jokers, shuffles and undos through the rules and the
// commands, with the model's invariants checked after every settled step and the deal restored
// exactly by undoing everything.
#include "model_fixture.h"

#include <cstdlib>
#include <iostream>
#include <random>

namespace {

using modeltest::Snapshot;
using modeltest::Table;

class RandomPlayer {
public:
    // The seed alone drives every random choice, so the same seed on the same table replays the
    // same moves.
    RandomPlayer(Table& table, uint32_t seed) : t(table), rng(seed) {}

    // Begin must run before any Step or Check: it records the baseline they compare against.
    // Settling first makes the recorded deal the settled state, which is also what UndoAll
    // compares after its own settling.
    void Begin() {
        t.Settle();
        deal = Snapshot::Take(t);
        t.Deck().CollectValues(values);
        // Sorted so that Check compares values as a multiset, whatever piles the cards end up in.
        std::sort(values.begin(), values.end());
        // Starting amounts serve as upper bounds in Check: play may spend jokers and shuffles but
        // never gain them.
        jokers = t.counters.GetInt("player_joker_amount");
        shuffles = t.counters.GetInt("player_shuffle_amount");
    }

    // Candidates are board cards plus each slot's top card, kept only when gcDeck::IsPlayable
    // accepts them.
    std::vector<gcCard*> Playable() {
        std::vector<gcCard*> cards;
        for (gcCard* c : t.board->BoardList()) {
            if (gcDeck::IsPlayable(c)) cards.push_back(c);
        }
        for (gcCard* c : t.AddDeck().SlotTopCards()) {
            if (gcDeck::IsPlayable(c)) cards.push_back(c);
        }
        return cards;
    }

    // Returns nullptr on an empty list, so callers skip the click; with 3 cards and an rng value
    // of 7 it picks index 1.
    gcCard* Any(const std::vector<gcCard*>& cards) { return cards.empty() ? nullptr : cards[rng() % cards.size()]; }

    void Step() {
        // Roll bands: 0–49 click (50%), 50–67 take (18%), 68–71 joker (4%), 72–74 shuffle (3%),
        // 75–99 undo (25%).
        const int roll = int(rng() % 100);
        if (std::getenv("MODEL_VERBOSE")) {
            std::cout << "roll " << roll << " pass " << t.AddDeck().GetPass() << " stock " << t.AddDeck().Stock().Size()
                      << " slots";
            for (size_t i = 0; i < t.AddDeck().SlotCount(); ++i) std::cout << " " << t.AddDeck().Slot(i).Size();
            std::cout << " history " << t.controller->history.Size() << "\n";
        }
        const std::vector<gcCard*> playable = Playable();
        if (roll < 50) {
            if (t.context.chain) {
                std::vector<gcCard*> matching;
                for (gcCard* c : playable) {
                    if (gcDeck::IsChainMatch(t.Deck().GetCurrentCard(), c)) matching.push_back(c);
                }
                // One time in four any playable card is clicked, matching or not, so refused
                // clicks are exercised too; an empty matching list yields no click.
                gcCard* c = rng() % 4 == 0 ? Any(playable) : Any(matching);
                if (c) t.controller->Click(c);
            } else {
                // Every unordered pair i<j of playable cards that IsPairMatch accepts.
                std::vector<std::pair<gcCard*, gcCard*>> pairs;
                for (size_t i = 0; i < playable.size(); ++i) {
                    for (size_t j = i + 1; j < playable.size(); ++j) {
                        if (gcDeck::IsPairMatch(playable[i], playable[j])) pairs.emplace_back(playable[i], playable[j]);
                    }
                }
                // Four times in five a matching pair is clicked in order; otherwise, or when no
                // pair exists, one click on any playable card.
                if (!pairs.empty() && rng() % 5 != 0) {
                    const auto& p = pairs[rng() % pairs.size()];
                    t.controller->Click(p.first);
                    t.controller->Click(p.second);
                } else if (gcCard* c = Any(playable)) {
                    t.controller->Click(c);
                }
            }
        } else if (roll < 68) {
            t.controller->Take();
        } else if (roll < 72) {
            t.controller->UseJoker();
            if (!t.context.chain) {
                if (gcCard* c = Any(playable)) t.controller->Click(c);
            }
        } else if (roll < 75) {
            t.controller->Shuffle();
        } else {
            // Undo's answer is ignored here; an empty history simply does nothing.
            t.controller->Undo();
        }
    }

    // Everything that must hold after a settled step.
    void Check(const std::string& where) {
        SCOPED_TRACE(where);
        // A settled table has no cards still in flight.
        ASSERT_FALSE(t.context.settleRunner.HasFlights());
        // Each card in one place, "removed" agreeing.
        std::map<const gcCard*, int> seen;
        std::map<const gcCard*, const gcPile*> pileOf;
        for (gcCard* c : t.board->BoardList()) ++seen[c];
        for (gcPile* p : t.AddDeck().Piles()) {
            for (const auto& e : p->Entries()) {
                ++seen[e.card];
                pileOf[e.card] = p;
            }
        }
        for (gcCard* c : t.Deck().Cards()) {
            ASSERT_EQ(seen[c], 1) << "card " << c->GetId();
            // A card's own pile pointer must name the pile that lists it, or be null when no pile
            // does.
            ASSERT_EQ(c->GetPile(), pileOf.count(c) ? pileOf[c] : nullptr) << "card " << c->GetId();
            if (t.board->IsLevelCard(c)) {
                if (t.context.chain) {
                    // In chain mode a level card counts as removed exactly when it sits in a pile.
                    ASSERT_EQ(c->IsRemoved(), c->GetPile() != nullptr) << c->GetId();
                }
                // Nothing lies on it but the cards of the level that are still there.
                std::multiset<int32_t> over(c->State().over.begin(), c->State().over.end());
                std::multiset<int32_t> expected;
                for (int32_t id : c->Initial().over) {
                    if (!t.Card(id)->IsRemoved()) expected.insert(id);
                }
                ASSERT_EQ(over, expected) << "card " << c->GetId();
                if (!c->GetPile()) {
                    ASSERT_EQ(c->IsFree(), over.empty()) << "card " << c->GetId();
                }
            } else {
                // Cards that are not level cards count as removed exactly when they lie in the
                // Abyss pile.
                ASSERT_EQ(c->IsRemoved(), c->GetPile() == &t.AddDeck().Abyss()) << "card " << c->GetId();
            }
            ASSERT_FALSE(c->IsFlying());
        }
        std::vector<int32_t> now;
        t.Deck().CollectValues(now);
        std::sort(now.begin(), now.end());
        ASSERT_EQ(now, values);
        ASSERT_LE(t.counters.GetInt("player_joker_amount"), jokers);
        ASSERT_LE(t.counters.GetInt("player_shuffle_amount"), shuffles);
        // Completion: exactly when the last special is gone, one event 15 as it happens.
        const bool allGone = t.board->GetSpecialCount() > 0
                                 ? t.board->CountRemovedSpecials() == t.board->GetSpecialCount()
                                 : t.board->IsComplete();
        ASSERT_EQ(t.board->IsComplete(), allGone);
        const int completions = t.log->Count(EV_LEVEL_COMPLETE);
        // The completion event must fire once on the step that turns the board complete, and never
        // while it stays complete; clearing the log below makes the count per step.
        ASSERT_EQ(completions, !wasComplete && t.board->IsComplete() ? 1 : 0);
        wasComplete = t.board->IsComplete();
        t.log->Clear();
    }

    // Each undo is settled before the next, since an undo may start flights; the loop ends when
    // Undo reports nothing left.
    void UndoAll(const std::string& where) {
        while (t.controller->Undo()) t.Settle();
        // A selection made without a command stays; a press on empty space clears it.
        t.Deck().ClearSelection();
        t.Settle();
        const Snapshot now = Snapshot::Take(t);
        // Difference names what diverges when the restored table is not the original deal.
        ASSERT_EQ(now, deal) << where << ": " << modeltest::Difference(now, deal);
        // The deal is back, so the next completion must count again and the log starts fresh.
        wasComplete = false;
        t.log->Clear();
    }

    Table& t;
    std::mt19937 rng;
    Snapshot deal;
    std::vector<int32_t> values;
    int32_t jokers = 0;
    int32_t shuffles = 0;
    bool wasComplete = false;
};

// strtoul gives 0 for text that is not a number, so a malformed MODEL_SEED plays seed 0.
uint32_t Seed() {
    const char* s = std::getenv("MODEL_SEED");
    return s ? uint32_t(std::strtoul(s, nullptr, 10)) : 20261212u;
}

// A fixture name, or a shipped level ("Pack01/level_01.xml") played with the shipped settings.
void Play(const std::string& level, bool chain, uint32_t seed, int steps) {
    SCOPED_TRACE(level + (chain ? " chain" : " pairs") + " seed " + std::to_string(seed));
    // A prefix test: rfind at position 0 matches only names beginning with "Pack".
    const bool shipped = level.rfind("Pack", 0) == 0;
    Table t(chain, seed, shipped ? modeltest::ShippedPath(modeltest::kShippedSettings) : "settings.xml");
    ASSERT_TRUE(shipped ? t.StartFile(modeltest::ShippedPath(level)) : t.Start(level)) << t.board->GetLoadError();
    RandomPlayer player(t, seed);
    player.Begin();
    // Events from loading and Begin are dropped so the first Check counts only the first step.
    player.t.log->Clear();
    for (int i = 0; i < steps; ++i) {
        player.Step();
        ASSERT_TRUE(t.Settle());
        player.Check("step " + std::to_string(i));
        // ASSERT failures inside Check return only from Check, so the loop must stop here itself.
        if (::testing::Test::HasFatalFailure()) return;
        // Read once per process because it is static; with 97, UndoAll runs after steps 96, 193,
        // 290 and so on.
        static const int period = std::getenv("MODEL_UNDO_EVERY") ? std::atoi(std::getenv("MODEL_UNDO_EVERY")) : 97;
        if (i % period == period - 1) {
            player.UndoAll("step " + std::to_string(i));
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    player.UndoAll("end");
}

class RandomPlayTest : public ::testing::TestWithParam<std::tuple<const char*, bool>> {};

TEST_P(RandomPlayTest, InvariantsHoldAndUndoRestoresTheDeal) {
    const uint32_t seed = Seed();
    std::cout << "random play seed " << seed << " (MODEL_SEED)\n";
    const auto [level, chain] = GetParam();
    // Three consecutive seeds of 800 steps each; the printed base seed lets a failing run be
    // replayed.
    for (uint32_t k = 0; k < 3; ++k) Play(level, chain, seed + k, 800);
}

// Ten shipped levels, each played in both modes: 20 instances.
INSTANTIATE_TEST_SUITE_P(Shipped, RandomPlayTest,
                         ::testing::Combine(::testing::Values("Pack01/level_01.xml", "Pack01/level_02.xml",
                                                              "Pack01/level_03.xml", "Pack01/level_04.xml",
                                                              "Pack01/level_05.xml", "Pack01/level_06.xml",
                                                              "Pack01/level_07.xml", "Pack01/level_08.xml",
                                                              "Pack01/level_09.xml", "Pack01/level_10.xml"),
                                            ::testing::Bool()));

// Four fixture levels, each played in both modes: 8 instances.
INSTANTIATE_TEST_SUITE_P(Fixtures, RandomPlayTest,
                         ::testing::Combine(::testing::Values("level_small.xml", "level_a.xml", "level_b.xml",
                                                              "level_c.xml"),
                                            ::testing::Bool()));

}  // namespace
