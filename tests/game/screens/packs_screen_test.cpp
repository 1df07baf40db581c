// The packs screen on the shipped data, reached from the main menu and driven through the message
// pump: tile texts and open states by records, difficulty and edition; clicks on open and locked
// packs (levels through the black screen, the lock popup, the purchase offer of the free edition
// and its answers); the tutorial's locks and paging; back to the main menu. The drawn screen and
// the lock popup are kept as images and checked against the generated pictures.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../free_edition.h"
#include "app/PackManager.h"
#include "app/PlayerSolitaire.h"
#include "app/TutorialObject.h"
#include "core/EventDispatcher.h"
#include "drawn_screens_fixture.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/PageNumber.h"
#include "gui/windows/WindowRegistry.h"
#include "platform/Image.h"
#include "screens/PackWindow.h"

namespace {

using screenstest::Pixel;

// ---- profiles ----

// One pack record: the values of each level's best result (every level open).
std::string Record(const char* pack, std::initializer_list<std::initializer_list<int>> levels) {
    std::string xml = std::string("<pack name=\"") + pack + "\" last_level=\"-1\">";
    for (const auto& values : levels) {
        xml += "<level is_open=\"true\">";
        for (int v : values) xml += "<progress val=\"" + std::to_string(v) + "\"/>";
        xml += "</level>";
    }
    return xml + "</pack>";
}

std::string Profile(int difficulty, bool passedTutorial, const std::string& easy, const std::string& hard) {
    return std::string(
               "<Players current=\"Ann\"><player name=\"Ann\" sound_volume=\"0.5\" music_volume=\"0.5\" "
               "passed_tutorial=\"") +
           (passedTutorial ? "true" : "false") + "\" game_cursor=\"true\" difficulty=\"" + std::to_string(difficulty) +
           "\" inapp_bought=\"false\"><plist version=\"1.0\"><dict/></plist><packs><packs_easy>" + easy +
           "</packs_easy><packs_hard>" + hard + "</packs_hard></packs></player></Players>";
}

// pack_01 played to 15 and pack_02 open, in the easy list.
const std::string kEasyTwo = Record("pack_01", {{5, 7}, {3}}) + Record("pack_02", {{}});

enum class Edition { Standard, Chain, Free };

class PacksScreen : public screenstest::DrawnScreensFixture {
protected:
    void StartWith(const std::string& profile, Edition edition) {
        gametest::WriteText(userData.Path() / "data/Tarnwel/Solitaire/players.xml", profile);
        ShippedGameFixture::Start([this, edition](VNT::gPlist& e) {
            if (edition == Edition::Free) gametest::SelectFreeEdition(repository, e);
            if (edition == Edition::Chain) e.SetBool("chain", true);
        });
        game->ActivateMenuWindows();
        AddStandIns();
        ShowTitle();
    }

