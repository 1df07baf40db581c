// The pack purchase window and the offer wall on the shipped data, drawn on a real (hidden) OpenGL
// surface and driven through the message pump: the products of a locked pack by its number of
// in-app keys, their store titles and the fallback text, the pack's name on one line, the uses of
// the offer pictures through shows, closes and deactivation, and a pack bought from the packs
// screen in the "free" edition; the offer wall's accept button by offers. Both windows are kept
// as images in the build folder.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../ad_recording.h"
#include "../free_edition.h"
#include "../igp_store_access.h"
#include "app/IgpManager.h"
#include "app/PackManager.h"
#include "app/PlayerSolitaire.h"
#include "core/LocalizationTable.h"
#include "drawn_screens_fixture.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/windows/WindowRegistry.h"
#include "render/Animation.h"
#include "screens/OfferwallWindow.h"
#include "screens/PackBuyWindow.h"
#include "screens/PackWindow.h"

namespace {

using screenstest::Pixel;

constexpr const char* kOwnPicture = "data/share/image/gui pack_offer.png";
constexpr const char* kBundlePicture = "data/share/image/gui pack_offer_bundle.png";

// Ann has passed the tutorial; Pack01 is open in the easy list, the others are locked.
const char* const kProfile =
    "<Players current=\"Ann\"><player name=\"Ann\" sound_volume=\"0.5\" music_volume=\"0.5\" "
    "passed_tutorial=\"true\" game_cursor=\"true\" difficulty=\"0\" inapp_bought=\"false\"><plist version=\"1.0\">"
    "<dict/></plist><packs><packs_easy><pack name=\"pack_01\" last_level=\"-1\"><level is_open=\"true\"/></pack>"
    "</packs_easy><packs_hard/></packs></player></Players>";

enum class Edition { Standard, Free };

class PackPurchasePixelTest : public screenstest::DrawnScreensFixture {
protected:
    PackPurchasePixelTest() { trophiesEarned = true; }  // a bought pack would earn some, with their popups

    void StartIn(Edition edition) {
        StartWithProfile(kProfile, [this, edition](VNT::gPlist& e) {
            if (edition == Edition::Free) gametest::SelectFreeEdition(repository, e);
        });
    }
    gcPackManager& Packs() { return *gcGameGlobals::GetPackManager(); }
    gcWindow_PackBuy& Window() { return dynamic_cast<gcWindow_PackBuy&>(*Windows().FindLoaded("pack_purchase")); }
    // The purchase window over the given pack, as the packs screen opens it.
    void ShowFor(int32_t packIndex) {
        Packs().SelectPack(packIndex);
        Windows().Show("pack_purchase", false);
        Frames();
        ASSERT_TRUE(Visible("pack_purchase"));
    }
    std::u16string Text(int32_t id) {
        auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(Window().GetGui()->FindById(id));
        return label ? label->GetTextW() : u"<none>";
    }
    void SetText(int32_t id, const std::u16string& text) {
        dynamic_cast<VNT::VC_GUI_WLABEL&>(*Window().GetGui()->FindById(id)).SetTextW(text);
    }
    VNT::VC_GUI_IMAGE& Picture(int32_t id) {
        return dynamic_cast<VNT::VC_GUI_IMAGE&>(*Window().GetGui()->FindById(id));
    }
    int32_t Uses(const char* picture) {
        const VCResourceEntry* entry = repository.GetEntry(picture);
        return entry ? entry->GetUseCount() : 0;
    }
    VNT::VC_IGP_WRAPPER_TEST& Store() { return IgpManagerTestAccess::Store(); }
    // The product whose purchase a click started ("" for none); the purchase is called off.
    std::string BoughtBy(int32_t button) {
        ClickControl("pack_purchase", button);
        const VS_IGP_ITEM* item = Store().GetCurrentItem();
        const std::string bought = item ? item->name : "";
        Store().Cancel();
        Windows().Hide("shop_freeze", true);
        Frames(5);
        return bought;
    }
    // Game frames of 0.1 s.
    void Seconds(float seconds) {
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.1f) {
            FrameDeltaSeconds = 0.1f;
            game->Update();
        }
        FrameDeltaSeconds = 0.0f;
    }
};

