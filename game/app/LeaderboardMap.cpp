/*
 * Fills a name-to-id map from the child elements of an XML resource's root and answers lookups
 * from it; Load has to run before GetId can find anything.
 */
#include "app/LeaderboardMap.h"

#include <pugixml.hpp>

#include "core/Application.h"
#include "core/ResourceRepository.h"

void VCLeaderboardMap::Load(const std::string& fileName) {
    pugi::xml_document* document = AppRepository ? AppRepository->GetXml(fileName) : nullptr;
    CheckXmlLoaded(document, fileName);
    for (pugi::xml_node board : document->document_element().children()) {
        pugi::xml_attribute name = board.attribute("name");
        pugi::xml_attribute id = board.attribute("leaderboard_id");
        if (!name || !id) continue;
        m_ids.emplace(name.value(), id.value());
    }
    // The document is released only after the loop, because the attributes read above point into
    // it.
    AppRepository->Release(fileName);
}

std::string VCLeaderboardMap::GetId(const std::string& name) const {
    auto found = m_ids.find(name);
    return found == m_ids.end() ? std::string() : found->second;
}
