#pragma once
// The one-line text entry: a background, an inner input area that takes the keyboard focus on a
// click, a bitmap-font text with a blinking caret, editing keys and typing limits.

#include <cstdint>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "gui/widgets/GuiObject.h"
#include "gui/widgets/WidgetTexture.h"

class VCGlyphFont;
class VCHitArea;
class VCTexturedQuad;

namespace VNT {

class VC_GUI_LINEBOX : public VC_GUI_OBJECT {
public:
    static constexpr int32_t kType = 4;
    static constexpr int kFontBuffer = 600;

    VC_GUI_LINEBOX(int32_t id, std::string textureName, std::string fontTextureName, std::string fontXmlName);
    ~VC_GUI_LINEBOX() override;

    VS_GUI_EVENT* Update() override;
    VS_GUI_EVENT* OnKeyDown() override;
    VS_GUI_EVENT* OnPointerMove() override { return nullptr; }
    float GetWidth() const override;
    float GetHeight() const override;
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override;

    const std::u16string& GetText() const { return m_text; }
    // Refused (false) before the box is built, beyond the length limits or wider than the input
    // area; an accepted text puts the caret at the start.
    bool SetText(const std::u16string& text);
    void SetForbiddenChars(std::u16string chars) { m_forbidden = std::move(chars); }
    bool IsCharAllowed(char16_t c) const;
    // In characters (code points); 0 means unlimited.
    void SetMaxLength(uint32_t n);
    void SetMaxPixelWidth(int32_t n);
    void SetCaretBlinkTime(float seconds);
    void SetFocusLocked(bool flag) { m_focusLocked = flag; }
    void SetInputArea(float left, float top, float right, float bottom);
    // Hot-spot code 0-8: left, centred or right text. Nothing before the box is built.
    void SetAlignment(int32_t code);
    // Also recolours a font already built.
    void SetTextColor(VS_COLOR color);

    bool HasFocus() const { return m_captured; }
    // Index into the text's UTF-16 units, always between two whole characters.
    int32_t GetCaret() const { return m_caret; }
    bool IsCaretVisible() const { return m_caretVisible; }
    int32_t GetAlignment() const { return m_alignment; }
    uint32_t GetMaxLength() const { return m_maxChars; }
    int32_t GetMaxPixelWidth() const { return m_maxPixels; }
    float GetCaretBlinkTime() const { return m_blinkTime; }
    VS_COLOR GetTextColor() const { return m_color; }
    bool IsReady() const { return m_font != nullptr; }
    VCGlyphFont* GetFont() const { return m_font.get(); }
    VCHitArea* GetHitArea() const { return m_hitArea.get(); }
    VS_TRANSFORM3* GetTextTransform() { return &m_textTransform; }
    // Width of the inner input area (0 before the box is built).
    float GetInputWidth() const;

protected:
    void DrawWidget() override;

private:
    void BuildSprites(VS_TEXTUREINFO* background, const pugi::xml_node& font, VS_TEXTUREINFO* fontTexture);
    void DrawText();
    float Margin() const;

    float m_left = 4.0f, m_top = 4.0f, m_right = 4.0f, m_bottom = 4.0f;
    int32_t m_letterSpacing = 0;
    std::u16string m_text;
    std::u16string m_forbidden;
    std::unique_ptr<VCHitArea> m_hitArea;
    std::unique_ptr<VCGlyphFont> m_font;
    std::unique_ptr<VCTexturedQuad> m_background;
    VCWidgetTexture m_texture;
    VCWidgetTexture m_fontTexture;
    std::string m_fontXml;
    VS_COLOR m_color;
    VS_TRANSFORM3 m_textTransform;
    VS_TRANSFORM3 m_areaTransform;
    int32_t m_alignment = 3;
    int32_t m_caret = 0;
    uint32_t m_maxChars = UINT32_MAX;
    int32_t m_maxPixels = INT32_MAX;
    bool m_caretVisible = true;
    bool m_focusLocked = false;
    float m_blinkTime = 0.5f;
    float m_blinkTimer = 0.5f;
};

}  // namespace VNT
