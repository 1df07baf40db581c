// The gameplay as the game builds it: cards drawn on the card skin, flights run frame by frame.
#include "game/gameplay/level_driver.h"
#include "gameplay/CardView.h"
#include "model/Pile.h"

#include <cmath>
#include <tuple>

namespace {

using namespace playtest;

class WindowedGameplayTest : public LevelDriver {
protected:
    void SetUp() override {
        windowed = true;
        Start("chain");
    }
    // A frame as the window runs it: update, then draw.
    void DrawnFrame() {
        Frame();
        gameplay->Draw();
        device.Flush();
    }
    // Frames until no card flies (a queued flight starts at the next frame); the number run.
    int FramesToRest() {
        int frames = 0;
        do {
            DrawnFrame();
            ++frames;
        } while (frames < 600 && (frames < 3 || Board().IsAnimating() || gameplay->GetContext().cardAnimating));
        return frames;
    }
};

TEST_F(WindowedGameplayTest, ShippedLevelDrawsItsCardsOnTheSkin) {
    gpu->ClearLog();
    gameplay->Draw();
    device.Flush();
    EXPECT_TRUE(gpu->draws.empty()) << "nothing is drawn before a level";

    ASSERT_TRUE(Load("ship_level_03.xml"));
    EXPECT_EQ(gameplay->GetCardSkin().GetTexture(), player->GetFacesTexture());
    ASSERT_FALSE(Board().BoardList().empty());
    for (gcCard* card : Board().BoardList()) ASSERT_NE(dynamic_cast<gcCardView*>(card->GetView()), nullptr);
    gpu->ClearLog();
    gameplay->Draw();
    device.Flush();
    EXPECT_GE(gpu->draws.size(), 1u);
    size_t quads = 0;
    for (const auto& draw : gpu->draws) quads += static_cast<size_t>(draw.vertexCount) / 4;
    EXPECT_GE(quads, Board().BoardList().size());
}

TEST_F(WindowedGameplayTest, ClickedCardFliesOverFramesAndLands) {
    ASSERT_TRUE(Load("ship_level_03.xml"));
    EXPECT_GT(FramesToRest(), 3) << "the deal flies over frames";
    ASSERT_GT(gameplay->GetCardSkin().GetFrameSize().x, 0.0f);
    gcCard* current = Deck().GetCurrentCard();
    ASSERT_NE(current, nullptr);
    gcCard* match = Board().FindMatchFor(current);
    for (int take = 0; !match && take < 40; ++take) {
        Command("level_take_from_add_deck");
        FramesToRest();
        current = Deck().GetCurrentCard();
        match = current ? Board().FindMatchFor(current) : nullptr;
    }
    ASSERT_NE(match, nullptr);
    const int32_t earned = Value("score_earned");
    Click(match, false);
    DrawnFrame();
    DrawnFrame();
    EXPECT_TRUE(Board().IsAnimating() || gameplay->GetContext().cardAnimating) << "the flight runs over frames";
    EXPECT_GT(FramesToRest(), 3);
    EXPECT_FALSE(Board().IsAnimating() || gameplay->GetContext().cardAnimating) << "the flight lands";
    EXPECT_GT(Value("score_earned"), earned);
    EXPECT_EQ(Deck().GetCurrentCard(), match);
}

// ---- the missed-move shake, hover and flights, frame by frame at two frame lengths ----

class WindowedWalkTest : public LevelDriver, public ::testing::WithParamInterface<std::tuple<std::string, float>> {
protected:
    void SetUp() override {
        windowed = true;
        Start(std::get<0>(GetParam()));
        dt = std::get<1>(GetParam());
    }
    bool Flying() { return Board().IsAnimating() || gameplay->GetContext().cardAnimating; }
    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += dt) Frame(dt);
    }
    void FramesToRest() {
        int frames = 0;
        do {
            Frame(dt);
            ++frames;
        } while (frames < 2000 && (frames < 3 || Flying()));
    }
    // A press and release on the card where it is drawn now (the test skin's cards are small).
    void Press(const gcCard* card) {
        const VS_VECTOR3f& at = card->GetTransform().position;
        PressAt(VS_POINTi{int32_t(std::lround(at.x)), int32_t(std::lround(at.y))});
    }
    static bool Shaking(const gcCard* card) {
        auto* view = dynamic_cast<gcCardView*>(card->GetView());
        return view && view->IsSwinging();
    }
    // The first free card of the board other than the one given.
    gcCard* FreeCard(const gcCard* other = nullptr) {
        for (gcCard* card : Board().BoardList())
            if (card->IsFree() && !card->IsRemoved() && card != other) return card;
        return nullptr;
    }
    // A take after which the card returned shakes: it matched a slot card the player let go.
    gcCard* TakeMissingAMove() {
        gcCard* shaker = nullptr;
        for (gcCard* top : Board().GetAddDeck().SlotTopCards())
            if ((shaker = Board().FindMatchFor(top))) break;
        Command("level_take_from_add_deck");
        return shaker;
    }
    float dt = 1.0f / 60.0f;
};

