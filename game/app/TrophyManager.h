#pragma once
// The trophies of the edition's trophies file, in file order. The achieved flags are the current
// player's: the game rebuilds them from the profile for each current player and sets them during
// play.

#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "app/Trophy.h"

class VCEventDispatcher;

class VCTrophyManager {
public:
    VCTrophyManager() = default;
    ~VCTrophyManager();
    VCTrophyManager(const VCTrophyManager&) = delete;
    VCTrophyManager& operator=(const VCTrophyManager&) = delete;

    // Every child element of the root is a trophy; false for a root without any.
    bool Load(const pugi::xml_node& root);
    VNT::G_TROPHY* Find(std::string_view name) const;
    // True exactly when this call achieved the named trophy; false for an unknown name.
    bool Update(std::string_view name, const VS_TROPHY_VALUE& value);
    void ClearAchieved();
    void Clear();

    const std::vector<VNT::G_TROPHY*>& GetTrophies() const { return m_trophies; }
    // Left empty by the game.
    void SetEventDispatcher(VCEventDispatcher* events) { m_events = events; }

private:
    std::vector<VNT::G_TROPHY*> m_trophies;
    VCEventDispatcher* m_events = nullptr;
};