    // Windows other screens bring, stood in for by plain ones while they are not shipped.
    void AddStandIns() {
        StandIn(R"(<window _type="G_WINDOW_SIMPLE" _name="levels" _layer="1" _typePos="POS_IN_PIX" _position="0 0"
                            _typeOpen="SH_FADE" _typeClose="SH_FADE" _timeShow="0.2" _timeHide="0.2"><GUI/></window>)");
        StandIn(R"(<window _type="G_WINDOW_SIMPLE" _name="pack_purchase" _modal="true" _layer="20" _typePos="POS_IN_PIX"
                            _position="0 0" _typeOpen="SH_NONE" _typeClose="SH_NONE"><GUI/></window>)");
        StandIn(R"(<window _type="G_WINDOW_CONFIRM" _name="pack_purchase_confirm" _modal="true" _layer="20"
                            _typePos="POS_IN_PIX" _position="0 0" _typeOpen="SH_NONE" _typeClose="SH_NONE"><GUI>
                     <BUTTON5 ID="3" TEXTURE="data/share/image/gui button_small.png"><POSITION>400 440</POSITION></BUTTON5>
                     <BUTTON5 ID="4" TEXTURE="data/share/image/gui button_small.png"><POSITION>624 440</POSITION></BUTTON5>
                     <BUTTON5 ID="5" TEXTURE="data/share/image/gui button_close.png"><POSITION>700 300</POSITION></BUTTON5>
                   </GUI></window>)");
    }
    void StandIn(const char* xml) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(xml));
        const char* name = document.document_element().attribute("_name").value();
        if (!Windows().FindLoaded(name)) {
            ASSERT_NE(Windows().CreateWindowFromXml(document, name), nullptr);
        }
    }

    // Title, Play, then the mode's easy (2) or hard (3) button.
    void OpenPacks(int32_t modeButton = 2) {
        ClickControl("title", 1);
        ASSERT_TRUE(Visible("mode_select"));
        ClickControl("mode_select", modeButton);
        ASSERT_TRUE(Visible("packs"));
    }

    gcWindow_Pack& Packs() { return dynamic_cast<gcWindow_Pack&>(*Windows().FindLoaded("packs")); }
    gcPagesItem_Pack& Tile(size_t i) { return dynamic_cast<gcPagesItem_Pack&>(*Packs().GetPages()->GetItems().at(i)); }
    VS_POINTi TileAt(size_t i) {
        VS_POINTi at{-1, -1};
        EXPECT_TRUE(WidgetCentre(Tile(i).GetGui()->FindById(1), at)) << "tile " << i;
        return at;
    }
    std::u16string TileText(size_t i) {
        auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(Tile(i).GetGui()->FindById(gcPagesItem_Pack::kScoreLabel));
        return label ? label->GetTextW() : u"<none>";
    }
    bool TileOpen(size_t i) { return Tile(i).GetGui()->GetRoot()->IsEnabled(); }
    bool Shown(int32_t id) { return Packs().GetGui()->FindById(id)->IsVisible(); }
    std::string CurrentPack() { return gcGameGlobals::GetPackManager()->GetCurrentPackName(); }
    // The black screen is on the stack and covers everything.
    bool Black() {
        VCWindow* black = Windows().FindVisible(gcGameGlobals::kBlackScreenName);
        return black && !black->IsAnimating();
    }
};

TEST(PacksWindowType, RegistryMakesThePacksScreenAndTheFactoryDoesNot) {
    RegisterGameWindowTypes();
    std::unique_ptr<VCWindow> packs(CreateWindowByType("SG_WINDOW_PACK"));
    EXPECT_NE(dynamic_cast<gcWindow_Pack*>(packs.get()), nullptr);
    EXPECT_EQ(CreateWindowByType("SG_WINDOW_PACK "), nullptr);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<window _type="SG_WINDOW_PACK" _name="packs"/>)"));
    EXPECT_EQ(CreateGameWindow(document), nullptr);
}

// ---- fill ----

