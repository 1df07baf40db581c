// Trophy conditions, the trophies file reader and the manager's achieved flags, without the game.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include <pugixml.hpp>

#include "app/Trophy.h"
#include "app/TrophyManager.h"

namespace {

// Fills every field, not just the one the condition's type reads. The float row near the end sets
// the int and uint fields to 100 and still expects 0.5, which shows that only the field chosen by
// value_type is used.
VS_TROPHY_VALUE Value(bool b, float f, int32_t i, uint32_t u, const char* name = "") {
    VS_TROPHY_VALUE value;
    value.name = name;
    value.boolValue = b;
    value.floatValue = f;
    value.intValue = i;
    value.uintValue = u;
    return value;
}
// Each shorthand leaves the other fields at zero or false and the name empty. An empty name
// matches only conditions written without a name attribute, as the three "Names compare exactly"
// rows show.
VS_TROPHY_VALUE Int(int32_t i) { return Value(false, 0.0f, i, 0); }
VS_TROPHY_VALUE UInt(uint32_t u) { return Value(false, 0.0f, 0, u); }
VS_TROPHY_VALUE Float(float f) { return Value(false, f, 0, 0); }
VS_TROPHY_VALUE Bool(bool b) { return Value(b, 0.0f, 0, 0); }

// A condition read from the attributes of a "condition" element.
VS_TROPHY_CONDITION Condition(const std::string& attributes) {
    // Wraps the attributes in a self-closing condition element. A row whose attributes fail
    // LoadXml is reported, but the loop still evaluates the condition as it stands.
    pugi::xml_document document;
    document.load_string(("<condition " + attributes + "/>").c_str());
    VS_TROPHY_CONDITION condition;
    EXPECT_TRUE(condition.LoadXml(document.document_element())) << attributes;
    return condition;
}

// The expected result for a float target of 0 against 2.0, since 2.0 / 0.0 gives positive
// infinity.
constexpr double kInf = std::numeric_limits<double>::infinity();

// One row: the condition's attributes, the statistic to test and what Evaluate should return as a
// double.
struct ConditionCase {
    const char* attributes;
    VS_TROPHY_VALUE value;
    double expected;  // NaN: not a number, never reached
};

// For ">=" and "==" the rows expect value divided by target, so 7 against 3 gives 2 by integer
// division. The other operators give 1.0 or 0.0. INT_MIN against -1 is expected as 2147483648.0,
// which lies outside int32.
TEST(TrophyCondition, TypeOperatorTargetAndValue) {
    const ConditionCase cases[] = {
        // ">=" and "==" give the quotient; integers divide as integers.
        {R"(value_type="int" value="300" operator=">=")", Int(300), 1.0},
        {R"(value_type="int" value="300" operator=">=")", Int(299), 0.0},
        {R"(value_type="int" value="3" operator="==")", Int(7), 2.0},
        {R"(value_type="int" value="-1" operator=">=")", Int(INT_MIN), 2147483648.0},
        {R"(value_type="uint" value="4" operator="==")", UInt(9), 2.0},
        {R"(value_type="uint" value="10" operator=">=")", UInt(9), 0.0},
        {R"(value_type="float" value="4.0" operator=">=")", Float(3.0f), 0.75},
        {R"(value_type="float" value="4.0" operator=">=")", Float(4.0f), 1.0},
        {R"(value_type="bool" value="true" operator="==")", Bool(true), 1.0},
        {R"(value_type="bool" value="true" operator="==")", Bool(false), 0.0},
        {R"(value_type="bool" value="false" operator=">=")", Bool(false), 1.0},
        // Zero targets: an integer one is never reached, a float one divides as floats do.
        {R"(value_type="int" value="0" operator=">=")", Int(5), 0.0},
        {R"(value_type="int" value="0" operator="==")", Int(0), 0.0},
        {R"(value_type="int" value="0" operator=">=")", Int(INT_MIN), 0.0},
        {R"(value_type="int" value="0" operator="==")", Int(-1), 0.0},
        {R"(value_type="uint" value="0" operator=">=")", UInt(5), 0.0},
        {R"(value_type="uint" value="0" operator="==")", UInt(0), 0.0},
        {R"(value_type="float" value="0" operator=">=")", Float(2.0f), kInf},
        {R"(value_type="float" value="0" operator=">=")", Float(0.0f), std::nan("")},
        // The comparisons give 1.0 or 0.0.
        {R"(value_type="int" value="5" operator=">")", Int(6), 1.0},
        {R"(value_type="int" value="5" operator=">")", Int(5), 0.0},
        {R"(value_type="int" value="5" operator="<")", Int(4), 1.0},
        {R"(value_type="int" value="0" operator="<")", Int(0), 0.0},
        {R"(value_type="int" value="5" operator="!=")", Int(5), 0.0},
        {R"(value_type="int" value="5" operator="!=")", Int(4), 1.0},
        {R"(value_type="uint" value="5" operator="<=")", UInt(5), 1.0},
        {R"(value_type="uint" value="5" operator="<=")", UInt(6), 0.0},
        {R"(value_type="float" value="1.5" operator=">")", Float(2.0f), 1.0},
        {R"(value_type="bool" value="false" operator=">")", Bool(true), 1.0},
        {R"(value_type="bool" value="true" operator="<")", Bool(true), 0.0},
        // An unknown operator is ">=", an unknown type is bool.
        {R"(value_type="int" value="3" operator="=>")", Int(7), 2.0},
        {R"(value_type="int" value="3" operator="")", Int(2), 0.0},
        {R"(value_type="integer" value="yes" operator="==")", Bool(true), 1.0},
        {R"(value_type="integer" value="300" operator="==")", Int(300), 1.0},  // bool false == false
        // The type picks the field: the int field is not read for a float condition.
        {R"(value_type="float" value="2" operator=">=")", Value(false, 1.0f, 100, 100), 0.5},
        // Names compare exactly.
        {R"(name="x" value_type="int" value="1" operator=">=")", Int(5), 0.0},
        {R"(name="x" value_type="int" value="1" operator=">=")", Value(false, 0.0f, 5, 0, "x"), 5.0},
        {R"(value_type="int" value="1" operator=">=")", Value(false, 0.0f, 5, 0, "x"), 0.0},
    };
    // NaN never compares equal, so the 0/0 float row is checked with isnan instead of EXPECT_EQ.
    for (const ConditionCase& c : cases) {
        const double got = Condition(c.attributes).Evaluate(c.value);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << c.attributes;
        else
            EXPECT_EQ(got, c.expected) << c.attributes << " value " << c.value.intValue << "/" << c.value.floatValue;
    }
}

// Each string leaves out one of value_type, value and operator in turn. Every such element must
// make LoadXml return false.
TEST(TrophyCondition, ElementsWithoutTheThreeAttributesAreRefused) {
    for (const char* attributes :
         {R"(value="1" operator=">=")", R"(value_type="int" operator=">=")", R"(value_type="int" value="1")"}) {
        pugi::xml_document document;
        document.load_string((std::string("<condition ") + attributes + "/>").c_str());
        VS_TROPHY_CONDITION condition;
        EXPECT_FALSE(condition.LoadXml(document.document_element())) << attributes;
    }
}

// ---- the trophies file ----

struct LoadCase {
    // Expected getter results for one trophy element. conditions is the expected count kept after
    // incomplete ones are dropped.
    const char* what;
    const char* xml;
    const char* name;
    const char* gcId;
    const char* desc;
    int32_t bonus;
    const char* openFile;
    const char* closeFile;
    size_t conditions;
};

// The element's own tag is not checked: every row uses "t". Pictures come from an attribute or
// from a child's TEXTURE or FILE, and the child wins when both are present.
TEST(TrophyLoader, ReadsTheTrophyElement) {
    const LoadCase cases[] = {
        {"complete",
         R"(<t name="a" gc_id="g" desc="d" bonus="50"><image_open TEXTURE="open.png"/><image_close>
            <FILE>close.png</FILE></image_close><condition value_type="int" value="5" operator=">="/></t>)",
         "a", "g", "d", 50, "open.png", "close.png", 1},
        {"pictures by attribute", R"(<t name="a" image_open="o.png" image_close="c.png"/>)", "a", "", "", 0, "o.png",
         "c.png", 0},
        {"a child overrides the attribute", R"(<t image_open="o.png"><image_open TEXTURE="child.png"/></t>)", "", "",
         "", 0, "child.png", "", 0},
        {"negative bonus as written", R"(<t bonus="-7"/>)", "", "", "", -7, "", "", 0},
        {"elements before the first condition are not conditions",
         R"(<t><x value_type="int" value="1" operator=">="/><condition value_type="int" value="1" operator=">="/></t>)",
         "", "", "", 0, "", "", 1},
        {"every element from the first condition on is one",
         R"(<t><condition value_type="int" value="1" operator=">="/><y value_type="bool" value="true" operator="=="/>
            </t>)",
         "", "", "", 0, "", "", 2},
        {"incomplete conditions are dropped",
         R"(<t><condition value_type="int" value="1"/><condition value_type="int" value="1" operator="&lt;"/></t>)", "",
         "", "", 0, "", "", 1},
    };
    // Each row gets a fresh document and trophy. A trophy just read is never achieved, whatever
    // its conditions.
    for (const LoadCase& c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.xml)) << c.what;
        VNT::G_TROPHY trophy;
        // The return value is not checked here. Rows with no name, or no condition at all, still
        // load their other fields.
        trophy.LoadXml(document.document_element());
        EXPECT_EQ(trophy.GetName(), c.name) << c.what;
        EXPECT_EQ(trophy.GetGcId(), c.gcId) << c.what;
        EXPECT_EQ(trophy.GetDesc(), c.desc) << c.what;
        EXPECT_EQ(trophy.GetBonus(), c.bonus) << c.what;
        EXPECT_EQ(trophy.GetImageOpen().GetFileName(), c.openFile) << c.what;
        EXPECT_EQ(trophy.GetImageClose().GetFileName(), c.closeFile) << c.what;
        EXPECT_EQ(trophy.GetConditions().size(), c.conditions) << c.what;
        EXPECT_FALSE(trophy.IsAchieved()) << c.what;
    }
}

