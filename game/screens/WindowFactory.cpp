/*
 * Creates game windows from XML documents by matching the root's _type against a fixed table,
 * registers further window types with the shared registry, and checks that windows found by name
 * are of the class the code later casts them to. A window type may be reachable through the table,
 * the registry or both; the trophy popup is matched as "gcWindow_TrophyGet" in the table but
 * registered under its kTypeName. GoToMainMenu is the shared closed-callback that shows the title.
 */
#include "screens/WindowFactory.h"

#include <cstring>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "gui/windows/StockWindows.h"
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

namespace {

// Default-constructs a window of type T, giving each table row a plain function pointer.
template <class T>
VCWindow* New() {
    return new T;
}

// One table row: the _type text and the function that creates that window.
struct FactoryRow {
    const char* type;
    VCWindow* (*create)();
};

// Compared in this order, exactly.
constexpr FactoryRow kFactoryRows[] = {
    {"SG_WINDOW_TITLE_TOP", &New<SG_WINDOW_TITLE_TOP>},
    {"SG_WINDOW_TITLE", &New<SG_WINDOW_TITLE>},
    {"SG_WINDOW_OPTIONS", &New<SG_WINDOW_OPTIONS>},
    {"SG_WINDOW_HELP", &New<SG_WINDOW_HELP>},
    {"SG_WINDOW_PLAYERS", &New<SG_WINDOW_PLAYERS>},
    {"G_WINDOW_EDITBOX", &New<VCWindow_Editbox>},
    {"SG_WINDOW_LEVEL", &New<SG_WINDOW_LEVEL>},
    {"G_WINDOW_SIMPLE", &New<VCWindow_Simple>},
    {"SG_WINDOW_CONFIRM_EX", &New<SG_WINDOW_CONFIRM_EX>},
    {"SG_WINDOW_GAME_MODE", &New<SG_WINDOW_GAME_MODE>},
    {"SG_WINDOW_PAUSE", &New<SG_WINDOW_PAUSE>},
    {"SG_WINDOW_CREDITS", &New<SG_WINDOW_CREDITS>},
    {"SG_FINISH_PANEL", &New<SG_FINISH_PANEL>},
    {"SG_WINDOW_LEVEL_SCORE", &New<SG_WINDOW_LEVEL_SCORE>},
    {"SG_WINDOW_SHOP", &New<SG_WINDOW_SHOP>},
    {"gcWindow_TrophyGet", &New<gcWindow_TrophyGet>},
    {"SG_WINDOW_SHOP_FREEZE", &New<SG_WINDOW_SHOP_FREEZE>},
};

// True when the window's dynamic type is T or derives from it.
template <class T>
bool Is(const VCWindow& window) {
    return dynamic_cast<const T*>(&window) != nullptr;
}

// Ties a window name to the class text reported for it and the check that proves it.
struct ExpectedClassRow {
    const char* name;
    const char* className;
    bool (*is)(const VCWindow&);
};

// The windows the code casts after finding them by name.
constexpr ExpectedClassRow kExpectedClasses[] = {
    {"title", "SG_WINDOW_TITLE", &Is<SG_WINDOW_TITLE>},
    {"title_top", "SG_WINDOW_TITLE_TOP", &Is<SG_WINDOW_TITLE_TOP>},
    {"title_exit", "VCWindow_Confirm", &Is<VCWindow_Confirm>},
    {"player_enter_name", "VCWindow_Editbox", &Is<VCWindow_Editbox>},
    {"player_list", "SG_WINDOW_PLAYERS", &Is<SG_WINDOW_PLAYERS>},
    {"player_confirm_delete", "SG_WINDOW_CONFIRM_EX", &Is<SG_WINDOW_CONFIRM_EX>},
    {"mode_select", "SG_WINDOW_GAME_MODE", &Is<SG_WINDOW_GAME_MODE>},
    {"packs", "gcWindow_Pack", &Is<gcWindow_Pack>},
    {"pack_purchase_confirm", "VCWindow_Confirm", &Is<VCWindow_Confirm>},
    {"pack_purchase", "gcWindow_PackBuy", &Is<gcWindow_PackBuy>},
    {"levels", "SG_WINDOW_LEVEL", &Is<SG_WINDOW_LEVEL>},
    {"levels_confirm_from_begin", "VCWindow_Confirm", &Is<VCWindow_Confirm>},
    {"gameplay_restart_confirm", "VCWindow_Confirm", &Is<VCWindow_Confirm>},
    {"gameplay_levels_confirm", "VCWindow_Confirm", &Is<VCWindow_Confirm>},
    {"gameplay_menu_confirm", "VCWindow_Confirm", &Is<VCWindow_Confirm>},
    {"gameplay_pause", "SG_WINDOW_PAUSE", &Is<SG_WINDOW_PAUSE>},
    {"gameplay_score", "SG_WINDOW_LEVEL_SCORE", &Is<SG_WINDOW_LEVEL_SCORE>},
    {"gameplay_finish", "SG_FINISH_PANEL", &Is<SG_FINISH_PANEL>},
    {"options", "SG_WINDOW_OPTIONS", &Is<SG_WINDOW_OPTIONS>},
    {"help", "SG_WINDOW_HELP", &Is<SG_WINDOW_HELP>},
    {"credits", "SG_WINDOW_CREDITS", &Is<SG_WINDOW_CREDITS>},
    {"shop", "SG_WINDOW_SHOP", &Is<SG_WINDOW_SHOP>},
    {"shop_money", "SG_WINDOW_SHOP", &Is<SG_WINDOW_SHOP>},
    {"trophy", "gcWindow_Trophy", &Is<gcWindow_Trophy>},
    {"trophy_get", "gcWindow_TrophyGet", &Is<gcWindow_TrophyGet>},
    {"tutorial_skip", "VCWindow_Confirm", &Is<VCWindow_Confirm>},
};

// Linear search with exact string comparison; the first matching row wins, null when none matches.
const ExpectedClassRow* FindExpectedClass(std::string_view name) {
    for (const ExpectedClassRow& row : kExpectedClasses)
        if (name == row.name) return &row;
    return nullptr;
}

}  // namespace

