#pragma once
// "pack_purchase": offers the in-app products that open the current pack. Its first three in-app
// keys are products 0 (the pack alone, with its picture), 1 (a bundle, with its picture and
// description) and 2 (text only); each shows the store's title and is bought by its button.

#include <cstdint>
#include <map>
#include <string>

#include "gui/windows/Window.h"

namespace VNT {
class VC_GUI_IMAGE;
}

class gcWindow_PackBuy : public VCWindow {
public:
    static constexpr const char* kTypeName = "SG_WINDOW_PACK_BUY";
    enum : int32_t {
        ID_CLOSE = 0,
        ID_RESTORE = 1,
        ID_BUY_0 = 2,
        ID_PRICE_0 = 3,
        ID_DESCRIPTION = 4,
        ID_BUY_1 = 5,
        ID_PRICE_1 = 6,
        ID_BUNDLE_DESCRIPTION = 7,
        ID_BUY_2 = 8,
        ID_PRICE_2 = 9,
    };

    // "bundles", "packs_this" and "packs_bundles": every child counts, a repeated key keeps its
    // first value.
    void OnLoadSettings(const pugi::xml_node& settings) override;
    // Fills the texts and pictures from the current pack's first three in-app keys; a pack with
    // fewer keys keeps the description's texts.
    void OnShowBegin() override;
    void OnHidden() override;
    void OnControlClick(int32_t controlId) override;

    int32_t GetOwnPictureId() const { return m_ownPictureId; }
    int32_t GetBundlePictureId() const { return m_bundlePictureId; }
    const std::map<std::string, std::string>& GetBundleDescriptions() const { return m_bundleDescriptions; }
    const std::map<std::string, std::string>& GetOwnPictures() const { return m_ownPictures; }
    const std::map<std::string, std::string>& GetBundlePictures() const { return m_bundlePictures; }

private:
    // The label of the id shows the store title of the key's product when the store offers it,
    // else the fallback: label 3's text as first shown.
    void ShowPrice(int32_t labelId, const std::string& key);
    // The packs sold under the key that the current player has not open yet (all without a player).
    static int32_t ClosedPacksSoldUnder(const std::string& key);
    // Buys the current pack's key i; nothing when the pack has fewer keys.
    void BuyProduct(size_t i);
    // The picture on the image control: one use of its texture held from now until it is given
    // back (close or deactivation).
    static void ShowPicture(VNT::VC_GUI_IMAGE* image, const std::string& file);
    void ReleasePictures();

    std::map<std::string, std::string> m_bundleDescriptions;
    int32_t m_ownPictureId = 0;
    std::map<std::string, std::string> m_ownPictures;
    int32_t m_bundlePictureId = 0;
    std::map<std::string, std::string> m_bundlePictures;
    std::u16string m_priceFallback;
    std::u16string m_descriptionTemplate;
    VNT::VC_GUI_IMAGE* m_ownPicture = nullptr;
    VNT::VC_GUI_IMAGE* m_bundlePicture = nullptr;
    bool m_releaseOnHidden = false;
};