// Text and comment nodes are skipped and each element child becomes a trophy, so a, b and c give
// three. Find is case-sensitive. The nameless c is what Find("") returns.
TEST(TrophyLoader, EveryChildIsATrophyAndAnEmptyRootIsRefused) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<root>text<a name="one"/><!-- c --><b name="two"/><c/></root>)"));
    VCTrophyManager manager;
    EXPECT_TRUE(manager.Load(document.document_element()));
    ASSERT_EQ(manager.GetTrophies().size(), 3u);
    EXPECT_EQ(manager.GetTrophies()[1]->GetName(), "two");
    EXPECT_EQ(manager.Find("two"), manager.GetTrophies()[1]);
    EXPECT_EQ(manager.Find("Two"), nullptr);
    EXPECT_EQ(manager.Find(""), manager.GetTrophies()[2]);

    // A root whose only child is text has no element, so Load returns false. A null node is
    // refused the same way.
    VCTrophyManager empty;
    pugi::xml_document none;
    none.load_string("<root>only text</root>");
    EXPECT_FALSE(empty.Load(none.document_element()));
    EXPECT_FALSE(empty.Load(pugi::xml_node()));
}

// ---- achieved flags ----

TEST(TrophyManager, AchievesOnceAndOnlyWithOneCondition) {
    // "one" has a single condition, "two" has two, "none" has none, and "named" expects a
    // statistic named x.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<trophies>
        <t name="one"><condition value_type="int" value="10" operator=">="/></t>
        <t name="two"><condition value_type="int" value="1" operator=">="/>
                      <condition value_type="int" value="1" operator=">="/></t>
        <t name="none"/>
        <t name="named"><condition name="x" value_type="int" value="1" operator=">="/></t>
    </trophies>)"));
    VCTrophyManager manager;
    ASSERT_TRUE(manager.Load(document.document_element()));
    // 9 against a target of 10 gives 0 and does not achieve. 10 gives 1 and does, and Update
    // returns true only on that change.
    EXPECT_FALSE(manager.Update("one", Int(9)));
    EXPECT_TRUE(manager.Update("one", Int(10)));
    EXPECT_TRUE(manager.Find("one")->IsAchieved());
    EXPECT_FALSE(manager.Update("one", Int(100)));  // nothing new
    // Only trophies with exactly one condition can be achieved. "two" stays unachieved even though
    // both of its conditions are met.
    EXPECT_FALSE(manager.Update("two", Int(1000)));
    EXPECT_FALSE(manager.Update("none", Int(1000)));
    EXPECT_FALSE(manager.Update("named", Int(1000)));  // the nameless statistic never matches "x"
    EXPECT_FALSE(manager.Update("missing", Int(1000)));
    for (const char* name : {"two", "none", "named"}) EXPECT_FALSE(manager.Find(name)->IsAchieved()) << name;

    // ClearAchieved resets the flags but keeps the trophies, so "one" can be earned again. Clear
    // removes them all, after which Update finds nothing and returns false.
    manager.ClearAchieved();
    EXPECT_FALSE(manager.Find("one")->IsAchieved());
    EXPECT_TRUE(manager.Update("one", Int(10)));
    manager.Clear();
    EXPECT_TRUE(manager.GetTrophies().empty());
    EXPECT_FALSE(manager.Update("one", Int(10)));
}

}  // namespace