VCWindow* CreateGameWindow(const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    const pugi::xml_attribute type = root.attribute("_type");
    // Both _type and _name must be present on the root element, else nothing is created.
    if (!type || !root.attribute("_name")) return nullptr;
    for (const FactoryRow& row : kFactoryRows) {
        // Exact, case-sensitive match; an unknown type returns null.
        if (std::strcmp(row.type, type.value()) != 0) continue;
        VCWindow* window = row.create();
        // The new window loads itself from the root element; the caller gets the newly allocated
        // window.
        window->LoadXml(root);
        return window;
    }
    return nullptr;
}

void RegisterGameWindowTypes() {
    // These types come through the registry rather than kFactoryRows; the confirm and offerwall
    // windows use their own creation functions.
    RegisterWindowType(VCWindow_Confirm::kTypeName, &NewWindowConfirm);
    RegisterWindowType(gcWindow_Trophy::kTypeName, &New<gcWindow_Trophy>);
    RegisterWindowType(gcWindow_TrophyGet::kTypeName, &New<gcWindow_TrophyGet>);
    RegisterWindowType(gcWindow_Pack::kTypeName, &New<gcWindow_Pack>);
    RegisterWindowType(gcWindow_PackBuy::kTypeName, &New<gcWindow_PackBuy>);
    RegisterWindowType(gcWindow_Offerwall::kTypeName, &gcWindow_Offerwall::Create);
}

// The user pointer is ignored, matching the callback shape PushOnClosed takes.
void GoToMainMenu(void*) {
    if (gcGame* game = gcGameGlobals::GetGame()) game->ShowTitle(false);
}

const char* ExpectedWindowClass(std::string_view name) {
    const ExpectedClassRow* row = FindExpectedClass(name);
    // Null for names not in the table.
    return row ? row->className : nullptr;
}

bool HasExpectedWindowClass(std::string_view name, const VCWindow& window) {
    const ExpectedClassRow* row = FindExpectedClass(name);
    // Names not in the table always pass; listed names must be of their class.
    return !row || row->is(window);
}
