#pragma once
// The shop: "shop" (the item tiles) and "shop_money" (the money offers) are both SG_WINDOW_SHOP.
// Tiles show the store item still on offer to the current player and send "buy <type>" to the
// game; the shop follows the counters and the store's purchases through events. It pauses a
// running level while open. "shop_freeze" covers the screen while a store purchase runs.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/EventDispatcher.h"
#include "gui/widgets/Pages.h"
#include "gui/windows/Window.h"

class VCPageIndicator;
class VCStoreItem;
namespace VNT {
class gPlist;
}

class gPages_Shop_Item : public VCPagesItem {
public:
    enum : int32_t { ID_BUY = 1, ID_TITLE = 2, ID_ANNOTATION = 3, ID_PRICE = 4, ID_IMAGE = 5, ID_SOLD_OUT = 6 };

    gPages_Shop_Item(const pugi::xml_node& element, int32_t index);

    void OnActivate() override;
    void OnDeactivate() override;
    // -109 when the tile's widgets took the press.
    int32_t OnKeyDown() override;
    // -109 (a click on the tile) for a release on the buy button, after its sound.
    int32_t OnKeyUp() override;
    // Takes the store item on offer now and fills the widgets.
    void Refresh() override;

    const std::string& GetType() const { return m_type; }
    VCStoreItem* GetStoreItem() const { return m_storeItem; }
    const std::string& GetPriceText() const { return m_priceText; }
    bool IsActive() const { return m_active; }

private:
    void Fill();
    void EnableBuy(bool flag);

    std::u16string m_defaultAnnotation;
    std::string m_defaultImage;
    std::string m_type;
    std::u16string m_annotation;
    std::string m_imageFile;
    int32_t m_price = 0;
    std::string m_priceText;
    VCStoreItem* m_storeItem = nullptr;
    bool m_active = false;
    std::string m_buttonSound;
};

class SG_WINDOW_SHOP : public VCWindow, public VIPagesDelegate, public VNT::gListener {
public:
    enum : int32_t {
        ID_CLOSE = 1,
        ID_MONEY = 2,
        ID_RESTORE = 3,
        ID_OFFERWALL = 4,
        ID_GET_MONEY = 5,
        ID_PREV = 6,
        ID_NEXT = 7,
    };
    using ClosedFunction = void (*)(void* user);

    SG_WINDOW_SHOP();
    ~SG_WINDOW_SHOP() override;

    void Draw() override;
    void OnLoadXml(const pugi::xml_node& window) override;
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    void OnHidden() override;
    void Refresh() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnControlClick(int32_t controlId) override;

    VCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) override;
    void OnItemClicked(VCPagesItem* item) override;
    void OnPageChanged(int32_t page) override;

    // Runs once, newest first, when the window has hidden; it goes along to "shop_money" and back.
    void PushOnClosed(void* user, ClosedFunction function) { m_onClosed.emplace_back(user, function); }
    // The window to show after the next completed store purchase.
    void SetReturnWindow(const std::string& name) { m_returnWindow = name; }
    const std::string& GetReturnWindow() const { return m_returnWindow; }

    VCPages* GetPages() const { return m_pages; }
    VCPages* GetInAppPages() const { return m_inAppPages; }
    VCPageIndicator* GetPageIndicator() const { return m_pageIndicator.get(); }

private:
    void OnCounterChanged(const char* name, const VNT::gPlist* counters);
    void OnPurchaseDone();
    // The on-closed callbacks move to the shop window that takes the player over, so that they
    // run when the last one closes.
    void HandOnClosedTo(SG_WINDOW_SHOP* next);
    void RefreshTiles();
    void ShowMoney();
    void UpdateArrows();
    // The paged list of the element, placed and made a child; null without the element.
    VCPages* LoadPages(const pugi::xml_node& element);

    VCPages* m_pages = nullptr;       // owned by the children list
    VCPages* m_inAppPages = nullptr;  // owned by the children list
    std::unique_ptr<VCPageIndicator> m_pageIndicator;
    std::string m_returnWindow;
    std::vector<std::pair<void*, ClosedFunction>> m_onClosed;
    std::u16string m_moneyTemplate;
};

class SG_WINDOW_SHOP_FREEZE : public VCWindow {
public:
    void OnShowBegin() override;
    void OnHidden() override;
    void OnControlClick(int32_t) override {}
};
