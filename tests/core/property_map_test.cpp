/*
 * Checks how a property value converts between text, numbers, points and bools, and checks the
 * property map's listener, lookups, XML loading and copy rules through gtest tables. ListenerLog
 * plugs into the map's raw function-pointer listener and records each key and text it is told. The
 * map tests compare that record against the setter calls they made. The copy and move tests
 * destroy the source map before using the new one, so a value still tied to the old map would
 * show.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

#include "core/PropertyMap.h"

namespace {

// Counts the map listener's calls and remembers what it was told.
struct ListenerLog {
    // Parallel to texts: entry i of each comes from the same listener call.
    std::vector<std::string> keys;
    std::vector<std::string> texts;
    // Matches the map's listener signature. data is whatever Attach stored, cast back to the log.
    // The text is read during the call, so it shows the value as stored at that moment.
    static void Record(void* data, const std::string& key, VCPropertyValue& value) {
        auto* self = static_cast<ListenerLog*>(data);
        self->keys.push_back(key);
        self->texts.push_back(value.GetText());
    }
    // The map keeps only this raw pointer, so the log must outlive every setter call on that map.
    void Attach(VCPropertyMap& map) {
        map.listenerData = this;
        map.listenerFunction = &ListenerLog::Record;
    }
};

TEST(PropertyValue, ViewsTable) {
    // One row per stored value, holding the expected result of each getter; the loop below
    // compares them field by field.
    struct Case {
        const char* name;
        VCPropertyValue value;
        int32_t signedInt;
        int32_t asInt;
        uint32_t unsignedView;
        float floatView;
        std::string text;
        VS_POINTf point;
        bool flag;
    };
    // Text views parse a leading number: "12 34" gives 12 and the point (12, 34), and "1.5" gives
    // int 1. "True" does not read as true. Int -1 reads as 4294967295 unsigned and as
    // 4294967296.0f, the nearest float to 4294967295.
    const Case cases[] = {
        {"text 12 34", VCPropertyValue(std::string("12 34")), 12, 12, 12u, 12.0f, "12 34", {12, 34}, true},
        {"text 1.5", VCPropertyValue("1.5"), 1, 1, 1u, 1.5f, "1.5", {0, 0}, true},
        {"text True", VCPropertyValue("True"), 0, 0, 0u, 0.0f, "True", {0, 0}, false},
        {"point", VCPropertyValue(VS_POINTf(1.5f, 2)), 0, 0, 0u, 0.0f, "1.500 2.000", {1.5f, 2}, false},
        {"int -1", VCPropertyValue(int32_t(-1)), -1, -1, 4294967295u, 4294967296.0f, "-1", {0, 0}, true},
        {"int 7", VCPropertyValue(int32_t(7)), 7, 7, 7u, 7.0f, "7", {0, 0}, true},
        {"bool true", VCPropertyValue(true), 1, 1, 1u, 1.0f, "1", {0, 0}, true},
        {"bool false", VCPropertyValue(false), 0, 0, 0u, 0.0f, "0", {0, 0}, false},
    };
    for (const Case& c : cases) {
        // Labels any failure below with the row's name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.GetSignedInt(), c.signedInt);
        EXPECT_EQ(c.value.GetInt(), c.asInt);
        EXPECT_EQ(c.value.GetUnsigned(), c.unsignedView);
        EXPECT_FLOAT_EQ(c.value.GetFloat(), c.floatView);
        EXPECT_EQ(c.value.GetText(), c.text);
        EXPECT_EQ(c.value.GetPoint(), c.point);
        EXPECT_EQ(c.value.GetBool(), c.flag);
    }
}

TEST(PropertyMap, ListenerIsToldOnceForExistingKeysExceptBool) {
    VCPropertyMap map;
    ListenerLog log;
    log.Attach(map);

    // Each first set inserts its key, and insertion never reaches the listener.
    map.SetInt("a", 1);
    map.SetString("b", "x");
    map.SetPoint("c", 1, 2);
    map.SetBool("d", true);
    EXPECT_TRUE(log.keys.empty()) << "new keys are inserted silently";

    // Each key is set a second time: the int, string and point setters report the change, and
    // SetBool does not.
    map.SetInt("a", 2);
    map.SetStringValue("b", "y");
    map.SetPoint("c", 3, 4);
    map.SetBool("d", false);
    EXPECT_EQ(log.keys, (std::vector<std::string>{"a", "b", "c"}));
    // Told after every view was refilled.
    EXPECT_EQ(log.texts, (std::vector<std::string>{"2", "y", "3.000 4.000"}));
    EXPECT_FALSE(map.Get("d").GetBool()) << "SetBool still changes the views";
    EXPECT_EQ(map.Get("d").GetText(), "0");

    // Changing the kind of an existing key goes through the stored value's setter.
    map.SetString("a", "5 6");
    EXPECT_EQ(map.Get("a").GetPoint(), VS_POINTf(5, 6));
    // The change of kind above counted as one more report, making four in all.
    EXPECT_EQ(log.keys.size(), 4u);
}

TEST(PropertyMap, MissingKeysAndClear) {
    VCPropertyMap map;
    EXPECT_FALSE(map.Has("nope"));
    EXPECT_EQ(map.Find("nope"), nullptr);
    // A missing key reads as an empty value, with empty text and 0.
    EXPECT_EQ(map.Get("nope").GetText(), "");
    EXPECT_EQ(map.Get("nope").GetInt(), 0);
    // A null string still creates the key, with empty text.
    map.SetString("k", nullptr);
    EXPECT_TRUE(map.Has("k"));
    EXPECT_EQ(map.Get("k").GetText(), "");
    map.Clear();
    EXPECT_EQ(map.Size(), 0u);
}

TEST(PropertyMap, LoadXmlMergesChildren) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<props>
        <p key="flag" value="true"/>
        <p key="off" value="false"/>
        <anything key="one" value="1"/>
        <p key="cased" value="True"/>
        <p key="yes" value="yes"/>
        <p value="no key"/>
        <p key="dup" value="first"/>
        <p key="dup" value="last"/>
        <!-- a comment is not a property -->
        <p key="novalue"/>
    </props>)"));
    VCPropertyMap map;
    // A key set before loading must survive the load.
    map.SetInt("kept", 3);
    // Every element child is read whatever its tag. A missing key attribute becomes the key "",
    // and a missing value gives empty text. A repeated key keeps its last value, and the comment
    // node is skipped.
    map.LoadXml(doc.child("props"));

    // The value "true" is stored as "1", while "True" and "yes" keep their text and read as false.
    EXPECT_EQ(map.Get("flag").GetText(), "1");
    EXPECT_TRUE(map.Get("flag").GetBool());
    EXPECT_FALSE(map.Get("off").GetBool());
    EXPECT_EQ(map.Get("one").GetText(), "1");
    EXPECT_TRUE(map.Get("one").GetBool());
    EXPECT_FALSE(map.Get("cased").GetBool());
    EXPECT_FALSE(map.Get("yes").GetBool());
    EXPECT_EQ(map.Get("").GetText(), "no key");
    EXPECT_EQ(map.Get("dup").GetText(), "last");
    EXPECT_TRUE(map.Has("novalue"));
    EXPECT_EQ(map.Get("novalue").GetText(), "");
    EXPECT_EQ(map.Get("kept").GetInt(), 3) << "loading merges";
    // Nine keys: kept, flag, off, one, cased, yes, the empty key, dup and novalue.
    EXPECT_EQ(map.Size(), 9u);
}

// Every way of making a map from another must leave the new map's values reporting to it.
TEST(PropertyMap, CopiesAndMovesReportThroughTheNewMap) {
    // Captureless lambdas convert to this plain function pointer, so each way fits in one table.
    struct Way {
        const char* name;
        VCPropertyMap (*make)(VCPropertyMap& source);
    };
    const Way ways[] = {
        {"copy construct",
         [](VCPropertyMap& s) {
             VCPropertyMap m(s);
             return m;
         }},
        {"copy assign",
         [](VCPropertyMap& s) {
             VCPropertyMap m;
             m.SetInt("other", 1);
             m = s;
             return m;
         }},
        {"move construct",
         [](VCPropertyMap& s) {
             VCPropertyMap m(std::move(s));
             return m;
         }},
        {"move assign",
         [](VCPropertyMap& s) {
             VCPropertyMap m;
             m = std::move(s);
             return m;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ListenerLog sourceLog;
        // Held on the heap so reset() can destroy the source while the new map is still in use.
        auto source = std::make_unique<VCPropertyMap>();
        source->SetInt("score", 10);
        sourceLog.Attach(*source);

        VCPropertyMap copy = way.make(*source);
        ListenerLog copyLog;
        // Replaces whatever listener the new map took from the source, so only copyLog should hear
        // the next change.
        copyLog.Attach(copy);
        source.reset();  // the copy must not point into the old map

        copy.SetInt("score", 11);
        EXPECT_EQ(copyLog.keys, (std::vector<std::string>{"score"}));
        EXPECT_TRUE(sourceLog.keys.empty());
        EXPECT_EQ(copy.Get("score").GetInt(), 11);
        // Each stored value carries its map's pointer, which must name the new map and not the
        // destroyed source.
        EXPECT_EQ(copy.Get("score").GetListenerData(), &copy);
    }
}

// No new listener is attached here, so the copy reports to the source's log while its values stay
// apart from the source's values.
TEST(PropertyMap, CopyKeepsListener) {
    VCPropertyMap source;
    ListenerLog log;
    log.Attach(source);
    source.SetInt("a", 1);
    VCPropertyMap copy(source);
    copy.SetInt("a", 2);
    EXPECT_EQ(log.keys, (std::vector<std::string>{"a"})) << "the map's listener is copied";
    EXPECT_EQ(source.Get("a").GetInt(), 1);
}

}  // namespace
