#pragma once
// Bitmap-font text drawn glyph by glyph through one reused quad, with letter and line spacing
// and a '?' fallback for missing characters.
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/Format.h"
#include "render/TexturedQuad.h"

class VCGlyphFont {
public:
    struct Glyph {
        int32_t id = 0;
        float left = 0, top = 0, right = 0, bottom = 0;
        int32_t width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
    };

    VCGlyphFont(const pugi::xml_node& fontElement, VS_TEXTUREINFO* texture, int bufferCharacters);
    ~VCGlyphFont();
    VCGlyphFont(const VCGlyphFont&) = delete;
    VCGlyphFont& operator=(const VCGlyphFont&) = delete;

    // -1 when no glyph was read, else 1.
    int Parse(const pugi::xml_node& fontElement);
    void DrawText(float x, float y, std::u16string_view text);
    // Formats into the font's buffer and draws it (cut to the buffer when too long); 0 when
    // nothing was drawn, else the formatter's answer.
    template <class... A>
    int Printf(float x, float y, std::u16string_view format, const A&... args) {
        const int n = FormatWBuffer(wide.data(), wide.size(), format, args...);
        if (n == 0) return 0;
        DrawText(x, y, std::u16string_view(wide.data()));
        return n;
    }
    // Draws one character (or '?'); its xadvance, 0 when neither has a glyph.
    int DrawGlyph(char16_t ch, float x, float y);
    int GetAdvance(char16_t ch) const;
    int GetLineWidth(std::u16string_view text) const;
    int GetLineOffsetX(std::u16string_view text) const;
    int GetTextOffsetY(std::u16string_view text) const;
    void SetAlpha(float a) {
        if (quad) quad->SetAlpha(a);
    }
    void SetColor(uint32_t argb) {
        if (quad) quad->SetColor(argb);
    }

    VCTexturedQuad* GetQuad() const { return quad.get(); }
    const Glyph* FindGlyph(char16_t ch) const;
    int GetGlyphCount() const { return glyphCount; }

    int32_t letterSpacing = 0, lineSpacing = 0, lineHeight = 0;
    int32_t alignment = 0;

private:
    int OffsetForWidth(int width) const;

    std::unique_ptr<VCTexturedQuad> quad;
    VS_TEXTUREINFO* texture = nullptr;
    int glyphCount = 0;
    std::map<char16_t, Glyph> glyphs;
    std::vector<char16_t> wide;
    float textureWidth = 0, textureHeight = 0;
    int bufferLength = 600;
};
