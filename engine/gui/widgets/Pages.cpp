/*
 * Builds and drives a paged grid of tiles. VCPages reads the grid shape, spacing, turn settings
 * and position from XML attributes. It then makes one VCPagesItem per element child, parents each
 * one to the shared container transform and recounts the pages. LayoutItems places the items in
 * columns-by-rows cells and shifts each full page by the turn offset, so the slide effect can move
 * the container from page to page. The slide effect reports page changes back through
 * OnPageChanged, which keeps the page-number widget in step. Ticks, input and activation arrive as
 * numbered messages; input goes to the slide effect and then to the items of the current page
 * only.
 */
#include "gui/widgets/Pages.h"

#include <algorithm>

#include "core/Application.h"
#include "core/Input.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "gui/widgets/PageNumber.h"

namespace {
// Key codes travel in a message's data pointer; this reads the pointer's integer value back, cut
// to 32 bits.
uint32_t KeyOf(void* data) { return uint32_t(reinterpret_cast<uintptr_t>(data)); }

// Without an input object, the pointer counts as being at the origin.
VS_POINTi MousePosition() { return AppInput ? AppInput->GetMousePosition() : VS_POINTi(); }
}  // namespace

// ---- item ----

VCPagesItem::VCPagesItem(int32_t index) { idKey = index; }

// The index becomes idKey, which GetIndex returns.
VCPagesItem::VCPagesItem(const pugi::xml_node& element, int32_t index, const VCLocalizationTable* table) {
    idKey = index;
    LoadXml(element, table);
}

VCPagesItem::~VCPagesItem() = default;

// The GUI root's transform is parented to the item's transform before loading, so the loaded
// widgets follow the item wherever LayoutItems puts it. When the list is loaded through LoadFile,
// the table passed here is null.
void VCPagesItem::LoadXml(const pugi::xml_node& element, const VCLocalizationTable* table) {
    if (pugi::xml_attribute size = element.attribute("size")) m_size.Parse(size.value());
    if (pugi::xml_node gui = element.child("GUI")) {
        m_gui = std::make_unique<VCGuiRoot>();
        m_gui->GetRoot()->GetTransform()->parent = &m_transform;
        m_gui->LoadXml(gui);
        LocalizeGuiLabels(m_gui->GetRoot(), table);
    }
    if (pugi::xml_node properties = element.child("property")) m_properties.LoadXml(properties);
}

const VCPropertyValue& VCPagesItem::GetProperty(std::string_view key) const { return m_properties.Get(key); }

// Restore and Release of the GUI tree follow the item's activation; an item without a GUI tree
// does nothing.
void VCPagesItem::OnActivate() {
    if (m_gui) m_gui->Restore();
}

void VCPagesItem::OnDeactivate() {
    if (m_gui) m_gui->Release();
}

void VCPagesItem::Draw() {
    if (m_gui) m_gui->Draw();
}

// Always returns 0, so the list keeps passing the press on to the rest of the page; the GUI's own
// result is dropped.
int32_t VCPagesItem::OnKeyDown() {
    if (m_gui) m_gui->OnKeyDown();
    return 0;
}

int32_t VCPagesItem::OnPointerMove() {
    if (m_gui) m_gui->OnPointerMove();
    return 0;
}

// The release stops at this item when the GUI reports an event, or when the pointer is inside the
// item's rectangle centred on the GUI root's world position, edges included. Example: world
// position (100, 50) and size 40x20 give left 80 and top 40, so (120, 59) hits and (121, 59)
// misses.
int32_t VCPagesItem::OnKeyUp() {
    if (!m_gui) return 0;
    if (m_gui->OnKeyUp()) return VNT::MSG_RESULT_STOP;
    VS_TRANSFORM3 world;
    m_gui->GetRoot()->GetTransform()->ComposeWorld(world);
    const VS_POINTi m = MousePosition();
    const float left = world.position.x - float(m_size.x / 2), top = world.position.y - float(m_size.y / 2);
    const float x = float(m.x), y = float(m.y);
    if (x >= left && x <= left + float(m_size.x) && y >= top && y <= top + float(m_size.y)) return VNT::MSG_RESULT_STOP;
    return 0;
}

