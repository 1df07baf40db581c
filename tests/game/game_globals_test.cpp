/*
 * Checks gcGameGlobals through a fresh GameEnvironment per test. It covers the merge of the data
 * settings with the user's copy and the form in which settings are saved. It also covers the
 * message each failed start shows, letterbox and pillarbox detection with the drawn ears, the
 * mounting of resource and language packages, card face lookup and the chain edition. Each test
 * destroys its environment at the end, which shuts the globals down, so no state carries over
 * between tests.
 */
#include "app/GameGlobals.h"

#include <gtest/gtest.h>

#include "app/SaveWriter.h"
#include "core/LocalizationTable.h"
#include "game_environment.h"
#include "render/Sprite.h"

namespace {

using gametest::GameEnvironment;
using gametest::ReadText;
using gametest::WriteText;

// ---- settings: the data file merged with the user's copy ----

struct MergeCase {
    // A label for the case, printed by PrintTo.
    const char* what;
    const char* dataSettings;  // null: the standard one
    const char* userCopy;      // null: none
    // The values expected after Start.
    bool fullscreen;
    std::string hash;
    std::string lang;
    // Whether the user's copy was renamed to "game.plist.unreadable.1" with one message shown.
    bool keptAside;
};

// Makes gtest name a failing case by its label instead of dumping the struct.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.what; }

class SettingsMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(SettingsMerge, Table) {
    const MergeCase& c = GetParam();
    GameEnvironment env;
    gametest::MessageLog log;
    if (c.dataSettings) env.Write("game.plist", c.dataSettings);
    // The user's copy is written before Start; WriteText makes the company and product folders on
    // the way.
    if (c.userCopy) WriteText(env.UserFolder() + "game.plist", c.userCopy);
    // Start succeeds even with an unreadable copy: that copy is set aside and does not fail the
    // start.
    ASSERT_TRUE(env.Start());
    EXPECT_EQ(gcGameGlobals::IsFullscreen(), c.fullscreen);
    EXPECT_EQ(gcGameGlobals::GetPlayerHash(), c.hash);
    EXPECT_EQ(gcGameGlobals::GetLanguage(), c.lang);
    EXPECT_EQ(gcGameGlobals::GetSettings().GetString("edition"), "standard");
    EXPECT_EQ(gametest::fs::exists(env.UserFolder() + "game.plist.unreadable.1"), c.keptAside);
    EXPECT_EQ(log.Count(), c.keptAside ? 1u : 0u);
}

// Traces: in the second case the data turns fullscreen on, but a copy without the key turns it
// off, and lang is "" because the data has none. In the fourth, the copy's lang "de" and edition
// "x" are ignored. In the fifth, a key without a value makes the copy unreadable, so the data's
// fullscreen true stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsMerge,
    ::testing::Values(
        MergeCase{"no user copy: the data's values",
                  "<plist><dict><key>edition</key><string>standard</string><key>lang</key><string>fr</string>"
                  "<key>fullscreen</key><true/><key>player_hash</key><string>h0</string></dict></plist>",
                  nullptr, true, "h0", "fr", false},
        MergeCase{"user copy without fullscreen turns it off",
                  "<plist><dict><key>edition</key><string>standard</string><key>fullscreen</key><true/></dict>"
                  "</plist>",
                  "<root><dict><key>player_hash</key><string>h1</string></dict></root>", false, "h1", "", false},
        MergeCase{"fullscreen and the hash are taken back", nullptr,
                  "<root><dict><key>fullscreen</key><true/><key>player_hash</key><string>h2</string></dict></root>",
                  true, "h2", "en", false},
        MergeCase{"other keys of the copy are not", nullptr,
                  "<root><dict><key>lang</key><string>de</string><key>edition</key><string>x</string></dict></root>",
                  false, "", "en", false},
        MergeCase{"an unreadable copy is kept aside",
                  "<plist><dict><key>edition</key><string>standard</string><key>fullscreen</key><true/></dict>"
                  "</plist>",
                  "<root><dict><key>a</key></dict></root>", true, "", "", true}));

