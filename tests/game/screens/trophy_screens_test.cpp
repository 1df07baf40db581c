// The trophy book and the trophy popup on the shipped data, drawn on a real (hidden) OpenGL
// surface and driven through the message pump: tiles by state, arrows by page, popups newest
// first with pause and resume. The drawn screens are kept as images in the build folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "app/TrophyManager.h"
#include "core/StringUtils.h"
#include "drawn_screens_fixture.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/PageIndicator.h"
#include "gui/windows/WindowRegistry.h"
#include "screens/TrophyGetWindow.h"
#include "screens/TrophyWindow.h"

namespace {

using screenstest::Pixel;

// Where the book puts things (trophy.xml, trophy_pages.xml): tiles 210 x 250 in a 4 x 2 grid
// around (512, 384), 14 apart; the icon 60 above the tile's centre.
constexpr int kTileColumnX[] = {176, 400, 624, 848};
constexpr int kIconRowY[] = {192, 456};
const VS_POINTi kPrevious{380, 686}, kNext{644, 686}, kClose{930, 84};
const VS_POINTi kTitleTrophies{512, 428}, kTitlePlay{512, 300};
const VS_POINTi kPopupOk{512, 510}, kPopupIcon{512, 320};
// A point on a medal's face right of its struck symbol, from the icon's centre.
const VS_POINTi kMedalFace{20, 8};

// Shuffles, slots and undos enough for the first two shuffle trophies, the slots and the undo
// trophy; no joker trophy.
const char* const kProfile =
    "<Players current=\"Ann\"><player name=\"Ann\" sound_volume=\"0.5\" music_volume=\"0.5\" "
    "passed_tutorial=\"true\" game_cursor=\"true\" difficulty=\"0\" inapp_bought=\"false\"><plist version=\"1.0\">"
    "<dict><key>player_shuffle_counter</key><integer>30</integer><key>player_slots_amount</key><integer>5</integer>"
    "<key>player_undo_bought</key><integer>5</integer></dict></plist><packs><packs_easy/><packs_hard/></packs>"
    "</player></Players>";

class TrophyScreensPixelTest : public screenstest::DrawnScreensFixture {
protected:
    Pixel MedalAt(int x, int y) const { return At(x + kMedalFace.x, y + kMedalFace.y); }
    gcWindow_Trophy& Book() { return dynamic_cast<gcWindow_Trophy&>(*Windows().FindLoaded("trophy")); }
    gcWindow_TrophyGet& Popup() { return dynamic_cast<gcWindow_TrophyGet&>(*Windows().FindLoaded("trophy_get")); }
    VNT::VC_GUI_BUTTON5* BookButton(int32_t id) {
        return dynamic_cast<VNT::VC_GUI_BUTTON5*>(Book().GetGui()->FindById(id));
    }
    std::u16string Label(VCGuiRoot* gui, int32_t id) {
        auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(gui->FindById(id));
        return label ? label->GetTextW() : u"<none>";
    }
    std::string IconFile(VCGuiRoot* gui, int32_t id) {
        auto* image = dynamic_cast<VNT::VC_GUI_IMAGE*>(gui->FindById(id));
        return image ? image->GetFileName() : "<none>";
    }
    int32_t PauseCount() { return game->GetGameplay()->GetPauseCount(); }
    int32_t Money() { return gcGameGlobals::GetCurrentPlayer()->GetCounters().GetInt("player_money"); }
    int32_t Bonus(const char* name) { return gcGameGlobals::GetTrophyManager()->Find(name)->GetBonus(); }
};

TEST(TrophyWindowTypes, RegistryAndFactoryMakeTheTrophyWindows) {
    RegisterGameWindowTypes();
    ASSERT_TRUE(IsWindowTypeRegistered("SG_WINDOW_TROPHY"));
    ASSERT_TRUE(IsWindowTypeRegistered("SG_WINDOW_TROPHY_GET"));
    std::unique_ptr<VCWindow> book(CreateWindowByType("SG_WINDOW_TROPHY"));
    std::unique_ptr<VCWindow> popup(CreateWindowByType("SG_WINDOW_TROPHY_GET"));
    EXPECT_NE(dynamic_cast<gcWindow_Trophy*>(book.get()), nullptr);
    EXPECT_NE(dynamic_cast<gcWindow_TrophyGet*>(popup.get()), nullptr);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<window _type="gcWindow_TrophyGet" _name="p"/>)"));
    std::unique_ptr<VCWindow> fromFactory(CreateGameWindow(document));
    EXPECT_NE(dynamic_cast<gcWindow_TrophyGet*>(fromFactory.get()), nullptr);
    ASSERT_TRUE(document.load_string(R"(<window _type="SG_WINDOW_TROPHY" _name="p"/>)"));
    EXPECT_EQ(CreateGameWindow(document), nullptr);  // the registry's, not the factory's
}