// Width and height return the size, and position sets x and y with z forced to 0. Position,
// activate, deactivate and refresh return 1; unknown ids return 0.
int32_t VCPagesItem::Message(int32_t id, float x, float y, float z, void* data) {
    switch (id) {
        case VNT::MSG_TICK:
            Update();
            return 0;
        case VNT::MSG_DRAW:
            Draw();
            return 0;
        case VNT::MSG_SET_POSITION:
            m_transform.SetPosition(x, y, 0.0f);
            return 1;
        case VNT::MSG_WIDTH:
            return m_size.x;
        case VNT::MSG_HEIGHT:
            return m_size.y;
        case VNT::MSG_SET_PARENT_TRANSFORM:
            m_transform.parent = static_cast<VS_TRANSFORM3*>(data);
            return 0;
        case VNT::MSG_PRESS:
            return OnKeyDown();
        case VNT::MSG_RELEASE:
            return OnKeyUp();
        case VNT::MSG_POINTER_MOVE:
            return OnPointerMove();
        case VNT::MSG_ACTIVATE:
            OnActivate();
            return 1;
        case VNT::MSG_DEACTIVATE:
            OnDeactivate();
            return 1;
        case VNT::MSG_REFRESH:
            Refresh();
            return 1;
        default:
            return 0;
    }
}

// ---- list ----

VCPages::VCPages() {
    name = "pages";
    // The slide effect calls back into this list through OnSlideBegin and OnPageChanged. It moves
    // m_container, which is the parent of every item's transform.
    m_slide.SetDelegate(this);
    m_slide.SetContentTransform(&m_container);
}

VCPages::~VCPages() {
    // The list's GUI root holds the roots of the items' widget trees, so it is cleared before the
    // items that own those trees are deleted.
    m_gui.ClearChildren();
    for (VCPagesItem* item : m_items) delete item;
    m_items.clear();
}

// Any other text, including empty text, gives 2.
int32_t VCPages::ParseTurnType(std::string_view text) {
    if (text == "SLIDE_HORIZONTAL") return 0;
    if (text == "SLIDE_VERTICAL") return 1;
    return 2;
}

void VCPages::LoadXml(const pugi::xml_node& element, const VCLocalizationTable* table) { LoadXmlNode(element, table); }

// Without a repository this does nothing. The document is handed back to the repository after
// loading, and no localization table is used.
void VCPages::LoadFile(std::string_view resourceName) {
    if (!AppRepository) return;
    pugi::xml_document* doc = AppRepository->GetXml(resourceName);
    CheckXmlLoaded(doc, resourceName);
    if (!doc) return;
    LoadXmlNode(doc->document_element(), nullptr);
    AppRepository->ReleaseData(doc);
}

