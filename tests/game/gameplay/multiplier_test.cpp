#include <gtest/gtest.h>

#include <vector>

#include "gameplay/Multiplier.h"

namespace {

struct BankCase {
    int32_t atm;
    float td;
    float tr;
    float bank;
    int32_t level;
    float fraction;
};

TEST(MultiplierTest, LevelAndFractionForBank) {
    const std::vector<BankCase> cases = {
        // atm 2, td 10, tr 1: cost(1) = 20, cost(2) = 18, cost(3) = 16.
        {2, 10, 1, 0.0f, 1, 0.0f},
        {2, 10, 1, 19.9f, 1, 0.995f},
        {2, 10, 1, 20.0f, 2, 0.0f},
        {2, 10, 1, 29.0f, 2, 0.5f},
        {2, 10, 1, 38.0f, 3, 0.0f},
        // Costs 4, 2, then 0: only levels 1 and 2 exist; the bank beyond fills level 2.
        {2, 2, 1, 5.0f, 2, 0.5f},
        {2, 2, 1, 100.0f, 2, 1.0f},
        // No "multipler" element: every cost is 0, level 1 and fraction 0 whatever the bank.
        {0, 0, 0, 7.0f, 1, 0.0f},
        {0, 10, 1, 7.0f, 1, 0.0f},
        // cost(1) below 0.
        {3, -1, 0, 7.0f, 1, 0.0f},
        // Negative reduction: costs grow 1, 2, 3, ...
        {1, 1, -1, 3.0f, 3, 0.0f},
        {1, 1, -1, 4.5f, 3, 0.5f},
    };
    for (const BankCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "atm " << c.atm << " td " << c.td << " tr " << c.tr << " bank " << c.bank);
        gcMultiplier m;
        m.Configure(c.atm, c.td, c.tr);
        const int32_t level = m.LevelForBank(c.bank);
        EXPECT_EQ(level, c.level);
        const float fraction = m.FractionFor(c.bank, level);
        EXPECT_NEAR(fraction, c.fraction, 1e-4f);
        EXPECT_GE(fraction, 0.0f);
        EXPECT_LE(fraction, 1.0f);
    }
}

TEST(MultiplierTest, TinyCostsStopAtTheHighestLevel) {
    gcMultiplier m;
    m.Configure(1, 1e-20f, 0.0f);
    EXPECT_EQ(m.LevelForBank(1e6f), gcMultiplier::kMaxLevel);
}

TEST(MultiplierTest, MatchesBankTimeAndTheLevelFollowsOnUpdate) {
    gcMultiplier m;
    m.Configure(2, 10, 1);
    EXPECT_FALSE(m.Update(0.1f));  // empty bank: nothing changes
    m.AddMatch();                  // +10 at level 1
    EXPECT_EQ(m.GetLevel(), 1);
    EXPECT_TRUE(m.Update(0.0f));
    EXPECT_FLOAT_EQ(m.GetFraction(), 0.5f);
    m.AddMatch();  // bank 20: the level moves only on the next update
    EXPECT_EQ(m.GetLevel(), 1);
    EXPECT_TRUE(m.Update(0.0f));
    EXPECT_EQ(m.GetLevel(), 2);
    EXPECT_FLOAT_EQ(m.GetFraction(), 0.5f);  // recomputed on a later frame
    EXPECT_TRUE(m.Update(0.0f));
    EXPECT_FLOAT_EQ(m.GetFraction(), 0.0f);
    EXPECT_FALSE(m.Update(0.0f));
    m.AddMatch();  // +9 at level 2
    EXPECT_FLOAT_EQ(m.GetBank(), 29.0f);
    EXPECT_TRUE(m.Update(1.0f));
    EXPECT_NEAR(m.GetFraction(), 8.0f / 18.0f, 1e-5f);
    EXPECT_TRUE(m.Update(100.0f));  // drained: back to level 1
    EXPECT_EQ(m.GetLevel(), 1);
    EXPECT_FLOAT_EQ(m.GetBank(), 0.0f);
    EXPECT_FALSE(m.Update(1.0f));
    m.Reset();
    EXPECT_EQ(m.GetLevel(), 1);
    EXPECT_FLOAT_EQ(m.GetFraction(), 0.0f);
}

TEST(MultiplierTest, AMatchNeverLowersTheBank) {
    gcMultiplier m;
    m.Configure(0, -5.0f, 0.0f);
    m.AddMatch();
    EXPECT_FLOAT_EQ(m.GetBank(), 0.0f);
    EXPECT_FALSE(m.Update(1.0f));
    m.Configure(2, 2, 1);  // level 2 is the last: a match there still adds 1
    for (int i = 0; i < 5; ++i) m.AddMatch();
    while (m.Update(0.0f)) {}
    EXPECT_EQ(m.GetLevel(), 2);
    const float bank = m.GetBank();
    m.AddMatch();
    EXPECT_GE(m.GetBank(), bank);
    EXPECT_LE(m.GetFraction(), 1.0f);
}

}  // namespace
