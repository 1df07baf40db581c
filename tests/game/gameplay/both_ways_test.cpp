// The same seeded moves played twice: headless, where the settle runner lands every flight at
// once, and animated, where transform animators fly the cards frame by frame. Both end every
// step in the same state.
#include <gtest/gtest.h>

#include <random>

#include "core/FrameTimer.h"
#include "gameplay/AnimatedFlightRunner.h"
#include "model/model_fixture.h"

namespace {

using modeltest::Snapshot;
using modeltest::Table;

// Frames at 60 per second until no flight and no queued event is left.
bool Animate(Table& t, gcAnimatedFlightRunner& runner) {
    FrameDeltaSeconds = 1.0f / 60.0f;
    t.context.Dispatcher().FlushQueue();
    for (int frame = 0; frame < 100000; ++frame) {
        if (!runner.HasFlights() && t.context.Dispatcher().QueuedCount() == 0) return true;
        runner.Tick();
        t.context.Dispatcher().FlushQueue();
    }
    return false;
}

struct Move {
    int kind;  // 0 click, 1 take, 2 shuffle, 3 joker, 4 undo
    int32_t a = 0;
    int32_t b = 0;
};

Move Choose(Table& t, std::mt19937& rng) {
    const int roll = int(rng() % 100);
    std::vector<gcCard*> playable;
    for (gcCard* c : t.board->BoardList()) {
        if (gcDeck::IsPlayable(c)) playable.push_back(c);
    }
    for (gcCard* c : t.AddDeck().SlotTopCards()) {
        if (gcDeck::IsPlayable(c)) playable.push_back(c);
    }
    if (roll < 55) {
        for (gcCard* a : playable) {
            if (t.context.chain) {
                if (gcDeck::IsChainMatch(t.Deck().GetCurrentCard(), a) && rng() % 2) return Move{0, a->GetId(), 0};
                continue;
            }
            for (gcCard* b : playable) {
                if (a != b && gcDeck::IsPairMatch(a, b) && rng() % 2) return Move{0, a->GetId(), b->GetId()};
            }
        }
    }
    if (roll < 75) return Move{1};
    if (roll < 79) return Move{2};
    if (roll < 82) return Move{3, playable.empty() ? 0 : playable[rng() % playable.size()]->GetId()};
    return Move{4};
}

void Apply(Table& t, const Move& m) {
    switch (m.kind) {
        case 0:
            t.controller->Click(t.Card(m.a));
            if (m.b) t.controller->Click(t.Card(m.b));
            break;
        case 1:
            t.controller->Take();
            break;
        case 2:
            t.controller->Shuffle();
            break;
        case 3:
            t.controller->UseJoker();
            if (!t.context.chain && m.a) t.controller->Click(t.Card(m.a));
            break;
        default:
            t.controller->Undo();
    }
}

void PlayBothWays(const std::string& level, bool chain, uint32_t seed, int steps) {
    SCOPED_TRACE(level + (chain ? " chain" : " pairs") + " seed " + std::to_string(seed));
    const std::string settings = modeltest::ShippedPath(modeltest::kShippedSettings);
    // Before the tables: their cards tell the runner when they go.
    gcAnimatedFlightRunner runner;
    Table headless(chain, seed, settings);
    Table animated(chain, seed, settings);
    animated.context.runner = &runner;
    ASSERT_TRUE(headless.StartFile(modeltest::ShippedPath(level)));
    ASSERT_TRUE(animated.StartFile(modeltest::ShippedPath(level)));
    ASSERT_TRUE(headless.Settle());
    ASSERT_TRUE(Animate(animated, runner));
    std::mt19937 rng(seed);
    for (int i = 0; i < steps; ++i) {
        const Move m = Choose(headless, rng);
        Apply(headless, m);
        Apply(animated, m);
        ASSERT_TRUE(headless.Settle());
        ASSERT_TRUE(Animate(animated, runner));
        const Snapshot a = Snapshot::Take(headless);
        const Snapshot b = Snapshot::Take(animated);
        ASSERT_EQ(a, b) << "step " << i << " move " << m.kind << ": " << modeltest::Difference(a, b);
        ASSERT_EQ(headless.context.cardAnimating, animated.context.cardAnimating);
    }
}

TEST(BothWaysTest, HeadlessAndAnimatedEndInTheSameState) {
    for (bool chain : {false, true}) {
        PlayBothWays("Pack01/level_01.xml", chain, 11, 60);
        PlayBothWays("Pack01/level_10.xml", chain, 12, 60);
    }
}

}  // namespace
