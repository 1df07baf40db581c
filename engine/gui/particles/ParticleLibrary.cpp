/*
 * Fills a name-keyed map from an XML list: each element's system type picks the effect class, the
 * effect reads the whole element, and only a successful load is stored. Single effects are then
 * reached by name, while the All methods forward to every effect in name order.
 */
#include "gui/particles/ParticleLibrary.h"

#include <pugixml.hpp>

bool VCParticleLibrary::LoadXml(const pugi::xml_node& root) {
    if (!root) return false;
    for (pugi::xml_node element = root.first_child(); element; element = element.next_sibling()) {
        // Text and comment nodes are skipped.
        if (element.type() != pugi::node_element) continue;
        const std::string name = element.attribute("name").as_string("");
        const std::string type = element.child("system").attribute("type").as_string("");
        std::unique_ptr<VCParticles> effect(CreateParticlesByType(type));
        // An unknown type yields null, and a failed load frees the effect through the unique_ptr.
        if (!effect || !effect->LoadXml(element)) continue;
        // The first effect of a name stays; a later one is dropped.
        m_effects.emplace(name, std::move(effect));
    }
    // True even when no effect was kept.
    return true;
}

VCParticles* VCParticleLibrary::Get(const std::string& name) const {
    auto it = m_effects.find(name);
    return it == m_effects.end() ? nullptr : it->second.get();
}

VCParticlesFont* VCParticleLibrary::GetFont(const std::string& name) const {
    // Null also when the name is missing.
    return dynamic_cast<VCParticlesFont*>(Get(name));
}

bool VCParticleLibrary::Has(const std::string& name) const { return m_effects.count(name) != 0; }

void VCParticleLibrary::Start(const std::string& name) {
    if (VCParticles* effect = Get(name)) effect->Start();
}

void VCParticleLibrary::Stop(const std::string& name) {
    if (VCParticles* effect = Get(name)) effect->Stop();
}

void VCParticleLibrary::UpdateAll() {
    for (auto& [name, effect] : m_effects) effect->Update();
}

void VCParticleLibrary::DrawAll() {
    for (auto& [name, effect] : m_effects) effect->Draw();
}

void VCParticleLibrary::RestoreAll() {
    for (auto& [name, effect] : m_effects) effect->RestoreTextures();
}

void VCParticleLibrary::ReleaseAll() {
    for (auto& [name, effect] : m_effects) effect->ReleaseTextures();
}
