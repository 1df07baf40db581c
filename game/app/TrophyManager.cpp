/*
 * Owns the trophies read from one XML root, finds them by name and passes statistics to the trophy
 * with that name.
 */
#include "app/TrophyManager.h"

#include "core/EventDispatcher.h"

VCTrophyManager::~VCTrophyManager() { Clear(); }

bool VCTrophyManager::Load(const pugi::xml_node& root) {
    bool any = false;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        auto* trophy = new VNT::G_TROPHY;
        trophy->LoadXml(child);
        // Every element becomes a trophy, even one without a name or conditions; Find returns the
        // first of any duplicate names.
        m_trophies.push_back(trophy);
        any = true;
    }
    return any;
}

VNT::G_TROPHY* VCTrophyManager::Find(std::string_view name) const {
    for (VNT::G_TROPHY* trophy : m_trophies)
        if (trophy->GetName() == name) return trophy;
    return nullptr;
}

bool VCTrophyManager::Update(std::string_view name, const VS_TROPHY_VALUE& value) {
    VNT::G_TROPHY* trophy = Find(name);
    if (!trophy) return false;
    const bool achievedNow = trophy->Evaluate(value);
    // The dispatcher is told after every evaluation of a found trophy, whether it was achieved or
    // not.
    if (m_events) m_events->FireTrophy(-1, false, trophy);
    return achievedNow;
}

void VCTrophyManager::ClearAchieved() {
    for (VNT::G_TROPHY* trophy : m_trophies) trophy->SetAchieved(false);
}

void VCTrophyManager::Clear() {
    for (VNT::G_TROPHY* trophy : m_trophies) delete trophy;
    m_trophies.clear();
}
