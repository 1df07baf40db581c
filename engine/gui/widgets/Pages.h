#pragma once
// Paged grids of tiles: items laid out columns x rows per page, pages side by side at a fixed
// offset, slid between by a slide effect, with an optional page-number widget kept in step.

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

#include <pugixml.hpp>

#include "core/PropertyMap.h"
#include "core/ValueTypes.h"
#include "gui/animation/Base.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/SlideEffect.h"

class VCLocalizationTable;
class VCGUI_PageNumber;
class VCPagesItem;

// Listener of a paged list; screens implement it to make their own item classes.
class VIPagesDelegate {
public:
    virtual ~VIPagesDelegate() = default;
    // A new item for the element (the index counts created items only), or null to skip it.
    virtual VCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) = 0;
    virtual void OnItemClicked(VCPagesItem* item) {}
    virtual void OnSlideBegin() {}
    virtual void OnPageChanged(int32_t page) {}
};

// One tile: a size, properties and an optional widget tree, placed by its own transform.
class VCPagesItem : public VNT::VC_BASE {
public:
    explicit VCPagesItem(int32_t index);
    VCPagesItem(const pugi::xml_node& element, int32_t index, const VCLocalizationTable* table);
    ~VCPagesItem() override;

    // 1 update, 2 draw, 12 position, 23/24 width/height, 32 parent transform (data), 47-49 input,
    // 50/51 activate/deactivate, 56 refresh.
    int32_t Message(int32_t id, float x = 0.0f, float y = 0.0f, float z = 0.0f, void* data = nullptr) override;
    virtual const VCPropertyValue& GetProperty(std::string_view key) const;
    virtual void OnActivate();
    virtual void OnDeactivate();
    virtual void Draw();
    virtual void Update() {}
    // -109 when the release hit the item's widgets or its rectangle.
    virtual int32_t OnKeyUp();
    virtual int32_t OnKeyDown();
    virtual int32_t OnPointerMove();
    virtual void Refresh() {}

    void LoadXml(const pugi::xml_node& element, const VCLocalizationTable* table);
    VCGuiRoot* GetGui() const { return m_gui.get(); }
    const VCPropertyMap& GetProperties() const { return m_properties; }
    VCPropertyMap& GetProperties() { return m_properties; }
    VS_POINTi GetSize() const { return m_size; }
    void SetSize(VS_POINTi size) { m_size = size; }
    int32_t GetIndex() const { return idKey; }
    VS_TRANSFORM3* GetTransform() { return &m_transform; }

protected:
    VS_POINTi m_size;
    VCPropertyMap m_properties;
    std::unique_ptr<VCGuiRoot> m_gui;
    VS_TRANSFORM3 m_transform;
};

class VCPages : public VNT::VC_BASE, public VCSlideEffectDelegate {
public:
    VCPages();
    ~VCPages() override;

    // 1 update, 2 draw, 47/48 key down/up (the key code carried in data), 49 pointer move,
    // 50/51 activate/deactivate.
    int32_t Message(int32_t id, float x = 0.0f, float y = 0.0f, float z = 0.0f, void* data = nullptr) override;
    virtual void Draw();
    virtual int32_t Update();
    virtual int32_t OnKeyUp(uint32_t key);
    virtual int32_t OnKeyDown(uint32_t key);
    virtual int32_t OnPointerMove();
    virtual void LoadXml(const pugi::xml_node& element, const VCLocalizationTable* table);
    virtual void LoadFile(std::string_view resourceName);
    virtual void RefreshItems();
    virtual void OnActivate();
    virtual void OnDeactivate();
    virtual bool NextPage();
    virtual bool PrevPage();
    // Page 0's place; the list keeps resting on its current page.
    virtual void SetPosition(float x, float y);
    virtual VCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) { return nullptr; }
    virtual void OnItemClicked(VCPagesItem* item) {}
    void OnSlideBegin() override;
    void OnPageChanged(int32_t page) override;

    // False for null. Owned from now on; an item added while the list is active is restored and
    // laid out at once.
    bool AddItem(VCPagesItem* item);
    const std::deque<VCPagesItem*>& GetItems() const { return m_items; }
    VCPagesItem* ItemSlotAt(size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
    void SetListener(VIPagesDelegate* listener) { m_listener = listener; }
    void SetPageNumberWidget(VCGUI_PageNumber* widget);
    void SetPagingEnabled(bool flag);
    void SetSwipeEnabled(bool flag);
    bool IsSwipeEnabled() const { return m_swipeEnabled; }
    bool IsPagingEnabled() const { return m_pagingEnabled; }
    void SetCurrentPageOnly(bool flag);
    void SetParentTransform(VS_TRANSFORM3* transform) { m_container.parent = transform; }
    bool HasNextPage() const { return m_currentPage + 1 < m_pageCount; }
    bool HasPrevPage() const { return m_currentPage != 0; }
    bool JumpToPage(int32_t page) { return m_slide.JumpToPage(page); }
    static void OnPageNumberClicked(void* self);

    int32_t GetCurrentPage() const { return m_currentPage; }
    int32_t GetPageCount() const { return m_pageCount; }
    int32_t GetItemsPerPage() const { return m_itemsPerPage; }
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    int32_t GetTurnType() const { return m_turnType; }
    VS_POINTf GetTurnOffset() const { return m_turnOffset; }
    int32_t GetContentWidth() const { return m_contentWidth; }
    int32_t GetContentHeight() const { return m_contentHeight; }
    VS_TRANSFORM3* GetContainer() { return &m_container; }
    VCSlideEffect& GetSlideEffect() { return m_slide; }
    VCGuiRoot& GetGuiRoot() { return m_gui; }
    bool IsActive() const { return m_active; }

    // "SLIDE_HORIZONTAL" 0, "SLIDE_VERTICAL" 1, anything else 2.
    static int32_t ParseTurnType(std::string_view text);

protected:
    void LoadXmlNode(const pugi::xml_node& element, const VCLocalizationTable* table);
    void RecountPages();
    void LayoutItems();
    void RebuildVisibleGui();
    // Items of the current page: first index and one past the last.
    void CurrentPageRange(size_t& first, size_t& last) const;
    void Append(VCPagesItem* item);

    int32_t m_turnType = 0;
    float m_turnSpeed = 0.0f;
    float m_turnTime = 0.0f;
    VS_POINTf m_turnOffset{1024.0f, 768.0f};
    VS_TRANSFORM3 m_container;
    int32_t m_currentPage = 0;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    int32_t m_intervalX = 0;
    int32_t m_intervalY = 0;
    int32_t m_contentWidth = 0;
    int32_t m_contentHeight = 0;
    int32_t m_itemsPerPage = 0;
    int32_t m_pageCount = 0;
    std::deque<VCPagesItem*> m_items;
    VCSlideEffect m_slide;
    VCGuiRoot m_gui;
    VCGUI_PageNumber* m_pageNumber = nullptr;
    VIPagesDelegate* m_listener = nullptr;
    bool m_currentPageOnly = false;
    bool m_pagingEnabled = true;
    bool m_swipeEnabled = false;
    bool m_active = false;
};
