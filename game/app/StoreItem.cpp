/*
 * Builds the shop's item tree from XML and searches it: each item copies its attributes into its
 * property map and owns one sub-item per nested "item", and lookups walk the top-level items in
 * file order, each depth first, returning the first tier that matches.
 */
#include "app/StoreItem.h"

namespace {

// The text properties and the attributes they come from.
constexpr const char* kTextProperties[][2] = {
    {"name", "name"},   {"price", "price"},    {"annotation", "annotation"},
    {"image", "image"}, {"inapp", "InAppKey"}, {"value", "value"},
};

}  // namespace

VCStoreItem::~VCStoreItem() {
    for (VCStoreItem* item : m_subItems) delete item;
}

void VCStoreItem::Load(const pugi::xml_node& element) {
    // Every property is set, even when its attribute is missing; it then gets empty text.
    for (const auto& property : kTextProperties) SetStringValue(property[0], element.attribute(property[1]).value());
    SetBool("endless", element.attribute("endless").as_bool());
    for (pugi::xml_node child : element.children("item")) {
        auto* item = new VCStoreItem;
        item->Load(child);
        m_subItems.push_back(item);
    }
}

VCStoreItem* VCStoreItem::FindItem(const std::string& name, int32_t threshold) {
    // Example: an item with value 5 and a sub-item of the same name with value 10, threshold 7: 7
    // < 5 fails here, then 7 < 10 returns the sub-item.
    if (GetName() == name && (IsEndless() || threshold < GetValue())) return this;
    for (VCStoreItem* item : m_subItems)
        if (VCStoreItem* found = item->FindItem(name, threshold)) return found;
    return nullptr;
}

bool gcStoreItemList::Load(const pugi::xml_node& root) {
    // A root with any child counts as loaded, even when none of its children is an "item".
    if (!root || !root.first_child()) return false;
    for (pugi::xml_node element = root.child("item"); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element) continue;
        auto* item = new VCStoreItem;
        item->Load(element);
        m_items.push_back(item);
    }
    return true;
}

VCStoreItem* gcStoreItemList::FindItem(const std::string& name, int32_t threshold) const {
    for (VCStoreItem* item : m_items)
        if (VCStoreItem* found = item->FindItem(name, threshold)) return found;
    return nullptr;
}

const VCPropertyValue* gcStoreItemList::GetPathValue(const std::deque<std::string>& pieces) const {
    if (pieces.size() < 2) return nullptr;
    const VCStoreItem* item = FindItem(pieces[0], -1);
    return item ? item->Find(pieces[1]) : nullptr;
}

void gcStoreItemList::Clear() {
    for (VCStoreItem* item : m_items) delete item;
    m_items.clear();
}
