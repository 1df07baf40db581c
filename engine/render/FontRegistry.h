#pragma once
// The game's shared text meshes by name, loaded from a "fonts" element.
#include <map>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "render/TextMesh.h"

class VCFontRegistry {
public:
    static constexpr int kMaxCharacters = 600;

    VCFontRegistry() = default;
    ~VCFontRegistry() = default;

    // One child per font with "name", "texture" and "xml"; incomplete or repeated names are
    // skipped. False for an empty element or without a repository.
    bool Load(const pugi::xml_node& fonts);
    VCTextMesh* Find(const std::string& name) const;
    // Gives every font's texture back to the repository, then collects garbage.
    void ReleaseTextures();
    size_t Size() const { return fonts.size(); }

private:
    std::map<std::string, std::unique_ptr<VCTextMesh>> fonts;
};