TEST(PackPurchaseWindowTypes, TheRegistryMakesThePurchaseWindowAndTheOfferWall) {
    RegisterGameWindowTypes();
    std::unique_ptr<VCWindow> purchase(CreateWindowByType("SG_WINDOW_PACK_BUY"));
    std::unique_ptr<VCWindow> offerwall(CreateWindowByType("GG_WINDOW_OFFERWALL"));
    EXPECT_NE(dynamic_cast<gcWindow_PackBuy*>(purchase.get()), nullptr);
    auto* wall = dynamic_cast<gcWindow_Offerwall*>(offerwall.get());
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->GetOffers().empty());
    // The registry's, not the factory's.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<window _type="SG_WINDOW_PACK_BUY" _name="p"/>)"));
    EXPECT_EQ(CreateGameWindow(document), nullptr);
}

// ---------------------------------------------------------------- products by key count

struct KeysCase {
    const char* name;
    std::deque<std::string> keys;
    const char* buys[3];         // by buttons 2, 5 and 8
    const char16_t* bundleText;  // label 7
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class PackPurchaseKeysPixelTest : public PackPurchasePixelTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(PackPurchaseKeysPixelTest, ButtonsBuyTheKeysThereAreAndTextsNeedThree) {
    const KeysCase& c = GetParam();
    StartIn(Edition::Free);
    gcLevelPack& pack = *Packs().GetPack(2);
    pack.inapp_keys = c.keys;
    ShowFor(2);
    const bool filled = c.keys.size() > 2;
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_PRICE_0), filled ? u"TEST" : u"Not on sale");
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_PRICE_1), filled ? u"TEST" : u"Not on sale");
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_PRICE_2), filled ? u"TEST" : u"Not on sale");
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_DESCRIPTION),
              filled ? u"Red Hall is locked. Open it with:" : u"%s is locked. Open it with:");
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_BUNDLE_DESCRIPTION), c.bundleText);
    const int32_t buttons[] = {gcWindow_PackBuy::ID_BUY_0, gcWindow_PackBuy::ID_BUY_1, gcWindow_PackBuy::ID_BUY_2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(BoughtBy(buttons[i]), c.buys[i]) << "button " << buttons[i];
        EXPECT_TRUE(Visible("pack_purchase"));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, PackPurchaseKeysPixelTest,
                         // With fewer than three keys label 7 keeps the description's text.
                         ::testing::Values(KeysCase{"one", {"pack_03"}, {"pack_03", "", ""}, u""},
                                           KeysCase{
                                               "two", {"pack_03", "pack_bundle"}, {"pack_03", "pack_bundle", ""}, u""},
                                           // Packs 2 to 6 hold the bundle's key, none of them open yet.
                                           KeysCase{"three",
                                                    {"pack_03", "pack_bundle", "pack_all"},
                                                    {"pack_03", "pack_bundle", "pack_all"},
                                                    u"Packs it opens: 5"},
                                           // Product 1 is no bundle the settings describe.
                                           KeysCase{"four",
                                                    {"pack_all", "pack_03", "pack_bundle", "pack_02"},
                                                    {"pack_all", "pack_03", "pack_bundle"},
                                                    u""}),
                         [](const ::testing::TestParamInfo<KeysCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- texts

TEST_F(PackPurchasePixelTest, APackNameOnSeveralLinesIsShownOnOne) {
    StartIn(Edition::Free);
    pugi::xml_document strings;
    ASSERT_TRUE(strings.load_string(
        "<Workbook><Worksheet><Table><Row><Cell><Data>two_lines</Data></Cell><Cell><Data>Red&#10;Hall&#13;&#10;"
        "Annex</Data></Cell></Row></Table></Worksheet></Workbook>"));
    gcGameGlobals::GetLocalization()->LoadXml(&strings);
    Packs().GetPack(2)->name_in_game = "two_lines";
    ShowFor(2);
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_DESCRIPTION), u"Red Hall Annex is locked. Open it with:");
}

