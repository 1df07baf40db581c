// The level reader: attributes and their defaults, the refused files, and the settings' piles.
#include "model_fixture.h"

#include <cmath>
#include <filesystem>

#include "model/LevelFile.h"

namespace {

using modeltest::FixturePath;
using modeltest::ReadText;
using modeltest::Table;

bool ReadString(const std::string& text, gcLevelData& out, std::string& error) {
    // Every text is read under the file name "t.xml", which appears in any error.
    return gcLevelFile::ReadMemory(text.data(), text.size(), "t.xml", out, error);
}

TEST(LevelFileTest, AttributesAndDefaults) {
    gcLevelData level;
    std::string error;
    ASSERT_TRUE(ReadString(
        "<level levelNumber=\"7\" numberOfBonusCards=\"2\" numberOfCardsInStockPile=\"4\" deck=\"5 18 x 3\">"
        "<card id=\"0\" zLayer=\"3\" x=\"1.5\" y=\"-2\" angle=\"90\" assignedValue=\"-1\" isSpecial=\"yes\"/>"
        "<card id=\"4\"><over></over><under>0</under></card>"
        "<card id=\"5\"/><other id=\"9\"/></level>",
        level, error))
        << error;
    EXPECT_EQ(level.levelNumber, 7);
    EXPECT_EQ(level.numberOfBonusCards, 2u);
    EXPECT_EQ(level.numberOfCardsInStockPile, 4);
    EXPECT_EQ(level.numberOfReservePiles, 0);
    // An unreadable deck token ("x") is read as 0.
    EXPECT_EQ(level.stockValues, (std::vector<int32_t>{5, 18, 0, 3}));
    ASSERT_EQ(level.cards.size(), 3u);
    const gcCardState& a = level.cards[0];
    EXPECT_EQ(a.zLayer, 3);
    EXPECT_FLOAT_EQ(a.position.x, 1.5f);
    EXPECT_FLOAT_EQ(a.position.y, -2.0f);
    // Angles are written in degrees and stored in radians: 90 becomes π/2.
    EXPECT_NEAR(a.angle, 3.14159265f / 2, 1e-6);
    EXPECT_EQ(a.assignedValue, -1);
    EXPECT_TRUE(a.isSpecial);
    // Card 0 has no over list, so it is free.
    EXPECT_TRUE(a.free);
    // An empty "over" is card 0.
    const gcCardState& b = level.cards[1];
    // An empty over element still gives one entry, 0, which makes card 4 covered.
    EXPECT_EQ(b.over, (std::vector<int32_t>{0}));
    EXPECT_FALSE(b.free);
    // Missing attributes read 0: the two of spades, not a dealt value.
    const gcCardState& c = level.cards[2];
    EXPECT_EQ(c.assignedValue, 0);
    EXPECT_EQ(c.zLayer, 0);
    EXPECT_FALSE(c.isSpecial);

    // No "level" element: an empty level.
    gcLevelData empty;
    // A document without a level element reads as an empty level, not as an error.
    EXPECT_TRUE(ReadString("<other/>", empty, error));
    EXPECT_TRUE(empty.cards.empty());
}

TEST(LevelFileTest, BadLevelsAreRefusedNamingFileAndCard) {
    struct Case {
        const char* file;
        const char* mention;
    } cases[] = {
        {"missing_id.xml", "card number 2"},
        {"duplicate_id.xml", "card 1"},
        {"stock_id.xml", "card 10002"},
        {"over_unknown.xml", "card 1"},
        {"under_unknown.xml", "card 2"},
        {"self_cover.xml", "card 3"},
        {"over_cycle.xml", "cycle"},
        {"value_high.xml", "card 1"},
        {"value_low.xml", "card 1"},
        {"deck_value.xml", "60"},
        {"too_many.xml", "1000"},
        {"malformed.xml", "malformed XML: "},
        // Values beyond an int, as written.
        {"value_huge.xml", "card number 1: \"assignedValue\" 1099511627776 lies outside the integer range"},
        {"deck_huge.xml", "\"deck\" value -1099511627776 lies outside the integer range"},
        {"over_huge.xml", "card number 2: \"over\" 99999999999999999999999 lies outside"},
        {"number_huge.xml", "\"levelNumber\" 1099511627776 lies outside"},
    };
    // A live table is started and settled so that a snapshot can show the rejected levels changed
    // nothing.
    Table t(false);
    ASSERT_TRUE(t.Start("level_small.xml"));
    t.Settle();
    const modeltest::Snapshot before = modeltest::Snapshot::Take(t);
    for (const Case& c : cases) {
        const std::string text = ReadText(FixturePath(std::string("bad/") + c.file));
        gcLevelData level;
        std::string error;
        EXPECT_FALSE(gcLevelFile::ReadMemory(text.data(), text.size(), c.file, level, error)) << c.file;
        // Each error must name the file and the case's fragment: a card, a cycle, a value or the
        // out-of-range text.
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
        // The board refuses it and keeps the level it had.
        pugi::xml_document doc;
        // Files that do not parse, such as malformed.xml, skip the board check.
        if (doc.load_string(text.c_str())) {
            EXPECT_FALSE(t.board->StartLevel(doc.child("level"), c.file));
            EXPECT_NE(t.board->GetLoadError().find(c.file), std::string::npos);
        }
    }
    // The snapshot proves every failed StartLevel left the previous level in place.
    EXPECT_EQ(modeltest::Snapshot::Take(t), before);
}

TEST(LevelFileTest, AngleOffsetAndPasses) {
    Table t(false);
    ASSERT_TRUE(
        t.StartText("<level numberOfReservePiles=\"0\"><card id=\"1\" x=\"10\" y=\"20\" angle=\"90\" "
                    "assignedValue=\"-1\"/></level>"));
    gcCard* card = t.Card(1);
    EXPECT_NEAR(card->RestTransform().rotation.z, 3.14159265f / 2, 1e-6);
    // The settings' board transform puts the layout at (100, 60).
    EXPECT_FLOAT_EQ(card->Initial().position.x, 110.0f);
    EXPECT_FLOAT_EQ(card->Initial().position.y, 80.0f);
    EXPECT_EQ(t.AddDeck().GetPasses(), 1);
    t.Settle();
    // After settling, the card has flown to its initial position.
    EXPECT_FLOAT_EQ(card->GetTransform().position.x, 110.0f);
}

TEST(LevelFileTest, BonusCardsStopWhenNoOrdinaryCardIsLeft) {
    Table t(false);
    // Three cards, one special, ten bonus cards asked for.
    ASSERT_TRUE(
        t.StartText("<level numberOfBonusCards=\"10\"><card id=\"1\" isSpecial=\"true\" assignedValue=\"-1\"/>"
                    "<card id=\"2\" assignedValue=\"-1\"/><card id=\"3\" assignedValue=\"-1\"/></level>"));
    // Specials are never marked as bonus. Only two ordinary cards exist, so only two of the ten
    // requested are marked.
    EXPECT_FALSE(t.Card(1)->State().bonus);
    EXPECT_TRUE(t.Card(2)->State().bonus);
    EXPECT_TRUE(t.Card(3)->State().bonus);
    // Only specials: nothing to mark, and the start ends.
    ASSERT_TRUE(t.StartText("<level numberOfBonusCards=\"4\"><card id=\"1\" isSpecial=\"true\"/></level>"));
    // With only a special card, no bonus card can be marked, and the start still succeeds.
    EXPECT_FALSE(t.Card(1)->State().bonus);
}

TEST(LevelFileTest, PilesFromTheSettings) {
    Table t(false);
    gcAddDeck& add = t.AddDeck();
    EXPECT_FALSE(add.Stock().IsFace());
    EXPECT_TRUE(add.SlotTemplate().IsFace());
    EXPECT_EQ(add.SlotTemplate().MaxDrawCards(), 1);
    EXPECT_EQ(add.Stock().MaxDrawCards(), 4);
    // A negative "max_draw_cards" reads 0.
    EXPECT_EQ(add.Abyss().MaxDrawCards(), 0);
    EXPECT_FLOAT_EQ(add.Stock().Template().GetTime(), 0.3f);
    EXPECT_EQ(add.Stock().Template().GetTurnover(), VS_VECTOR3f(0, 1, 0));
    // Two slots centred on "pos": stock at 512 - (100 * 2 + 110) / 2.
    t.context.FireCounterChanged("player_slots_amount");
    ASSERT_EQ(add.SlotCount(), 2u);
    // The stock sits at 512 − 155 = 357, with the slots 100 pixels apart after it.
    EXPECT_FLOAT_EQ(add.Stock().GetPosition().x, 357.0f);
    EXPECT_FLOAT_EQ(add.Slot(0).GetPosition().x, 567.0f);
    EXPECT_FLOAT_EQ(add.Slot(1).GetPosition().x, 667.0f);
}

}  // namespace
