// The gameplay as the game builds it: cards drawn on the card skin, flights run frame by frame.
#include "game/gameplay/level_driver.h"
#include "gameplay/CardView.h"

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

}  // namespace