void VCPages::LoadXmlNode(const pugi::xml_node& element, const VCLocalizationTable* table) {
    // Each of cols and rows recomputes items per page as soon as it is read, so until both are
    // given the missing one is still 0. For example, cols 3 alone gives 0 per page and so 0 pages.
    // The layout here only touches items already in the list.
    if (pugi::xml_attribute a = element.attribute("cols")) {
        m_columns = StringToInt(a.value());
        m_itemsPerPage = m_columns * m_rows;
        RecountPages();
        LayoutItems();
    }
    if (pugi::xml_attribute a = element.attribute("rows")) {
        m_rows = StringToInt(a.value());
        m_itemsPerPage = m_columns * m_rows;
        RecountPages();
        LayoutItems();
    }
    if (pugi::xml_attribute a = element.attribute("interval_x")) m_intervalX = StringToInt(a.value());
    if (pugi::xml_attribute a = element.attribute("interval_y")) m_intervalY = StringToInt(a.value());
    if (pugi::xml_attribute a = element.attribute("turn_type")) {
        m_turnType = ParseTurnType(a.value());
        m_slide.SetTurnType(m_turnType);
    }
    if (pugi::xml_attribute a = element.attribute("turn_speed")) m_turnSpeed = StringToFloat(a.value());
    // turn_time is read after turn_speed and zeroes it, so the time wins when both are present.
    if (pugi::xml_attribute a = element.attribute("turn_time")) {
        m_turnTime = StringToFloat(a.value());
        m_turnSpeed = 0.0f;
    }
    // The page offset defaults to the application's screen size, or 1024x768 when there is no
    // application object.
    if (pugi::xml_attribute a = element.attribute("turn_offset")) {
        m_turnOffset.FromString(a.value());
    } else if (ApplicationInstance) {
        m_turnOffset = VS_POINTf(float(ApplicationInstance->width), float(ApplicationInstance->height));
    } else {
        m_turnOffset = VS_POINTf(1024.0f, 768.0f);
    }
    if (pugi::xml_attribute a = element.attribute("pos")) {
        VS_POINTf p;
        p.FromString(a.value());
        SetPosition(p.x, p.y);
    }
    m_slide.SetPageOffset(m_turnOffset);
    VS_POINTf first, second;
    // slide_rect needs four numbers; with fewer, both corners stay default-built, and SetSlideRect
    // is still called.
    if (pugi::xml_attribute a = element.attribute("slide_rect")) {
        const std::vector<std::string_view> v = GuiTextPieces(a.value());
        if (v.size() >= 4) {
            first = VS_POINTf(StringToFloat(v[0]), StringToFloat(v[1]));
            second = VS_POINTf(StringToFloat(v[2]), StringToFloat(v[3]));
        }
    }
    m_slide.SetSlideRect(first, second);

    // The index counts created items only. A listener returning null skips the element without
    // using an index, whereas a null from the CreateItem override falls back to a default item.
    // Items added here are not placed until LayoutItems runs again, for example on activation.
    int32_t index = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        VCPagesItem* item = nullptr;
        if (m_listener) {
            item = m_listener->CreateItem(child, index);
            if (!item) continue;
        } else {
            item = CreateItem(child, index);
            if (!item) item = new VCPagesItem(child, index, table);
        }
        ++index;
        Append(item);
        RecountPages();
        RebuildVisibleGui();
    }
}

// Parenting to the container lets every slide-effect move of the container carry the item. This
// does not recount pages.
void VCPages::Append(VCPagesItem* item) {
    item->Message(VNT::MSG_SET_PARENT_TRANSFORM, 0, 0, 0, &m_container);
    m_items.push_back(item);
}

// The list owns the item from here on; the destructor deletes it.
bool VCPages::AddItem(VCPagesItem* item) {
    if (!item) return false;
    Append(item);
    RecountPages();
    RebuildVisibleGui();
    if (m_active) {
        item->Message(VNT::MSG_ACTIVATE);
        LayoutItems();
    }
    return true;
}

void VCPages::RecountPages() {
    // Ceiling division: 7 items at 6 per page give (7+5)/6 = 2 pages, and 0 items give 0. A
    // per-page count of zero or less gives 0 pages. The page-number widget is shown only for two
    // or more pages.
    m_pageCount = m_itemsPerPage <= 0 ? 0 : (int32_t(m_items.size()) + m_itemsPerPage - 1) / m_itemsPerPage;
    m_slide.SetPageCount(m_pageCount);
    if (m_pageNumber) {
        m_pageNumber->SetPageCount(m_pageCount);
        m_pageNumber->SetVisible(m_pageCount > 1);
    }
}

