// XML property-list reader: any bytes either load or raise a Plist error. What loads must
// write back as XML and load again.
#include "data/PlistFormat.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The binary form has its own target.
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0) return 0;
    VNT::gAnyDict dict;
    try {
        Plist::readPlist(data, size, dict);
    } catch (const Plist::PlistError&) {
        return 0;
    }
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("plist");
    Plist::writeXmlDictionary(root, dict);
    VNT::gAnyDict again;
    Plist::readPlistXmlNode(root, again);
    return 0;
}
