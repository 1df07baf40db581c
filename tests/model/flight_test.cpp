// Flights as data: templates, batches, the off-screen corners and the headless runner's order.
#include "model_fixture.h"

#include <cmath>

namespace {

// Single-precision π. The rotation checks compare against it with a small tolerance.
constexpr float kPi = 3.14159265358979323846f;

// Collects landing callbacks: card ids in landing order and the number of finished batches.
struct Landings {
    std::vector<int32_t> ids;
    int batches = 0;
    void OnCard(gcCard* c) { ids.push_back(c->GetId()); }
    void OnBatch() { ++batches; }
};

class FlightTest : public ::testing::Test {
protected:
    // Three free cards with ids 1 to 3 and no fixed value (assignedValue −1). Every flight lasts 1
    // s unless a test changes it.
    FlightTest() : deck(&context) {
        for (int i = 0; i < 3; ++i) {
            gcCard* c = deck.NewCard();
            gcCardState s;
            s.id = i + 1;
            s.assignedValue = -1;
            s.free = true;
            c->LoadState(s);
            cards.push_back(c);
        }
        flight.SetTime(1.0f);
    }

    // Equal delay bounds make the delay exact. The path runs from the card's current transform to
    // (100, 50).
    void Launch(gcCard* card, float delay) {
        flight.SetDelayRange(VS_POINTf(delay, delay));
        VS_TRANSFORM3 end = card->GetTransform();
        end.SetPosition2D(100.0f, 50.0f);
        flight.SetPath(card->GetTransform(), end);
        queue.Launch(card, flight);
    }

    gcGameContext context;
    VCRandom random{5};
    gcDeck deck;
    std::vector<gcCard*> cards;
    gcFlyProperty flight;
    gcFlyQueue queue;
    Landings landings;
};

TEST_F(FlightTest, TurnoverAddsHalfTurnsAndAFreeCardLandsFlat) {
    flight.SetTurnover(VS_VECTOR3f(0, 1, 0));
    Launch(cards[0], 0.0f);
    // A turnover about y adds a half turn, π, to the end rotation.
    EXPECT_NEAR(cards[0]->Flights().front().end.rotation.y, kPi, 1e-6);
    // Half-way the free card is turned over: its back shows.
    cards[0]->GetTransform().rotation.y = kPi * 0.75f;
    EXPECT_FALSE(cards[0]->IsFaceShowing());
    ASSERT_TRUE(context.Settle());
    // On landing the free card is set flat, at rotation 0, face up.
    EXPECT_EQ(cards[0]->GetTransform().rotation.y, 0.0f);
    EXPECT_TRUE(cards[0]->IsFaceShowing());
    EXPECT_FLOAT_EQ(cards[0]->GetTransform().position.x, 100.0f);
    gcFlyProperty back;
    back.SetTurnover(VS_VECTOR3f(0, 0, 2));
    back.SetPathReverseTurn(VS_TRANSFORM3(), VS_TRANSFORM3());
    // A reverse turn with a turnover of 2 about z ends at −2π.
    EXPECT_NEAR(back.End().rotation.z, -2 * kPi, 1e-5);
}

TEST_F(FlightTest, OffscreenCorners) {
    // Corners lie 400 pixels beyond a 1024×768 screen: −400 and 1024 + 400 = 1424, −400 and 768 +
    // 400 = 1168.
    EXPECT_EQ(OffscreenCorner(context, 0), VS_POINTf(-400, -400));
    EXPECT_EQ(OffscreenCorner(context, 1), VS_POINTf(1424, -400));
    EXPECT_EQ(OffscreenCorner(context, 2), VS_POINTf(-400, 1168));
    EXPECT_EQ(OffscreenCorner(context, 3), VS_POINTf(1424, 1168));
    context.random = &random;
    // With a random source, the call without an index never returned corner 3 in 200 draws.
    for (int i = 0; i < 200; ++i) EXPECT_NE(OffscreenCorner(context), VS_POINTf(1424, 1168));
}

TEST_F(FlightTest, EmptyBatchIsIdleAtOnceAndCallsBack) {
    queue.SetCallbacks(gcBatchCallback::Bind<&Landings::OnBatch>(&landings), gcCardCallback());
    EXPECT_TRUE(queue.IsIdle());
    // A queue with nothing in flight is idle at once and calls the batch callback on every idle
    // answer.
    EXPECT_EQ(landings.batches, 1);
    // The batch callback stays: each idle answer calls it again.
    EXPECT_TRUE(queue.IsIdle());
    EXPECT_EQ(landings.batches, 2);
}

TEST_F(FlightTest, NoDelayStartsAtOnceAndLandingsFollowTime) {
    queue.SetCallbacks(gcBatchCallback::Bind<&Landings::OnBatch>(&landings),
                       gcCardCallback::Bind<&Landings::OnCard>(&landings));
    Launch(cards[0], 0.5f);
    // A card with a delay is not flying yet. A zero delay starts the flight at once and sets
    // cardAnimating.
    EXPECT_FALSE(cards[0]->IsFlying());
    Launch(cards[1], 0.0f);
    EXPECT_TRUE(cards[1]->IsFlying());
    EXPECT_TRUE(context.cardAnimating);
    Launch(cards[2], 0.2f);
    EXPECT_FALSE(queue.IsIdle());
    ASSERT_TRUE(context.Settle());
    // Landing times are delay plus 1 s: card 2 at 1.0, card 3 at 1.2, card 1 at 1.5. The batch
    // ends with the last, at 1.5 s.
    EXPECT_EQ(landings.ids, (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(landings.batches, 1);
    EXPECT_FALSE(context.cardAnimating);
    EXPECT_NEAR(context.settleRunner.Now(), 1.5, 1e-6);
}

TEST_F(FlightTest, SecondFlightOfACardWaitsForTheFirst) {
    Launch(cards[0], 0.0f);
    flight.SetTime(2.0f);
    Launch(cards[0], 0.25f);
    EXPECT_EQ(cards[0]->Flights().size(), 2u);
    ASSERT_TRUE(context.Settle());
    // The second flight starts when the first lands at 1 s, then adds its 0.25 s delay and 2 s
    // time: 3.25 s.
    EXPECT_NEAR(context.settleRunner.Now(), 1.0 + 0.25 + 2.0, 1e-6);
    EXPECT_TRUE(cards[0]->Flights().empty());
    EXPECT_FALSE(cards[0]->IsFlying());
}

TEST_F(FlightTest, ClearedFlightsNeverLand) {
    queue.SetCallbacks(gcBatchCallback(), gcCardCallback::Bind<&Landings::OnCard>(&landings));
    Launch(cards[0], 0.0f);
    cards[0]->ClearFlightCallbacks();
    // With its callbacks cleared, the flight still finishes, but no landing reaches the card
    // callback.
    ASSERT_TRUE(context.Settle());
    EXPECT_TRUE(landings.ids.empty());
    EXPECT_FALSE(cards[0]->IsFlying());
}

}  // namespace
