#pragma once
// The game's window types: the factory the window manager falls back to for the game's own
// "_type" names, the registration of the registry's types, and the way back to the main menu.

#include <string_view>

#include <pugixml.hpp>

class VCWindow;

// A loaded window for the description, or null without "_type" or "_name" or for a type the
// factory does not know.
VCWindow* CreateGameWindow(const pugi::xml_document& document);

// Enters the game's registry types; called by the game entry before anything is loaded.
void RegisterGameWindowTypes();

// The class the game's code expects behind a window name, or null when any class serves.
const char* ExpectedWindowClass(std::string_view name);
// True when the window is of the class its name expects (always for a name without one).
bool HasExpectedWindowClass(std::string_view name, const VCWindow& window);

// Shows the main menu again (user data ignored).
void GoToMainMenu(void* user);
