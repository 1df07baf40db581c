// The game's window factory and the main menu on the shipped data: which class each type and
// each shipped description gives, the title's buttons with and without a player, the exit answer
// and the greeting bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include <pugixml.hpp>

#include "../game_fixture.h"
#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "core/ResourceRepository.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/GuiObject.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/LineBox.h"
#include "gui/windows/StockWindows.h"
#include "gui/windows/WindowManager.h"
#include "gui/windows/WindowRegistry.h"
#include "platform/Image.h"
#include "screens/ConfirmExWindow.h"
#include "screens/FinishPanel.h"
#include "screens/HelpWindow.h"
#include "screens/LevelScoreWindow.h"
#include "screens/OptionsWindow.h"
#include "screens/PauseWindow.h"
#include "screens/TitleTopWindow.h"
#include "screens/TitleWindow.h"
#include "screens/WindowFactory.h"
#include "screens_fixture.h"

namespace {

// The class name of the window the factory makes for the type, or "" for none.
std::string FactoryClass(const char* attributes) {
    // Builds a one-element document from the attributes; a parse failure returns "bad xml" rather
    // than "", so it can never pass for a type the factory turned down.
    pugi::xml_document document;
    const std::string text = std::string("<window ") + attributes + "/>";
    if (!document.load_string(text.c_str())) return "bad xml";
    // The factory alone, without the registry, so this answers only for the types the factory
    // itself knows.
    VCWindow* window = CreateGameWindow(document);
    if (!window) return "";
    std::string name;
    // The casts run in order and the first match wins, so if one listed class derived from
    // another, the derived one would have to come earlier to be reported by its own name.
    if (dynamic_cast<SG_WINDOW_TITLE_TOP*>(window))
        name = "SG_WINDOW_TITLE_TOP";
    else if (dynamic_cast<SG_WINDOW_TITLE*>(window))
        name = "SG_WINDOW_TITLE";
    else if (dynamic_cast<VCWindow_Editbox*>(window))
        name = "VCWindow_Editbox";
    else if (dynamic_cast<VCWindow_Simple*>(window))
        name = "VCWindow_Simple";
    else if (dynamic_cast<SG_WINDOW_CONFIRM_EX*>(window))
        name = "SG_WINDOW_CONFIRM_EX";
    else if (dynamic_cast<SG_WINDOW_PAUSE*>(window))
        name = "SG_WINDOW_PAUSE";
    else if (dynamic_cast<SG_FINISH_PANEL*>(window))
        name = "SG_FINISH_PANEL";
    else if (dynamic_cast<SG_WINDOW_LEVEL_SCORE*>(window))
        name = "SG_WINDOW_LEVEL_SCORE";
    else if (dynamic_cast<SG_WINDOW_OPTIONS*>(window))
        name = "SG_WINDOW_OPTIONS";
    else if (dynamic_cast<SG_WINDOW_HELP*>(window))
        name = "SG_WINDOW_HELP";
    else if (dynamic_cast<SG_WINDOW_CREDITS*>(window))
        name = "SG_WINDOW_CREDITS";
    else
        name = "other";
    // The helper deletes every window it gets, so no case leaves a window behind for the next one.
    delete window;
    return name;
}

// Besides each known type, the rows pin the edge cases: a trailing space, lower case, a type
// without a name, a name without a type, and G_WINDOW_CONFIRM, which the factory alone turns down.
TEST(GameWindowFactory, TypesAndEdgeCases) {
    const struct {
        const char* attributes;
        const char* expected;
    } cases[] = {
        {R"(_type="SG_WINDOW_TITLE_TOP" _name="a")", "SG_WINDOW_TITLE_TOP"},
        {R"(_type="SG_WINDOW_TITLE" _name="a")", "SG_WINDOW_TITLE"},
        {R"(_type="G_WINDOW_EDITBOX" _name="a")", "VCWindow_Editbox"},
        {R"(_type="G_WINDOW_SIMPLE" _name="a")", "VCWindow_Simple"},
        {R"(_type="SG_WINDOW_CONFIRM_EX" _name="a")", "SG_WINDOW_CONFIRM_EX"},
        {R"(_type="SG_WINDOW_PAUSE" _name="a")", "SG_WINDOW_PAUSE"},
        {R"(_type="SG_FINISH_PANEL" _name="a")", "SG_FINISH_PANEL"},
        {R"(_type="SG_WINDOW_LEVEL_SCORE" _name="a")", "SG_WINDOW_LEVEL_SCORE"},
        {R"(_type="SG_WINDOW_TITLE " _name="a")", ""},
        {R"(_type="sg_window_title" _name="a")", ""},
        {R"(_type="SG_WINDOW_TITLE")", ""},
        {R"(_name="a")", ""},
        {R"(_type="G_WINDOW_CONFIRM" _name="a")", ""},
        {R"(_type="SG_WINDOW_OPTIONS" _name="a")", "SG_WINDOW_OPTIONS"},
        {R"(_type="SG_WINDOW_HELP" _name="a")", "SG_WINDOW_HELP"},
        {R"(_type="SG_WINDOW_CREDITS" _name="a")", "SG_WINDOW_CREDITS"},
        {R"(_type="SG_WINDOW_HELP")", ""},
    };
    // Each failure message carries the attributes, so the failing row is easy to find.
    for (const auto& c : cases) EXPECT_EQ(FactoryClass(c.attributes), c.expected) << c.attributes;
}

// The factory above turns down G_WINDOW_CONFIRM, but once the game's types are registered the
// registry makes a VCWindow_Confirm for it.
TEST(GameWindowFactory, RegistrationEntersTheConfirmation) {
    RegisterGameWindowTypes();
    VCWindow* window = CreateWindowByType("G_WINDOW_CONFIRM");
    EXPECT_NE(dynamic_cast<VCWindow_Confirm*>(window), nullptr);
    delete window;
}

using TitleScreen = screenstest::ScreensFixture;

// Start(true) starts with a current player; Start(false), used below, leaves none.
TEST_F(TitleScreen, ShippedDescriptionsLoadWithTheirClasses) {
    Start(true);
    const struct {
        const char* name;
        const std::type_info& type;
    } expected[] = {
        {"window_background", typeid(VCWindow_Simple)},
        {"title_logo", typeid(VCWindow_Simple)},
        {"title", typeid(SG_WINDOW_TITLE)},
        {"title_top", typeid(SG_WINDOW_TITLE_TOP)},
        {"title_exit", typeid(VCWindow_Confirm)},
        {"player_enter_name", typeid(VCWindow_Editbox)},
        {"tutorial_skip", typeid(VCWindow_Confirm)},
        {"gameplay_pause", typeid(SG_WINDOW_PAUSE)},
        {"gameplay_restart_confirm", typeid(VCWindow_Confirm)},
        {"gameplay_levels_confirm", typeid(VCWindow_Confirm)},
        {"gameplay_menu_confirm", typeid(VCWindow_Confirm)},
        {"gameplay_score", typeid(SG_WINDOW_LEVEL_SCORE)},
        {"gameplay_finish", typeid(SG_FINISH_PANEL)},
    };
    // The ASSERT stops at the first missing window, before the next line dereferences it.
    for (const auto& e : expected) {
        VCWindow* window = Windows().FindLoaded(e.name);
        ASSERT_NE(window, nullptr) << e.name;
        // typeid on the dereferenced window gives its exact dynamic class, so a subclass of the
        // expected class fails here where a dynamic_cast would pass.
        EXPECT_EQ(typeid(*window), e.type) << e.name;
    }
    // The "title" window was found non-null in the loop above, so this lookup needs no check of
    // its own.
    VCGuiRoot* title = Windows().FindLoaded("title")->GetGui();
    // Ids 1 to 7 are the menu's buttons, which the next test reads as button widgets.
    for (int32_t id = 1; id <= 7; ++id) EXPECT_NE(title->FindById(id), nullptr) << id;
    EXPECT_NE(Windows().FindLoaded("title_top")->GetGui()->FindById(1), nullptr);
    // Control 58 must exist because the name entry test below checks that it starts hidden.
    for (int32_t id : {2, 3, 4, 5, 58})
        EXPECT_NE(Windows().FindLoaded("player_enter_name")->GetGui()->FindById(id), nullptr) << id;
}

// The opaque rows of a button picture's normal frame (the first of five side by side).
std::pair<int, int> OpaqueRows(const std::string& texture) {
    // A texture name holds a space between its folder and its file, as in "data/share/image/gui
    // trophy_slots.png", and the first space becomes a slash to form a path under the resources
    // folder.
    std::string path = texture;
    path[path.find(' ')] = '/';
    VNT::VCImage image;
    // A picture that fails to decode returns {0, -1}, where first is greater than last, so the
    // caller's ASSERT_LE fails.
    if (!VNT::VCImage::DecodeFile(std::string(SOLITAIRE_RESOURCES_DIR) + "/" + path, image)) return {0, -1};
    // Starting with top at the height and bottom at -1 also makes a fully transparent frame give
    // top greater than bottom: a 40-row frame with no opaque pixel returns {40, -1}.
    int top = image.height, bottom = -1;
    // Only the left fifth of each row is scanned, because the picture holds five frames side by
    // side and the normal frame is the first.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width / 5; ++x)
            if (image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3] >= 128) {
                // Pixels are four bytes each with alpha last, and a row counts as opaque once any
                // pixel in it has alpha of 128 or more.
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {top, bottom};
}

// The main menu reads top to bottom with Exit last, its buttons drawn apart from each other, and
// the greeting bar above it offers no second Exit.
TEST_F(TitleScreen, MenuEndsWithExitAndItsButtonsStandApart) {
    // ShowTitle opens the menu group so each button's transform and texture can be read.
    Start(true);
    ShowTitle();
    struct Drawn {
        int32_t id;
        float top, bottom;
    };
    std::vector<Drawn> buttons;
    for (int32_t id = 1; id <= 7; ++id) {
        auto* button = dynamic_cast<VNT::VC_GUI_BUTTON5*>(Windows().FindLoaded("title")->GetGui()->FindById(id));
        ASSERT_NE(button, nullptr) << id;
        VS_TRANSFORM3 world;
        // ComposeWorld gives the button's position after all its parents, so the bounds are in
        // screen pixels.
        button->GetTransform()->ComposeWorld(world);
        const auto [first, last] = OpaqueRows(button->GetTextureName());
        ASSERT_LE(first, last) << button->GetTextureName();
        // The position is treated as the button's centre. A button at y 300 and 80 high starts at
        // 260; opaque rows 10 to 69 then give a drawn span from 270 to 330.
        const float top = world.position.y - button->GetHeight() * 0.5f;
        // The bottom uses last + 1 so the span ends just past the last opaque row and the gaps
        // below are measured between drawn edges.
        buttons.push_back({id, top + float(first), top + float(last + 1)});
    }
    // After the sort by drawn top the buttons run down the screen, with the lowest last.
    std::sort(buttons.begin(), buttons.end(), [](const Drawn& a, const Drawn& b) { return a.top < b.top; });
    // Id 3 is Exit, the button the exit test below clicks to open "title_exit".
    EXPECT_EQ(buttons.back().id, 3) << "Exit is not the last button";
    // Neighbouring buttons need at least 6 pixels of clear space between their opaque parts.
    for (size_t i = 1; i < buttons.size(); ++i)
        EXPECT_GE(buttons[i].top - buttons[i - 1].bottom, 6.0f)
            << "buttons " << buttons[i - 1].id << " and " << buttons[i].id << " touch";
    // The lowest button's drawn bottom must not pass 768.
    EXPECT_LE(buttons.back().bottom, 768.0f);
    // Every id from 0 to 99 in the companion windows is checked, and none of them may be a button.
    for (const char* companion : {"title_top", "title_logo"}) {
        VCGuiRoot* gui = Windows().FindLoaded(companion)->GetGui();
        for (int32_t id = 0; id < 100; ++id)
            EXPECT_EQ(dynamic_cast<VNT::VC_GUI_BUTTON5*>(gui->FindById(id)), nullptr)
                << companion << " has button " << id << " beside the menu";
    }
}

// The group is the background, the menu, the greeting bar and the logo; only the background stays
// while the menu is hidden.
TEST_F(TitleScreen, ShowingTheTitleShowsItsGroupAndHidingHidesIt) {
    Start(true);
    ShowTitle();
    for (const char* name : {"window_background", "title", "title_top", "title_logo"})
        EXPECT_TRUE(Visible(name)) << name;
    Click("title", 4);  // trophies: the group goes
    for (const char* name : {"title", "title_top", "title_logo"}) EXPECT_FALSE(Visible(name)) << name;
    EXPECT_TRUE(Visible("window_background"));
    // Frames() runs the frames that GoToMainMenu needs before the group shows again.
    GoToMainMenu(nullptr);
    Frames();
    for (const char* name : {"title", "title_top", "title_logo"}) EXPECT_TRUE(Visible(name)) << name;
}

// Start(false) gives no current player, so Play asks for a name first.
TEST_F(TitleScreen, PlayWithoutPlayerAsksTheNameAndCancelLeavesTheTitle) {
    Start(false);
    ASSERT_EQ(gcGameGlobals::GetCurrentPlayer(), nullptr);
    ShowTitle();
    Click("title", 1);
    auto* entry = dynamic_cast<VCWindow_Editbox*>(Windows().FindVisible("player_enter_name"));
    ASSERT_NE(entry, nullptr);
    // Control 58 exists in the entry window but starts hidden when the window is opened from Play.
    EXPECT_FALSE(entry->GetGui()->FindById(58)->IsVisible());
    // The same name limit as the players screen's, though that screen never opened.
    EXPECT_EQ(entry->GetLineBox()->GetMaxLength(), 20u);
    // Cancelling creates no player: the count stays 0 and the title shows again after the frames.
    entry->OnControlClick(VCWindow_Editbox::ID_CANCEL);
    Frames();
    EXPECT_TRUE(Visible("title"));
    EXPECT_EQ(gcGameGlobals::GetPlayerManager()->GetCount(), 0);
}

// Options without a player hides the title for the name entry, and Cancel must bring back both the
// menu and its greeting bar.
TEST_F(TitleScreen, OptionsWithoutPlayerCancelledBringsTheMainMenuBack) {
    Start(false);
    ShowTitle();
    Click("title", 2);
    EXPECT_FALSE(Visible("title"));
    auto* entry = dynamic_cast<VCWindow_Editbox*>(Windows().FindVisible("player_enter_name"));
    ASSERT_NE(entry, nullptr);
    entry->OnControlClick(VCWindow_Editbox::ID_CANCEL);
    Frames();
    EXPECT_FALSE(Visible("player_enter_name"));
    EXPECT_TRUE(Visible("title"));
    EXPECT_TRUE(Visible("title_top"));
}

// Help (5) and Players (6) open on top and leave the menu and its bar visible.
TEST_F(TitleScreen, HelpAndPlayersOpenOverTheTitle) {
    Start(true);
    ShowTitle();
    Click("title", 5);
    Click("title", 6);
    EXPECT_TRUE(Visible("title"));
    EXPECT_TRUE(Visible("title_top"));
}

TEST_F(TitleScreen, ExitYesEndsTheRunAndNoKeepsIt) {
    Start(true);
    // The global application is swapped for a local one, so the exit answer changes only this
    // object's running flag; the old pointer is put back at the end.
    VCApplication* previous = ApplicationInstance;
    VCApplication app;
    ApplicationInstance = &app;
    ShowTitle();
    // No comes first and Yes last; running is set back to true before each pass, so each answer is
    // judged on its own.
    for (int answer : {VCWindow_Confirm::ID_NO, VCWindow_Confirm::ID_YES}) {
        app.running = true;
        Click("title", 3);
        auto* confirm = dynamic_cast<VCWindow_Confirm*>(Windows().FindVisible("title_exit"));
        ASSERT_NE(confirm, nullptr);
        confirm->OnControlClick(answer);
        Frames();
        // Only No keeps the run going; Yes must clear running.
        EXPECT_EQ(app.running.load(), answer == VCWindow_Confirm::ID_NO) << answer;
    }
    ApplicationInstance = previous;
}

TEST_F(TitleScreen, GreetingNamesThePlayerAndHighlightsInsideOnly) {
    Start(true);
    ShowTitle();
    auto* bar = dynamic_cast<SG_WINDOW_TITLE_TOP*>(Windows().FindVisible("title_top"));
    ASSERT_NE(bar, nullptr);
    // Refresh reads the current player again, so it runs after every change of player.
    bar->Refresh();
    // The greeting holds its %s placeholder, and the player name is kept apart from it.
    EXPECT_EQ(bar->GetGreeting(), u"Hello, %s!");
    EXPECT_EQ(bar->GetPlayerName(), gcGameGlobals::GetCurrentPlayer()->GetName());
    game->SetCurrentPlayer(nullptr);
    bar->Refresh();
    // With no current player the bar names a guest.
    EXPECT_EQ(bar->GetPlayerName(), u"guest");
    // The highlight checks below need the big font to be present.
    ASSERT_TRUE(bar->HasBigFont());
    // A point far from the bar leaves the colour at 0xFFFFFFFF, with every channel full.
    bar->UpdateHighlight(10, 700);
    EXPECT_EQ(bar->GetCurrentColor(), 0xFFFFFFFFu);
    // After a point at (512, 60), losing focus must bring the colour back to full white.
    bar->UpdateHighlight(512, 60);
    bar->OnFocusLost();
    EXPECT_EQ(bar->GetCurrentColor(), 0xFFFFFFFFu);
}

// A bar without control 1 or without its measuring font draws the greeting without a highlight.
TEST(GreetingBar, WithoutAnchorOrMediumFontNeverHighlights) {
    // One description has a big font but neither control 1 nor a medium font, and the other has
    // neither; each must activate and update without a highlight.
    for (const char* document : {R"(<window _type="SG_WINDOW_TITLE_TOP" _name="t"><settings font_big="x"/></window>)",
                                 R"(<window _type="SG_WINDOW_TITLE_TOP" _name="t"/>)"}) {
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_string(document));
        VCWindow* window = CreateGameWindow(xml);
        auto* bar = dynamic_cast<SG_WINDOW_TITLE_TOP*>(window);
        ASSERT_NE(bar, nullptr);
        bar->OnActivated();
        bar->UpdateHighlight(0, 0);
        EXPECT_EQ(bar->GetCurrentColor(), 0xFFFFFFFFu);
        // The window comes straight from the factory with no manager, so the test deletes it
        // itself.
        delete window;
    }
}

}  // namespace