TEST(UserSettings, WrittenFormAndSaveThroughTheWriter) {
    GameEnvironment env;
    ASSERT_TRUE(env.Start());
    gcGameGlobals::SetPlayerHash("abc");
    // SaveSettings hands the file to the save writer; Wait lets it finish before the file is read
    // back.
    EXPECT_TRUE(gcGameGlobals::SaveSettings());
    gcGameGlobals::GetSaveWriter()->Wait();
    // The copy is saved with a "root" element and tab indentation, and fullscreen stays false from
    // the default data settings.
    EXPECT_EQ(ReadText(env.UserFolder() + "game.plist"),
              "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<root version=\"1.0\">\n\t<dict>\n"
              "\t\t<key>edition</key>\n\t\t<string>standard</string>\n"
              "\t\t<key>fullscreen</key>\n\t\t<false />\n"
              "\t\t<key>lang</key>\n\t\t<string>en</string>\n"
              "\t\t<key>player_hash</key>\n\t\t<string>abc</string>\n\t</dict>\n</root>\n");
}

// ---- start failures ----

struct StartFailure {
    const char* what;
    // Changes the environment before Start.
    void (*arrange)(GameEnvironment&);
    // The exact text of the single message expected.
    const char* text;
};

void PrintTo(const StartFailure& c, std::ostream* os) { *os << c.what; }

class StartFailures : public ::testing::TestWithParam<StartFailure> {};

TEST_P(StartFailures, MessageAndNothingWritten) {
    const StartFailure& c = GetParam();
    GameEnvironment env;
    gametest::MessageLog log;
    c.arrange(env);
    // The && skips loading the resource list when Start already failed; either step may be the one
    // that fails.
    EXPECT_FALSE(env.Start() && gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].first, "Error");
    EXPECT_EQ(log.Messages()[0].second, c.text);
    // Passes when the user scratch folder is empty, or when the edition folder holds nothing but
    // the lock file.
    EXPECT_TRUE(gametest::Names(env.user.Path()).empty() ||
                gametest::WrittenNames(env.UserFolder()).empty());  // no file written
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailures,
    ::testing::Values(
        StartFailure{"no game.plist", [](GameEnvironment& e) { gametest::fs::remove(e.data.Path() / "game.plist"); },
                     "Failed to start game (cannot load \"game.plist\")."},
        StartFailure{"a Plist error in game.plist",
                     [](GameEnvironment& e) { e.Write("game.plist", "<plist><dict><key>a</key></dict></plist>"); },
                     "Failed to start game (cannot load \"game.plist\")."},
        StartFailure{
            "no editions",
            [](GameEnvironment& e) { gametest::fs::remove(e.data.Path() / "data/share/main/other/editions.plist"); },
            "Failed to start game (cannot load \"data/share/main/other editions.plist\")."},
        StartFailure{"unknown edition",
                     [](GameEnvironment& e) {
                         e.Write("game.plist", "<plist><dict><key>edition</key><string>gold</string></dict></plist>");
                     },
                     "EDITION with name \"gold\" not found"},
        StartFailure{
            "no resource list",
            [](GameEnvironment& e) { gametest::fs::remove(e.data.Path() / "data/share/main/other/resource_list.xml"); },
            "Failed to start game (cannot load \"data/share/main/other resource_list.xml\")."},
        StartFailure{"unsafe company",
                     [](GameEnvironment& e) {
                         // Selects the edition whose company is "..".
                         e.Write("game.plist", "<plist><dict><key>edition</key><string>unsafe</string></dict></plist>");
                     },
                     "Failed to start game (no usable user folder: unusable company folder name)."},
        StartFailure{"no app-data folder",
                     [](GameEnvironment&) {
                         setenv("XDG_DATA_HOME", "relative", 1);
                         unsetenv("HOME");
                     },
                     "Failed to start game (no usable user folder: no per-user data folder (XDG_DATA_HOME "
                     "\"relative\" not an absolute folder, HOME unset))."}));

