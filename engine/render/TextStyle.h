#pragma once
#include <cstdint>
#include <string>

#include <pugixml.hpp>

class VCTextMesh;
class VCFontRegistry;

// Font name, colour and hot spot picked by HUD settings.
class VCTextStyle {
public:
    // False for an empty element, no registry, no "fntName" or a font the registry lacks.
    bool LoadXml(const pugi::xml_node& element, const VCFontRegistry* registry);
    bool HasFont() const { return font != nullptr; }

    VCTextMesh* font = nullptr;
    std::string fontName;
    uint32_t color = 0xffffffffu;
    int32_t hotSpot = 0;
};
