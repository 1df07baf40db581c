#include "gameplay/HudWindows.h"

#include <string>
#include <vector>

#include "app/GameGlobals.h"
#include "gui/windows/WindowManager.h"

namespace {

// Names first: showing or activating may change the loaded list's order of work.
std::vector<std::string> LoadedNames(const VCWindowManager* manager) {
    std::vector<std::string> names;
    if (!manager) return names;
    for (const VCWindow* window : manager->LoadedWindowList()) names.push_back(window->GetName());
    return names;
}

}  // namespace

VCWindow* CreateHudWindow(const pugi::xml_document&) { return nullptr; }

VCWindowManager* InitHudWindowManager(gcGameplay*) {
    auto* manager = new VCWindowManager(&CreateHudWindow, gcGameGlobals::GetLocalization());
    manager->SetSoundCallback(nullptr, &gcGameGlobals::OnWindowSound);
    return manager;
}

void DestroyHudWindowManager(VCWindowManager*& manager) {
    if (!manager) return;
    manager->HideAll(true);
    manager->DeactivateAll(true);
    manager->Clear();
    delete manager;
    manager = nullptr;
}

void ActivateHudWindows(VCWindowManager* manager) {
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