void VCPages::LayoutItems() {
    if (m_items.empty()) return;
    // Every cell takes the first item's size. Example: 3 columns 100 wide with interval 10 give
    // width 320 and x0 = -160 + 50 = -110, so the columns sit at -110, 0 and 110 around the
    // container.
    const int32_t cellW = m_items.front()->Message(VNT::MSG_WIDTH);
    const int32_t cellH = m_items.front()->Message(VNT::MSG_HEIGHT);
    m_contentWidth = m_columns * cellW + (m_columns - 1) * m_intervalX;
    m_contentHeight = m_rows * cellH + (m_rows - 1) * m_intervalY;
    float x0 = -float(m_contentWidth) / 2.0f + float(cellW) / 2.0f;
    float y0 = -float(m_contentHeight) / 2.0f + float(cellH) / 2.0f;
    int32_t c = 0, r = 0;
    for (VCPagesItem* item : m_items) {
        // The wrap happens before the next item is placed. After m_columns items the row advances,
        // and after m_rows rows the origin moves by one turn offset, so page p sits p offsets from
        // page 0. A vertical turn type moves y; any other type moves x.
        if (c == m_columns) {
            c = 0;
            ++r;
            if (r == m_rows) {
                r = 0;
                if (m_turnType == VCSlideEffect::TURN_VERTICAL)
                    y0 += m_turnOffset.y;
                else
                    x0 += m_turnOffset.x;
            }
        }
        item->Message(VNT::MSG_SET_POSITION, float(c * (m_intervalX + cellW)) + x0,
                      float(r * (m_intervalY + cellH)) + y0);
        item->Message(VNT::MSG_ITEM_PLACED, 0, 0, 0, reinterpret_cast<void*>(uintptr_t(4)));
        ++c;
    }
}

// With current-page-only set, only that page's items join the GUI root; otherwise all items do.
// Items without a GUI tree are skipped, and an empty range leaves the root cleared without
// rebuilding layers.
void VCPages::RebuildVisibleGui() {
    m_gui.ClearChildren();
    size_t first = 0, last = m_items.size();
    if (m_currentPageOnly) CurrentPageRange(first, last);
    if (first >= last) return;
    for (size_t i = first; i < last; ++i)
        if (VCGuiRoot* gui = m_items[i]->GetGui()) m_gui.AddDetached(gui->GetRoot());
    m_gui.RebuildLayers();
}

// Example: page 2 with 6 per page and 14 items gives 12..14. Page 3 gives first 18 and last 14, so
// first is clamped to 14, an empty range.
void VCPages::CurrentPageRange(size_t& first, size_t& last) const {
    if (m_itemsPerPage <= 0 || m_currentPage < 0) {
        first = last = 0;
        return;
    }
    first = size_t(m_currentPage) * size_t(m_itemsPerPage);
    last = std::min(first + size_t(m_itemsPerPage), m_items.size());
    if (first > last) first = last;
}

// Null detaches the widget. Otherwise the widget gets the page count, the visibility and the
// callback, with this list as its user data.
void VCPages::SetPageNumberWidget(VCGUI_PageNumber* widget) {
    m_pageNumber = widget;
    if (!widget) return;
    widget->SetPageCount(m_pageCount);
    widget->SetVisible(m_pageCount > 1);
    widget->SetPageChangeCallback(this, &VCPages::OnPageNumberClicked);
}

// The slide effect is enabled only while both paging and swipe are on; swipe starts off.
void VCPages::SetPagingEnabled(bool flag) {
    m_pagingEnabled = flag;
    m_slide.SetEnabled(m_pagingEnabled && m_swipeEnabled);
}

void VCPages::SetSwipeEnabled(bool flag) {
    m_swipeEnabled = flag;
    m_slide.SetEnabled(m_pagingEnabled && m_swipeEnabled);
}

void VCPages::SetCurrentPageOnly(bool flag) {
    m_currentPageOnly = flag;
    RebuildVisibleGui();
}

// The position goes to the slide effect as its base position.
void VCPages::SetPosition(float x, float y) { m_slide.SetBasePosition(x, y); }

// Both count from the slide effect's current page; the slide effect's result is passed through.
bool VCPages::NextPage() { return m_slide.SlideToPage(m_slide.GetCurrentPage() + 1); }
bool VCPages::PrevPage() { return m_slide.SlideToPage(m_slide.GetCurrentPage() - 1); }

// Static so it fits the widget's plain-function callback; self is the list given in
// SetPageNumberWidget. m_currentPage changes only when the slide effect reports a page through
// OnPageChanged.
void VCPages::OnPageNumberClicked(void* self) {
    auto* pages = static_cast<VCPages*>(self);
    if (!pages || !pages->m_pageNumber) return;
    if (pages->m_pagingEnabled) {
        pages->m_slide.SlideToPage(pages->m_pageNumber->GetCurrentPage());
    } else {
        // Paging is off: the widget's buttons must not leave it on another page.
        pages->m_pageNumber->SetCurrentPage(pages->m_currentPage);
    }
}

