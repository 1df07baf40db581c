/*
 * Builds HUD panels from XML by their "_type" and keeps HUD window managers together with the
 * gameplay each one serves. InitHudWindowManager registers the manager in a static map,
 * HudGameplay looks it up, and DestroyHudWindowManager removes the entry before deleting the
 * manager. Activation and showing walk a copy of the loaded window names rather than the live
 * list.
 */
#include "gameplay/HudWindows.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "gameplay/HUD_Counter.h"
#include "gameplay/HUD_LevelProgress.h"
#include "gameplay/HUD_LevelProgress_Bonus.h"
#include "gameplay/HUD_LevelProgress_Bowling.h"
#include "gui/windows/WindowManager.h"

namespace {

// Names first: showing or activating may change the loaded list's order of work.
std::vector<std::string> LoadedNames(const VCWindowManager* manager) {
    std::vector<std::string> names;
    if (!manager) return names;
    // Copies the names so later calls do not walk the live list.
    for (const VCWindow* window : manager->LoadedWindowList()) names.push_back(window->GetName());
    return names;
}

std::map<const VCWindowManager*, gcGameplay*>& Owners() {
    // A function-local static, built on first use and shared by every manager.
    static std::map<const VCWindowManager*, gcGameplay*> owners;
    return owners;
}

template <class T>
VCWindow* Make() {
    return new T();
}

struct HudType {
    std::string_view type;
    VCWindow* (*make)();
};

// Matched by exact type string; the first entry that matches builds the window.
constexpr HudType kHudTypes[] = {
    {"SG_HUD_BASE", &Make<gcHUD_Base>},
    {"SG_HUD_LEVEL_PROGRESS", &Make<gcHUD_LevelProgress>},
    {"HUD_MULTIPLER", &Make<gcHUD_Multipler>},
    {"SG_HUD_LEVEL_PROGRESS_BOWLING", &Make<gcHUD_LevelProgress_Bowling>},
    {"HUD_LEVEL_PROGRESS_BONUS", &Make<gcHUD_LevelProgress_Bonus>},
    {"HUD_COUNTER", &Make<gcHUD_Counter>},
};

}  // namespace

// ---- factory ----

VCWindow* CreateHudWindow(const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    const pugi::xml_attribute type = root.attribute("_type");
    // A description without both "_type" and "_name" builds nothing.
    if (!type || !root.attribute("_name")) return nullptr;
    for (const HudType& entry : kHudTypes) {
        if (entry.type != type.value()) continue;
        VCWindow* window = entry.make();
        // The new window reads its own settings from the root element.
        window->LoadXml(root);
        return window;
    }
    return nullptr;
}

// ---- the manager ----

VCWindowManager* InitHudWindowManager(gcGameplay* gameplay) {
    auto* manager = new VCWindowManager(&CreateHudWindow, gcGameGlobals::GetLocalization());
    manager->SetSoundCallback(nullptr, &gcGameGlobals::OnWindowSound);
    // Registering the same manager pointer again replaces its gameplay.
    Owners()[manager] = gameplay;
    return manager;
}

void DestroyHudWindowManager(VCWindowManager*& manager) {
    if (!manager) return;
    // Hides first, then deactivates, then clears the windows. The map entry goes before the
    // delete, so a later manager at the same address cannot find the old gameplay.
    manager->HideAll(true);
    manager->DeactivateAll(true);
    manager->Clear();
    Owners().erase(manager);
    delete manager;
    manager = nullptr;
}

gcGameplay* HudGameplay(const VCWindowManager* manager) {
    auto it = Owners().find(manager);
    if (it != Owners().end()) return it->second;
    gcGame* game = gcGameGlobals::GetGame();
    // An unregistered manager falls back to the game's gameplay, or null without a game.
    return game ? game->GetGameplay() : nullptr;
}

void ActivateHudWindows(VCWindowManager* manager) {
    // A null manager gives no names, so nothing is called on it.
    for (const std::string& name : LoadedNames(manager)) manager->Activate(name);
}

void ShowHudWindows(VCWindowManager* manager) {
    for (const std::string& name : LoadedNames(manager)) manager->Show(name, false);
}

void SetHudWindowsLocked(VCWindowManager* manager, bool locked, const char* name) {
    if (!manager) return;
    for (VCWindow* window : manager->LoadedWindowList())
        if (!name || window->GetName() == name) window->SetInputLocked(locked);
}
