#include "screens/PackBuyWindow.h"

#include "app/GameGlobals.h"
#include "app/IgpManager.h"
#include "app/PackManager.h"
#include "app/PlayerSolitaire.h"
#include "core/Format.h"
#include "core/LocalizationTable.h"
#include "core/StringUtils.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/windows/WindowManager.h"

namespace {

// Each child's attribute key maps to its attribute value; the first of a key stays.
void ReadPairs(const pugi::xml_node& list, const char* key, const char* value,
               std::map<std::string, std::string>& out) {
    for (pugi::xml_node child : list.children())
        if (child.type() == pugi::node_element)
            out.emplace(child.attribute(key).value(), child.attribute(value).value());
}

std::string Lookup(const std::map<std::string, std::string>& map, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? std::string() : found->second;
}

std::u16string Localized(const std::string& key) {
    const VCLocalizationTable* table = gcGameGlobals::GetLocalization();
    return table ? table->GetWide(key) : Utf8ToUtf16(key);
}

// The text on one line: every line break (CR LF, LF or CR) becomes one blank.
std::u16string OnOneLine(const std::u16string& text) {
    std::u16string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        line.push_back(text[i] == u'\n' || text[i] == u'\r' ? u' ' : text[i]);
    }
    return line;
}

const gcLevelPack* CurrentPack() {
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    return packs ? packs->GetCurrentPack() : nullptr;
}

}  // namespace

void gcWindow_PackBuy::OnLoadSettings(const pugi::xml_node& settings) {
    ReadPairs(settings.child("bundles"), "inapp", "label_desc_key", m_bundleDescriptions);
    const pugi::xml_node own = settings.child("packs_this");
    m_ownPictureId = own.attribute("id").as_int();
    ReadPairs(own, "inapp", "image", m_ownPictures);
    const pugi::xml_node bundles = settings.child("packs_bundles");
    m_bundlePictureId = bundles.attribute("id").as_int();
    ReadPairs(bundles, "inapp", "image", m_bundlePictures);
}

// ---------------------------------------------------------------- show

void gcWindow_PackBuy::OnShowBegin() {
    m_releaseOnHidden = false;
    const gcLevelPack* pack = CurrentPack();
    if (!pack || !m_gui) return;
    const std::deque<std::string>& keys = pack->GetInAppKeys();
    if (keys.size() <= 2) return;
    // The pictures of the pack alone and of the bundle, the prices of the three offers.
    m_ownPicture = dynamic_cast<VNT::VC_GUI_IMAGE*>(m_gui->FindById(m_ownPictureId));
    ShowPicture(m_ownPicture, Lookup(m_ownPictures, keys[0]));
    m_bundlePicture = dynamic_cast<VNT::VC_GUI_IMAGE*>(m_gui->FindById(m_bundlePictureId));
    ShowPicture(m_bundlePicture, Lookup(m_bundlePictures, keys[1]));
    ShowPrice(ID_PRICE_0, keys[0]);
    ShowPrice(ID_PRICE_1, keys[1]);
    ShowPrice(ID_PRICE_2, keys[2]);
    // The description names the pack.
    if (auto* description = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(ID_DESCRIPTION))) {
        if (m_descriptionTemplate.empty()) m_descriptionTemplate = description->GetTextW();
        description->SetTextW(VNT::FormatW(m_descriptionTemplate, OnOneLine(Localized(pack->GetNameInGame()))));
    }
    // The bundle's says how many packs it would still open.
    if (auto* bundle = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(ID_BUNDLE_DESCRIPTION)))
        bundle->SetTextW(VNT::FormatW(Localized(Lookup(m_bundleDescriptions, keys[1])), ClosedPacksSoldUnder(keys[1])));
}

int32_t gcWindow_PackBuy::ClosedPacksSoldUnder(const std::string& key) {
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    int32_t count = 0;
    if (packs)
        for (const gcLevelPack* pack : packs->FindPacksByInAppKey(key))
            if (!player || !player->FindPackProgress(pack->GetName(), 0)) ++count;
    return count;
}

void gcWindow_PackBuy::ShowPrice(int32_t labelId, const std::string& key) {
    auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(labelId));
    if (!label) return;
    if (m_priceFallback.empty()) m_priceFallback = label->GetTextW();
    const VS_IGP_ITEM* item = VCIgpManager::Instance().FindItem(key);
    label->SetTextW(item && item->available ? item->GetTitle() : m_priceFallback);
}

void gcWindow_PackBuy::ShowPicture(VNT::VC_GUI_IMAGE* image, const std::string& file) {
    if (!image) return;
    // The sprite swaps a held texture for the new file's; one given back by a close is taken again.
    image->SetFile(file);
    if (!image->GetAnimation()->HasRealTexture()) image->Restore();
}

// ---------------------------------------------------------------- buttons

void gcWindow_PackBuy::OnControlClick(int32_t controlId) {
    switch (controlId) {
        case ID_CLOSE:
            // The pictures go back once the window is gone, so the fade still shows them.
            m_releaseOnHidden = true;
            if (m_manager) m_manager->Hide(m_name, false);
            break;
        case ID_RESTORE:
            VCIgpManager::Instance().RestorePurchases();
            if (m_manager) m_manager->Hide(m_name, false);
            break;
        case ID_BUY_0:
            BuyProduct(0);
            break;
        case ID_BUY_1:
            BuyProduct(1);
            break;
        case ID_BUY_2:
            BuyProduct(2);
            break;
        default:
            break;
    }
}

void gcWindow_PackBuy::OnHidden() {
    if (!m_releaseOnHidden) return;
    m_releaseOnHidden = false;
    ReleasePictures();
}

void gcWindow_PackBuy::ReleasePictures() {
    // A picture given back binds the default texture, so the deactivation that follows gives
    // nothing back a second time.
    if (m_ownPicture) m_ownPicture->Release();
    if (m_bundlePicture) m_bundlePicture->Release();
}

void gcWindow_PackBuy::BuyProduct(size_t i) {
    const gcLevelPack* pack = CurrentPack();
    if (!pack || i >= pack->GetInAppKeys().size()) return;
    VCIgpManager::Instance().Purchase(pack->GetInAppKeys()[i]);
}