TEST_F(PackPurchasePixelTest, ProductsTheStoreDoesNotOfferShowLabel3sFirstText) {
    StartIn(Edition::Free);
    // Labels 6 and 9 start with texts of their own; they never show them.
    SetText(gcWindow_PackBuy::ID_PRICE_1, u"six");
    SetText(gcWindow_PackBuy::ID_PRICE_2, u"nine");
    VCIgpManager::Instance().FindItem("pack_bundle")->available = false;
    VCIgpManager::Instance().FindItem("pack_all")->available = false;
    for (int show = 0; show < 2; ++show) {
        ShowFor(2);
        EXPECT_EQ(Text(gcWindow_PackBuy::ID_PRICE_0), u"TEST") << show;
        EXPECT_EQ(Text(gcWindow_PackBuy::ID_PRICE_1), u"Not on sale") << show;
        EXPECT_EQ(Text(gcWindow_PackBuy::ID_PRICE_2), u"Not on sale") << show;
        ClickControl("pack_purchase", gcWindow_PackBuy::ID_CLOSE);
        ASSERT_FALSE(Visible("pack_purchase"));
    }
}

TEST_F(PackPurchasePixelTest, WithoutTheStoreEveryProductShowsTheFallback) {
    StartIn(Edition::Standard);
    ShowFor(3);
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_PRICE_0), u"Not on sale");
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_PRICE_1), u"Not on sale");
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_PRICE_2), u"Not on sale");
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_DESCRIPTION), u"Amber Canyon is locked. Open it with:");
    DrawScreen();
    SaveScreen("pack_purchase_standard.png");
    const Pixel pack = At(300, 300);  // the pictures need no store
    EXPECT_GT(pack.g, pack.r + 40);
    EXPECT_EQ(BoughtBy(gcWindow_PackBuy::ID_BUY_0), "");
}

// ---------------------------------------------------------------- pictures

TEST_F(PackPurchasePixelTest, EachPictureHoldsOneUseWhileShownAndGivesItBackOnce) {
    StartIn(Edition::Free);
    auto uses = [this] { return std::vector<int32_t>{Uses(kOwnPicture), Uses(kBundlePicture)}; };
    using Counts = std::vector<int32_t>;
    EXPECT_EQ(uses(), (Counts{0, 0}));

    ShowFor(2);
    EXPECT_EQ(uses(), (Counts{1, 1}));
    EXPECT_EQ(Picture(10).GetFileName(), kOwnPicture);
    EXPECT_EQ(Picture(11).GetFileName(), kBundlePicture);
    // Restore closes and keeps them; the next show takes no second use.
    ClickControl("pack_purchase", gcWindow_PackBuy::ID_RESTORE);
    EXPECT_FALSE(Visible("pack_purchase"));
    EXPECT_EQ(uses(), (Counts{1, 1}));
    ShowFor(3);
    EXPECT_EQ(uses(), (Counts{1, 1}));
    // The close button gives them back; the next show takes them again and draws them.
    ClickControl("pack_purchase", gcWindow_PackBuy::ID_CLOSE);
    EXPECT_FALSE(Visible("pack_purchase"));
    EXPECT_EQ(uses(), (Counts{0, 0}));
    ShowFor(2);
    EXPECT_EQ(uses(), (Counts{1, 1}));
    EXPECT_TRUE(Picture(10).GetAnimation()->HasRealTexture());
    EXPECT_TRUE(Picture(11).GetAnimation()->HasRealTexture());
    // Closed, then deactivated: nothing is given back twice.
    ClickControl("pack_purchase", gcWindow_PackBuy::ID_CLOSE);
    Windows().DeactivateAll(true);
    EXPECT_EQ(uses(), (Counts{0, 0}));
    // Shown, then deactivated with everything: the deactivation gives them back.
    ShowFor(2);
    EXPECT_EQ(uses(), (Counts{1, 1}));
    Windows().HideAll(true);
    Windows().DeactivateAll(true);
    EXPECT_EQ(uses(), (Counts{0, 0}));
}