// ---- screen modes and ears ----

struct ModeCase {
    // The desktop size set before Start.
    int desktopW, desktopH;
    // This field is the expected fullscreen state after Start; ApplicationInstance must agree with
    // it.
    bool fullscreen;  // afterwards
    bool letterbox, pillarbox;
    float tileW, tileH, lineW, lineH;  // ear sizes in fullscreen
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.desktopW << "x" << c.desktopH; }

class ScreenModes : public ::testing::TestWithParam<ModeCase> {};

// The desktop set here replaces the environment's 1024x768 and takes effect only because Start
// comes after it.
TEST_P(ScreenModes, Table) {
    const ModeCase& c = GetParam();
    GameEnvironment env;
    GameEnvironment::SetDesktop(c.desktopW, c.desktopH);
    ASSERT_TRUE(env.Start());
    EXPECT_EQ(gcGameGlobals::IsFullscreen(), c.fullscreen);
    EXPECT_EQ(ApplicationInstance->fullscreen, c.fullscreen);
    EXPECT_TRUE(ApplicationInstance->desktopResolution);
    EXPECT_EQ(gcGameGlobals::IsLetterbox(), c.letterbox);
    EXPECT_EQ(gcGameGlobals::IsPillarbox(), c.pillarbox);
    // Fullscreen is forced on so the ears are drawn whatever the start chose; ClearLog drops
    // earlier draws so that only the ears are counted.
    gcGameGlobals::SetFullscreen(true);
    env.device.BeginFrame();
    env.gpu->ClearLog();
    gcGameGlobals::DrawLetterboxEars();
    env.device.Flush();
    const VNT::G_SPRITE& tile = *gcGameGlobals::GetEarTile();
    const VNT::G_SPRITE& line = *gcGameGlobals::GetEarLine();
    if (!c.letterbox && !c.pillarbox) {
        EXPECT_TRUE(env.gpu->draws.empty());
        return;
    }
    EXPECT_FLOAT_EQ(tile.GetWidth(), c.tileW);
    EXPECT_FLOAT_EQ(tile.GetHeight(), c.tileH);
    EXPECT_FLOAT_EQ(line.GetWidth(), c.lineW);
    EXPECT_FLOAT_EQ(line.GetHeight(), c.lineH);
    // Four quads: tile twice, line twice; the first tile hangs off the picture's far edge, the
    // second ends at its near edge.
    size_t vertices = 0;
    // Bounds over every vertex, used to find how far the outer tiles extend beyond the 1024x768
    // picture.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& draw : env.gpu->draws) {
        vertices += draw.vertices.size();
        for (const auto& v : draw.vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
    }
    // This count is four quads of four vertices.
    EXPECT_EQ(vertices, 16u);
    // Bars at the sides extend horizontally by one tile width; bars above and below extend
    // vertically by one tile height.
    if (c.pillarbox) {
        EXPECT_FLOAT_EQ(minX, -c.tileW);
        EXPECT_FLOAT_EQ(maxX, 1024.0f + c.tileW);
    } else {
        EXPECT_FLOAT_EQ(minY, -c.tileH);
        EXPECT_FLOAT_EQ(maxY, 768.0f + c.tileH);
    }
}

// Traces: 1280x1024 is narrower than 4:3, giving a letterbox, with a 1024x128 tile and a 1280x4
// line. 1920x1080 is wider, giving a pillarbox, with a 510x768 tile and a 4x768 line. 1600x1200
// and 1024x768 are exactly 4:3 and need no ears. Only the 800x600 desktop ends in fullscreen,
// though the settings ask for a window.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenModes,
                         ::testing::Values(ModeCase{1280, 1024, false, true, false, 1024, 128, 1280, 4},
                                           ModeCase{1920, 1080, false, false, true, 3 * 170, 768, 4, 768},
                                           ModeCase{1600, 1200, false, false, false, 0, 0, 0, 0},
                                           ModeCase{1024, 768, false, false, false, 0, 0, 0, 0},
                                           ModeCase{800, 600, true, false, false, 0, 0, 0, 0}));

