/*
 * Reads a HUD text style from an element's fntName, fntColor and fntHotSpot attributes and looks
 * the font up by name in the registry; colour and hot spot keep their earlier values when the
 * attributes are absent.
 */
#include "render/TextStyle.h"

#include "core/ValueTypes.h"
#include "render/FontRegistry.h"
#include "render/HotSpot.h"

bool VCTextStyle::LoadXml(const pugi::xml_node& e, const VCFontRegistry* registry) {
    if (!e || !registry) return false;
    const pugi::xml_attribute name = e.attribute("fntName");
    if (!name) return false;
    fontName = name.value();
    if (pugi::xml_attribute c = e.attribute("fntColor")) {
        VS_COLOR col;
        col.FromHexString(c.value());
        color = col.ToARGB();
    }
    if (pugi::xml_attribute hs = e.attribute("fntHotSpot")) hotSpot = ParseHotSpot(hs.value());
    font = registry->Find(fontName);
    return font != nullptr;
}
