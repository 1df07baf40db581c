/*
 * Tests for the solitaire player profile and the manager that holds the profiles, covering
 * counters, adding and selecting players, reading and writing the players file, and the warnings
 * shown when profiles are renamed. The parameterized tables run one shared body per case: the
 * counter cases start from a fixed player, and the reader and namesake cases start from a manager
 * that already lists a profile named "Kept". The file tests compare the serialized text against a
 * golden string and against pugixml's own output, and they load and save through scratch folders.
 * The warning tests check that the message box text is wrapped to fit each screen width.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>
#include <sstream>

#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "core/StringUtils.h"
#include "game_fixture.h"
#include "platform/MessageSink.h"
#include "support/box_font.h"

namespace {

using gametest::ReadText;

// ---- counters ----

struct CounterCase {
    const char* what;
    // Runs on a player that starts with 20 money and a running total of 100, with the listener
    // already attached, so the heard list also records any SetCounter calls the lambda makes
    // itself.
    void (*apply)(gPlayer_Solitaire&);
    int money;
    int moneyCounter;
    // Holds the counter names in the order the listener received them, not a set, so the order of
    // notifications is checked as well.
    std::vector<std::string> changed;  // counters the change closure heard, in order
};

void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.what; }

class Counters : public ::testing::TestWithParam<CounterCase> {};

TEST_P(Counters, Table) {
    const CounterCase& c = GetParam();
    gPlayer_Solitaire player;
    player.SetCounter("player_money", 20);
    player.SetCounter("player_money_counter", 100);
    std::vector<std::string> heard;
    // The context pointer is handed back to the callback unchanged, so the lambda can reach the
    // local vector without capturing anything; a captureless lambda is needed here because the
    // listener takes a plain function pointer.
    player.SetCounterListener(&heard, [](void* context, const char* name, const VNT::gPlist*) {
        static_cast<std::vector<std::string>*>(context)->push_back(name);
    });
    c.apply(player);
    EXPECT_EQ(player.GetCounters().GetInt("player_money"), c.money);
    EXPECT_EQ(player.GetCounters().GetInt("player_money_counter"), c.moneyCounter);
    EXPECT_EQ(heard, c.changed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Counters,
    ::testing::Values(
        CounterCase{"subtract below zero stops at 0",
                    [](gPlayer_Solitaire& p) { p.SubtractCounter("player_money", 30); },
                    0,
                    100,
                    {"player_money"}},
        CounterCase{
            "subtract", [](gPlayer_Solitaire& p) { p.SubtractCounter("player_money", 5); }, 15, 100, {"player_money"}},
        CounterCase{"money gain counts the total first",
                    [](gPlayer_Solitaire& p) { p.AddCounter("player_money", 5); },
                    25,
                    105,
                    {"player_money_counter", "player_money"}},
        CounterCase{"set leaves the total",
                    [](gPlayer_Solitaire& p) { p.SetCounter("player_money", 0); },
                    0,
                    100,
                    {"player_money"}},
        CounterCase{"other counter",
                    [](gPlayer_Solitaire& p) { p.AddCounter("player_joker_amount", 2); },
                    20,
                    100,
                    {"player_joker_amount"}},
        // A profile may hold the largest int: a gain holds both counters there.
        CounterCase{"money at the int limit plus a score stays at the limit",
                    [](gPlayer_Solitaire& p) {
                        // Worked case: money sits at INT32_MAX and the total at INT32_MAX-3.
                        // Adding 10 saturates both at INT32_MAX rather than wrapping. The heard
                        // list gets the two set notifications first, then the add's
                        // total-then-money pair.
                        p.SetCounter("player_money", INT32_MAX);
                        p.SetCounter("player_money_counter", INT32_MAX - 3);
                        p.AddCounter("player_money", 10);
                    },
                    INT32_MAX,
                    INT32_MAX,
                    {"player_money", "player_money_counter", "player_money_counter", "player_money"}},
        CounterCase{"a loss from the lowest int stays at the limit",
                    [](gPlayer_Solitaire& p) {
                        // Money starts at INT32_MIN, and adding -5 leaves it there. The running
                        // total still moves by the amount, from 100 to 95, so a negative
                        // AddCounter lowers the total and notifies it before money.
                        p.SetCounter("player_money", INT32_MIN);
                        p.AddCounter("player_money", -5);
                    },
                    INT32_MIN,
                    95,
                    {"player_money", "player_money_counter", "player_money"}},
        CounterCase{"subtracting a negative amount from the largest int stays at the limit",
                    [](gPlayer_Solitaire& p) {
                        // SubtractCounter of -5 would pass INT32_MAX and is held at the limit.
                        // Unlike AddCounter, it leaves the total at 100 and notifies only money.
                        p.SetCounter("player_money", INT32_MAX);
                        p.SubtractCounter("player_money", -5);
                    },
                    INT32_MAX,
                    100,
                    {"player_money", "player_money"}}));

TEST(Counters, DefaultsAndCopy) {
    gPlayer_Solitaire player;
    // Every listed counter starts at 0 except the slot count, which starts at 2.
    for (const char* name : gPlayer_Solitaire::kCounterNames)
        EXPECT_EQ(player.GetCounters().GetInt(name), std::string(name) == "player_slots_amount" ? 2 : 0) << name;
    // The fourteen entries match the kCounterNames list checked just above, so a new counter must
    // be added to both the list and this count.
    EXPECT_EQ(player.GetCounters().Entries().size(), 14u);
    EXPECT_FLOAT_EQ(player.GetSoundVolume(), 0.5f);
    EXPECT_TRUE(player.UsesGameCursor());
    // A listener is attached before copying so that the next check can show a copy does not
    // inherit it; only its settings, such as difficulty, carry over.
    player.SetCounterListener(&player, [](void*, const char*, const VNT::gPlist*) {});
    player.SetDifficulty(1);
    gPlayer_Solitaire copy(player);
    EXPECT_FALSE(copy.GetCounters().changeClosure);
    EXPECT_EQ(copy.GetDifficulty(), 1);
}

// ---- the manager ----

gPlayer_Solitaire* Named(const std::u16string& name) {
    // Returns a raw owning pointer. The manager takes ownership only when AddPlayer succeeds, and
    // on a rejected add the caller must delete it, as the duplicate case below does.
    auto* p = new gPlayer_Solitaire;
    p->SetName(name);
    return p;
}

TEST(PlayerManager, AddSelectRemove) {
    gcPlayerManager manager;
    EXPECT_TRUE(manager.AddPlayer(Named(u"Ann")));
    EXPECT_EQ(manager.GetCurrentPlayer()->GetName(), u"Ann");  // the first becomes current
    EXPECT_TRUE(manager.AddPlayer(Named(u"Bob")));
    EXPECT_EQ(manager.GetCurrentPlayer()->GetName(), u"Ann");
    // A second "Bob" is refused because names must be unique, and ownership stays with the test.
    auto* dup = Named(u"Bob");
    EXPECT_FALSE(manager.AddPlayer(dup));
    delete dup;
    EXPECT_FALSE(manager.SelectPlayerByName(u"bob"));  // names are case-sensitive
    EXPECT_TRUE(manager.SelectPlayerByName(u"Bob"));
    EXPECT_EQ(manager.GetCount(), 2);
    // ListNames returns a heap vector that the caller owns, so it is wrapped to be freed. The
    // names come back in the order they were added.
    std::unique_ptr<std::vector<std::u16string>> names(manager.ListNames());
    EXPECT_EQ(*names, (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_FALSE(manager.RemovePlayer(u"Cid"));
    EXPECT_TRUE(manager.RemovePlayer(u"Bob"));
    // The current player is not moved to another profile when it is removed, and selecting a null
    // player is refused rather than clearing the selection.
    EXPECT_EQ(manager.GetCurrentPlayer(), nullptr);  // removing the current one leaves none
    EXPECT_FALSE(manager.SelectPlayer(nullptr));
    EXPECT_EQ(manager.GetCount(), 1);
}

// ---- the file ----

const char* const kGolden =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
    "<Players current=\"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\">\n"
    "\t<player name=\"Ann\" sound_volume=\"0.75\" music_volume=\"0.5\" passed_tutorial=\"true\" game_cursor=\"false\" "
    "difficulty=\"1\" inapp_bought=\"true\">\n"
    "\t\t<playeritems>\n"
    "\t\t\t<item name=\"hint\" count=\"3\" />\n"
    "\t\t</playeritems>\n"
    "\t\t<plist version=\"1.0\">\n"
    "\t\t\t<dict>\n"
    "\t\t\t\t<key>player_money</key>\n"
    "\t\t\t\t<integer>42</integer>\n"
    "\t\t\t</dict>\n"
    "\t\t</plist>\n"
    "\t\t<packs>\n"
    "\t\t\t<packs_easy>\n"
    "\t\t\t\t<pack name=\"pack_01\" last_level=\"-1\">\n"
    "\t\t\t\t\t<level is_open=\"true\">\n"
    "\t\t\t\t\t\t<progress val=\"7\" />\n"
    "\t\t\t\t\t\t<progress val=\"3\" />\n"
    "\t\t\t\t\t</level>\n"
    "\t\t\t\t\t<level is_open=\"false\" />\n"
    "\t\t\t\t</pack>\n"
    "\t\t\t</packs_easy>\n"
    "\t\t\t<packs_hard />\n"
    "\t\t</packs>\n"
    "\t\t<trophies>\n"
    "\t\t\t<trophy name=\"achievements_txt_joker01_name\" />\n"
    "\t\t\t<trophy name=\"achievements_txt_score01_name\" />\n"
    "\t\t</trophies>\n"
    "\t</player>\n"
    "\t<player name=\"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\" sound_volume=\"0\" music_volume=\"1\" "
    "passed_tutorial=\"false\" game_cursor=\"true\" difficulty=\"0\" inapp_bought=\"false\">\n"
    "\t\t<playeritems />\n"
    "\t\t<plist version=\"1.0\">\n"
    "\t\t\t<dict />\n"
    "\t\t</plist>\n"
    "\t\t<packs>\n"
    "\t\t\t<packs_easy />\n"
    "\t\t\t<packs_hard />\n"
    "\t\t</packs>\n"
    "\t</player>\n"
    "\t<player name=\"\xF0\x9F\x82\xA1 Ace\" sound_volume=\"0.123457\" music_volume=\"0.5\" passed_tutorial=\"false\" "
    "game_cursor=\"true\" difficulty=\"0\" inapp_bought=\"false\">\n"
    "\t\t<playeritems />\n"
    "\t\t<plist version=\"1.0\">\n"
    "\t\t\t<dict />\n"
    "\t\t</plist>\n"
    "\t\t<packs>\n"
    "\t\t\t<packs_easy />\n"
    "\t\t\t<packs_hard />\n"
    "\t\t</packs>\n"
    "\t</player>\n"
    "</Players>\n";

// Besides field values, this checks the writer's exact format: the BOM, tab indentation, " />" for
// empty elements, and float volumes written to six significant digits (0.123457). Empty
// playeritems, dict and packs elements are still written, while a player with no trophies gets no
// trophies element.
TEST(PlayersFile, GoldenFileReadsAndWritesByteForByte) {
    gcPlayerManager manager;
    // The golden names its second player as current, so loading selects that player instead of the
    // first.
    ASSERT_TRUE(manager.LoadFromBytes(kGolden));
    ASSERT_EQ(manager.GetCount(), 3);
    EXPECT_EQ(manager.GetCurrentPlayer()->GetName(), u"\u0418\u0432\u0430\u043d");
    const gPlayer_Solitaire& ann = *manager.GetPlayers()[0];
    EXPECT_FLOAT_EQ(ann.GetSoundVolume(), 0.75f);
    EXPECT_TRUE(ann.HasPassedTutorial());
    EXPECT_FALSE(ann.UsesGameCursor());
    EXPECT_EQ(ann.GetDifficulty(), 1);
    EXPECT_TRUE(ann.IsInappBought());
    EXPECT_EQ(ann.GetItems().at("hint"), 3);
    EXPECT_EQ(ann.GetCounters().GetInt("player_money"), 42);
    // Once a plist is present, counters it does not mention read 0. The default of 2 applies only
    // when the plist is missing entirely, as in the first reader case.
    EXPECT_EQ(ann.GetCounters().GetInt("player_slots_amount"), 0);  // absent from the file: 0, not 2
    ASSERT_EQ(ann.GetPackList(0).size(), 1u);
    // Ann's difficulty is 1, so list 2 resolves to the same object as the hard list rather than to
    // a separate list.
    EXPECT_EQ(&ann.GetPackList(2), &ann.GetPackList(1));  // hard is current
    const gcPackProgress& pack = ann.GetPackList(0)[0];
    EXPECT_EQ(pack.name, "pack_01");
    ASSERT_EQ(pack.levels.size(), 2u);
    EXPECT_EQ(pack.levels[0].progress, (std::vector<int32_t>{7, 3}));
    EXPECT_FALSE(pack.levels[1].is_open);
    // The trophies Ann earned are kept; a profile written before trophies were kept has none.
    EXPECT_EQ(ann.GetTrophies(),
              (std::set<std::string>{"achievements_txt_joker01_name", "achievements_txt_score01_name"}));
    EXPECT_TRUE(manager.GetPlayers()[1]->GetTrophies().empty());
    // This name holds a code point that takes two UTF-16 units, and it must survive reading and
    // writing whole.
    EXPECT_EQ(manager.GetPlayers()[2]->GetName(), u"\U0001F0A1 Ace");
    EXPECT_EQ(manager.Serialize(), kGolden);
}

struct LenientCase {
    const char* what;
    const char* xml;
    bool readable;
    // The number of players the file adds, not counting "Kept", which each case starts with.
    size_t count;
    std::u16string current;
    // An optional extra check that reads the loaded players; it is null where the count and
    // current name are enough.
    void (*check)(const gcPlayerManager&);
};

void PrintTo(const LenientCase& c, std::ostream* os) { *os << c.what; }

class PlayersReader : public ::testing::TestWithParam<LenientCase> {};

TEST_P(PlayersReader, Table) {
    const LenientCase& c = GetParam();
    gcPlayerManager manager;
    ASSERT_TRUE(manager.AddPlayer(Named(u"Kept")));
    // Loading appends to the players already held. A false result must leave the manager as it
    // was, which means one bad player rejects the whole file.
    EXPECT_EQ(manager.LoadFromBytes(c.xml), c.readable);
    if (!c.readable) {
        EXPECT_EQ(manager.GetCount(), 1);  // nothing changed
        return;
    }
    // GetCount includes "Kept", so one is taken off before comparing with the number read from the
    // file.
    EXPECT_EQ(static_cast<size_t>(manager.GetCount()) - 1, c.count);
    EXPECT_EQ(manager.GetCurrentPlayer()->GetName(), c.current);
    if (c.check) c.check(manager);
}

// Index 1 is the first player read from the file, because "Kept" is at index 0.
const gPlayer_Solitaire& Second(const gcPlayerManager& m) { return *m.GetPlayers().at(1); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayersReader,
    ::testing::Values(
        LenientCase{"missing values read 0 and false", "<Players><player name='A'/></Players>", true, 1, u"Kept",
                    [](const gcPlayerManager& m) {
                        EXPECT_EQ(Second(m).GetSoundVolume(), 0.0f);
                        EXPECT_EQ(Second(m).GetMusicVolume(), 0.0f);
                        EXPECT_FALSE(Second(m).UsesGameCursor());
                        // With no plist element, counters keep the constructor defaults, unlike
                        // the golden file's Ann.
                        EXPECT_EQ(Second(m).GetCounters().GetInt("player_slots_amount"), 2);  // no plist: defaults
                    }},
        LenientCase{"element names are not examined; a later namesake is kept renamed",
                    "<X current='A'><a name='A' difficulty='0'/><b name='A' difficulty='1'/>text<c name='B'/></X>",
                    true, 3, u"A",
                    [](const gcPlayerManager& m) {
                        // Every child element of the root is read as a player, whatever its tag,
                        // and the stray text node is skipped. The first "A" keeps its name and
                        // difficulty 0, and the later one becomes "A2" but keeps its own
                        // difficulty 1.
                        EXPECT_EQ(Second(m).GetDifficulty(), 0);
                        EXPECT_EQ(m.GetPlayers()[2]->GetName(), u"A2");
                        EXPECT_EQ(m.GetPlayers()[2]->GetDifficulty(), 1);
                    }},
        LenientCase{"unknown current leaves the first current", "<Players current='Nobody'><p name='A'/></Players>",
                    true, 1, u"Kept", nullptr},
        LenientCase{"volumes as percentages and out of range",
                    "<Players><p name='A' sound_volume='50' music_volume='-3'/><p name='B' sound_volume='250' "
                    "music_volume='1'/></Players>",
                    true, 2, u"Kept",
                    [](const gcPlayerManager& m) {
                        // Values above 1 read as percentages and are clamped to [0, 1]. So 50
                        // gives 0.5, 250 gives 2.5 and then 1, -3 gives 0, and 1 stays 1.
                        EXPECT_FLOAT_EQ(Second(m).GetSoundVolume(), 0.5f);
                        EXPECT_FLOAT_EQ(Second(m).GetMusicVolume(), 0.0f);
                        EXPECT_FLOAT_EQ(m.GetPlayers()[2]->GetSoundVolume(), 1.0f);
                        EXPECT_FLOAT_EQ(m.GetPlayers()[2]->GetMusicVolume(), 1.0f);
                    }},
        LenientCase{"records from the first item/progress on",
                    "<Players><p name='A'><playeritems><junk name='x' count='1'/><item name='y' count='2'/><z "
                    "name='w' count='5'/></playeritems><packs><packs_hard><q name='P'><level><bad val='1'/><progress "
                    "val='2'/><other val='3'/></level><level is_open='yes'/></q></packs_hard></packs></p></Players>",
                    true, 1, u"Kept",
                    [](const gcPlayerManager& m) {
                        // Elements before the first "item" are skipped, but once one is found,
                        // every later sibling is read as an item whatever its tag. That is why "z"
                        // gives w=5 and "junk" gives nothing.
                        EXPECT_EQ(Second(m).GetItems(), (std::map<std::string, int32_t>{{"y", 2}, {"w", 5}}));
                        const auto& levels = Second(m).GetPackList(1).at(0).levels;
                        // Progress values follow the same rule, so "bad" is dropped and "other" is
                        // kept, giving {2, 3}. A level without is_open reads closed, and "yes"
                        // reads open.
                        EXPECT_EQ(levels.at(0).progress, (std::vector<int32_t>{2, 3}));
                        EXPECT_FALSE(levels.at(0).is_open);
                        EXPECT_TRUE(levels.at(1).is_open);
                    }},
        LenientCase{"a Plist error makes the whole file unreadable",
                    "<Players><p name='A'/><p name='B'><plist><dict><key>k</key><integer>1</integer><key>k2</key>"
                    "</dict></plist></p></Players>",
                    false, 0, u"", nullptr},
        LenientCase{"not XML", "Players", false, 0, u"", nullptr},
        LenientCase{"cut short", "<Players><p name='A'>", false, 0, u"", nullptr},
        LenientCase{"empty", "", false, 0, u"", nullptr}));

// ---- namesakes in the file ----

struct NamesakeCase {
    const char* what;
    std::vector<std::u16string> inFile;
    std::vector<std::u16string> kept;  // after the profile "Kept" already listed
};

void PrintTo(const NamesakeCase& c, std::ostream* os) { *os << c.what; }

class Namesakes : public ::testing::TestWithParam<NamesakeCase> {};

TEST_P(Namesakes, EveryProfileIsKeptUnderAUniqueName) {
    const NamesakeCase& c = GetParam();
    std::string xml = "<Players>";
    // Each name becomes an empty player element, so only the naming rules affect the result.
    for (const std::u16string& name : c.inFile) xml += "<player name='" + Utf16ToUtf8(name) + "'/>";
    xml += "</Players>";
    gcPlayerManager manager;
    ASSERT_TRUE(manager.AddPlayer(Named(u"Kept")));
    // LoadFromBytes fills this with one from/to pair for each renamed profile, in file order, and
    // the loop below matches them one by one against the names that changed.
    std::vector<gcPlayerManager::Renamed> renamed;
    ASSERT_TRUE(manager.LoadFromBytes(xml, &renamed));
    std::unique_ptr<std::vector<std::u16string>> names(manager.ListNames());
    // Drops "Kept", which is listed first, so only the profiles read from the file are compared.
    names->erase(names->begin());
    EXPECT_EQ(*names, c.kept);
    size_t changed = 0;
    for (size_t i = 0; i < c.kept.size(); ++i) {
        // A renamed profile may not grow past the name limit. A name that was already longer keeps
        // its own length, so this bound uses whichever is larger.
        EXPECT_LE(Utf16Length(c.kept[i]), std::max<size_t>(gcPlayerManager::kMaxNameLength, Utf16Length(c.inFile[i])));
        if (c.kept[i] == c.inFile[i]) continue;
        ASSERT_LT(changed, renamed.size());
        EXPECT_EQ(renamed[changed].from, c.inFile[i]);
        EXPECT_EQ(renamed[changed].to, c.kept[i]);
        ++changed;
    }
    EXPECT_EQ(changed, renamed.size());
}

// n profiles named "A" and the names they are kept under.
NamesakeCase ManyNamesakes(size_t n) {
    // The first "A" keeps its name and each later one takes the next free number, so 300 copies
    // give A, A2 through A300 and the suffix grows to three digits.
    NamesakeCase c{"many of one name", std::vector<std::u16string>(n, u"A"), {u"A"}};
    for (size_t i = 2; i <= n; ++i) c.kept.push_back(u"A" + Utf8ToUtf16(std::to_string(i)));
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Namesakes,
    ::testing::Values(NamesakeCase{"two", {u"A", u"A"}, {u"A", u"A2"}},
                      NamesakeCase{"three", {u"A", u"A", u"A"}, {u"A", u"A2", u"A3"}},
                      NamesakeCase{"a later profile's name is not taken", {u"A", u"A", u"A2"}, {u"A", u"A3", u"A2"}},
                      NamesakeCase{"the name of a listed profile", {u"Kept"}, {u"Kept2"}},
                      NamesakeCase{"cut to the name length",
                                   {u"abcdefghijklmnopqrst", u"abcdefghijklmnopqrst"},
                                   {u"abcdefghijklmnopqrst", u"abcdefghijklmnopqrs2"}},
                      NamesakeCase{"cut at whole letters",
                                   {u"aaaaaaaaaaaaaaaaaaa\U0001F0A1", u"aaaaaaaaaaaaaaaaaaa\U0001F0A1"},
                                   {u"aaaaaaaaaaaaaaaaaaa\U0001F0A1", u"aaaaaaaaaaaaaaaaaaa2"}},
                      NamesakeCase{"no name", {u"", u""}, {u"", u"2"}},
                      NamesakeCase{"numbers taken later in the file are passed over",
                                   {u"A", u"A", u"A2", u"A", u"A3", u"A"},
                                   {u"A", u"A4", u"A2", u"A5", u"A3", u"A6"}},
                      NamesakeCase{
                          "namesakes of a renamed name", {u"A", u"A", u"A2", u"A2"}, {u"A", u"A3", u"A2", u"A22"}},
                      ManyNamesakes(300)));

TEST(PlayersFile, NamesakesSurviveLoadAndSaveWithOneWarning) {
    gametest::ScratchFolder dir;
    const std::string path = dir.Str() + "players.xml";
    // The fixture holds two profiles with the same name. The check below shows each keeps its own
    // money and the current selection stays on the unrenamed one.
    gametest::WriteText(path, ReadText(std::string(SOLITAIRE_TEST_FIXTURES) + "/players/duplicate_names.xml"));
    auto check = [](const gcPlayerManager& m) {
        std::unique_ptr<std::vector<std::u16string>> names(m.ListNames());
        EXPECT_EQ(*names, (std::vector<std::u16string>{u"player", u"player2", u"other"}));
        std::vector<int> money;
        for (const gPlayer_Solitaire* p : m.GetPlayers()) money.push_back(p->GetCounters().GetInt("player_money"));
        EXPECT_EQ(money, (std::vector<int>{111, 222, 333}));
        ASSERT_NE(m.GetCurrentPlayer(), nullptr);
        EXPECT_EQ(m.GetCurrentPlayer()->GetName(), u"player");
    };
    {
        gametest::MessageLog log;
        gcPlayerManager first;
        // The empty second argument is passed through as Load's second parameter.
        ASSERT_TRUE(first.Load(dir.Str(), ""));
        check(first);
        // One warning covers the whole file. It names the file's path and each rename in the form
        // "old" as "new".
        ASSERT_EQ(log.Count(), 1u);
        const auto [caption, text] = log.Messages()[0];
        EXPECT_EQ(caption, "Warning");
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_NE(text.find("\"player\" as \"player2\""), std::string::npos) << text;
        // Saving writes the unique names, so later loads find nothing to rename.
        first.Save(dir.Str());
    }
    // Two further load and save rounds show that saving keeps the names stable and gives no new
    // warning.
    for (int run = 0; run < 2; ++run) {
        gametest::MessageLog log;
        gcPlayerManager again;
        ASSERT_TRUE(again.Load(dir.Str(), ""));
        check(again);
        EXPECT_EQ(log.Count(), 0u);
        again.Save(dir.Str());
    }
    // The backup written beside the file must also read back to the same profiles.
    for (const std::string& file : {path, gcSaveWriter::BackupPath(path)}) {
        gcPlayerManager stored;
        ASSERT_TRUE(stored.LoadFromBytes(ReadText(file))) << file;
        check(stored);
    }
}

// The warnings the profiles give, as a box shows them: every line fits the screen, and only blanks
// became breaks, or breaks came after a path's slashes.
std::string Unfit(const std::string& shown) {
    // Undoes the box's line breaking so the result can be compared with the original text. A break
    // that does not follow '/' stood for a blank and becomes a space again. A break after '/' was
    // inserted without using a character and is dropped. For example, "a/\nb c\nd" gives "a/b c
    // d".
    std::string text;
    // A break after a slash is copied here and removed by the erase that follows.
    for (char c : shown) text += c == '\n' && (text.empty() || text.back() != '/') ? ' ' : c;
    std::erase(text, '\n');
    return text;
}

void ExpectFitsEveryScreen(const std::string& text) {
    // Makes sure the text is too wide for one line even on the widest screen, so the breaking is
    // really tested.
    ASSERT_GT(MessageLineWidth(text), MessageLineLimit(1280)) << "the text fits without breaks: " << text;
    for (int screen : {1280, 1024, 800}) {
        const std::string shown = FitMessageToScreen(text, screen);
        EXPECT_EQ(Unfit(shown), text) << screen << ":\n" << shown;
        std::istringstream lines(shown);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(MessageLineWidth(line), MessageLineLimit(screen)) << screen << ": " << line;
            // Checks each line both with the width function the code uses and with the loaded box
            // font, so the two measures agree.
            EXPECT_LE(boxtest::TheBoxFont().Width(line), MessageLineLimit(screen)) << screen << ": " << line;
        }
    }
}

TEST(PlayersFile, WarningsFitTheScreen) {
    gametest::ScratchFolder dir;
    ASSERT_TRUE(boxtest::TheBoxFont().Loaded());
    // Seven long names, each twice in the file: all seven are renamed and named in the box. Of
    // narrow letters, and of the widest ones of several alphabets and of the East Asian scripts.
    for (const char* letters :
         {"abcdefg", "WWWWWWW", "MMMMMMM", "\xD0\xA9\xD0\xA9\xD0\xA9\xD0\xA9\xD0\xA9\xD0\xA9\xD0\xA9",
          "\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96",
          "\xE5\x90\x8D\xE5\x90\x8D\xE5\x90\x8D\xE5\x90\x8D\xE5\x90\x8D\xE5\x90\x8D\xE5\x90\x8D"}) {
        const std::u16string letterRow = Utf8ToUtf16(letters);
        std::string xml = "<Players>";
        // Each letter in these rows is a single UTF-16 unit, so size() counts the seven letters.
        for (size_t i = 0; i < letterRow.size(); ++i) {
            // The first letter of the name tells the seven apart where the letters are all alike.
            std::u16string name(gcPlayerManager::kMaxNameLength, letterRow[i]);
            // Where all seven letters are the same, the leading ASCII letter keeps the names
            // apart, so each pair collides only with itself. For "abcdefg" the seventh name is all
            // g, and its namesake becomes nineteen g followed by "2".
            name[0] = letterRow[0] == letterRow[1] ? u"ABCDEFG"[i] : letterRow[i];
            // Writing each name twice gives 14 profiles and seven renames, all listed in one
            // warning.
            for (int twice = 0; twice < 2; ++twice) xml += "<player name='" + Utf16ToUtf8(name) + "'/>";
        }
        xml += "</Players>";
        gametest::WriteText(dir.Str() + "players.xml", xml);
        gametest::MessageLog log;
        gcPlayerManager manager;
        ASSERT_TRUE(manager.Load(dir.Str(), "")) << letters;
        ASSERT_EQ(log.Count(), 1u) << letters;
        EXPECT_EQ(manager.GetCount(), 14) << letters;
        if (std::string(letters) == "abcdefg") {
            EXPECT_NE(log.Messages()[0].second.find("\"ggggggggggggggggggg2\"."), std::string::npos);
        }
        ExpectFitsEveryScreen(log.Messages()[0].second);
    }
    {
        // An unreadable profile deep in folders: the name it is kept under is longer than a line.
        std::string folder = dir.Str();
        for (int depth = 0; depth < 8; ++depth)
            folder += "a-folder-with-a-rather-long-name-" + std::to_string(depth) + "/";
        std::filesystem::create_directories(folder);
        // The player element is never closed, so reading fails and Load reports it with a single
        // warning that names the path.
        gametest::WriteText(folder + "players.xml", "<Players><player name='A'>");
        gametest::MessageLog log;
        gcPlayerManager manager;
        EXPECT_FALSE(manager.Load(folder, ""));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Messages()[0].second.find(folder + "players.xml"), std::string::npos);
        ExpectFitsEveryScreen(log.Messages()[0].second);
    }
}

TEST(PlayersFile, SaveGoesThroughTheFolderAndReadsBack) {
    gametest::ScratchFolder dir;
    const std::string folder = dir.Str() + "sub/";
    gcPlayerManager manager;
    manager.AddPlayer(Named(u"A"));
    // Save creates the missing "sub/" folder and returns its digest, which is empty here.
    EXPECT_EQ(manager.Save(folder), "");  // the digest is empty on this platform
    // The saved file holds exactly the Serialize text.
    EXPECT_EQ(ReadText(folder + "players.xml"), manager.Serialize());
    gcPlayerManager again;
    EXPECT_TRUE(again.Load(folder, ""));
    EXPECT_EQ(again.Serialize(), manager.Serialize());
    gcPlayerManager none;
    // A folder with no players file loads as false.
    EXPECT_FALSE(none.Load(dir.Str() + "nothing/", ""));
}

// ---- the shipped template ----

TEST(PlayerTemplate, ShippedValuesAndACopy) {
    pugi::xml_document document;
    const std::string path = std::string(SOLITAIRE_SOURCE_DIR) + "/Resources/data/share/main/other/player_template.xml";
    ASSERT_TRUE(document.load_file(path.c_str()));
    gPlayer_Solitaire templ;
    // The template's root element is read as a single player, through the same LoadXml that the
    // file reader uses for each player.
    templ.LoadXml(document.document_element());
    EXPECT_FLOAT_EQ(templ.GetSoundVolume(), 0.8f);
    EXPECT_FLOAT_EQ(templ.GetMusicVolume(), 0.6f);
    EXPECT_TRUE(templ.UsesGameCursor());
    EXPECT_FALSE(templ.HasPassedTutorial());
    EXPECT_EQ(templ.GetDifficulty(), 0);
    gPlayer_Solitaire defaults;
    // A new profile starts with the constructor's counters, and only these three get one more.
    EXPECT_EQ(templ.GetCounters().Entries().size(), 14u);
    // A new profile starts with one joker, one shuffle and one undo.
    for (const char* name : gPlayer_Solitaire::kCounterNames) {
        const std::string_view counter(name);
        const int32_t gift =
            counter == "player_joker_amount" || counter == "player_shuffle_amount" || counter == "player_undo_amount";
        EXPECT_EQ(templ.GetCounters().GetInt(name), defaults.GetCounters().GetInt(name) + gift) << name;
    }
    // Lists 0 and 1 each hold one pack, "pack_01", with last_level -1 and one open level.
    for (int list : {0, 1}) {
        ASSERT_EQ(templ.GetPackList(list).size(), 1u);
        EXPECT_EQ(templ.GetPackList(list)[0].name, "pack_01");
        EXPECT_EQ(templ.GetPackList(list)[0].last_level, -1);
        ASSERT_EQ(templ.GetPackList(list)[0].levels.size(), 1u);
        EXPECT_TRUE(templ.GetPackList(list)[0].levels[0].is_open);
    }
    // A copy of the template, renamed, is how a new profile is made. Serializing it and reading it
    // back shows the template's values survive the file.
    gPlayer_Solitaire copy(templ);
    copy.SetName(u"new");
    gcPlayerManager manager;
    gcPlayerManager fromTemplate;
    manager.AddPlayer(new gPlayer_Solitaire(copy));
    ASSERT_TRUE(fromTemplate.LoadFromBytes(manager.Serialize()));
    const gPlayer_Solitaire& read = *fromTemplate.GetCurrentPlayer();
    EXPECT_FLOAT_EQ(read.GetSoundVolume(), 0.8f);
    EXPECT_EQ(read.GetCounters().GetInt("player_slots_amount"), 2);
    EXPECT_EQ(read.GetPackList(1).size(), 1u);
}

}  // namespace

namespace {

// The records are written as text beside the XML writer: the file is byte for byte what the
// writer makes of the whole tree.
TEST(PlayersFile, RecordsTextMatchesTheXmlWriter) {
    gcPlayerManager manager;
    // The second name covers what the text writer has to escape: markup characters, quotes, a tab,
    // a newline, control bytes and a multibyte UTF-8 sequence.
    const char* const names[] = {"plain", "a&b<c>\"d\"\te\nf\x01g\x1fh \xc3\xa9"};
    for (int i = 0; i < 3; ++i) {
        auto* player = new gPlayer_Solitaire;
        // The second player's name also carries markup and quotes, so attribute escaping is
        // checked too.
        player->SetName(i == 0 ? u"one" : i == 1 ? u"t&<w>\"o\"" : u"three");
        if (i > 0) {
            for (const char* name : names) {
                // FindOrAddPackProgress with list 0 gives each of the two names a record in list
                // 0. last_level is -6 for the second player and -5 for the third.
                gcPackProgress& record = player->FindOrAddPackProgress(name, 0);
                record.last_level = -7 + i;
                record.levels.emplace_back();  // closed, no values
                record.AddOpenLevel();
                // These progress values set on the last level include 0, a negative number and
                // INT32_MAX, to test integer formatting.
                record.levels.back().progress = {0, -3, 2147483647, 10};
            }
            player->GetPackList(1).emplace_back();  // a record without levels
            player->GetPackList(1).back().name = names[1];
            player->AddTrophy(names[i - 1]);  // written after the records
        }
        manager.AddPlayer(player);
    }
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Players");
    // Serialize writes "current" as the selected player, and here that is "one", the first added,
    // so the reference tree sets the same value.
    root.append_attribute("current").set_value("one");
    for (const gPlayer_Solitaire* player : manager.GetPlayers()) player->SaveXml(root.append_child("player"));
    std::ostringstream whole;
    // These are the options the text writer has to match: tab indent, BOM and UTF-8.
    document.save(whole, "\t", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    EXPECT_EQ(manager.Serialize(), whole.str());
    gcPlayerManager readBack;
    ASSERT_TRUE(readBack.LoadFromBytes(manager.Serialize()));
    // After reading back, the escaped name comes out unchanged, both as a pack record name and as
    // a trophy.
    EXPECT_EQ(readBack.GetPlayers()[2]->GetPackList(0)[1].name, names[1]);
    EXPECT_EQ(readBack.GetPlayers()[2]->GetTrophies(), std::set<std::string>{names[1]});
}

}  // namespace
