/*
 * Loads named text meshes, each built from a glyph XML document and a texture fetched through the
 * application repository, into a name-ordered map that owns them. Find returns a borrowed pointer
 * that is valid while the registry holds the entry. ReleaseTextures returns the textures but keeps
 * the meshes.
 */
#include "render/FontRegistry.h"

#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "render/HotSpot.h"

bool VCFontRegistry::Load(const pugi::xml_node& list) {
    if (!list || !AppRepository) return false;
    for (pugi::xml_node f = list.first_child(); f; f = f.next_sibling()) {
        if (f.type() != pugi::node_element) continue;
        const pugi::xml_attribute name = f.attribute("name"), tex = f.attribute("texture"), xml = f.attribute("xml");
        // The first element with a given name wins; later duplicates are skipped before anything
        // is loaded.
        if (!name || !tex || !xml || fonts.count(name.value())) continue;
        pugi::xml_document* doc = AppRepository->GetXml(xml.value());
        CheckXmlLoaded(doc, xml.value());
        auto mesh = std::make_unique<VCTextMesh>();
        mesh->Load(doc, AppRepository->GetTexture(tex.value()), kMaxCharacters);
        // The document is released as soon as the mesh has read it.
        AppRepository->ReleaseData(doc);
        fonts.emplace(name.value(), std::move(mesh));
    }
    return true;
}

VCTextMesh* VCFontRegistry::Find(const std::string& name) const {
    auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : it->second.get();
}

void VCFontRegistry::ReleaseTextures() {
    if (!AppRepository) return;
    // Only the textures are given back; the meshes stay in the map.
    for (auto& [name, mesh] : fonts) AppRepository->ReleaseTexture(mesh->GetTexture());
    AppRepository->CollectGarbage();
}
