/*
 * Checks VCLocalizationTable against small worksheets built in memory. Row and Sheet wrap string
 * cells in a workbook, worksheet and table XML tree parsed with pugixml, and LoadXml then reads
 * that document with a key column and a value column. The cases pin down the lookup rules: the
 * first of duplicate keys wins, a missing value cell gives placeholder text, an unknown key
 * returns itself, and non-Row children of the table are still read as rows. Wide lookups return
 * UTF-16, and Clear or a document lacking the table structure leaves no rows.
 */
#include "core/LocalizationTable.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

std::string Row(std::initializer_list<const char*> cells) {
    std::string s = "<Row>";
    // Cell text is pasted in unescaped, so callers must pass text without XML special characters.
    for (const char* c : cells) s += std::string("<Cell><Data ss:Type=\"String\">") + c + "</Data></Cell>";
    return s + "</Row>";
}

std::unique_ptr<pugi::xml_document> Sheet(const std::string& rows) {
    auto doc = std::make_unique<pugi::xml_document>();
    const std::string xml =
        "<?xml version=\"1.0\"?><Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"
        "<Worksheet ss:Name=\"Sheet1\"><Table>" +
        rows + "</Table></Worksheet></Workbook>";
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a parse failure is reported and the document is still returned.
    EXPECT_TRUE(doc->load_string(xml.c_str()));
    return doc;
}

class LocalizationTest : public testing::Test {
protected:
    void SetUp() override {
        // Seven rows: a header, two rows keyed play, a one-cell row, a row of empty Data elements,
        // an element not named Row, and a three-cell row. Columns are one-based (see
        // ChosenColumns), and with 0, 0 keys come from the first cell and values from the second.
        doc = Sheet(Row({"KEY", "TEXT"}) + Row({"play", "Играть"}) + Row({"play", "second"}) + Row({"short"}) +
                    "<Row><Cell><Data></Data></Cell><Cell><Data/></Cell></Row>" +
                    "<Other><Cell><Data>odd</Data></Cell><Cell><Data>sibling</Data></Cell></Other>" +
                    Row({"three", "x", "third"}));
        table.LoadXml(doc.get(), 0, 0);
    }
    std::unique_ptr<pugi::xml_document> doc;
    VCLocalizationTable table;
};

TEST_F(LocalizationTest, LookupTable) {
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"KEY", "TEXT"},                // a header row is a row like any other
        {"play", "Играть"},             // the first of two rows with the same key
        {"short", "Value not loaded"},  // no cell at the value position
        {"", ""},                       // empty cells give an empty key and value
        {"odd", "sibling"},             // siblings after the first Row count whatever their name
        {"three", "x"},
        {"missing", "missing"},  // no row: the key itself
    };
    for (const auto& c : cases) EXPECT_EQ(table.Get(c.key), c.value) << c.key;
    // Seven counts every row, including the header and the second play row, so duplicates are
    // stored even though lookup returns the first.
    EXPECT_EQ(table.GetRowCount(), 7);
    // Index 3 is the one-cell short row; its number is one-based, giving 4.
    EXPECT_EQ(table.GetRows()[3]->number, 4);
}

TEST_F(LocalizationTest, WideTextIsUtf16) {
    EXPECT_EQ(table.GetWide("play"), u"Играть");
    EXPECT_EQ(table.GetWideByCStr("nope"), u"nope");
}

TEST_F(LocalizationTest, ChosenColumns) {
    VCLocalizationTable byThird;
    // The key comes from the third cell and the value from the first. Only the last row has a
    // third cell, and the header row, lacking one, gets the placeholder text as its key.
    byThird.LoadXml(doc.get(), 3, 1);
    EXPECT_EQ(byThird.Get("third"), "three");
    EXPECT_EQ(byThird.GetRows()[0]->key, "Value not loaded");

    VCLocalizationTable same;
    // Both columns are 2, so each row maps its value text to itself.
    same.LoadXml(doc.get(), 2, 2);
    EXPECT_EQ(same.Get("Играть"), "Играть");
}

TEST(Localization, MissingStructureGivesNoRows) {
    for (const char* xml : {"<Workbook/>", "<Workbook><Worksheet/></Workbook>",
                            "<Workbook><Worksheet><Table/></Worksheet></Workbook>", "<Other/>"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml));
        VCLocalizationTable table;
        table.LoadXml(&doc, 0, 0);
        EXPECT_EQ(table.GetRowCount(), 0) << xml;
        EXPECT_EQ(table.Get("k"), "k");
    }
    VCLocalizationTable table;
    // A null document is accepted and gives an empty table.
    table.LoadXml(nullptr, 0, 0);
    EXPECT_EQ(table.GetRowCount(), 0);
}

TEST_F(LocalizationTest, ClearRemovesEveryRow) {
    table.Clear();
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(table.Get("play"), "play");
}

}  // namespace
