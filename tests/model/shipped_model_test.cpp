// The shipped gameplay settings and levels as the model reads them: every level starts in both
// rule sets, with the counts and layout the shipped data promises.
#include "model_fixture.h"

#include <cmath>

namespace {

using modeltest::ShippedPath;
using modeltest::Table;

TEST(ShippedModelTest, SettingsLoad) {
    Table t(false, 0, ShippedPath(modeltest::kShippedSettings));
    EXPECT_GT(t.board->FlyPair().GetTime(), 0.0f);
    EXPECT_GT(t.board->FlyAll().GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(t.board->BoardTransform().position.x, 512.0f);
    gcAddDeck& add = t.AddDeck();
    EXPECT_FALSE(add.Stock().IsFace());
    EXPECT_TRUE(add.SlotTemplate().IsFace());
    EXPECT_EQ(add.SlotTemplate().MaxDrawCards(), 1);
    // A deal turns a covered card by whole turns only, so it lands face down.
    const VS_VECTOR3f turn = t.board->FlyAll().GetTurnover();
    EXPECT_EQ(std::fmod(turn.x, 2.0f), 0.0f);
    EXPECT_EQ(std::fmod(turn.y, 2.0f), 0.0f);
}

TEST(ShippedModelTest, EveryLevelStartsInBothRuleSets) {
    for (int n = 1; n <= 10; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Pack01/level_%02d.xml", n);
        for (bool chain : {false, true}) {
            SCOPED_TRACE(std::string(name) + (chain ? " chain" : " pairs"));
            Table t(chain, 0, ShippedPath(modeltest::kShippedSettings));
            ASSERT_TRUE(t.StartFile(ShippedPath(name))) << t.board->GetLoadError();
            EXPECT_EQ(t.board->GetLevelNumber(), n);
            EXPECT_EQ(t.board->GetSpecialCount(), 10);
            EXPECT_EQ(t.AddDeck().GetPasses(), 2);
            const size_t total = t.Deck().Cards().size();
            EXPECT_EQ(total % 4, 0u);
            EXPECT_GE(t.board->LevelCards().size(), 24u);
            EXPECT_LE(t.board->LevelCards().size(), 52u);
            ASSERT_TRUE(t.Settle());
            // Dealt: free cards show their faces, covered ones their backs, all at rest.
            for (gcCard* c : t.board->LevelCards()) {
                EXPECT_FALSE(c->IsFlying());
                EXPECT_EQ(c->IsFaceShowing(), c->IsFree()) << "card " << c->GetId();
                EXPECT_EQ(c->GetTransform().position, c->RestTransform().position);
            }
            EXPECT_EQ(t.log->Count(EV_DEAL_DONE), 1);
        }
    }
}

}  // namespace
