// Card layers, a slot and the stock drawn through the real OpenGL device (headless) and read back;
// presses on a slot reach only its top card.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Input.h"
#include "gameplay/CardSkin.h"
#include "gameplay/CardView.h"
#include "gameplay/GameplayViews.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/GameContext.h"
#include "model/GameEvents.h"
#include "model/Pile.h"
#include "platform/GlDevice.h"
#include "render/RenderDevice.h"

namespace {

constexpr int kFrame = 16;  // pixels per atlas frame

// Frame n of the test atlas: red n * 3, green 255 - n * 3, blue 64.
int Red(int frame) { return frame * 3; }

class CardViewPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto gl = VNT::VCGlDevice::CreateHidden(1024, 768);
        ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 context";
        gl_ = gl.get();
        ASSERT_EQ(device.Init(std::move(gl), 0.1f, 0.0f), 1);
        device.SetClearColor(0xff000000u);
        const int w = kFrame * gcCardSkin::kColumns;
        const int h = kFrame * gcCardSkin::kRows;
        std::vector<uint32_t> argb(size_t(w * h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int n = (y / kFrame) * gcCardSkin::kColumns + x / kFrame;
                argb[size_t(y * w + x)] = 0xff000040u | uint32_t(Red(n)) << 16 | uint32_t(255 - Red(n)) << 8;
            }
        }
        VS_TEXTUREINFO* atlas = device.CreateTexture(w, h);
        atlas->UploadPixels(argb.data());
        skin.SetTexture(atlas);
        context.views = &views;
        deck = std::make_unique<gcDeck>(&context);
        ASSERT_EQ(device.BeginFrame(), 1);
    }

    gcCard* Card(int32_t id, int32_t value, bool free, float x, float y) {
        gcCard* card = deck->NewCard();
        gcCardState s;
        s.id = id;
        s.assignedValue = value;
        s.position = VS_POINTf(x, y);
        if (!free) s.over.push_back(999);
        s.free = free;
        card->LoadState(s);
        return card;
    }

    int RedAt(int x, int y) {
        device.Flush();
        return gl_->ReadPixels(x, y, 1, 1)[0];
    }

    VCRenderDevice device;
    VNT::VCGlDevice* gl_ = nullptr;
    gcCardSkin skin;
    gcGameplayViews views{skin};
    gcGameContext context;
    std::unique_ptr<gcDeck> deck;
};

TEST_F(CardViewPixelTest, LayersShowTheCardsState) {
    EXPECT_EQ(skin.GetFrameSize(), VS_POINTf(kFrame, kFrame));
    gcCard* free = Card(1, 5, true, 100, 100);
    gcCard* covered = Card(2, 6, false, 140, 100);
    gcCard* special = Card(3, 7, false, 180, 100);
    gcCardState s = special->State();
    s.isSpecial = true;
    special->LoadState(s);
    gcCard* joker = Card(4, 8, true, 220, 100);
    joker->MakeJoker();
    gcCard* bonus = Card(5, 9, true, 260, 100);
    bonus->SetBonus();
    for (gcCard* c : deck->Cards()) c->Draw();
    EXPECT_EQ(RedAt(100, 100), Red(5));
    EXPECT_EQ(RedAt(140, 100), Red(52));
    EXPECT_EQ(RedAt(180, 100), Red(gcCardSkin::kSpecialBackFrame));
    EXPECT_EQ(RedAt(220, 100), Red(gcCardSkin::kJokerFrame));
    EXPECT_EQ(RedAt(260, 100), Red(gcCardSkin::kBonusMarkFrame));
    EXPECT_EQ(RedAt(100, 100 + kFrame), 0);  // nothing below the card
    // Another back: option event 4 re-applies it on every card.
    skin.SetBackIndex(3);
    context.Dispatcher().Post(gcDeck::kCardBackChangedEvent, false);
    device.EndFrame();
    ASSERT_EQ(device.BeginFrame(), 1);
    covered->Draw();
    EXPECT_EQ(RedAt(140, 100), Red(55));
    // Turned past a quarter, a free card shows its back.
    free->GetTransform().rotation.y = 3.14159265f;
    free->Draw();
    EXPECT_EQ(RedAt(100, 100), Red(55));
}

TEST_F(CardViewPixelTest, SlotShowsItsTopCardAndTheStockItsBacks) {
    gcPile slot(&context, "");
    slot.SetBool("is_face", true);
    slot.Refresh();
    slot.SetPosition(VS_POINTf(400, 300));
    gcPile stock(&context, "deck");
    stock.SetPoint("shift_one", 0, -2);
    stock.SetInt("max_draw_cards", 8);
    stock.SetPosition(VS_POINTf(300, 300));
    gcCard* buried = Card(10, 11, true, 0, 0);
    gcCard* top = Card(11, 24, true, 0, 0);
    slot.PlaceCard(buried);
    slot.PlaceCard(top);
    slot.ApplyFaceToCard(buried);
    slot.ApplyFaceToCard(top);
    for (int i = 0; i < 3; ++i) {
        gcCard* c = Card(20 + i, i, false, 0, 0);
        stock.PlaceCard(c);
    }
    slot.Draw();
    stock.Draw();
    EXPECT_EQ(RedAt(400, 300), Red(24));
    EXPECT_EQ(RedAt(300, 300 - 4 - 7), Red(52));  // only the top of three, two steps up
    // Three backs, each 2 pixels above the one below: 288 to 308 covered.
    EXPECT_EQ(RedAt(300, 300), Red(52));
    EXPECT_EQ(RedAt(300, 287), 0);
    EXPECT_EQ(RedAt(300, 309), 0);

    // The pointer on the slot: only the top card hovers and takes the press.
    VCInput input;
    input.mousePosition = VS_POINTi(400, 300);
    buried->SetHover(true);
    EXPECT_TRUE(slot.HoverCards());
    EXPECT_TRUE(top->State().hover);
    EXPECT_FALSE(buried->State().hover);
    struct Clicks : VNT::gListener {
        std::vector<gcCard*> selected;
        void On(gcCard* c) { selected.push_back(c); }
    } clicks;
    clicks.Listen<&Clicks::On>(EV_CARD_SELECTED, &clicks);
    context.Dispatcher().AddListener(&clicks);
    EXPECT_TRUE(slot.ClickCards(1));
    EXPECT_EQ(clicks.selected, std::vector<gcCard*>{top});
    // Beside the card nothing hovers.
    input.mousePosition = VS_POINTi(400 + kFrame, 300);
    EXPECT_FALSE(slot.HoverCards());
}

}  // namespace