TEST_F(PackPurchasePixelTest, PicturesComeFromTheSettingsByTheFirstTwoKeys) {
    StartIn(Edition::Free);
    const gcWindow_PackBuy& window = Window();
    EXPECT_EQ(window.GetOwnPictureId(), 10);
    EXPECT_EQ(window.GetBundlePictureId(), 11);
    EXPECT_EQ(window.GetOwnPictures().size(), 5u);
    EXPECT_EQ(window.GetBundleDescriptions().at("pack_bundle"), "pack_buy_txt_bundle");
    // A key the settings lack gives an empty file: the default texture, no use of any picture.
    Packs().GetPack(2)->inapp_keys = {"pack_all", "pack_all", "pack_all"};
    ShowFor(2);
    EXPECT_EQ(Picture(10).GetFileName(), "");
    EXPECT_EQ(Picture(11).GetFileName(), "");
    EXPECT_EQ(Uses(kOwnPicture), 0);
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_BUNDLE_DESCRIPTION), u"");
}

// ---------------------------------------------------------------- from the packs screen

TEST_F(PackPurchasePixelTest, ALockedPackBoughtFromThePacksScreenOpensInBothDifficulties) {
    StartIn(Edition::Free);
    ClickControl("title", 1);
    ClickControl("mode_select", 2);
    ASSERT_TRUE(Visible("packs"));
    auto& packs = dynamic_cast<gcWindow_Pack&>(*Windows().FindLoaded("packs"));
    VS_POINTi tile{-1, -1};
    ASSERT_TRUE(WidgetCentre(packs.GetPages()->GetItems().at(1)->GetGui()->FindById(1), tile));
    ClickAt(tile);
    ASSERT_TRUE(Visible("pack_purchase_confirm"));
    DrawScreen();
    SaveScreen("pack_purchase_confirm.png");
    const Pixel panel = At(512, 400), yes = At(400, 440);
    EXPECT_GT(panel.b, panel.r + 20);
    EXPECT_GT(yes.b, yes.r + 30);  // a teal button
    ClickControl("pack_purchase_confirm", 3);
    ASSERT_TRUE(Visible("pack_purchase"));
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_DESCRIPTION), u"Blue Harbour is locked. Open it with:");
    EXPECT_EQ(Uses(kOwnPicture), 1);

    ClickControl("pack_purchase", gcWindow_PackBuy::ID_BUY_0);
    EXPECT_TRUE(Visible("shop_freeze"));
    Seconds(2.1f);
    Frames();
    gPlayer_Solitaire& ann = *gcGameGlobals::GetCurrentPlayer();
    EXPECT_NE(ann.FindPackProgress("pack_02", 0), nullptr);
    EXPECT_NE(ann.FindPackProgress("pack_02", 1), nullptr);
    EXPECT_EQ(ann.FindPackProgress("pack_03", 0), nullptr);
    EXPECT_FALSE(Visible("pack_purchase"));
    EXPECT_FALSE(Visible("shop_freeze"));
    EXPECT_TRUE(Visible("purchase_success"));
    EXPECT_TRUE(Visible("packs"));
    EXPECT_TRUE(packs.GetPages()->GetItems().at(1)->GetGui()->FindById(1)->IsEnabled());
    // Hidden by the purchase, the pictures stay until the window is deactivated.
    EXPECT_EQ(Uses(kOwnPicture), 1);
    Windows().HideAll(true);
    Windows().DeactivateAll(true);
    EXPECT_EQ(Uses(kOwnPicture), 0);
}

// The bundle's text says what buying it opens: a pack the player already has is not counted.
TEST_F(PackPurchasePixelTest, TheBundleSaysHowManyPacksItOpens) {
    StartIn(Edition::Free);
    ShowFor(2);
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_BUNDLE_DESCRIPTION), u"Packs it opens: 5");
    Windows().Hide("pack_purchase", true);
    ASSERT_TRUE(VCIgpManager::Instance().Purchase("pack_02"));
    Seconds(2.1f);
    ASSERT_NE(gcGameGlobals::GetCurrentPlayer()->FindPackProgress(Packs().GetPack(1)->GetName(), 0), nullptr);
    ShowFor(2);
    EXPECT_EQ(Text(gcWindow_PackBuy::ID_BUNDLE_DESCRIPTION), u"Packs it opens: 4");
}

