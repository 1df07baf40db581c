#pragma once
// "trophy": the trophy book, a paged grid of trophy tiles (picture, name, description and bonus,
// by whether the trophy is achieved) with previous and next arrows and page dots. Refills its
// tiles on every show and returns to the main menu when it closes.

#include <cstdint>
#include <string>

#include "gui/widgets/Pages.h"
#include "gui/windows/Window.h"

class VCPageIndicator;
namespace VNT {
class G_TROPHY;
class VC_GUI_IMAGE;
class VC_GUI_WLABEL;
}  // namespace VNT

// One tile: the trophy named by "name_tr", shown on controls 2 (image) and 3 to 5 (labels).
class gcPagesItem_Trophy : public VCPagesItem {
public:
    gcPagesItem_Trophy(const pugi::xml_node& element, int32_t index);

    // The tile's GUI is drawn by the pages.
    void Draw() override {}
    void Refresh() override;
    virtual int32_t GetTileWidth() const { return m_tileSize.x; }
    virtual int32_t GetTileHeight() const { return m_tileSize.y; }

    const std::string& GetTrophyName() const { return m_trophyName; }

private:
    void Fill(const VNT::G_TROPHY* trophy);

    std::string m_trophyName;
    std::u16string m_valueTemplate;
    VS_POINTi m_tileSize;
    VNT::VC_GUI_IMAGE* m_icon = nullptr;
    VNT::VC_GUI_WLABEL* m_nameLabel = nullptr;
    VNT::VC_GUI_WLABEL* m_descLabel = nullptr;
    VNT::VC_GUI_WLABEL* m_valueLabel = nullptr;
};

class gcWindow_Trophy : public VCWindow, public VIPagesDelegate {
public:
    static constexpr const char* kTypeName = "SG_WINDOW_TROPHY";
    static constexpr const char* kWindowName = "trophy";

    gcWindow_Trophy();
    ~gcWindow_Trophy() override;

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
    void OnItemClicked(VCPagesItem*) override {}
    void OnPageChanged(int32_t page) override;

    VCPages* GetPages() const { return m_pages; }
    VCPageIndicator* GetPageIndicator() const { return m_indicator; }

private:
    void UpdateArrows();
    void SetArrow(int32_t id, bool enabled);

    VCPages* m_pages;
    // The window's children own the pages once the description placed them.
    bool m_pagesAreChild = false;
    VCPageIndicator* m_indicator = nullptr;
};
