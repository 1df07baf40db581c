#include "game/gameplay/level_driver.h"

namespace {

using namespace playtest;

class ChainLevelTest : public LevelDriver {
protected:
    void SetUp() override { Start("chain"); }
};

TEST_F(ChainLevelTest, WinScoresEveryMoveAndOpensTheFinishPanelOnce) {
    ASSERT_TRUE(Load("play_chain.xml"));
    EXPECT_TRUE(gameplay->IsLevelLoaded());
    EXPECT_EQ(Text("name_level"), "Level 1");
    ASSERT_NE(Deck().GetCurrentCard(), nullptr);
    EXPECT_EQ(Deck().GetCurrentCard()->GetValue(), 0);
    ClickId(1);  // 3 on 2: one special
    EXPECT_TRUE(Card(1)->IsRemoved());
    EXPECT_EQ(Value("score_earned"), 20);
    EXPECT_EQ(Counter("player_money"), 20);
    EXPECT_EQ(Value("actions"), 1);
    ClickId(2);  // 4 on 3: two specials, the last one
    EXPECT_EQ(Value("score_earned"), 60);
    EXPECT_TRUE(gameplay->IsLevelOver());
    EXPECT_EQ(Counter("player_strike_counter"), 1);
    EXPECT_EQ(Counter("player_strike_counter_max"), 1);
    EXPECT_EQ(log.entries, (Strings{"word 0 2", "finish"}));
}

}  // namespace
