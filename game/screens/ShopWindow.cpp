/*
 * Drives the shop windows. Each tile looks up the store item now offered for its type, shows that
 * item's text, price and picture, and enables its buy button from the in-app store's state or from
 * the player's money. The window keeps a regular paged list and an in-app paged list, and
 * refreshes them on show, after clicks and on money changes. It also shows the money counter and
 * either page arrows or swiping. A stack of on-closed callbacks is popped on hide and is passed
 * between shop windows as the player moves to "shop_money" and back after a purchase. The freeze
 * overlay plays an animation and pauses the level while it is shown.
 */
#include "screens/ShopWindow.h"

#include "app/AdManager.h"
#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/IgpManager.h"
#include "app/PackManager.h"
#include "app/PlayerSolitaire.h"
#include "app/StoreItem.h"
#include "core/Format.h"
#include "core/LocalizationTable.h"
#include "core/StringUtils.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/PageIndicator.h"
#include "gui/windows/WindowManager.h"
#include "model/GameEvents.h"

namespace {

// Null when the GUI is missing or the id is absent or belongs to another widget type.
VNT::VC_GUI_WLABEL* LabelOf(VCGuiRoot* gui, int32_t id) {
    return gui ? dynamic_cast<VNT::VC_GUI_WLABEL*>(gui->FindById(id)) : nullptr;
}

VNT::VC_GUI_IMAGE* ImageOf(VCGuiRoot* gui, int32_t id) {
    return gui ? dynamic_cast<VNT::VC_GUI_IMAGE*>(gui->FindById(id)) : nullptr;
}

// Without a localization table, the key itself is shown, converted to UTF-16.
std::u16string Localized(const std::string& key) {
    const VCLocalizationTable* table = gcGameGlobals::GetLocalization();
    return table ? table->GetWide(key) : Utf8ToUtf16(key);
}

// Pause and resume reach only a running level.
void SendToLevel(const char* command) {
    gcGame* game = gcGameGlobals::GetGame();
    // The command is dropped when no level is loaded, so opening the shop from a menu sends
    // nothing.
    if (game && game->GetGameplay() && game->GetGameplay()->IsLevelLoaded()) game->HandleCommand(command);
}

// A pack product can still be bought while one of its packs is not open for the player.
bool SellsClosedPack(const std::string& key) {
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    if (!player || !packs) return false;
    for (const gcLevelPack* pack : packs->FindPacksByInAppKey(key))
        if (!player->FindPackProgress(pack->GetName(), 0)) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- tile

gPages_Shop_Item::gPages_Shop_Item(const pugi::xml_node& element, int32_t index)
    : VCPagesItem(element, index, gcGameGlobals::GetLocalization()),
      m_type(element.attribute("type").value()),
      m_buttonSound(element.attribute("button_sound").value()) {
    // The texts from the description are kept as defaults, to be restored when nothing is on
    // offer.
    if (VNT::VC_GUI_WLABEL* label = LabelOf(m_gui.get(), ID_ANNOTATION)) m_defaultAnnotation = label->GetTextW();
    if (VNT::VC_GUI_IMAGE* image = ImageOf(m_gui.get(), ID_IMAGE)) m_defaultImage = image->GetFileName();
    m_annotation = m_defaultAnnotation;
    m_imageFile = m_defaultImage;
}

void gPages_Shop_Item::EnableBuy(bool flag) {
    if (!m_gui) return;
    if (flag)
        m_gui->EnableButton(ID_BUY);
    else
        m_gui->DisableButton(ID_BUY);
}

void gPages_Shop_Item::Refresh() {
    // The sold-out mark is hidden first; only the branch with nothing on offer shows it again.
    if (m_gui)
        if (VNT::VC_GUI_OBJECT* soldOut = m_gui->FindById(ID_SOLD_OUT)) soldOut->SetVisible(false);
    gcGame* game = gcGameGlobals::GetGame();
    // Looked up on every refresh, so the tile follows whatever the game offers for this type right
    // now.
    m_storeItem = game ? game->FindStoreItem(m_type) : nullptr;
    if (m_storeItem) {
        // The item on offer: its text, price (the store's for an in-app item) and picture.
        m_annotation = Localized(m_storeItem->GetAnnotation());
        m_price = m_storeItem->GetPrice();
        // The price text starts as the plain number and is replaced below for in-app items.
        m_priceText = IntToString(m_price);
        m_imageFile = m_storeItem->GetImage();
        const std::string& key = m_storeItem->GetInAppKey();
        if (gcGameGlobals::HasInApp() && !key.empty()) {
            const VS_IGP_ITEM* product = VCIgpManager::Instance().FindItem(key);
            if (product && product->available) {
                m_priceText = product->priceText;
                // Products named with a "pack_" prefix can be bought only while one of their packs
                // is still closed; other products can always be bought once available.
                EnableBuy(product->name.rfind("pack_", 0) != 0 || SellsClosedPack(product->name));
            } else {
                // Until the store reports the product, the price shows the localized loading text
                // and buying stays disabled.
                m_priceText = Utf16ToUtf8(Localized("loading_txt_loading"));
                EnableBuy(false);
            }
        } else if (key.empty()) {
            const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
            // Money items need at least their price: money 100 against price 150 disables buy, and
            // 150 enables it.
            EnableBuy(player && player->GetCounters().GetInt("player_money") >= m_price);
        }
    } else {
        // Nothing left on offer: sold out.
        m_annotation = m_defaultAnnotation;
        m_price = 0;
        m_priceText.clear();
        m_imageFile = m_defaultImage;
        EnableBuy(false);
        if (m_gui)
            if (VNT::VC_GUI_OBJECT* soldOut = m_gui->FindById(ID_SOLD_OUT)) soldOut->SetVisible(true);
    }
    Fill();
    // The new picture loads.
    if (m_active) {
        // Deactivating first matters because OnActivate returns at once while m_active is set.
        OnDeactivate();
        OnActivate();
    }
}

void gPages_Shop_Item::Fill() {
    if (!m_gui) return;
    // The title is the localized type name; an empty type leaves the label's text unchanged.
    if (VNT::VC_GUI_WLABEL* title = LabelOf(m_gui.get(), ID_TITLE); title && !m_type.empty())
        title->SetTextW(Localized(m_type));
    if (VNT::VC_GUI_WLABEL* annotation = LabelOf(m_gui.get(), ID_ANNOTATION); annotation && !m_annotation.empty()) {
        // In-app items format their annotation with the item's "value" field; other items show the
        // annotation as it is.
        if (m_storeItem && !m_storeItem->GetInAppKey().empty()) {
            std::u16string text;
            FormatWString(text, m_annotation, m_storeItem->Get("value").GetText());
            annotation->SetTextW(text);
        } else {
            annotation->SetTextW(m_annotation);
        }
    }
    if (VNT::VC_GUI_WLABEL* price = LabelOf(m_gui.get(), ID_PRICE)) price->SetText(m_priceText);
    // An empty image file keeps the widget's current picture.
    if (VNT::VC_GUI_IMAGE* image = ImageOf(m_gui.get(), ID_IMAGE); image && !m_imageFile.empty())
        image->SetFile(m_imageFile);
}

void gPages_Shop_Item::OnActivate() {
    // The guard keeps the base activation from running twice in a row.
    if (m_active) return;
    m_active = true;
    VCPagesItem::OnActivate();
    Fill();
}

void gPages_Shop_Item::OnDeactivate() {
    if (!m_active) return;
    m_active = false;
    VCPagesItem::OnDeactivate();
}

int32_t gPages_Shop_Item::OnKeyDown() {
    // The press is consumed only when the tile's GUI handled it.
    return m_gui && m_gui->OnKeyDown() ? VNT::MSG_RESULT_STOP : VNT::MSG_RESULT_GO_ON;
}

int32_t gPages_Shop_Item::OnKeyUp() {
    const VS_GUI_EVENT* record = m_gui ? m_gui->OnKeyUp() : nullptr;
    // Releases on any other widget pass on, so only the buy button counts as a click on the tile.
    if (!record || record->id != ID_BUY) return VNT::MSG_RESULT_GO_ON;
    gcGameGlobals::PlayUISound(m_buttonSound);
    return VNT::MSG_RESULT_STOP;
}

// ---------------------------------------------------------------- shop

SG_WINDOW_SHOP::SG_WINDOW_SHOP() {
    // Money changes and completed purchases reach the window through these handlers once it is
    // registered with the dispatcher.
    Listen<&SG_WINDOW_SHOP::OnCounterChanged>(EV_COUNTER_CHANGED, this);
    Listen<&SG_WINDOW_SHOP::OnPurchaseDone>(EV_PURCHASE_DONE, this);
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) events->AddListener(this);
}

SG_WINDOW_SHOP::~SG_WINDOW_SHOP() = default;

VCPages* SG_WINDOW_SHOP::LoadPages(const pugi::xml_node& element) {
    if (!element) return nullptr;
    auto* pages = new VCPages;
    pages->SetListener(this);
    pages->LoadXml(element, gcGameGlobals::GetLocalization());
    pages->SetParentTransform(m_liveTransform);
    const pugi::xml_attribute x = element.attribute("pos_x"), y = element.attribute("pos_y");
    // A position is set only when both pos_x and pos_y are present, and each is read as an
    // integer.
    if (x && y) pages->SetPosition(float(StringToInt(x.value())), float(StringToInt(y.value())));
    AddChild(pages);
    return pages;
}

void SG_WINDOW_SHOP::OnLoadXml(const pugi::xml_node& window) {
    m_pages = LoadPages(window.child("gPages"));
    m_inAppPages = LoadPages(window.child("gPages_InApp"));
}

void SG_WINDOW_SHOP::OnGuiLoaded(const pugi::xml_node&) {
    // Where ads are available, the pages swipe and the arrow buttons hide; otherwise the arrows
    // are shown and enabled, and UpdateArrows then keeps them in step with the page.
    const bool swipe = gcGameGlobals::AdsAvailable();
    for (VCPages* pages : {m_pages, m_inAppPages})
        if (pages) pages->SetSwipeEnabled(swipe);
    for (int32_t id : {ID_PREV, ID_NEXT}) {
        if (swipe) {
            m_gui->HideButton(id);
        } else {
            m_gui->ShowButton(id);
            m_gui->EnableButton(id);
        }
    }
}

void SG_WINDOW_SHOP::OnLoadSettings(const pugi::xml_node& settings) {
    const pugi::xml_attribute file = settings.attribute("page_number");
    if (!file) return;
    // Without a page_number attribute no indicator is made, and every use of it checks for null.
    m_pageIndicator = std::make_unique<VCPageIndicator>(file.value());
    if (pugi::xml_attribute pos = settings.attribute("pos")) {
        VS_POINTf p;
        p.FromString(pos.value());
        m_pageIndicator->SetPosition(p.x, p.y);
    }
    m_pageIndicator->SetParentTransform(m_liveTransform);
    // The count comes from the regular pages only, so those pages must already be loaded; the
    // in-app pages are not counted.
    m_pageIndicator->SetCount(m_pages ? m_pages->GetPageCount() : 0);
}

void SG_WINDOW_SHOP::OnShowBegin() {
    // A return target left from an earlier visit is dropped on each show.
    m_returnWindow.clear();
    SendToLevel("level_pause");
    RefreshTiles();
    ShowMoney();
    UpdateArrows();
}

void SG_WINDOW_SHOP::OnHidden() {
    m_returnWindow.clear();
    if (!m_onClosed.empty()) {
        // Each hide pops and runs only the newest callback; older ones wait for later hides.
        const auto [user, function] = m_onClosed.back();
        m_onClosed.pop_back();
        if (function) function(user);
    }
    SendToLevel("level_resume");
    if (m_manager) m_manager->Deactivate(m_name);
    // The offer wall's ad is dismissed on every close.
    VCAdManager::Instance().Dismiss(AD_NETWORK_SPONSORPAY);
}

void SG_WINDOW_SHOP::Refresh() { RefreshTiles(); }

void SG_WINDOW_SHOP::OnActivated() {
    if (m_pageIndicator) m_pageIndicator->Restore();
}

void SG_WINDOW_SHOP::OnDeactivated() {
    if (m_pageIndicator) m_pageIndicator->Release();
}

void SG_WINDOW_SHOP::Draw() {
    VCWindow::Draw();
    if (m_pageIndicator) m_pageIndicator->Draw();
}

void SG_WINDOW_SHOP::OnControlClick(int32_t controlId) {
    switch (controlId) {
        case ID_CLOSE:
            if (m_manager) m_manager->Hide(m_name, false);
            break;
        case ID_RESTORE:
            VCIgpManager::Instance().RestorePurchases();
            break;
        case ID_OFFERWALL:
            if (m_manager) m_manager->Show("offerwall", false);
            break;
        case ID_GET_MONEY: {
            if (!m_manager) break;
            // The way back to where the shop came from goes with the player.
            auto* money = dynamic_cast<SG_WINDOW_SHOP*>(m_manager->FindLoaded("shop_money"));
            // The callbacks move before hiding, so this window's OnHidden finds none to run and
            // they stay with "shop_money".
            if (money) HandOnClosedTo(money);
            m_manager->Hide(m_name, false);
            m_manager->Show("shop_money", false);
            // Set after Show because OnShowBegin clears the return target; a later completed
            // purchase then brings the player back here.
            if (money) money->SetReturnWindow(m_name);
            break;
        }
        case ID_PREV:
            if (m_pages) m_pages->PrevPage();
            break;
        case ID_NEXT:
            if (m_pages) m_pages->NextPage();
            break;
        default:
            break;
    }
}

VCPagesItem* SG_WINDOW_SHOP::CreateItem(const pugi::xml_node& element, int32_t index) {
    return new gPages_Shop_Item(element, index);
}

void SG_WINDOW_SHOP::OnItemClicked(VCPagesItem* item) {
    auto* tile = dynamic_cast<gPages_Shop_Item*>(item);
    gcGame* game = gcGameGlobals::GetGame();
    // The buy goes out by type, and the tiles refresh at once because the purchase may change what
    // is on offer.
    if (tile && game) game->HandleCommand("buy " + tile->GetType());
    RefreshTiles();
}

void SG_WINDOW_SHOP::OnPageChanged(int32_t page) {
    UpdateArrows();
    if (m_pageIndicator) m_pageIndicator->SetCurrent(page);
}

void SG_WINDOW_SHOP::OnCounterChanged(const char* name, const VNT::gPlist*) {
    // Only money changes matter; tiles refresh here only while the window is shown, since showing
    // refreshes them anyway.
    if (!name || std::string_view(name) != "player_money") return;
    ShowMoney();
    if (m_shown) RefreshTiles();
}

void SG_WINDOW_SHOP::OnPurchaseDone() {
    // Without a return target, as in a shop opened directly, a purchase changes no window.
    if (m_returnWindow.empty() || !m_manager) return;
    // Copied because hiding runs OnHidden, which clears m_returnWindow before Show needs the name.
    const std::string target = m_returnWindow;
    // The callbacks pass back first, so the closing window runs none of them and they run when the
    // returned-to window closes.
    if (auto* back = dynamic_cast<SG_WINDOW_SHOP*>(m_manager->FindLoaded(target))) HandOnClosedTo(back);
    m_manager->Hide(m_name, false);
    m_manager->Show(target, false);
    m_returnWindow.clear();
}

void SG_WINDOW_SHOP::HandOnClosedTo(SG_WINDOW_SHOP* next) {
    // Handing to itself would clear the very list it had just copied.
    if (next == this) return;
    next->m_onClosed.insert(next->m_onClosed.end(), m_onClosed.begin(), m_onClosed.end());
    m_onClosed.clear();
}

void SG_WINDOW_SHOP::RefreshTiles() {
    for (VCPages* pages : {m_pages, m_inAppPages})
        if (pages) pages->RefreshItems();
}

void SG_WINDOW_SHOP::ShowMoney() {
    const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    VNT::VC_GUI_WLABEL* label = LabelOf(m_gui, ID_MONEY);
    if (!player || !label) return;
    // The label's first text is kept as the format template, so later updates never format text
    // that was already formatted.
    if (m_moneyTemplate.empty()) m_moneyTemplate = label->GetTextW();
    std::u16string text;
    FormatWString(text, m_moneyTemplate, player->GetCounters().GetInt("player_money"));
    label->SetTextW(text);
}

void SG_WINDOW_SHOP::UpdateArrows() {
    // With swiping on, the arrows are hidden and there is nothing to update.
    if (!m_pages || m_pages->IsSwipeEnabled()) return;
    if (m_pages->HasNextPage())
        m_gui->EnableButton(ID_NEXT);
    else
        m_gui->DisableButton(ID_NEXT);
    if (m_pages->HasPrevPage())
        m_gui->EnableButton(ID_PREV);
    else
        m_gui->DisableButton(ID_PREV);
}

// ---------------------------------------------------------------- purchase overlay

void SG_WINDOW_SHOP_FREEZE::OnShowBegin() {
    // The overlay's image is widget 0, and its animation plays only while the overlay shows.
    if (VNT::VC_GUI_IMAGE* image = ImageOf(m_gui, 0)) image->GetAnimation()->Play();
    // Sent straight to the game, without the loaded-level check that the shop uses.
    if (gcGame* game = gcGameGlobals::GetGame()) game->HandleCommand("level_pause");
}

void SG_WINDOW_SHOP_FREEZE::OnHidden() {
    if (VNT::VC_GUI_IMAGE* image = ImageOf(m_gui, 0)) image->GetAnimation()->Stop();
    if (gcGame* game = gcGameGlobals::GetGame()) game->HandleCommand("level_resume");
}
