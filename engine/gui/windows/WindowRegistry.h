#pragma once
// The process-wide map from window type name ("_type" of a description) to a creator of new,
// empty windows of that class. Names compare exactly.
//
// The engine's own types (the stock confirmation window) are entered when the registry is first
// used, so they are there whatever the linker keeps. The game enters its types with
// RegisterWindowType, from static initializers or from an explicit registration call.

#include <map>
#include <string>
#include <string_view>

class VCWindow;

using VCWindowCreator = VCWindow* (*)();

// Enters or replaces the creator for the name; false for an empty name or a null creator.
bool RegisterWindowType(std::string_view name, VCWindowCreator creator);
// A new window of the registered type, or null when the name is not registered.
VCWindow* CreateWindowByType(std::string_view name);
bool IsWindowTypeRegistered(std::string_view name);
// Every registered name with its creator, ordered by name.
const std::map<std::string, VCWindowCreator, std::less<>>& RegisteredWindowTypes();