TEST_F(TrophyScreensPixelTest, BookShowsEachTileByStateAndTurnsPagesByItsArrows) {
    StartWithProfile(kProfile);
    ClickAt(kTitleTrophies);
    ASSERT_TRUE(Visible("trophy"));
    EXPECT_FALSE(Visible("title"));
    VCPages& pages = *Book().GetPages();
    ASSERT_EQ(pages.GetItems().size(), gcGameGlobals::GetTrophyManager()->GetTrophies().size());
    EXPECT_EQ(pages.GetPageCount(), 3);  // 22 trophies, 8 to a page
    ASSERT_NE(Book().GetPageIndicator(), nullptr);
    EXPECT_EQ(Book().GetPageIndicator()->GetCount(), 3);

    // Tiles: achieved ones show the open picture, the others the closed one; texts from the strings.
    struct Tile {
        size_t index;
        const char* picture;
        const char16_t* name;
        const char16_t* desc;
    } const tiles[] = {
        {0, "data/share/image/gui trophy_reshuffle_01.png", u"Shuffler", u"Use 5 shuffles."},
        {2, "data/share/image/gui trophy_reshuffle_03_locked.png", u"Shuffle Master", u"Use 100 shuffles."},
        {3, "data/share/image/gui trophy_joker_01_locked.png", u"Joker", u"Play 5 jokers."},
        {6, "data/share/image/gui trophy_slots.png", u"Full Reserve", u"Own 5 reserve slots."},
        // A streak of levels cleared in the first pass: the pairs rules' words, not bowling's.
        {8, "data/share/image/gui trophy_score_max_01_locked.png", u"Perfect!", u"2 perfect levels in a row."},
    };
    for (const Tile& t : tiles) {
        VCGuiRoot* gui = pages.GetItems()[t.index]->GetGui();
        EXPECT_EQ(IconFile(gui, 2), t.picture) << t.index;
        EXPECT_EQ(Label(gui, 3), t.name) << t.index;
        EXPECT_EQ(Label(gui, 4), t.desc) << t.index;
    }
    EXPECT_EQ(Label(pages.GetItems()[2]->GetGui(), 5),
              u"Bonus: " + Utf8ToUtf16(std::to_string(Bonus("achievements_txt_reshuffle03_name"))) + u" coins");

    // Drawn: the earned medal in colour, the locked one greyed.
    DrawScreen();
    SaveScreen("trophy_book.png");
    const Pixel earned = MedalAt(kTileColumnX[0], kIconRowY[0]);
    const Pixel locked = MedalAt(kTileColumnX[2], kIconRowY[0]);
    const Pixel earnedSlots = MedalAt(kTileColumnX[2], kIconRowY[1]);
    EXPECT_GT(earned.Saturation(), 60) << earned.r << "," << earned.g << "," << earned.b;
    EXPECT_GT(earnedSlots.Saturation(), 60);
    EXPECT_LT(locked.Saturation(), 25) << locked.r << "," << locked.g << "," << locked.b;

    // Arrows by page: on the first page only "next", then both, on the last only "previous".
    EXPECT_FALSE(BookButton(1)->IsEnabled());
    EXPECT_TRUE(BookButton(2)->IsEnabled());
    ClickAt(kPrevious);  // disabled: stays
    EXPECT_EQ(pages.GetCurrentPage(), 0);
    ClickAt(kNext);
    EXPECT_EQ(pages.GetCurrentPage(), 1);
    EXPECT_EQ(Book().GetPageIndicator()->GetCurrent(), 1);
    EXPECT_TRUE(BookButton(1)->IsEnabled());
    EXPECT_TRUE(BookButton(2)->IsEnabled());
    ClickAt(kNext);
    EXPECT_EQ(pages.GetCurrentPage(), 2);
    EXPECT_TRUE(BookButton(1)->IsEnabled());
    EXPECT_FALSE(BookButton(2)->IsEnabled());
    ClickAt(kNext);
    EXPECT_EQ(pages.GetCurrentPage(), 2);
    DrawScreen();
    SaveScreen("trophy_book_last_page.png");
    ClickAt(kPrevious);
    EXPECT_EQ(pages.GetCurrentPage(), 1);

    // Closing returns to the main menu.
    ClickAt(kClose);
    EXPECT_FALSE(Visible("trophy"));
    EXPECT_TRUE(Visible("title"));
}

