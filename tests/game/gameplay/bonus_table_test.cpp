/*
 * Tests gcBonusTable's weighted picks and gcGameprocessSettings loading. The picker takes its
 * clock from TestSeconds and, as these tests expect, seeds VCRandom with the current second times
 * 1000. That lets a test rebuild the same generator and predict each draw. FindSecond searches for
 * a second whose first draw falls in a wanted range, and Expected maps a draw to a type. The
 * settings tests load fixture XML and the shipped gameplay_settings.xml, then check the
 * multiplier, score, bonus and shake values read from them.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "core/LocalizationTable.h"
#include "core/Random.h"
#include "gameplay/GameprocessSettings.h"
#include "gameplay/Multiplier.h"
#include "gameplay/WeightedPicker.h"

namespace {

// Shared clock for the picker; the fixture destructor resets it to 0 so one test's second does not
// carry into the next.
int64_t gSeconds = 0;
int64_t TestSeconds() { return gSeconds; }

// Walks cumulative weights; with a 0.25, b 0.5, c 0.25 and r = 0.6, the sums are 0.25 then 0.75,
// so "b" is returned. A draw at or past the total returns "".
std::string Expected(const std::vector<VCWeightedPicker::Entry>& entries, float r) {
    float sum = 0.0f;
    for (const auto& e : entries) {
        sum += e.probability;
        if (r < sum) return e.type;
    }
    return {};
}

// The first second at or after start whose seeded draw satisfies the test.
template <class Pred>
int64_t FindSecond(int64_t start, Pred pred) {
    // Gives up after 100000 seconds, so a range no seed reaches ends in a failure rather than a
    // hang.
    for (int64_t s = start; s < start + 100000; ++s) {
        // The product is taken in 64 bits and then truncated; for s = 4294968, 4294968000 wraps to
        // seed 704.
        VCRandom r(static_cast<uint32_t>(static_cast<uint64_t>(s) * 1000u));
        if (pred(r.NextFloat(0.0f, 1.0f))) return s;
    }
    // ADD_FAILURE is non-fatal, so the test keeps running with start as its second.
    ADD_FAILURE() << "no second found";
    return start;
}

pugi::xml_document LoadFixture(const std::string& name) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((std::string(SOLITAIRE_TEST_FIXTURES) + "/gameplay/" + name).c_str()));
    return doc;
}

class BonusTableTest : public ::testing::Test {
protected:
    // The clock is swapped in before any test draws, so picks never depend on real time.
    BonusTableTest() { table.picker.SetSecondsFunction(&TestSeconds); }
    ~BonusTableTest() override { gSeconds = 0; }
    gcBonusTable table;
};

TEST_F(BonusTableTest, SeededPicksFollowTheSecondsAndTheWeights) {
    table.picker.SetEntries({{"a", 0.25f}, {"b", 0.5f}, {"c", 0.25f}});
    // The values include 4294968, whose seed wraps past 32 bits.
    for (int64_t s : {0LL, 1LL, 17LL, 1700000000LL, 4294968LL}) {
        gSeconds = s;
        VCRandom r(static_cast<uint32_t>(static_cast<uint64_t>(s) * 1000u));
        const float first = r.NextFloat(0.0f, 1.0f);
        const float second = r.NextFloat(0.0f, 1.0f);
        // Pick uses the first draw and PickAgain the next draw of the same generator; calling Pick
        // again in the same second reseeds and repeats the first.
        EXPECT_EQ(table.picker.Pick(), Expected(table.picker.GetEntries(), first)) << s;
        EXPECT_EQ(table.picker.PickAgain(), Expected(table.picker.GetEntries(), second)) << s;
        EXPECT_EQ(table.picker.Pick(), Expected(table.picker.GetEntries(), first)) << "same second, same type";
    }
}

TEST_F(BonusTableTest, ADrawPastEveryEntryIsEmpty) {
    pugi::xml_document doc = LoadFixture("controller_bonus_0303.xml");
    table.Load(doc.child("settings").child("gameprocess").child("bonuses"), nullptr);
    // The first draw is at least 0.6, which the test expects to fall past every entry in the
    // fixture, so the pick is empty.
    gSeconds = FindSecond(0, [](float r) { return r >= 0.6f; });
    EXPECT_EQ(table.picker.Pick(), "");
    // A passed player takes the pick as it is.
    EXPECT_EQ(table.Draw(false), "");
}

TEST_F(BonusTableTest, RedrawsForACounterBonusAreBounded) {
    table.picker.SetEntries({{"remove_specials", 1.0f}});
    gSeconds = 5;
    EXPECT_EQ(table.Draw(false), "remove_specials");
    // The only entry is not a counter type, so the redraws never find one and the result is empty.
    EXPECT_EQ(table.Draw(true), "");  // no counter type can come up: no bonus

    // Draws continue the generator: the first counter type among the next draws is taken.
    table.picker.SetEntries({{"remove_specials", 0.5f}, {"player_money", 0.5f}});
    // A first draw below 0.5 picks remove_specials, which forces at least one redraw.
    gSeconds = FindSecond(0, [](float r) { return r < 0.5f; });
    VCRandom r(static_cast<uint32_t>(static_cast<uint64_t>(gSeconds) * 1000u));
    r.NextFloat(0.0f, 1.0f);
    int draws = 1;
    while (r.NextFloat(0.0f, 1.0f) < 0.5f) ++draws;
    const std::string expected = draws <= gcBonusTable::kMaxRedraws ? "player_money" : "";
    EXPECT_EQ(table.Draw(true), expected);
}

TEST(GameprocessSettingsTest, ReadsTheControllerSections) {
    pugi::xml_document strings;
    // The workbook maps each key in a row's first cell to the text in its second cell.
    ASSERT_TRUE(strings.load_string(R"(<Workbook><Worksheet><Table>
        <Row><Cell><Data>bonus_txt_money</Data></Cell><Cell><Data>+%d coins</Data></Cell></Row>
        <Row><Cell><Data>bonus_txt_money_more</Data></Cell><Cell><Data>+%d more</Data></Cell></Row>
        </Table></Worksheet></Workbook>)"));
    VCLocalizationTable localization;
    localization.LoadXml(&strings);

    pugi::xml_document doc = LoadFixture("controller_settings.xml");
    gcGameprocessSettings s;
    s.Load(doc.child("settings"), &localization);
    // The expected values are those written in controller_settings.xml.
    EXPECT_EQ(s.actionToMultiplier, 2);
    EXPECT_FLOAT_EQ(s.timeDecrease, 10.0f);
    EXPECT_FLOAT_EQ(s.timeReduction, 1.0f);
    EXPECT_EQ(s.scoreTable.GetInt("no_special"), 10);
    EXPECT_EQ(s.scoreTable.GetInt("special_one"), 20);
    EXPECT_EQ(s.scoreTable.GetInt("special_two"), 40);
    ASSERT_EQ(s.bonuses.picker.GetEntries().size(), 4u);
    EXPECT_EQ(s.bonuses.picker.GetEntries()[1].type, "player_joker_amount");
    EXPECT_FLOAT_EQ(s.bonuses.picker.GetEntries()[1].probability, 0.2f);
    // The later entry of a type replaces value and text.
    EXPECT_EQ(s.bonuses.ValueOf("player_money"), 75);
    EXPECT_EQ(s.bonuses.TextOf("player_money"), u"+%d more");
    EXPECT_EQ(s.bonuses.TextOf("player_joker_amount"), u"bonus_txt_joker");  // no row: the key
    EXPECT_EQ(s.bonuses.ValueOf("nothing"), 0);
    EXPECT_FLOAT_EQ(s.shake.shift, 4.5f);
    EXPECT_FLOAT_EQ(s.shake.speed, 80.0f);
    EXPECT_FLOAT_EQ(s.shake.damping, 60.0f);
}

TEST(GameprocessSettingsTest, MissingSectionsKeepTheDefaults) {
    pugi::xml_document doc = LoadFixture("controller_settings_no_multiplier.xml");
    gcGameprocessSettings s;
    s.Load(doc.child("settings"), nullptr);
    EXPECT_EQ(s.actionToMultiplier, 0);
    EXPECT_FLOAT_EQ(s.timeDecrease, 0.0f);
    EXPECT_FLOAT_EQ(s.shake.shift, 3.0f);
    EXPECT_FLOAT_EQ(s.shake.speed, 100.0f);
    EXPECT_FLOAT_EQ(s.shake.damping, 100.0f);
    EXPECT_EQ(s.bonuses.ValueOf("player_money"), 50);
}

}  // namespace

namespace {

TEST(GameprocessSettingsTest, ShippedSettingsHoldTheControllerSections) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(
        (std::string(SOLITAIRE_SOURCE_DIR) + "/Resources/data/share/main/other/gameplay_settings.xml").c_str()));
    gcGameprocessSettings s;
    // document_element takes the root whatever its name, unlike the fixtures' child("settings").
    s.Load(doc.document_element(), nullptr);
    gcMultiplier m;
    m.Configure(s.actionToMultiplier, s.timeDecrease, s.timeReduction);
    // Every level from 1 to 12 must have a positive cost under the shipped multiplier values.
    for (int32_t level = 1; level <= 12; ++level) EXPECT_GT(m.CostOf(level), 0.0f) << level;
    EXPECT_GT(s.scoreTable.GetInt("no_special"), 0);
    float sum = 0.0f;
    int removals = 0;
    for (const auto& e : s.bonuses.picker.GetEntries()) {
        sum += e.probability;
        if (!IsCounterBonus(e.type)) ++removals;
        EXPECT_FALSE(s.bonuses.TextOf(e.type).empty()) << e.type;
    }
    // The shipped weights must sum to 1 within 1e-5 and contain exactly one non-counter type, and
    // every type must have a non-empty text.
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    EXPECT_EQ(removals, 1);
}

}  // namespace
