#pragma once
// A text in a bitmap font, drawn at the widget's origin.

#include <string>
#include <string_view>

#include "gui/widgets/GuiObject.h"
#include "render/TextMesh.h"

namespace VNT {

class VC_GUI_WLABEL : public VC_GUI_OBJECT {
public:
    static constexpr int32_t kType = 13;

    VC_GUI_WLABEL(int32_t id, std::string fontXml, std::string fontTexture, std::u16string text);
    ~VC_GUI_WLABEL() override;

    // The first successful call loads the font; later ones only take the texture back.
    void Restore() override;
    void Release() override;
    // Keeps red, green and blue; takes the new alpha.
    void SetAlpha(float alpha) override;

    // UTF-8 text.
    void SetText(std::string_view text);
    void SetTextW(std::u16string text);
    const std::u16string& GetTextW() const { return m_text; }
    std::string GetText() const;

    void SetColor(uint32_t argb) { m_mesh.SetColor(argb); }
    uint32_t GetColor() const { return m_mesh.GetColor(); }
    // Hot-spot code 0-8: where the text sits around the widget origin.
    void SetAlignment(int32_t code) { m_mesh.SetAlignment(code); }
    int32_t GetAlignment() const { return m_mesh.GetAlignment(); }
    // Width the text is fitted to when drawn (shrunk, then cut short); 0 draws it as it is.
    void SetMaxWidth(float width) { m_maxWidth = width; }
    float GetMaxWidth() const { return m_maxWidth; }
    // 0 keeps the font's; takes effect at the first Restore.
    void SetLineHeight(int32_t height) { m_lineHeight = height; }

    bool IsLoaded() const { return m_loaded; }
    const std::string& GetFontXml() const { return m_fontXml; }
    const std::string& GetFontTexture() const { return m_fontTexture; }
    VCTextMesh& GetTextMesh() { return m_mesh; }
    void CollectTextures(std::vector<VS_TEXTUREINFO*>& out) override {
        if (m_mesh.GetTexture()) out.push_back(m_mesh.GetTexture());
    }

protected:
    void DrawWidget() override;

private:
    bool HoldsRealTexture() const;

    std::u16string m_text;
    VCTextMesh m_mesh;
    std::string m_fontXml;
    std::string m_fontTexture;
    int32_t m_lineHeight = 0;
    float m_maxWidth = 0;
    bool m_loaded = false;
};

}  // namespace VNT