TEST_F(TrophyScreensPixelTest, BookRefillsItsTilesOnEveryShow) {
    StartWithProfile(kProfile);
    ClickAt(kTitleTrophies);
    VCGuiRoot* joker = Book().GetPages()->GetItems()[3]->GetGui();
    EXPECT_EQ(IconFile(joker, 2), "data/share/image/gui trophy_joker_01_locked.png");
    ClickAt(kClose);
    gcGameGlobals::GetTrophyManager()->Find("achievements_txt_joker01_name")->SetAchieved(true);
    ClickAt(kTitleTrophies);
    ASSERT_TRUE(Visible("trophy"));
    EXPECT_EQ(IconFile(joker, 2), "data/share/image/gui trophy_joker_01.png");
    DrawScreen();
    EXPECT_GT(MedalAt(kTileColumnX[3], kIconRowY[0]).Saturation(), 60);
}

TEST_F(TrophyScreensPixelTest, PopupsAnnounceTheNewestFirstAndPauseUntilClosed) {
    StartWithProfile(nullptr);
    const int32_t before = Money();
    // The gameplay hears the counter: one trophy, announced at once.
    gcGameGlobals::GetCurrentPlayer()->SetCounter("player_joker_counter", 5);
    Frames();
    ASSERT_TRUE(Visible("trophy_get"));
    EXPECT_EQ(PauseCount(), 1);
    EXPECT_EQ(Label(Popup().GetGui(), 3), u"Joker");
    EXPECT_EQ(IconFile(Popup().GetGui(), 1), "data/share/image/gui trophy_joker_01.png");
    DrawScreen();
    SaveScreen("trophy_get.png");
    EXPECT_GT(MedalAt(kPopupIcon.x, kPopupIcon.y).Saturation(), 60);

    // Two more in one frame while it is up: each pays once, and the newer shows first.
    gcGameGlobals::GetCurrentPlayer()->SetCounter("player_shuffle_counter", 30);
    gcGameGlobals::GetCurrentPlayer()->SetCounter("player_shuffle_counter", 30);
    const int32_t bonuses = Bonus("achievements_txt_joker01_name") + Bonus("achievements_txt_reshuffle01_name") +
                            Bonus("achievements_txt_reshuffle02_name");
    EXPECT_EQ(Money(), before + bonuses);
    EXPECT_EQ(Popup().GetQueue().size(), 2u);

    // A click on the title's Play button under it does not pass the modal popup.
    ClickAt(kTitlePlay);
    EXPECT_FALSE(Visible("mode_select"));
    EXPECT_EQ(Label(Popup().GetGui(), 3), u"Joker");

    const char16_t* expected[] = {u"Card Mixer", u"Shuffler"};
    for (const char16_t* name : expected) {
        ClickAt(kPopupOk);
        ASSERT_TRUE(Visible("trophy_get")) << Utf16ToUtf8(name);
        EXPECT_EQ(Label(Popup().GetGui(), 3), name);
        EXPECT_EQ(PauseCount(), 1);
    }
    ClickAt(kPopupOk);
    EXPECT_FALSE(Visible("trophy_get"));
    EXPECT_EQ(PauseCount(), 0);
    EXPECT_TRUE(Popup().GetQueue().empty());
    EXPECT_EQ(Money(), before + bonuses);

    gcGameGlobals::GetSaveWriter()->Wait();
    gcPlayerManager saved;
    ASSERT_TRUE(saved.Load(gcGameGlobals::GetUserFolder(), ""));
    EXPECT_EQ(saved.GetCurrentPlayer()->GetCounters().GetInt("player_money"), before + bonuses);

    // A streak trophy is announced by the name the pairs rules give it.
    gcGameGlobals::GetCurrentPlayer()->SetCounter("player_strike_counter_max", 2);
    Frames();
    ASSERT_TRUE(Visible("trophy_get"));
    EXPECT_EQ(Label(Popup().GetGui(), 3), u"Perfect!");
}

}  // namespace
