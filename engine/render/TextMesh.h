#pragma once
// Bitmap-font text laid out as one mesh with kerning and drawn with one batched draw.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/Format.h"
#include "render/RenderDevice.h"

class VCFontGlyph {
public:
    // The UV rectangle is the element's pixel rectangle over the page size (scale 0 counts as 1).
    void LoadXml(const pugi::xml_node& element, uint32_t scaleW, uint32_t scaleH);
    // The first amount given for a previous character wins.
    void AddKerning(uint32_t previous, int32_t amount) { kerning.emplace(previous, amount); }
    int32_t GetKerning(uint32_t previous) const;
    // Writes the glyph's quad at the pen; returns the next vertex slot.
    VS_VERTEX* BuildQuad(VS_VERTEX* out, float penX, float penY, uint32_t previous) const;

    uint32_t width = 10, height = 10;
    int32_t xoffset = 0, yoffset = 0;
    uint32_t xadvance = 0;
    float left = 0, top = 0, right = 1, bottom = 1;
    std::map<uint32_t, int32_t> kerning;
};

class VCTextMesh {
public:
    VCTextMesh();
    ~VCTextMesh();
    VCTextMesh(const VCTextMesh&) = delete;
    VCTextMesh& operator=(const VCTextMesh&) = delete;

    // False without a document or texture; otherwise reads the font and reserves the buffers.
    bool Load(const pugi::xml_document* document, VS_TEXTUREINFO* texture, int maxCharacters);
    void LoadCommon(const pugi::xml_node& root);
    void LoadChars(const pugi::xml_node& root);
    void LoadKernings(const pugi::xml_node& root);
    void Reserve(int maxCharacters);
    void Clear();

    // Formats the template and draws it at (x, y); 0, or the formatter's 0 or -1 when nothing
    // was formatted or the text did not fit.
    template <class... A>
    int Printf(float x, float y, std::u16string_view format, const A&... args) {
        if (!loaded) return 0;
        const int n = FormatWBuffer(textBuffer.data(), textBuffer.size(), format, args...);
        if (n <= 0) return n;
        DrawBuffer(x, y, n);
        return 0;
    }

    // Smallest scale a fitted text is drawn at before it is cut short.
    static constexpr float kMinFitScale = 0.6f;
    // A text fitted to a width: shrunk (not below kMinFitScale) when it is wider, and its lines
    // cut short with an ellipsis when even that is too wide.
    struct FittedText {
        std::u16string text;
        float scale = 1.0f;
    };
    FittedText FitToWidth(std::u16string_view text, float maxWidth) const;
    // Draws the text literally at (x, y), fitted to maxWidth (not fitted when it is 0 or less).
    void PrintFitted(float x, float y, std::u16string_view text, float maxWidth);

    float GetLineWidth(std::u16string_view text) const;
    float GetLineOffsetX(std::u16string_view text) const;
    float GetTextOffsetY(std::u16string_view text) const;

    void SetColor(uint32_t argb) { color = argb; }
    void SetColorF(const VNT::VS_COLORf& c) { color = c.ToARGB(); }
    uint32_t GetColor() const { return color; }
    void SetTexture(VS_TEXTUREINFO* t) { texture = t; }
    VS_TEXTUREINFO* GetTexture() const { return texture; }
    VS_TRANSFORM3& GetTransform() { return transform; }
    void SetParentTransform(VS_TRANSFORM3* parent) { transform.parent = parent; }
    void SetAlignment(int code) { alignment = code; }
    int GetAlignment() const { return alignment; }
    bool IsLoaded() const { return loaded; }
    const VCFontGlyph* FindGlyph(uint32_t ch) const;
    // Text meshes loaded from the same font description share one glyph table (inspection).
    bool SharesGlyphsWith(const VCTextMesh& other) const { return glyphs && glyphs == other.glyphs; }
    // The vertices of the last drawn text (quad count x 4).
    const std::vector<VS_VERTEX>& GetVertices() const { return vertices; }
    int GetLastQuadCount() const { return lastQuads; }

    std::string face;
    uint32_t lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
    VS_RENDER_STATE state = RS::kDefault;

private:
    using GlyphMap = std::map<uint32_t, std::unique_ptr<VCFontGlyph>>;
    void DrawBuffer(float x, float y, int count, float scale = 1.0f);
    // The width a line takes: its advances, widened by ink that reaches past them.
    float LineExtent(std::u16string_view line) const;
    // Room for the vertices and indices of `quads` glyphs.
    void EnsureQuads(int quads);

    VS_TEXTUREINFO* texture = nullptr;
    // Read-only once loaded; shared by every mesh loaded from an equal description.
    std::shared_ptr<GlyphMap> glyphs;
    bool loaded = false;
    uint32_t color = 0xffffffffu;
    int alignment = 4;
    VS_TRANSFORM3 transform;
    std::vector<VS_VERTEX> vertices;
    std::vector<uint16_t> indices;
    std::vector<char16_t> textBuffer;
    int lastQuads = 0;
};
