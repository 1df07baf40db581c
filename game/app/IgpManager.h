#pragma once
// In-app purchase: the products of the edition's in-app file, a store wrapper that lists and sells
// them, and the delegate (the game) told about every step of a purchase. The only wrapper is a
// local test store: every product is free, and a purchase completes after two seconds of game
// time. Nothing is ever charged.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "core/Callback.h"
#include "gui/animation/BotList.h"

class VCIgpManager;

// Queued by the game when a store purchase ended after an item was bought; no payload.
constexpr int32_t EV_PURCHASE_DONE = 10;

// One in-app product.
struct VS_IGP_ITEM {
    enum Type : int32_t { CONSUMABLE = 0, NON_CONSUMABLE = 1, OTHER = 2 };

    bool available = false;  // listed by the store
    int32_t type = OTHER;
    std::string name;
    std::string product_id;
    std::string title;
    std::string priceText;
    double price = 0.0;

    std::u16string GetTitle() const;
    // The price and its text, written like a default number stream ("0", "0.99").
    void SetPrice(double value);
};

namespace VNT {

// Told by the store about its products and purchases.
class VC_IGP_DELEGATE {
public:
    virtual ~VC_IGP_DELEGATE() = default;
    virtual void OnProductsLoaded() {}
    virtual void OnPurchaseStarted() {}
    virtual void OnPurchaseFinished() {}
    // Null when the purchase ended without an item.
    virtual void OnItemPurchased(VS_IGP_ITEM* item) {}
};

// A store behind the manager.
class VC_IGP_WRAPPER_I {
public:
    virtual ~VC_IGP_WRAPPER_I() = default;
    // Keeps the key and the manager; true.
    virtual bool Init(const std::string& key, void* platformArgument, VCIgpManager* owner);
    virtual void RequestProducts() = 0;
    virtual void RestorePurchases() = 0;
    virtual bool Purchase(const std::string& productId) = 0;
    virtual void Update() = 0;

    VCIgpManager* manager = nullptr;
    std::string appKey;
};

// The local store: lists every product at price 0 with the title "TEST"; a purchase reports its
// item after a 2.0 s sleep bot. It keeps one current item: a second purchase before the first ends
// replaces it.
class VC_IGP_WRAPPER_TEST : public VC_IGP_WRAPPER_I {
public:
    static constexpr float kPurchaseSeconds = 2.0f;

    VC_IGP_WRAPPER_TEST();

    void RequestProducts() override;
    void RestorePurchases() override {}
    // False when no product has the id or the manager has no delegate.
    bool Purchase(const std::string& productId) override;
    // Ticks the purchase timers.
    void Update() override { m_bots.Tick(); }

    // The end of a purchase timer: the delegate hears of the current item (or of none) and of the
    // end of the purchase.
    static int32_t PurchaseDoneCallback(void* wrapper);

    VS_IGP_ITEM* GetCurrentItem() const { return m_currentItem; }
    // Drops the running timers and the current item.
    void Cancel();

private:
    VS_IGP_ITEM* m_currentItem = nullptr;
    VCBotList m_bots;
    VCCallback m_finish;
};

}  // namespace VNT

class VCIgpManager {
public:
    // Made at first use, gone at exit.
    static VCIgpManager& Instance();

    // Appends a product per child "item" of the root, then starts the store with the root's
    // "app_key" (or the default key) and asks it for the products. The store's start result.
    bool Load(const pugi::xml_node& root, const std::string& defaultAppKey, void* platformArgument);
    void AddItem(const VS_IGP_ITEM& item);
    // Forgets the products and any running purchase.
    void Clear();

    // Null when no product matches.
    VS_IGP_ITEM* FindItem(const std::string& name);
    VS_IGP_ITEM* FindItemCStr(const char* name);
    VS_IGP_ITEM* FindItemByProductId(const std::string& productId);

    // Buys the product of that name: false (nothing started) when there is none or it is not
    // available; true once the store has been asked.
    bool Purchase(const std::string& name);
    bool PurchaseCStr(const char* name);
    void RestorePurchases();
    // Every frame.
    void Update();

    void SetDelegate(VNT::VC_IGP_DELEGATE* delegate) { m_delegate = delegate; }
    VNT::VC_IGP_DELEGATE* GetDelegate() const { return m_delegate; }
    // The products, in file order; their addresses stay valid while more are added.
    const std::deque<VS_IGP_ITEM>& GetItems() const { return m_items; }
    std::deque<VS_IGP_ITEM>& GetItems() { return m_items; }

    // The letter c or C gives a consumable, n or N a non-consumable, anything else OTHER.
    static int32_t ParseType(const char* text);

private:
    // Tests reach the store behind the manager through it.
    friend struct IgpManagerTestAccess;

    VCIgpManager();

    std::deque<VS_IGP_ITEM> m_items;
    VNT::VC_IGP_DELEGATE* m_delegate = nullptr;
    // The local store, the only one there is.
    std::unique_ptr<VNT::VC_IGP_WRAPPER_TEST> m_wrapper;
};
