#pragma once
// The in-level windows of the gameplay, kept by their own window manager: made, loaded, shown,
// activated and locked together.

namespace pugi {
class xml_document;
}
class VCWindow;
class VCWindowManager;
class gcGameplay;

// The HUD window for a description, by its "_type"; null without "_type" or "_name", or for a
// type the HUD does not know.
VCWindow* CreateHudWindow(const pugi::xml_document& document);

// A manager with CreateHudWindow as its factory, the game's localization table and the game's
// window sound, kept for the gameplay whose level values its panels read.
VCWindowManager* InitHudWindowManager(gcGameplay* gameplay);
// Hides, deactivates and deletes the windows and the manager; the pointer becomes null.
void DestroyHudWindowManager(VCWindowManager*& manager);
// Every loaded window, by name, in load order.
void ActivateHudWindows(VCWindowManager* manager);
void ShowHudWindows(VCWindowManager* manager);
// The input lock of the window with that name, or of every window when the name is null.
void SetHudWindowsLocked(VCWindowManager* manager, bool locked, const char* name);
// The gameplay a HUD manager was made for; the game's gameplay for any other manager.
gcGameplay* HudGameplay(const VCWindowManager* manager);
