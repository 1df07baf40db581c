/*
 * Parses a bitmap-font description (the common line height and the chars list) into a map of
 * glyphs whose rectangles are normalised to the texture size, then draws text by placing one
 * reused textured quad per character. Alignment codes shift each line horizontally and the whole
 * block vertically. Letter spacing and the quad's x scale feed each advance. Parse creates the
 * quad, so it must run before any drawing; the constructor calls it.
 */
#include "render/GlyphFont.h"

#include <algorithm>

#include "render/HotSpot.h"

VCGlyphFont::VCGlyphFont(const pugi::xml_node& fontElement, VS_TEXTUREINFO* tex, int bufferCharacters)
    : texture(tex), bufferLength(std::max(bufferCharacters, 600)) {
    wide.assign(size_t(bufferLength), u'\0');
    Parse(fontElement);
}

VCGlyphFont::~VCGlyphFont() = default;

int VCGlyphFont::Parse(const pugi::xml_node& font) {
    glyphs.clear();
    glyphCount = 0;
    lineHeight = font.child("common").attribute("lineHeight").as_int();
    // Without a texture both sizes are 0, and the glyph UVs below stay at 0.
    textureWidth = texture ? float(texture->width) : 0.0f;
    textureHeight = texture ? float(texture->height) : 0.0f;
    quad = std::make_unique<VCTexturedQuad>();
    quad->state = RS::kDefault;
    if (texture) quad->SetTexture(texture, nullptr);
    quad->SetHotSpot(HS_MID, 0, 0);
    alignment = 0;
    pugi::xml_node c = font.child("chars").first_child();
    // The first child of chars is read whatever its name; later children are read only when they
    // are named "char".
    for (bool first = true; c; c = c.next_sibling(), first = false) {
        if (!first && std::string_view(c.name()) != "char") continue;
        Glyph g;
        g.id = c.attribute("id").as_int();
        const int x = c.attribute("x").as_int(), y = c.attribute("y").as_int();
        g.width = c.attribute("width").as_int();
        g.height = c.attribute("height").as_int();
        g.xoffset = c.attribute("xoffset").as_int();
        g.yoffset = c.attribute("yoffset").as_int();
        g.xadvance = c.attribute("xadvance").as_int();
        if (textureWidth > 0 && textureHeight > 0) {
            g.left = float(x) / textureWidth;
            g.top = float(y) / textureHeight;
            g.right = float(x + g.width) / textureWidth;
            g.bottom = float(y + g.height) / textureHeight;
        }
        // The id is cast to char16_t, so ids above 0xFFFF wrap. A repeated id replaces the earlier
        // glyph, but glyphCount still counts both.
        glyphs[char16_t(g.id)] = g;
        ++glyphCount;
    }
    return glyphCount == 0 ? -1 : 1;
}

const VCGlyphFont::Glyph* VCGlyphFont::FindGlyph(char16_t ch) const {
    auto it = glyphs.find(ch);
    return it == glyphs.end() ? nullptr : &it->second;
}

int VCGlyphFont::DrawGlyph(char16_t ch, float x, float y) {
    const Glyph* g = FindGlyph(ch);
    // Missing characters are drawn as '?' when the font has that glyph.
    if (!g) g = FindGlyph(u'?');
    if (!g || !quad) return 0;
    // The y offset is scaled by the quad's y scale; the x offset is not scaled.
    const float sy = quad->transform ? quad->transform->scale.y : 1.0f;
    quad->DrawGlyph(x + float(g->xoffset), y + float(g->yoffset) * sy, g->left, g->top, g->right, g->bottom,
                    float(g->width), float(g->height));
    return g->xadvance;
}

int VCGlyphFont::GetAdvance(char16_t ch) const {
    const Glyph* g = FindGlyph(ch);
    return g ? g->xadvance : 0;
}

int VCGlyphFont::GetLineWidth(std::u16string_view text) const {
    if (glyphs.empty()) return 0;
    const float sx = quad && quad->transform ? quad->transform->scale.x : 1.0f;
    int width = 0;
    for (char16_t c : text) {
        if (c == u'\n') break;
        const Glyph* g = FindGlyph(c);
        // Only glyphs with an advance of at least 1 count, and the width is truncated to int after
        // each step. For example, advances 10 and 12 with letterSpacing 2 and scale 1 give 12 + 14
        // = 26.
        if (g && g->xadvance >= 1) width = int(float(width) + float(g->xadvance + letterSpacing) * sx);
    }
    return width;
}

// The column of the code (code mod 3), as with hot spots, picks left, centre or right. For
// example, a width of 100 with alignment 4 gives -50.
int VCGlyphFont::OffsetForWidth(int width) const {
    switch (alignment) {
        case 1:
        case 4:
        case 7:
            return -width / 2;
        case 2:
        case 5:
        case 8:
            return -width;
        default:
            return 0;
    }
}

int VCGlyphFont::GetLineOffsetX(std::u16string_view text) const { return OffsetForWidth(GetLineWidth(text)); }

int VCGlyphFont::GetTextOffsetY(std::u16string_view text) const {
    int lines = 1;
    for (char16_t c : text)
        if (c == u'\n') ++lines;
    const int h = lines * lineHeight;
    // Codes 3-5 centre the block vertically and codes 6-8 put its bottom at y. For example, 3
    // lines of height 20 with alignment 4 give -30. lineSpacing is not counted here.
    if (alignment >= 3 && alignment <= 5) return int(float(h) * -0.5f);
    if (alignment >= 6 && alignment <= 8) return -h;
    return 0;
}

void VCGlyphFont::DrawText(float x, float y, std::u16string_view text) {
    int offsetX = GetLineOffsetX(text);
    const int offsetY = GetTextOffsetY(text);
    int line = 0;
    float advance = 0;
    const float sx = quad && quad->transform ? quad->transform->scale.x : 1.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n') {
            ++line;
            advance = 0;
            // GetLineWidth stops at the first newline, so each line gets its own offset, measured
            // from the text after the break.
            offsetX = GetLineOffsetX(text.substr(i + 1));
            continue;
        }
        // The x position is truncated to a whole number; each line moves down by lineHeight plus
        // lineSpacing.
        const int adv = DrawGlyph(c, float(int(x + advance + float(offsetX))),
                                  y + float(offsetY) + float(line * (lineHeight + lineSpacing)));
        // The pen moves only when a glyph was drawn, so a character with neither its own glyph nor
        // '?' takes no space.
        if (adv != 0) advance += float(adv + letterSpacing) * sx;
    }
}