TEST_F(PackPurchasePixelTest, DrawnInTheFreeEdition) {
    StartIn(Edition::Free);
    ShowFor(2);
    DrawScreen();
    SaveScreen("pack_purchase.png");
    const Pixel panel = At(512, 520);  // between the buy buttons and restore
    EXPECT_GT(panel.b, panel.r + 20);
    EXPECT_LT(panel.Brightness(), 80);
    const Pixel pack = At(300, 300);  // the pack's teal box
    EXPECT_GT(pack.g, pack.r + 40);
    EXPECT_GT(pack.b, pack.r + 40);
    const Pixel bundle = At(462, 320);  // the red box of the bundle
    EXPECT_GT(bundle.r, bundle.g + 60);
    const Pixel star = At(561, 287);  // its gold star
    EXPECT_GT(star.r, star.b + 80);
    const Pixel buy = At(240, 466);  // the gold buy button
    EXPECT_GT(buy.r, buy.b + 80);
    EXPECT_GT(buy.Brightness(), 100);
}

// ---------------------------------------------------------------- offer wall

class OfferwallPixelTest : public screenstest::DrawnScreensFixture {
protected:
    void StartFree() {
        StartWithProfile(kProfile, [this](VNT::gPlist& e) { gametest::SelectFreeEdition(repository, e); });
        networks.Add({9, 10});
        ClickControl("title", 7);
        ASSERT_TRUE(Visible("shop"));
    }
    gcWindow_Offerwall& Window() { return dynamic_cast<gcWindow_Offerwall&>(*Windows().FindLoaded("offerwall")); }
    bool AcceptEnabled() { return Window().GetGui()->FindById(gcWindow_Offerwall::ID_ACCEPT)->IsEnabled(); }
    void Open() {
        ClickControl("shop", 4);
        ASSERT_TRUE(Visible("offerwall"));
    }

    gametest::RecordedAdNetworks networks;
};

TEST_F(OfferwallPixelTest, TheAcceptButtonFollowsTheOffers) {
    StartFree();
    Open();
    EXPECT_FALSE(AcceptEnabled());
    // An offer reported while the window is up enables it at once.
    game->OnOfferReceived(10, "");
    game->OnOfferReceived(9, "");
    EXPECT_TRUE(AcceptEnabled());
    EXPECT_EQ(Window().GetOffers(), (std::vector<int32_t>{10, 9}));
    // The newest offer is accepted first; the button is set again at the next show.
    ClickControl("offerwall", gcWindow_Offerwall::ID_ACCEPT);
    EXPECT_FALSE(Visible("offerwall"));
    EXPECT_EQ(networks.log, (std::vector<std::string>{"9 accept "}));
    EXPECT_EQ(Window().GetOffers(), (std::vector<int32_t>{10}));
    Open();
    EXPECT_TRUE(AcceptEnabled());
    ClickControl("offerwall", gcWindow_Offerwall::ID_ACCEPT);
    EXPECT_TRUE(Window().GetOffers().empty());
    Open();
    EXPECT_FALSE(AcceptEnabled());
    EXPECT_EQ(networks.log, (std::vector<std::string>{"9 accept ", "10 accept "}));
}

TEST_F(OfferwallPixelTest, TheWallButtonOpensTheSponsorsWallAndCloseDoesNothing) {
    StartFree();
    Open();
    ClickControl("offerwall", gcWindow_Offerwall::ID_CLOSE);
    EXPECT_FALSE(Visible("offerwall"));
    EXPECT_TRUE(Visible("shop"));
    EXPECT_TRUE(networks.log.empty());
    Open();
    ClickControl("offerwall", gcWindow_Offerwall::ID_OPEN_WALL);
    EXPECT_FALSE(Visible("offerwall"));
    EXPECT_EQ(networks.log, (std::vector<std::string>{"9 offerwall"}));
}

TEST_F(OfferwallPixelTest, DrawnWithoutAndWithAnOffer) {
    StartFree();
    Open();
    DrawScreen();
    SaveScreen("offerwall.png");
    const Pixel panel = At(512, 520), open = At(450, 390), disabled = At(450, 460);
    EXPECT_GT(panel.b, panel.r + 20);
    EXPECT_GT(open.r, open.b + 80);  // gold
    game->OnOfferReceived(10, "");
    DrawScreen();
    SaveScreen("offerwall_offer.png");
    const Pixel enabled = At(450, 460);
    EXPECT_GT(enabled.b, enabled.r + 30);                         // teal
    EXPECT_GT(enabled.Saturation(), disabled.Saturation() + 30);  // greyed without an offer
}

}  // namespace