struct FillCase {
    const char* name;
    Edition edition;
    int difficulty;
    std::string easy, hard;
    std::vector<std::u16string> texts;  // label 3 of the first four tiles
    std::vector<bool> open;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class PacksFill : public PacksScreen, public ::testing::WithParamInterface<FillCase> {};

TEST_P(PacksFill, TilesShowScoreOverTargetAndOpenOnlyWithARecord) {
    const FillCase& c = GetParam();
    StartWith(Profile(c.difficulty, true, c.easy, c.hard), c.edition);
    OpenPacks(c.difficulty == 0 ? 2 : 3);
    ASSERT_EQ(Packs().GetPages()->GetItems().size(), 6u);  // Pack01 to Pack06
    for (size_t i = 0; i < c.texts.size(); ++i) {
        EXPECT_EQ(TileText(i), c.texts[i]) << "tile " << i;
        EXPECT_EQ(TileOpen(i), c.open[i]) << "tile " << i;
        EXPECT_EQ(Tile(i).GetIndex(), int32_t(i));
    }
    // The title of the difficulty: label 2 easy, label 3 hard.
    EXPECT_EQ(Shown(2), c.difficulty == 0);
    EXPECT_EQ(Shown(3), c.difficulty != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Each, PacksFill,
    ::testing::Values(
        FillCase{"easy",
                 Edition::Standard,
                 0,
                 kEasyTwo,
                 Record("pack_03", {{9}}),
                 {u"15/60", u"0/70", u"0/80", u"0/85"},
                 {true, true, false, false}},
        FillCase{"hard",
                 Edition::Standard,
                 1,
                 kEasyTwo,
                 Record("pack_01", {{10}}),
                 {u"10/60", u"0/70", u"0/80", u"0/85"},
                 {true, false, false, false}},
        FillCase{"chain", Edition::Chain, 0, kEasyTwo, "", {u"15/60", u"0/70", u"", u""}, {true, true, false, false}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

// ---- clicks on tiles ----

enum class Outcome { Levels, Lock, Offer, Nothing };

struct ClickCase {
    const char* name;
    Edition edition;
    bool passedTutorial;
    std::string easy;
    size_t tile;
    Outcome outcome;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class PacksClick : public PacksScreen, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(PacksClick, ATileOpensItsLevelsOrExplainsTheLock) {
    const ClickCase& c = GetParam();
    StartWith(Profile(0, c.passedTutorial, c.easy, ""), c.edition);
    OpenPacks();
    const VS_POINTi at = TileAt(c.tile);
    MoveTo(at);
    Frames(2);
    Press(at);
    Frames(1);
    Release(at);
    // The pack is chosen whatever follows.
    EXPECT_EQ(CurrentPack(), gcGameGlobals::GetPackManager()->GetPack(int32_t(c.tile))->GetName());
    Frames(1);
    if (c.outcome == Outcome::Levels) {
        // The packs go at once under the black screen; the levels come once it covers everything.
        EXPECT_FALSE(Visible("packs"));
        EXPECT_FALSE(Visible("levels"));
        Frames(6);
        EXPECT_TRUE(Visible("levels"));
        Frames(40);
        EXPECT_FALSE(Visible("window_background"));
        EXPECT_FALSE(Visible("packs"));
        EXPECT_TRUE(Visible("levels"));
        return;
    }
    Frames(40);
    EXPECT_TRUE(Visible("packs"));
    EXPECT_FALSE(Visible("levels"));
    EXPECT_EQ(Visible("pack_lock"), c.outcome == Outcome::Lock);
    EXPECT_EQ(Visible("pack_purchase_confirm"), c.outcome == Outcome::Offer);
    if (c.outcome == Outcome::Lock) {
        ClickControl("pack_lock", 3);  // it closes itself
        EXPECT_FALSE(Visible("pack_lock"));
        EXPECT_TRUE(Visible("packs"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Each, PacksClick,
    ::testing::Values(ClickCase{"open", Edition::Standard, true, kEasyTwo, 1, Outcome::Levels},
                      ClickCase{"locked_before_the_tutorial", Edition::Standard, false, kEasyTwo, 2, Outcome::Nothing},
                      ClickCase{"locked", Edition::Standard, true, kEasyTwo, 2, Outcome::Lock},
                      // Pack01 has no in-app key, Pack03 has one.
                      ClickCase{"free_without_key", Edition::Free, true, Record("pack_02", {{}}), 0, Outcome::Lock},
                      ClickCase{"free_with_key", Edition::Free, true, kEasyTwo, 2, Outcome::Offer}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

// The purchase offer's answers: yes brings the purchase window, no and close put it away.
TEST_F(PacksScreen, PurchaseOfferAnswers) {
    struct Answer {
        const char* name;
        int32_t button;
        bool purchaseShown;
    } const answers[] = {{"yes", 3, true}, {"no", 4, false}, {"close", 5, false}};
    StartWith(Profile(0, true, kEasyTwo, ""), Edition::Free);
    OpenPacks();
    for (const Answer& a : answers) {
        ClickAt(TileAt(2));
        ASSERT_TRUE(Visible("pack_purchase_confirm")) << a.name;
        ClickControl("pack_purchase_confirm", a.button);
        EXPECT_FALSE(Visible("pack_purchase_confirm")) << a.name;
        EXPECT_EQ(Visible("pack_purchase"), a.purchaseShown) << a.name;
        EXPECT_TRUE(Visible("packs")) << a.name;
        Windows().Hide("pack_purchase", false);
        Frames(10);
    }
}

// ---- the mended fades ----

TEST_F(PacksScreen, APressWhileTheScreenStillShowsClicksNoTile) {
    StartWith(Profile(0, true, kEasyTwo, ""), Edition::Standard);
    OpenPacks();
    const VS_POINTi open = TileAt(1);
    // Packs shown again by code: pressed while still fading in, released once shown.
    Windows().Hide("packs", true);
    Frames(5);
    Windows().Show("packs", false);
    MoveTo(open);
    Press(open);
    Frames(20);
    ASSERT_TRUE(Visible("packs"));
    Release(open);
    Frames(20);
    EXPECT_TRUE(Visible("packs"));
    EXPECT_EQ(Windows().FindVisible(gcGameGlobals::kBlackScreenName), nullptr);
    EXPECT_EQ(CurrentPack(), "");
    // Once shown, a click opens the pack.
    ClickAt(open);
    EXPECT_TRUE(Visible("levels"));
    EXPECT_EQ(CurrentPack(), "pack_02");
}

// ---- tutorial, paging and back ----

TEST_F(PacksScreen, TutorialLocksBackAndPagingUntilItIsPassed) {
    StartWith(Profile(0, false, kEasyTwo, ""), Edition::Standard);
    OpenPacks();
    // The step opened by the packs names their back button and their page numbers.
    EXPECT_FALSE(Packs().GetGui()->FindById(gcWindow_Pack::kBackButton)->IsEnabled());
    EXPECT_FALSE(Shown(5));
    EXPECT_FALSE(Packs().GetPages()->IsPagingEnabled());
    EXPECT_EQ(Packs().GetPages()->GetCurrentPage(), 0);
    // The back button does nothing meanwhile.
    ClickControl("packs", gcWindow_Pack::kBackButton);
    EXPECT_TRUE(Visible("packs"));
    gcGameGlobals::GetEventDispatcher()->Post(gcTutorialObject::kEventFinished, false);
    EXPECT_TRUE(Packs().GetGui()->FindById(gcWindow_Pack::kBackButton)->IsEnabled());
    EXPECT_TRUE(Shown(5));
    EXPECT_TRUE(Packs().GetPages()->IsPagingEnabled());
}

TEST_F(PacksScreen, PagesTurnByTheArrowsAndBackLeadsToTheMainMenu) {
    StartWith(Profile(0, true, kEasyTwo, ""), Edition::Standard);
    OpenPacks();
    gcPages_Pack& pages = *Packs().GetPages();
    EXPECT_EQ(pages.GetPageCount(), 2);
    EXPECT_TRUE(pages.IsPagingEnabled());
    auto* numbers = dynamic_cast<VCGUI_PageNumber*>(Packs().GetGui()->FindById(5));
    ASSERT_NE(numbers, nullptr);
    ASSERT_TRUE(numbers->IsVisible());
    VS_POINTi next{-1, -1};
    ASSERT_TRUE(WidgetCentre(numbers->GetNextButton(), next));
    ClickAt(next);
    EXPECT_EQ(pages.GetCurrentPage(), 1);
    // A pack opened meanwhile (a purchase) shows at the next refresh.
    EXPECT_FALSE(TileOpen(2));
    gcGameGlobals::GetCurrentPlayer()->FindOrAddPackProgress("pack_03", 2);
    Windows().Refresh("packs");
    EXPECT_TRUE(TileOpen(2));
    EXPECT_EQ(TileText(2), u"0/80");
    ClickControl("packs", gcWindow_Pack::kBackButton);
    EXPECT_FALSE(Visible("packs"));
    EXPECT_TRUE(Visible("title"));
    EXPECT_TRUE(Visible("window_background"));
}

// Each difficulty opens on its own page: the page turned to among the easy packs is not where the
// hard packs open, and the easy packs come back on it.
TEST_F(PacksScreen, EachDifficultyOpensOnItsOwnPage) {
    StartWith(Profile(0, true, kEasyTwo, Record("pack_01", {{}})), Edition::Standard);
    OpenPacks(2);
    gcPages_Pack& pages = *Packs().GetPages();
    auto* numbers = dynamic_cast<VCGUI_PageNumber*>(Packs().GetGui()->FindById(5));
    ASSERT_NE(numbers, nullptr);
    VS_POINTi next{-1, -1};
    ASSERT_TRUE(WidgetCentre(numbers->GetNextButton(), next));
    ClickAt(next);
    ASSERT_EQ(pages.GetCurrentPage(), 1);
    for (const auto& [mode, page] : {std::pair{3, 0}, std::pair{2, 1}, std::pair{3, 0}}) {
        ClickControl("packs", gcWindow_Pack::kBackButton);
        ASSERT_TRUE(Visible("title"));
        OpenPacks(mode);
        EXPECT_EQ(Shown(gcWindow_Pack::kHardTitle), mode == 3);
        EXPECT_EQ(pages.GetCurrentPage(), page) << (mode == 3 ? "hard" : "easy");
        EXPECT_EQ(numbers->GetCurrentPage(), page);
        if (mode == 3) {
            DrawScreen();
            SaveScreen("packs_hard_first_page.png");
        }
    }
}

// ---- on the screen ----

// A texel of a generated picture, as it shows over an opaque background.
bool Near(const Pixel& p, const VNT::VCImage& image, int x, int y, const Pixel& under) {
    const uint8_t* t = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    const int screen[3] = {p.r, p.g, p.b}, behind[3] = {under.r, under.g, under.b};
    for (int c = 0; c < 3; ++c)
        if (std::abs(screen[c] - (t[c] * t[3] + behind[c] * (255 - t[3]) + 127) / 255) > 4) return false;
    return true;
}

VNT::VCImage Art(const char* name) {
    VNT::VCImage image;
    EXPECT_TRUE(VNT::VCImage::DecodeFile(std::string(SOLITAIRE_RESOURCES_DIR) + "/data/share/image/gui/" + name, image))
        << name;
    return image;
}

TEST_F(PacksScreen, DrawnWithOpenAndLockedTilesAndTheLockPopup) {
    StartWith(Profile(0, true, kEasyTwo, ""), Edition::Standard);
    OpenPacks();
    MoveTo(VS_POINTi{1000, 20});  // the pointer off every tile
    Frames(5);
    DrawScreen();
    SaveScreen("packs.png");

    // Tiles: five frames of 200 x 240; an open tile shows frame 0, a locked one frame 4.
    const VNT::VCImage tile = Art("pack_tile.png");
    ASSERT_EQ(tile.width, 5 * 200);
    // A point of the tile's face between its name and its score.
    const int fx = 100 - 60, fy = 120 + 30;
    const VS_POINTi open = TileAt(0), locked = TileAt(2);
    const Pixel openFace = At(open.x - 100 + fx, open.y - 120 + fy);
    const Pixel lockedFace = At(locked.x - 100 + fx, locked.y - 120 + fy);
    EXPECT_TRUE(Near(openFace, tile, fx, fy, Pixel{})) << openFace.r << "," << openFace.g << "," << openFace.b;
    EXPECT_LT(lockedFace.Saturation() + 10, openFace.Saturation());
    EXPECT_LT(lockedFace.Brightness() + 40, openFace.Brightness());

    // The back button's face left of its text.
    const VNT::VCImage button = Art("button_small.png");
    const VS_POINTi back = ControlAt("packs", gcWindow_Pack::kBackButton);
    const Pixel face = At(back.x - 60, back.y);
    EXPECT_TRUE(Near(face, button, 80 - 60, 28, Pixel{})) << face.r << "," << face.g << "," << face.b;

    // The lock popup over the screen.
    ClickAt(TileAt(2));
    ASSERT_TRUE(Visible("pack_lock"));
    MoveTo(VS_POINTi{1000, 20});
    Frames(5);
    DrawScreen();
    SaveScreen("pack_lock.png");
    const VNT::VCImage popup = Art("popup_small.png");
    const Pixel inside = At(512 - 180, 384 + 60);
    EXPECT_TRUE(Near(inside, popup, 210 - 180, 120 + 60, Pixel{})) << inside.r << "," << inside.g << "," << inside.b;
    const VS_POINTi ok = ControlAt("pack_lock", 3);
    const Pixel okFace = At(ok.x - 60, ok.y);
    EXPECT_TRUE(Near(okFace, button, 80 - 60, 28, Pixel{})) << okFace.r << "," << okFace.g << "," << okFace.b;
}

}  // namespace
