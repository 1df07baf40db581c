#pragma once
// A column of text rows over a panel background with one selected row, picked by a click or moved
// with the up and down arrows. Only the first rows are shown; there is no scrolling.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "gui/widgets/GuiObject.h"
#include "gui/widgets/WidgetTexture.h"

class VCGlyphFont;
class VCHitArea;
class VCTexturedQuad;

namespace VNT {

class VC_GUI_PANEL;

class VC_GUI_LISTBOX : public VC_GUI_OBJECT {
public:
    static constexpr int32_t kType = 14;
    static constexpr int kFontBuffer = 600;
    static constexpr int32_t kTextInsetDivisor = 20;

    VC_GUI_LISTBOX(int32_t id, std::string selectionTexture, std::string panelTexture, std::string sliderTexture,
                   std::string fontTexture, std::string fontXml, float sliderButtonDistance);
    ~VC_GUI_LISTBOX() override;

    VS_GUI_EVENT* OnKeyUp() override;
    VS_GUI_EVENT* OnKeyDown() override;
    VS_GUI_EVENT* OnPointerMove() override;
    float GetWidth() const override;
    float GetHeight() const override;
    void SetSize(int32_t width, int32_t height) override;
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override;

    void AddItem(const std::string& utf8);
    void AddItemW(const std::u16string& text);
    void Clear();
    // Empty outside the rows.
    std::u16string GetItem(int32_t index) const;
    // Null without a selected row.
    const std::u16string* GetSelected() const;
    // The last row equal to the text ends selected; nothing changes when none is.
    void SelectByText(const std::u16string& text);
    void SetSelection(int32_t index) { m_selection = index; }
    int32_t GetSelection() const { return m_selection; }
    // At least one row.
    void SetVisibleCount(int32_t n);
    // The row picture; the count replaces the visible rows (at least one).
    void SetRowTexture(const std::string& name, int32_t count);
    void SetFontColor(uint32_t argb);
    void SetSelectedColor(uint32_t argb) { m_selectedColor = argb; }
    void SetLeftMargin(int32_t n) { m_leftMargin = n; }
    void SetUpperMargin(int32_t n) { m_upperMargin = n; }
    void SetMaxRows(uint32_t n) { m_maxRows = n; }

    int32_t GetRowCount() const { return int32_t(m_rows.size()); }
    int32_t GetVisibleCount() const { return m_visibleRows; }
    int32_t GetRowHeight() const { return m_rowHeight; }
    uint32_t GetMaxRows() const { return m_maxRows; }
    uint32_t GetFontColor() const { return m_textColor; }
    uint32_t GetSelectedColor() const { return m_selectedColor; }
    bool IsHovered() const { return m_captured; }
    bool IsReady() const { return m_font != nullptr; }
    VC_GUI_PANEL* GetPanel() const { return m_panel.get(); }
    VCTexturedQuad* GetRowSprite() const { return m_rowSprite.get(); }
    VCTexturedQuad* GetSelectionSprite() const { return m_selectionSprite.get(); }
    VCGlyphFont* GetFont() const { return m_font.get(); }
    const std::string& GetRowTextureName() const { return m_rowTexture.GetName(); }

protected:
    void DrawWidget() override;

private:
    void BuildSprites(const pugi::xml_node& font);
    float PanelHeight() const;
    float PanelWidth() const;

    VCWidgetTexture m_rowTexture;
    VCWidgetTexture m_selectionTexture;
    VCWidgetTexture m_fontTexture;
    std::string m_sliderTexture;
    std::string m_fontXml;
    std::unique_ptr<VCHitArea> m_hitArea;
    uint32_t m_maxRows = UINT32_MAX;
    int32_t m_visibleRows = 3;
    int32_t m_selection = 0;
    int32_t m_rowHeight = 0;
    std::unique_ptr<VC_GUI_PANEL> m_panel;
    std::unique_ptr<VCGlyphFont> m_font;
    uint32_t m_textColor = 0xff000000u;
    uint32_t m_selectedColor = 0xff000000u;
    std::unique_ptr<VCTexturedQuad> m_selectionSprite;
    std::unique_ptr<VCTexturedQuad> m_rowSprite;
    VS_TRANSFORM3 m_selectionTransform;
    VS_TRANSFORM3 m_rowTransform;
    float m_sliderButtonDistance = 1.5f;
    std::vector<std::u16string> m_rows;
    int32_t m_leftMargin = 0;
    int32_t m_upperMargin = 0;
};

}  // namespace VNT
