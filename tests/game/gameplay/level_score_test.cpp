/*
 * Table tests for the scoring helpers a level uses. Each case feeds throws and level facts to a
 * free function and checks the result word, whether the frame continues, the shown text, the
 * total, the kept record or the points. The bowling and ordinary tables use the same
 * ComputeThrowResult, FrameContinuesFor and MakeScoreTextFor, differing only in the bowling flag
 * and the separator. gcScoreHistory is checked as a list of scored pairs that undo takes back
 * newest first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Plist.h"
#include "gameplay/LevelScore.h"
#include "gameplay/ScoreHistory.h"
#include "model/ThrowResult.h"

namespace {

// Copies each UTF-16 unit into a char, which is exact for the ASCII texts compared here.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// In these cases word is 0 for a strike, 1 for a spare and 2 otherwise.
struct FrameCase {
    const char* name;
    int32_t levelIndex;  // zero-based frame
    int32_t pass;
    std::vector<int32_t> throws;
    int32_t word;
    bool continues;
    const char* text;
};

// Bowling frames of 10 pins; levelNumber = levelIndex + 1.
TEST(BowlingFrameTest, WordContinuationAndText) {
    // Frames 3, 5 and 10 appear as levelIndex 2, 4 and 9. In the tenth frame a strike or a spare
    // earns more throws, so "10 3" continues while "4 5" ends.
    const std::vector<FrameCase> cases = {
        {"strike", 2, 1, {10}, 0, false, "X"},
        {"spare in the next pass", 2, 2, {7, 3}, 1, false, "7 /"},
        {"open", 2, 2, {7, 2}, 2, false, "7 2"},
        {"0 then 10", 2, 2, {0, 10}, 1, false, "0 /"},
        {"first throw short", 2, 1, {7}, 2, true, "7"},
        {"no pins", 2, 1, {0}, 2, true, "0"},
        // One pass: the frame is dealt again at pass 1 and 3 more fall; still a spare.
        {"redealt frame", 4, 1, {7, 3}, 1, false, "7 /"},
        {"redealt with every pin back", 4, 1, {7, 10}, 2, false, "7 10"},
        {"tenth X X X", 9, 1, {10, 10, 10}, 2, false, "X X X"},
        {"tenth strike goes on", 9, 1, {10}, 0, true, "X"},
        {"tenth X X goes on", 9, 1, {10, 10}, 0, true, "X X"},
        {"tenth 10 3 goes on", 9, 1, {10, 3}, 2, true, "X 3"},
        {"tenth 4 5 ends", 9, 2, {4, 5}, 2, false, "4 5"},
        {"tenth spare goes on", 9, 2, {7, 3}, 1, true, "7 /"},
        {"tenth 7 3 5", 9, 1, {7, 3, 5}, 2, false, "7 / 5"},
        {"no throws", 0, 1, {}, 2, true, ""},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        gcThrowFacts facts;
        // Ten specials stand for ten pins.
        facts.specialCount = 10;
        facts.pass = c.pass;
        facts.bowling = true;
        facts.levelNumber = c.levelIndex + 1;
        EXPECT_EQ(ComputeThrowResult(c.throws, facts), c.word);
        // FrameContinuesFor and MakeScoreTextFor take no pass, so only the word depends on c.pass.
        EXPECT_EQ(FrameContinuesFor(true, c.throws, c.levelIndex), c.continues);
        EXPECT_EQ(Narrow(MakeScoreTextFor(true, c.throws, 10, u" ")), c.text);
    }
}

struct OrdinaryCase {
    std::vector<int32_t> throws;
    int32_t pass;
    int32_t specials;
    int32_t word;
    const char* text;
};

TEST(OrdinaryResultTest, PassDecidesStrikeOrSpare) {
    // With 10 specials, taking all of them in pass 1 gives 0 and in a later pass gives 1. {4, 6}
    // sums to 10 and shows "10/10". With 0 specials, a sum of 0 still gives 2.
    const std::vector<OrdinaryCase> cases = {
        {{7}, 2, 10, 2, "7/10"},      // stock ended in the last pass
        {{10}, 1, 10, 0, "10/10"},    // all specials in the first pass
        {{10}, 2, 10, 1, "10/10"},    // in a later pass
        {{4, 6}, 2, 10, 1, "10/10"},  // a throw per pass
        {{}, 1, 10, 2, "0/10"},       // no throws
        {{0}, 1, 0, 2, "0/0"},        // no specials
        {{3}, 1, 3, 0, "3/3"},
    };
    for (const OrdinaryCase& c : cases) {
        gcThrowFacts facts;
        facts.specialCount = c.specials;
        facts.pass = c.pass;
        facts.levelNumber = 10;  // no effect outside bowling
        EXPECT_EQ(ComputeThrowResult(c.throws, facts), c.word) << c.text;
        // Outside bowling no frame continues, even at levelIndex 9.
        EXPECT_FALSE(FrameContinuesFor(false, c.throws, 9));
        EXPECT_EQ(Narrow(MakeScoreTextFor(false, c.throws, c.specials, u"/")), c.text);
    }
}

TEST(SumScoresTest, SumsWithoutWrapping) {
    EXPECT_EQ(SumScores({}), 0);
    EXPECT_EQ(SumScores({3, 4, -2}), 5);
    // The sum is 64-bit, so two INT32_MAX values give 4294967294 instead of wrapping.
    EXPECT_EQ(SumScores({INT32_MAX, INT32_MAX}), int64_t(INT32_MAX) * 2);
    // What is shown is held at the int limits.
    EXPECT_EQ(Narrow(MakeScoreTextFor(false, {INT32_MAX, INT32_MAX, INT32_MAX}, 10, u"/")), "2147483647/10");
    EXPECT_EQ(Narrow(MakeScoreTextFor(false, {INT32_MIN, INT32_MIN}, 10, u"/")), "-2147483648/10");
}

// The record is replaced by a larger sum, or by an equal sum made in fewer throws. An empty
// attempt never replaces anything, but an attempt of zeros replaces an empty record.
TEST(LevelRecordTest, KeepsTheBetterResult) {
    struct Case {
        std::vector<int32_t> record, throws, after;
        bool changed;
    };
    const std::vector<Case> cases = {
        {{}, {7}, {7}, true},         // first result
        {{7}, {5}, {7}, false},       // a worse attempt
        {{7, 3}, {10}, {10}, true},   // equal sum, fewer throws
        {{10}, {7, 3}, {10}, false},  // equal sum, more throws
        {{4}, {4}, {4}, false},       // the same
        {{}, {0}, {0}, true},         // played, nothing removed: played all the same
        {{}, {0, 0}, {0, 0}, true},   // a gutter frame
        {{0, 0}, {0}, {0}, true},     // equal (0), fewer throws
        {{0}, {0, 0}, {0}, false},    // equal (0), more throws
        {{0}, {}, {0}, false},        // no throws take nothing away
        {{}, {}, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> record = c.record;
        EXPECT_EQ(UpdateLevelRecord(record, c.throws), c.changed);
        EXPECT_EQ(record, c.after);
    }
}

// Neither flag reads no_special, one flag reads special_one and both read special_two, multiplied
// by the level. For example, a alone at level 2 gives 20 * 2 = 40.
TEST(ScoringTest, KindTimesLevel) {
    VNT::gPlist table;
    table.SetInt("no_special", 10);
    table.SetInt("special_one", 20);
    table.SetInt("special_two", 40);
    struct Case {
        bool a, b;
        int32_t level, points;
    };
    for (const Case& c : std::vector<Case>{{false, false, 1, 10},
                                           {false, false, 3, 30},
                                           {true, false, 2, 40},
                                           {false, true, 1, 20},
                                           {true, true, 3, 120}}) {
        EXPECT_EQ(ScorePoints(table, c.a, c.b, c.level), c.points) << c.a << c.b << c.level;
    }
}

TEST(ScoreHistoryTest, UndoTakesTheNewestEntryOfThatPair) {
    // Distinct pointer values that identify four cards.
    const auto* a = reinterpret_cast<const gcCard*>(0x10);
    const auto* b = reinterpret_cast<const gcCard*>(0x20);
    const auto* c = reinterpret_cast<const gcCard*>(0x30);
    const auto* d = reinterpret_cast<const gcCard*>(0x40);
    gcScoreHistory history;
    history.Add({10, "", a, b});
    history.Add({20, "player_money", a, b});
    history.Add({40, "", c, d});  // scored later, e.g. by a special-card bonus

    // The pair matches in either order, and the newest of its two entries (20) is taken; the
    // remaining entries keep their order.
    auto taken = history.TakeNewestFor(b, a);  // either order
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->points, 20);
    EXPECT_EQ(taken->bonusType, "player_money");
    ASSERT_EQ(history.GetEntries().size(), 2u);
    EXPECT_EQ(history.GetEntries()[0].points, 10);
    EXPECT_EQ(history.GetEntries()[1].points, 40);

    // A pair with no entry returns empty and leaves the history as it was.
    EXPECT_FALSE(history.TakeNewestFor(a, c).has_value());  // no entry: nothing changes
    EXPECT_EQ(history.GetEntries().size(), 2u);
    EXPECT_EQ(history.TakeNewestFor(a, b)->points, 10);
    EXPECT_EQ(history.TakeNewestFor(c, d)->points, 40);
    EXPECT_TRUE(history.GetEntries().empty());
}

}  // namespace