// ---- resource list, language, caption and card faces ----

TEST(ResourceList, OrderMissingPackagesRelistingAndLanguageLast) {
    GameEnvironment env;
    ASSERT_TRUE(env.Start());
    // The list is loaded only after Start, whose mounts it needs.
    ASSERT_TRUE(gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName));
    // The entry without a value and the absent folder are dropped, and the listed order is kept.
    EXPECT_EQ(gcGameGlobals::GetResourcePackages(),
              (std::vector<std::string>{"data/share/font", "data/share/image/cards"}));
    // The language package comes after the list, as "data/" plus the language.
    EXPECT_EQ(gcGameGlobals::GetLanguagePackage(), "data/en");
    ASSERT_NE(env.repository.FindPackage("data/en"), nullptr);
    // The caption's string comes from the language package.
    VCLocalizationTable strings;
    // strings.xml exists only in the language package, so finding it proves that package was
    // mounted.
    strings.LoadXml(env.repository.GetXml("strings.xml"));
    EXPECT_EQ(strings.Get("window_title"), "Tarnwel Solitaire");
    env.repository.Release("strings.xml");
    // Listing again unmounts the earlier list first.
    env.Write("data/share/main/other/resource_list.xml", "<r><p value='data/share/image/cards'/></r>");
    // The repository still caches the old list; collecting garbage makes the next load read the
    // rewritten file.
    env.repository.CollectGarbage();  // the cached list goes
    ASSERT_TRUE(gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName));
    EXPECT_EQ(gcGameGlobals::GetResourcePackages(), (std::vector<std::string>{"data/share/image/cards"}));
    EXPECT_EQ(env.repository.FindPackage("data/share/font"), nullptr);
    // Unloading unmounts the listed packages and the language package.
    gcGameGlobals::UnloadResourceList();
    EXPECT_EQ(env.repository.FindPackage("data/share/image/cards"), nullptr);
    EXPECT_EQ(env.repository.FindPackage("data/en"), nullptr);
}

TEST(ResourceList, EmptyLanguageMountsTheDataFolder) {
    GameEnvironment env;
    // Settings without lang leave the language empty, so the language package is the bare "data/".
    env.Write("game.plist", "<plist><dict><key>edition</key><string>standard</string></dict></plist>");
    ASSERT_TRUE(env.Start());
    ASSERT_TRUE(gcGameGlobals::LoadResourceList(gcGameGlobals::kResourceListName));
    EXPECT_EQ(gcGameGlobals::GetLanguagePackage(), "data/");
}

TEST(CardFaces, FirstFileOfAnIdStays) {
    GameEnvironment env;
    ASSERT_TRUE(env.Start());
    // The entry with id 1 that comes later ("later.tga") is ignored, and an id not listed gives an
    // empty name.
    EXPECT_EQ(gcGameGlobals::GetCardFacesFile(0), "data/share/image/cards a.tga");
    EXPECT_EQ(gcGameGlobals::GetCardFacesFile(1), "data/share/image/cards b.tga");
    EXPECT_EQ(gcGameGlobals::GetCardFacesFile(7), "");
}

TEST(Edition, ChainModeAndUserFolder) {
    GameEnvironment env;
    env.Write("game.plist", "<plist><dict><key>edition</key><string>chained</string></dict></plist>");
    ASSERT_TRUE(env.Start());
    // The chained edition turns chain on, which reads back as mode 1.
    EXPECT_EQ(gcGameGlobals::GetChainMode(), 1);
    // The user folder comes from that edition's company "T" and product "S", and Start creates it.
    EXPECT_EQ(gcGameGlobals::GetUserFolder(), env.user.Str() + "T/S/");
    EXPECT_TRUE(gametest::fs::is_directory(gcGameGlobals::GetUserFolder()));
}

}  // namespace
