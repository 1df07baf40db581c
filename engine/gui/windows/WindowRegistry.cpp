/*
 * Keeps one name-to-creator map, built on first use holding the stock confirmation type; each
 * lookup calls the stored creator for a new window.
 */
#include "gui/windows/WindowRegistry.h"

#include "gui/windows/StockWindows.h"

namespace {

using Registry = std::map<std::string, VCWindowCreator, std::less<>>;

// Created on first use, so static registrations of other files may come before or after it.
Registry& TheRegistry() {
    // Initialized once, on the first call, even when threads race.
    static Registry registry = [] {
        Registry r;
        r.emplace(VCWindow_Confirm::kTypeName, &NewWindowConfirm);
        return r;
    }();
    return registry;
}

}  // namespace

bool RegisterWindowType(std::string_view name, VCWindowCreator creator) {
    if (name.empty() || !creator) return false;
    // Replaces any earlier creator for the name, the stock one included.
    TheRegistry()[std::string(name)] = creator;
    return true;
}

VCWindow* CreateWindowByType(std::string_view name) {
    const Registry& r = TheRegistry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second();
}

bool IsWindowTypeRegistered(std::string_view name) {
    const Registry& r = TheRegistry();
    return r.find(name) != r.end();
}

const std::map<std::string, VCWindowCreator, std::less<>>& RegisteredWindowTypes() { return TheRegistry(); }
