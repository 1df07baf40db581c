#pragma once
// The shop's items: consumables bought for coins, described in "shop_items.xml". An item may have
// tiers of the same name below it, offered one after the other while the player's counter of
// that name stays below each tier's "value".

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/PropertyMap.h"

class VCStoreItem : public VCPropertyMap {
public:
    VCStoreItem() = default;
    ~VCStoreItem() override;
    VCStoreItem(const VCStoreItem&) = delete;
    VCStoreItem& operator=(const VCStoreItem&) = delete;

    // The properties from the element's attributes, then one sub-item per child "item".
    void Load(const pugi::xml_node& element);

    // This item when its name matches and it is endless or threshold < "value"; else the first
    // match among the sub-items, depth first; else null.
    VCStoreItem* FindItem(const std::string& name, int32_t threshold);

    const std::string& GetName() const { return Get("name").GetText(); }
    int32_t GetPrice() const { return Get("price").GetSignedInt(); }
    const std::string& GetAnnotation() const { return Get("annotation").GetText(); }
    const std::string& GetImage() const { return Get("image").GetText(); }
    const std::string& GetInAppKey() const { return Get("inapp").GetText(); }
    int32_t GetValue() const { return Get("value").GetSignedInt(); }
    bool IsEndless() const { return Get("endless").GetBool(); }
    const std::vector<VCStoreItem*>& GetSubItems() const { return m_subItems; }

private:
    std::vector<VCStoreItem*> m_subItems;  // owned, in file order
};

class gcStoreItemList {
public:
    gcStoreItemList() = default;
    ~gcStoreItemList() { Clear(); }
    gcStoreItemList(const gcStoreItemList&) = delete;
    gcStoreItemList& operator=(const gcStoreItemList&) = delete;

    // Appends an item for the root's first "item" child and every element after it; false for an
    // empty root.
    bool Load(const pugi::xml_node& root);
    VCStoreItem* FindItem(const std::string& name, int32_t threshold) const;
    // The property pieces[1] of the item pieces[0] at any tier (threshold -1); null when there is
    // no such item or property.
    const VCPropertyValue* GetPathValue(const std::deque<std::string>& pieces) const;
    void Clear();
    const std::vector<VCStoreItem*>& GetItems() const { return m_items; }

private:
    std::vector<VCStoreItem*> m_items;  // owned, in file order
};
