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
#include "screens/OptionsWindow.h"
#include "screens/PackWindow.h"
#include "screens/PlayersWindow.h"
#include "screens/PauseWindow.h"
#include "screens/ShopWindow.h"
#include "screens/TitleTopWindow.h"
#include "screens/TitleWindow.h"
#include "screens/TrophyGetWindow.h"
#include "screens/TrophyWindow.h"

namespace {

template <class T>
VCWindow* New() {
    return new T;
}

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

}  // namespace

VCWindow* CreateGameWindow(const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    const pugi::xml_attribute type = root.attribute("_type");
    if (!type || !root.attribute("_name")) return nullptr;
    for (const FactoryRow& row : kFactoryRows) {
        if (std::strcmp(row.type, type.value()) != 0) continue;
        VCWindow* window = row.create();
        window->LoadXml(root);
        return window;
    }
    return nullptr;
}

void RegisterGameWindowTypes() {
    RegisterWindowType(VCWindow_Confirm::kTypeName, &NewWindowConfirm);
    RegisterWindowType(gcWindow_Trophy::kTypeName, &New<gcWindow_Trophy>);
    RegisterWindowType(gcWindow_TrophyGet::kTypeName, &New<gcWindow_TrophyGet>);
    RegisterWindowType(gcWindow_Pack::kTypeName, &New<gcWindow_Pack>);
}

void GoToMainMenu(void*) {
    if (gcGame* game = gcGameGlobals::GetGame()) game->ShowTitle(false);
}
