// The game's window types and its shipped window descriptions: every "_type" of the factory and
// the registry gives its class through the window manager, exactly and case-sensitively, and
// every window the code names loads with the class the code casts to and the controls it uses.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <pugixml.hpp>

#include "../free_edition.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/windows/StockWindows.h"
#include "gui/windows/WindowManager.h"
#include "gui/windows/WindowRegistry.h"
#include "screens/ConfirmExWindow.h"
#include "screens/FinishPanel.h"
#include "screens/GameModeWindow.h"
#include "screens/HelpWindow.h"
#include "screens/LevelScoreWindow.h"
#include "screens/LevelWindow.h"
#include "screens/OfferwallWindow.h"
#include "screens/OptionsWindow.h"
#include "screens/PackBuyWindow.h"
#include "screens/PackWindow.h"
#include "screens/PauseWindow.h"
#include "screens/PlayersWindow.h"
#include "screens/ShopWindow.h"
#include "screens/TitleTopWindow.h"
#include "screens/TitleWindow.h"
#include "screens/TrophyGetWindow.h"
#include "screens/TrophyWindow.h"
#include "screens/WindowFactory.h"
#include "screens_fixture.h"

namespace {

// No window expected.
struct None {};

// A missing window maps to None, so "nothing made" compares as a type of its own; otherwise typeid
// gives the window's exact dynamic class.
std::type_index Of(const VCWindow* window) { return window ? std::type_index(typeid(*window)) : typeid(None); }

// Wraps the attributes in one self-closing window element; empty attributes give a bare "<window
// />".
std::unique_ptr<pugi::xml_document> Description(const std::string& attributes) {
    auto document = std::make_unique<pugi::xml_document>();
    document->load_string(("<window " + attributes + "/>").c_str());
    return document;
}

// The class the window manager makes for the description: the registry first, then the game's
// factory, as when the game loads its windows.
struct ManagerPath {
    gametest::MessageLog quiet;  // the manager reports each description it skips
    // Members are built in declaration order, so the quiet log exists before the manager and
    // outlives it. The game's factory is handed in as the manager's fallback.
    VCWindowManager manager{&CreateGameWindow, nullptr};
    std::type_index Load(const std::string& attributes) {
        // The temporary document lives until the end of this full expression, which covers the
        // manager's read of it.
        return Of(manager.CreateWindowFromXml(*Description(attributes), "test"));
    }
};

// Registration runs first, because the manager's rows depend on the registry being filled.
TEST(GameWindowTypes, EveryTypeThroughTheManagerAndTheFactoryAlone) {
    RegisterGameWindowTypes();
    const struct {
        const char* type;
        std::type_index manager;  // registry, then factory
        std::type_index factory;  // CreateGameWindow alone
    } cases[] = {
        // The factory's rows.
        {"SG_WINDOW_TITLE_TOP", typeid(SG_WINDOW_TITLE_TOP), typeid(SG_WINDOW_TITLE_TOP)},
        {"SG_WINDOW_TITLE", typeid(SG_WINDOW_TITLE), typeid(SG_WINDOW_TITLE)},
        {"SG_WINDOW_OPTIONS", typeid(SG_WINDOW_OPTIONS), typeid(SG_WINDOW_OPTIONS)},
        {"SG_WINDOW_HELP", typeid(SG_WINDOW_HELP), typeid(SG_WINDOW_HELP)},
        {"SG_WINDOW_PLAYERS", typeid(SG_WINDOW_PLAYERS), typeid(SG_WINDOW_PLAYERS)},
        {"G_WINDOW_EDITBOX", typeid(VCWindow_Editbox), typeid(VCWindow_Editbox)},
        {"SG_WINDOW_LEVEL", typeid(SG_WINDOW_LEVEL), typeid(SG_WINDOW_LEVEL)},
        {"G_WINDOW_SIMPLE", typeid(VCWindow_Simple), typeid(VCWindow_Simple)},
        {"SG_WINDOW_CONFIRM_EX", typeid(SG_WINDOW_CONFIRM_EX), typeid(SG_WINDOW_CONFIRM_EX)},
        {"SG_WINDOW_GAME_MODE", typeid(SG_WINDOW_GAME_MODE), typeid(SG_WINDOW_GAME_MODE)},
        {"SG_WINDOW_PAUSE", typeid(SG_WINDOW_PAUSE), typeid(SG_WINDOW_PAUSE)},
        {"SG_WINDOW_CREDITS", typeid(SG_WINDOW_CREDITS), typeid(SG_WINDOW_CREDITS)},
        {"SG_FINISH_PANEL", typeid(SG_FINISH_PANEL), typeid(SG_FINISH_PANEL)},
        {"SG_WINDOW_LEVEL_SCORE", typeid(SG_WINDOW_LEVEL_SCORE), typeid(SG_WINDOW_LEVEL_SCORE)},
        {"SG_WINDOW_SHOP", typeid(SG_WINDOW_SHOP), typeid(SG_WINDOW_SHOP)},
        {"gcWindow_TrophyGet", typeid(gcWindow_TrophyGet), typeid(gcWindow_TrophyGet)},
        {"SG_WINDOW_SHOP_FREEZE", typeid(SG_WINDOW_SHOP_FREEZE), typeid(SG_WINDOW_SHOP_FREEZE)},
        // The registry's entries never reach the factory.
        {"G_WINDOW_CONFIRM", typeid(VCWindow_Confirm), typeid(None)},
        {"SG_WINDOW_PACK", typeid(gcWindow_Pack), typeid(None)},
        {"SG_WINDOW_TROPHY", typeid(gcWindow_Trophy), typeid(None)},
        {"SG_WINDOW_TROPHY_GET", typeid(gcWindow_TrophyGet), typeid(None)},
        {"SG_WINDOW_PACK_BUY", typeid(gcWindow_PackBuy), typeid(None)},
        {"GG_WINDOW_OFFERWALL", typeid(gcWindow_Offerwall), typeid(None)},
        // Exact names only.
        {"SG_WINDOW_TITLE ", typeid(None), typeid(None)},
        {" SG_WINDOW_TITLE", typeid(None), typeid(None)},
        {"sg_window_title", typeid(None), typeid(None)},
        {"SG_Window_Pause", typeid(None), typeid(None)},
        {"g_window_confirm", typeid(None), typeid(None)},
        {"SG_WINDOW_PACK ", typeid(None), typeid(None)},
        {"gcWindow_Pack", typeid(None), typeid(None)},
        {"SG_WINDOW", typeid(None), typeid(None)},
        {"", typeid(None), typeid(None)},
    };
    // One manager serves all the rows, so a type must keep resolving the same way after other
    // types have been loaded.
    ManagerPath path;
    for (const auto& c : cases) {
        // Every row gets the same name "w", so only the type decides the outcome.
        const std::string attributes = std::string("_type=\"") + c.type + "\" _name=\"w\"";
        EXPECT_EQ(path.Load(attributes), c.manager) << "[" << c.type << "]";
        // The factory alone runs next to the manager path, so a type that resolves only through
        // the registry shows as None here.
        std::unique_ptr<VCWindow> alone(CreateGameWindow(*Description(attributes)));
        EXPECT_EQ(Of(alone.get()), c.factory) << "[" << c.type << "]";
    }
}

// Both paths must make nothing when _type or _name is missing, even for types that exist, and also
// for empty attributes.
TEST(GameWindowTypes, DescriptionsWithoutTypeOrNameMakeNothing) {
    RegisterGameWindowTypes();
    for (const char* attributes : {R"(_type="SG_WINDOW_HELP")", R"(_type="G_WINDOW_CONFIRM")",
                                   R"(_type="SG_WINDOW_PACK")", R"(_name="help")", ""}) {
        std::unique_ptr<VCWindow> alone(CreateGameWindow(*Description(attributes)));
        EXPECT_EQ(alone, nullptr) << attributes;
        // A fresh manager for each set of attributes keeps the rows independent.
        ManagerPath path;
        EXPECT_EQ(path.Load(attributes), std::type_index(typeid(None))) << attributes;
    }
    // A document without a root element.
    pugi::xml_document empty;
    // A default-constructed document has no root element, and the factory must return null for it
    // rather than read an element.
    EXPECT_EQ(CreateGameWindow(empty), nullptr);
}

TEST(GameWindowTypes, TheWindowReadsItsDescription) {
    std::unique_ptr<VCWindow> window(CreateGameWindow(*Description(R"(_type="SG_WINDOW_CREDITS" _name="credits")")));
    ASSERT_NE(window, nullptr);
    // The window takes its name from the description's _name attribute.
    EXPECT_EQ(window->GetName(), "credits");
}

TEST(GameWindowTypes, RegisteringAgainReplacesTheCreatorAndKeepsTheGamesTypes) {
    RegisterGameWindowTypes();
    // The unary plus turns the captureless lambda into a plain function pointer to use as a
    // creator.
    const auto other = +[]() -> VCWindow* { return new VCWindow_Simple; };
    // Registering a type that already exists succeeds and replaces its creator.
    EXPECT_TRUE(RegisterWindowType("SG_WINDOW_PACK", other));
    EXPECT_EQ(Of(std::unique_ptr<VCWindow>(CreateWindowByType("SG_WINDOW_PACK")).get()),
              std::type_index(typeid(VCWindow_Simple)));
    // The registry is shared by every test in the run, so the game's creator for SG_WINDOW_PACK is
    // registered again and checked back.
    RegisterGameWindowTypes();  // the game's own creators again
    EXPECT_EQ(Of(std::unique_ptr<VCWindow>(CreateWindowByType("SG_WINDOW_PACK")).get()),
              std::type_index(typeid(gcWindow_Pack)));
}

// ---- the shipped descriptions ----

struct WindowRow {
    const char* name;
    // typeid(VCWindow) here means any class is accepted.
    std::type_index type;
    std::vector<int32_t> controls;  // ids the code uses
    // For example, "title" must have no control 8 and "help" no controls 3 or 4.
    std::vector<int32_t> absent;    // ids that must not exist
};

// typeid(VCWindow) stands for "any class".
const std::vector<WindowRow>& ShippedWindowRows() {
    // The static table is built once and shared by the full and the free edition tests.
    static const std::vector<WindowRow> rows = {
        {"window_background", typeid(VCWindow_Simple), {}, {}},
        {"title_logo", typeid(VCWindow_Simple), {}, {}},
        {"title", typeid(SG_WINDOW_TITLE), {1, 2, 3, 4, 5, 6, 7}, {8}},
        {"title_top", typeid(SG_WINDOW_TITLE_TOP), {1}, {3}},
        {"title_exit", typeid(VCWindow_Confirm), {2, 3, 4}, {}},
        {"player_enter_name", typeid(VCWindow_Editbox), {2, 3, 4, 5, 58}, {}},
        {"player_list", typeid(SG_WINDOW_PLAYERS), {4, 5, 6, 8}, {}},
        {"player_confirm_delete", typeid(SG_WINDOW_CONFIRM_EX), {2, 3, 4}, {}},
        {"mode_select", typeid(SG_WINDOW_GAME_MODE), {1, 2, 3, 4, 5}, {0}},
        {"mode_select_pack_lock", typeid(VCWindow_Confirm), {2, 3}, {}},
        {"tutorial_skip", typeid(VCWindow_Confirm), {3, 4}, {}},
        {"packs", typeid(gcWindow_Pack), {1, 2, 3}, {}},
        {"pack_lock", typeid(VCWindow_Confirm), {2, 3}, {}},
        {"levels", typeid(SG_WINDOW_LEVEL), {1, 2, 4}, {}},
        {"levels_confirm_from_begin", typeid(VCWindow_Confirm), {2, 3, 4}, {}},
        {"window_black_screen", typeid(VCWindow_Simple), {}, {}},
        {"gameplay_pause", typeid(SG_WINDOW_PAUSE), {1, 2, 3, 4, 5}, {}},
        {"gameplay_restart_confirm", typeid(VCWindow_Confirm), {2, 3, 4}, {}},
        {"gameplay_levels_confirm", typeid(VCWindow_Confirm), {2, 3, 4}, {}},
        {"gameplay_menu_confirm", typeid(VCWindow_Confirm), {2, 3, 4}, {}},
        {"gameplay_score", typeid(SG_WINDOW_LEVEL_SCORE), {1}, {}},
        {"gameplay_finish", typeid(SG_FINISH_PANEL), {1, 2, 3, 4, 5, 6, 7, 8}, {}},
        {"options", typeid(SG_WINDOW_OPTIONS), {3, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
        {"help", typeid(SG_WINDOW_HELP), {2, 7}, {3, 4}},
        {"credits", typeid(SG_WINDOW_CREDITS), {1}, {}},
        {"trophy", typeid(gcWindow_Trophy), {1, 2, 3}, {}},
        {"trophy_get", typeid(gcWindow_TrophyGet), {2}, {}},
        {"shop", typeid(SG_WINDOW_SHOP), {1, 2, 6, 7}, {}},
        {"shop_freeze", typeid(SG_WINDOW_SHOP_FREEZE), {0}, {}},
        {"money_not_enough", typeid(VCWindow), {}, {}},
        {"purchase_success", typeid(VCWindow), {}, {}},
        {"purchase_fail", typeid(VCWindow), {}, {}},
    };
    return rows;
}

// An ASSERT inside this void helper returns from the helper only; the calling loop goes on to the
// next row.
void ExpectWindow(VCWindowManager& windows, const WindowRow& row) {
    VCWindow* window = windows.FindLoaded(row.name);
    ASSERT_NE(window, nullptr) << row.name;
    // Rows marked VCWindow skip the exact class check.
    if (row.type != std::type_index(typeid(VCWindow))) {
        EXPECT_EQ(Of(window), row.type) << row.name;
    }
    // The window also goes through HasExpectedWindowClass with its name, even for rows that accept
    // any class.
    EXPECT_TRUE(HasExpectedWindowClass(row.name, *window)) << row.name;
    VCGuiRoot* gui = window->GetGui();
    // A window may lack a GUI only if no controls are expected; the absent check allows a null GUI
    // as well.
    ASSERT_TRUE(gui || row.controls.empty()) << row.name;
    for (int32_t id : row.controls) EXPECT_NE(gui->FindById(id), nullptr) << row.name << " control " << id;
    for (int32_t id : row.absent)
        EXPECT_TRUE(!gui || gui->FindById(id) == nullptr) << row.name << " has control " << id;
}

using ShippedWindows = screenstest::ScreensFixture;

TEST_F(ShippedWindows, EveryNamedWindowHasItsClassAndControls) {
    Start(true);
    for (const WindowRow& row : ShippedWindowRows()) ExpectWindow(Windows(), row);
}

TEST_F(ShippedWindows, TheFreeEditionsOwnWindowsToo) {
    // The free edition is chosen on the repository before start-up, and every shipped row must
    // still hold, along with four windows that only this edition has.
    ShippedGameFixture::Start([this](VNT::gPlist& edition) { gametest::SelectFreeEdition(repository, edition); });
    for (const WindowRow& row : ShippedWindowRows()) ExpectWindow(Windows(), row);
    const WindowRow freeRows[] = {
        {"shop_money", typeid(SG_WINDOW_SHOP), {1, 2}, {}},
        {"pack_purchase_confirm", typeid(VCWindow_Confirm), {2, 3, 4}, {}},
        {"pack_purchase", typeid(gcWindow_PackBuy), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
        {"offerwall", typeid(gcWindow_Offerwall), {1, 2, 3}, {}},
    };
    for (const WindowRow& row : freeRows) ExpectWindow(Windows(), row);
}

}  // namespace
