/*
 * Tests gAny's text converters and copying, and gPlist's typed getters and setters over its
 * entries map. Each gAny pairs a boost::any value with an optional converter that formats only its
 * own type. gPlist's Set calls replace whatever a key held and then run changeClosure; Get calls
 * give a default when the key is missing or holds another type.
 */
#include "data/Plist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using VNT::gAny;
using VNT::gPlist;

namespace {

TEST(AnyTest, ConvertersFormatTheirOwnType) {
    struct Case {
        gAny value;
        std::string text;
    };
    gAny f1, f2, f3, f4, f5;
    f1.Assign(boost::any(1.5f), VNT::gAnyFloatToText);
    f2.Assign(boost::any(1234567.0f), VNT::gAnyFloatToText);
    f3.Assign(boost::any(0.0001f), VNT::gAnyFloatToText);
    f4.Assign(boost::any(100.0f), VNT::gAnyFloatToText);
    f5.Assign(boost::any(true), VNT::gAnyBoolToText);
    // Floats print six significant digits, so 1234567 becomes 1.23457e+06 and 100 becomes 100; a
    // value with no converter, even a plain string, gives empty text.
    const Case cases[] = {
        {gAny(std::int32_t(-42), VNT::gAnyIntToText), "-42"},
        {gAny(std::int32_t(0), VNT::gAnyIntToText), "0"},
        {gAny(std::uint32_t(4294967295u), VNT::gAnyUnsignedToText), "4294967295"},
        {gAny(std::string("hello"), VNT::gAnyStringToText), "hello"},
        {f1, "1.5"},
        {f2, "1.23457e+06"},
        {f3, "0.0001"},
        {f4, "100"},
        {f5, "1"},
        // No converter: nothing to show.
        {gAny(std::string("plain")), ""},
        {gAny(2.5), ""},
        {gAny(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.ToText(), c.text);
}

TEST(AnyTest, CopyClonesValueAndConverter) {
    gAny a(std::int32_t(7), VNT::gAnyIntToText);
    // Copying must clone the held value: changing a afterwards leaves b at 7.
    gAny b = a;
    *a.As<std::int32_t>() = 8;
    EXPECT_EQ(b.ToText(), "7");
    EXPECT_EQ(a.ToText(), "8");
    gAny c;
    c = b;
    EXPECT_EQ(c.GetConverter(), &VNT::gAnyIntToText);
    // A converter only formats its own type.
    c.Assign(boost::any(std::string("x")), VNT::gAnyIntToText);
    EXPECT_EQ(c.ToText(), "");
}

// Records each change callback; the static function gets the log back through the void* context
// and reads the key's current value from the dictionary it is handed.
struct ClosureLog {
    std::vector<std::string> keys;
    std::vector<std::int32_t> valuesSeen;
    static void OnChange(void* ctx, const char* key, const gPlist* dict) {
        auto* log = static_cast<ClosureLog*>(ctx);
        log->keys.push_back(key);
        log->valuesSeen.push_back(dict->GetInt(key));
    }
};

TEST(PlistDictTest, MissingKeysGiveDefaults) {
    gPlist p;
    EXPECT_FALSE(p.Has("x"));
    EXPECT_FALSE(p.GetBool("x"));
    EXPECT_EQ(p.GetInt("x"), 0);
    EXPECT_EQ(p.GetFloat("x"), 0.0f);
    EXPECT_EQ(p.GetString("x"), "");
    EXPECT_TRUE(p.GetDict("x").entries.empty());
    EXPECT_TRUE(p.Find("x").empty());
}

TEST(PlistDictTest, SetReplacesWhateverTheKeyHeld) {
    gPlist p;
    p.SetString("k", "text");
    p.SetInt("k", 5);
    EXPECT_EQ(p.GetInt("k"), 5);
    // SetInt replaced the string, and GetString gives the default for the wrong type.
    EXPECT_EQ(p.GetString("k"), "");
    p.SetFloat("k", 2.5f);
    EXPECT_EQ(p.GetFloat("k"), 2.5f);
    EXPECT_EQ(p.Find("k").ToText(), "2.5");
    p.SetBool("k", true);
    EXPECT_TRUE(p.GetBool("k"));
    EXPECT_EQ(p.Find("k").ToText(), "1");
    p.SetString("k", "");
    EXPECT_TRUE(p.Has("k"));
    EXPECT_EQ(p.GetString("k"), "");
    EXPECT_EQ(p.Find("k").ToText(), "");
}

TEST(PlistDictTest, WrongTypeReadsGiveTheDefault) {
    gPlist p;
    // A numeric-looking string is still a string: GetInt does not convert it.
    p.SetString("counter", "12");
    p.SetInt("number", 3);
    p.entries["real"] = gAny(0.75);
    EXPECT_EQ(p.GetInt("counter"), 0);
    EXPECT_FALSE(p.GetBool("counter"));
    EXPECT_EQ(p.GetFloat("counter"), 0.0f);
    EXPECT_EQ(p.GetString("number"), "");
    EXPECT_TRUE(p.GetDict("number").entries.empty());
    // A real read back from a file still serves GetFloat.
    EXPECT_EQ(p.GetFloat("real"), 0.75f);
}

TEST(PlistDictTest, KeysAreByteWiseAndCaseSensitive) {
    gPlist p;
    p.SetInt("Key", 1);
    p.SetInt("key", 2);
    p.SetInt("", 3);
    EXPECT_EQ(p.GetInt("Key"), 1);
    EXPECT_EQ(p.GetInt("key"), 2);
    EXPECT_EQ(p.GetInt(""), 3);
    ASSERT_EQ(p.entries.size(), 3u);
    // Keys compare by bytes, so "" sorts first and "Key" precedes "key" because 'K' is below 'k'
    // in ASCII.
    EXPECT_EQ(p.entries.begin()->first, "");
    EXPECT_EQ(std::next(p.entries.begin())->first, "Key");
}

TEST(PlistDictTest, ClosureRunsAfterEverySet) {
    ClosureLog log;
    gPlist p;
    p.changeClosure.context = &log;
    p.changeClosure.function = &ClosureLog::OnChange;
    p.SetInt("money", 10);
    // Setting an unchanged value still runs the closure.
    p.SetInt("money", 10);
    p.SetInt("jokers", 2);
    EXPECT_EQ(log.keys, (std::vector<std::string>{"money", "money", "jokers"}));
    // The value is already stored when the closure runs.
    EXPECT_EQ(log.valuesSeen, (std::vector<std::int32_t>{10, 10, 2}));

    // The copy's closure still points at the same log.
    gPlist copy = p;
    copy.SetInt("x", 1);
    EXPECT_EQ(log.keys.size(), 4u);  // copies keep the closure
}

TEST(PlistDictTest, GetDictReturnsADetachedCopy) {
    ClosureLog log;
    gPlist p;
    VNT::gAnyDict inner;
    inner["a"] = gAny(std::int32_t(1), VNT::gAnyIntToText);
    p.entries["sub"] = gAny(inner);
    p.changeClosure.context = &log;
    p.changeClosure.function = &ClosureLog::OnChange;

    gPlist sub = p.GetDict("sub");
    EXPECT_EQ(sub.GetInt("a"), 1);
    // A dictionary from GetDict has no closure, and changing it neither reaches p nor runs p's
    // closure.
    EXPECT_FALSE(sub.changeClosure);
    sub.SetInt("a", 9);
    EXPECT_EQ(p.GetDict("sub").GetInt("a"), 1);
    EXPECT_TRUE(log.keys.empty());
}

}  // namespace