void VCPages::OnSlideBegin() {
    if (m_listener) m_listener->OnSlideBegin();
}

void VCPages::OnPageChanged(int32_t page) {
    // This is the only place the current page is set; the listener hears of the change before the
    // widget is updated.
    m_currentPage = page;
    if (m_listener) m_listener->OnPageChanged(page);
    if (m_pageNumber) m_pageNumber->SetCurrentPage(page);
}

// The position arguments are ignored. A tick returns Update's result.
int32_t VCPages::Message(int32_t id, float, float, float, void* data) {
    switch (id) {
        case VNT::MSG_TICK:
            return Update();
        case VNT::MSG_DRAW:
            Draw();
            return 0;
        case VNT::MSG_PRESS:
            return OnKeyDown(KeyOf(data));
        case VNT::MSG_RELEASE:
            return OnKeyUp(KeyOf(data));
        case VNT::MSG_POINTER_MOVE:
            OnPointerMove();
            return 0;
        case VNT::MSG_ACTIVATE:
            OnActivate();
            return 0;
        case VNT::MSG_DEACTIVATE:
            OnDeactivate();
            return 0;
        default:
            return 0;
    }
}

int32_t VCPages::Update() {
    // Items tick before the slide effect; the result is always 1.
    for (VCPagesItem* item : m_items) item->Message(VNT::MSG_TICK);
    m_slide.Message(VNT::MSG_TICK);
    return 1;
}

void VCPages::Draw() { m_gui.Draw(); }

// Items are activated first and laid out again on every activation, so cell sizes read from loaded
// widgets are current.
void VCPages::OnActivate() {
    m_active = true;
    for (VCPagesItem* item : m_items) item->Message(VNT::MSG_ACTIVATE);
    LayoutItems();
}

void VCPages::OnDeactivate() {
    m_active = false;
    for (VCPagesItem* item : m_items) item->Message(VNT::MSG_DEACTIVATE);
}

void VCPages::RefreshItems() {
    for (VCPagesItem* item : m_items) item->Message(VNT::MSG_REFRESH);
}

int32_t VCPages::OnKeyDown(uint32_t key) {
    // Only keys 1 and 2 are handled. The slide effect sees the press before any item, and the
    // items of the current page get it in order until one returns the stop result.
    if (key != 1 && key != 2) return 0;
    m_slide.Message(VNT::MSG_PRESS);
    size_t first = 0, last = 0;
    CurrentPageRange(first, last);
    for (size_t i = first; i < last; ++i)
        if (m_items[i]->Message(VNT::MSG_PRESS) == VNT::MSG_RESULT_STOP) return VNT::MSG_RESULT_STOP;
    return 0;
}

int32_t VCPages::OnKeyUp(uint32_t key) {
    if (key != 1 && key != 2) return 0;
    // A release stopped by the slide effect reaches no item and returns 0. Otherwise the first
    // current-page item that stops it counts as clicked: the listener is told first, then the
    // overridable OnItemClicked, and 1 is returned.
    if (m_slide.Message(VNT::MSG_RELEASE) == VNT::MSG_RESULT_STOP) return 0;
    size_t first = 0, last = 0;
    CurrentPageRange(first, last);
    for (size_t i = first; i < last; ++i) {
        VCPagesItem* item = m_items[i];
        if (item->Message(VNT::MSG_RELEASE) != VNT::MSG_RESULT_STOP) continue;
        if (m_listener) m_listener->OnItemClicked(item);
        OnItemClicked(item);
        return 1;
    }
    return 0;
}

int32_t VCPages::OnPointerMove() {
    // Always returns 0, even when an item stops the move.
    m_slide.Message(VNT::MSG_POINTER_MOVE);
    size_t first = 0, last = 0;
    CurrentPageRange(first, last);
    for (size_t i = first; i < last; ++i)
        if (m_items[i]->Message(VNT::MSG_POINTER_MOVE) == VNT::MSG_RESULT_STOP) break;
    return 0;
}
