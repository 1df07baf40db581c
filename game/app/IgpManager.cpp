/*
 * Runs in-app purchases against the local test store. The manager keeps the products in a deque
 * and passes its calls to the wrapper, which reports each step to the manager's delegate. Load
 * appends the items, starts the wrapper and has it list each item as available with price 0 and
 * the title "TEST". A purchase finds the item by name, the wrapper finds it again by product id,
 * and a sleep bot ticked by Update later calls PurchaseDoneCallback. Purchases therefore finish
 * only while Update keeps being called.
 */
#include "app/IgpManager.h"

#include <locale>
#include <sstream>

#include "core/StringUtils.h"
#include "gui/animation/BotSleep.h"

// ---------------------------------------------------------------- product

std::u16string VS_IGP_ITEM::GetTitle() const { return Utf8ToUtf16(title); }

void VS_IGP_ITEM::SetPrice(double value) {
    price = value;
    std::ostringstream text;
    // The classic locale keeps the decimal point a '.' whatever the global locale is, so 0.99 is
    // always written "0.99".
    text.imbue(std::locale::classic());
    text << value;
    priceText = text.str();
}

// ---------------------------------------------------------------- wrappers

namespace VNT {

bool VC_IGP_WRAPPER_I::Init(const std::string& key, void*, VCIgpManager* owner) {
    appKey = key;
    manager = owner;
    return true;
}

// The sleep bot started by Purchase calls PurchaseDoneCallback with this wrapper as its argument.
VC_IGP_WRAPPER_TEST::VC_IGP_WRAPPER_TEST() {
    m_finish.userData = this;
    m_finish.name = "igp_purchase_done";
    m_finish.function = &PurchaseDoneCallback;
}

void VC_IGP_WRAPPER_TEST::RequestProducts() {
    if (!manager) return;
    for (VS_IGP_ITEM& item : manager->GetItems()) {
        item.available = true;
        item.SetPrice(0.0);
        item.title = "TEST";
    }
    if (VC_IGP_DELEGATE* delegate = manager->GetDelegate()) delegate->OnProductsLoaded();
}

bool VC_IGP_WRAPPER_TEST::Purchase(const std::string& productId) {
    if (!manager) return false;
    m_currentItem = manager->FindItemByProductId(productId);
    VC_IGP_DELEGATE* delegate = manager->GetDelegate();
    if (!m_currentItem || !delegate) return false;
    delegate->OnPurchaseStarted();
    if (VC_BOT_SLEEP* sleep = NewBotSleep(nullptr, &m_finish, kPurchaseSeconds, 0)) m_bots.Add(sleep);
    return true;
}

// The current item is cleared before the delegate is told, so a purchase started from inside the
// delegate keeps its own item.
int32_t VC_IGP_WRAPPER_TEST::PurchaseDoneCallback(void* wrapper) {
    auto* self = static_cast<VC_IGP_WRAPPER_TEST*>(wrapper);
    VS_IGP_ITEM* item = self->m_currentItem;
    self->m_currentItem = nullptr;
    if (VC_IGP_DELEGATE* delegate = self->manager ? self->manager->GetDelegate() : nullptr) {
        delegate->OnItemPurchased(item);
        delegate->OnPurchaseFinished();
    }
    return 0;
}

void VC_IGP_WRAPPER_TEST::Cancel() {
    m_bots.Clear();
    m_currentItem = nullptr;
}

}  // namespace VNT

// ---------------------------------------------------------------- manager

VCIgpManager& VCIgpManager::Instance() {
    static VCIgpManager manager;
    return manager;
}

VCIgpManager::VCIgpManager() : m_wrapper(std::make_unique<VNT::VC_IGP_WRAPPER_TEST>()) {}

// Only the first letter counts: "consumable" gives CONSUMABLE, "nonconsumable" gives
// NON_CONSUMABLE, and null or empty text gives OTHER.
int32_t VCIgpManager::ParseType(const char* text) {
    switch (text ? text[0] : '\0') {
        case 'c':
        case 'C':
            return VS_IGP_ITEM::CONSUMABLE;
        case 'n':
        case 'N':
            return VS_IGP_ITEM::NON_CONSUMABLE;
        default:
            return VS_IGP_ITEM::OTHER;
    }
}

// Items are appended to any already loaded, not replaced. An item with no name or product_id
// attribute gets an empty string.
bool VCIgpManager::Load(const pugi::xml_node& root, const std::string& defaultAppKey, void* platformArgument) {
    for (pugi::xml_node element : root.children("item")) {
        VS_IGP_ITEM item;
        item.type = ParseType(element.attribute("type").value());
        item.name = element.attribute("name").value();
        item.product_id = element.attribute("product_id").value();
        AddItem(item);
    }
    const pugi::xml_attribute key = root.attribute("app_key");
    const bool started = m_wrapper->Init(key ? key.value() : defaultAppKey, platformArgument, this);
    if (started) m_wrapper->RequestProducts();
    return started;
}

void VCIgpManager::AddItem(const VS_IGP_ITEM& item) { m_items.push_back(item); }

void VCIgpManager::Clear() {
    m_wrapper->Cancel();
    m_items.clear();
}

// With duplicate names, the first item in file order wins.
VS_IGP_ITEM* VCIgpManager::FindItem(const std::string& name) {
    for (VS_IGP_ITEM& item : m_items)
        if (item.name == name) return &item;
    return nullptr;
}

VS_IGP_ITEM* VCIgpManager::FindItemCStr(const char* name) { return name ? FindItem(name) : nullptr; }

VS_IGP_ITEM* VCIgpManager::FindItemByProductId(const std::string& productId) {
    for (VS_IGP_ITEM& item : m_items)
        if (item.product_id == productId) return &item;
    return nullptr;
}

// The wrapper's own result is dropped, so true means only that the store was asked.
bool VCIgpManager::Purchase(const std::string& name) {
    const VS_IGP_ITEM* item = FindItem(name);
    if (!item || !item->available) return false;
    m_wrapper->Purchase(item->product_id);
    return true;
}

bool VCIgpManager::PurchaseCStr(const char* name) { return name && Purchase(name); }

void VCIgpManager::RestorePurchases() { m_wrapper->RestorePurchases(); }

void VCIgpManager::Update() { m_wrapper->Update(); }