// Chain: a card played while it shakes lies on the slot, where its flight ended, also once the
// shake would have ended.
TEST_P(WindowedWalkTest, ACardPlayedWhileItShakesRestsWhereItsFlightEnds) {
    ASSERT_TRUE(Load("ship_level_03.xml"));
    FramesToRest();
    const bool chain = gameplay->GetContext().chain;
    if (!chain) {
        Command("level_take_from_add_deck");
        FramesToRest();
    }
    // A slot card that matches a free card of the board, let go by the next take.
    gcCard* top = Board().GetAddDeck().SlotTopCards().front();
    gcCard* free = FreeCard();
    ASSERT_TRUE(top && free);
    Deck().SetCardValue(top, (free->GetValue() + (chain ? 1 : 13)) % 52);
    gcCard* shaker = TakeMissingAMove();
    ASSERT_NE(shaker, nullptr);
    EXPECT_TRUE(Shaking(shaker));
    FramesToRest();  // the dealt cards land; the shake goes on
    ASSERT_TRUE(Shaking(shaker));
    if (chain) {
        Deck().SetCardValue(Deck().GetCurrentCard(), (shaker->GetValue() + 1) % 52);
        Press(shaker);
    } else {
        gcCard* partner = FreeCard(shaker);
        ASSERT_NE(partner, nullptr);
        Deck().SetCardValue(partner, (shaker->GetValue() + 26) % 52);
        Press(shaker);
        Press(partner);
    }
    ASSERT_TRUE(shaker->IsRemoved());
    ASSERT_FALSE(shaker->Flights().empty());
    const VS_VECTOR3f end = shaker->Flights().back().end.position;
    EXPECT_FALSE(Shaking(shaker)) << "its flight ended the shake";
    Frames(2.0f);  // past the end of the shake
    ASSERT_FALSE(Flying());
    EXPECT_FALSE(Shaking(shaker));
    const VS_VECTOR3f& at = shaker->GetTransform().position;
    EXPECT_NEAR(at.x, end.x, 0.5f) << "drawn where its flight ended";
    EXPECT_NEAR(at.y, end.y, 0.5f);
    if (chain) {
        gcPile& slot = Board().GetAddDeck().Slot(0);
        ASSERT_EQ(slot.TopCard(), shaker);
        const VS_POINTf rest = slot.CardPosition(slot.Size() - 1);
        EXPECT_NEAR(end.x, rest.x, 0.5f) << "on the slot";
        EXPECT_NEAR(end.y, rest.y, 0.5f);
    }
}

// A press right after a flight acts on the card under the pointer, though the pointer last moved
// while the cards flew.
TEST_P(WindowedWalkTest, APressAfterAFlightTakesTheCardUnderThePointer) {
    ASSERT_TRUE(Load("ship_level_03.xml"));
    FramesToRest();
    gcCard* card = FreeCard();
    ASSERT_NE(card, nullptr);
    const VS_TRANSFORM3 rest = card->RestTransform();
    gameplay->HandleCommand("level_restart");
    Frame(dt);
    ASSERT_TRUE(Flying());
    input.mousePosition = VS_POINTi{int32_t(std::lround(rest.position.x)), int32_t(std::lround(rest.position.y))};
    gameplay->OnPointerMove();
    FramesToRest();
    EXPECT_FALSE(card->State().hover) << "hover is refreshed only by a move";
    const bool chain = gameplay->GetContext().chain;
    if (chain) Deck().SetCardValue(Deck().GetCurrentCard(), (card->GetValue() + 1) % 52);
    input.keyStates[1] = VCInput::kPressed;
    gameplay->OnPointerDown(1);
    input.keyStates[1] = VCInput::kReleased;
    gameplay->OnPointerUp(1);
    input.keyStates[1] = VCInput::kUp;
    if (chain)
        EXPECT_TRUE(card->IsRemoved()) << "played onto the chain";
    else
        EXPECT_EQ(Deck().GetFirstSelected(), card);
}

INSTANTIATE_TEST_SUITE_P(Editions, WindowedWalkTest,
                         ::testing::Combine(::testing::Values(std::string("chain"), std::string("standard")),
                                            ::testing::Values(1.0f / 60.0f, 1.0f / 15.0f)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + (std::get<1>(info.param) > 0.05f ? "_15fps" : "_60fps");
                         });

}  // namespace
