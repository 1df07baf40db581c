/*
 * Lays out UTF-16 text from a bitmap-font XML description as one quad per glyph and draws it with
 * one indexed call. Load reads the page header, then either reuses a glyph table already built
 * from an equal description or builds one and registers it. Each glyph turns a pen position,
 * kerning and UVs into a quad. DrawBuffer walks the text buffer, offsets each line by its
 * alignment, scales the result, colours every vertex and hands the mesh to the render device,
 * while FitToWidth shrinks or shortens text before PrintFitted copies it into that buffer.
 */
#include "render/TextMesh.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/Fnv1a.h"

namespace {

// One digest of everything a glyph table is read from, so equal descriptions share a table
// while any difference gives a table of its own.
uint64_t DescriptionDigest(const pugi::xml_node& root) {
    // The page size is included because glyph UVs are divided by it, and the list names go in too,
    // so the chars and the kernings each add fields of their own.
    VCFnv1a digest;
    const pugi::xml_node common = root.child("common");
    for (const char* name : {"scaleW", "scaleH"}) digest.AddField(common.attribute(name).value());
    for (const char* list : {"chars", "kernings"}) {
        digest.AddField(list);
        for (pugi::xml_node n = root.child(list).first_child(); n; n = n.next_sibling()) {
            // Non-element nodes are skipped here as in LoadChars and LoadKernings, so they never
            // change the digest.
            if (n.type() != pugi::node_element) continue;
            digest.AddField(n.name());
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                digest.AddField(a.name());
                digest.AddField(a.value());
            }
        }
    }
    return digest.Value();
}

// Glyph tables by digest: weak pointers let a table die with the last mesh using it, and
// gSharedLock guards every access to the map.
std::mutex gSharedLock;
std::unordered_map<uint64_t, std::weak_ptr<void>> gShared;

}  // namespace

// Missing attributes read as 0. Example: x 64 and width 16 on a 256-wide page give left 0.25 and
// right 0.3125.
void VCFontGlyph::LoadXml(const pugi::xml_node& e, uint32_t scaleW, uint32_t scaleH) {
    width = e.attribute("width").as_uint();
    height = e.attribute("height").as_uint();
    xoffset = e.attribute("xoffset").as_int();
    yoffset = e.attribute("yoffset").as_int();
    xadvance = e.attribute("xadvance").as_uint();
    const float x = float(e.attribute("x").as_uint()), y = float(e.attribute("y").as_uint());
    const float sw = scaleW ? float(scaleW) : 1.0f;
    const float sh = scaleH ? float(scaleH) : 1.0f;
    left = x / sw;
    top = y / sh;
    right = (x + float(width)) / sw;
    bottom = (y + float(height)) / sh;
}

// Zero when no pair with that previous character was recorded, which includes previous 0 at the
// start of a text.
int32_t VCFontGlyph::GetKerning(uint32_t previous) const {
    auto it = kerning.find(previous);
    return it == kerning.end() ? 0 : it->second;
}

VS_VERTEX* VCFontGlyph::BuildQuad(VS_VERTEX* out, float penX, float penY, uint32_t previous) const {
    // Kerning shifts only this glyph's quad; callers advance the pen by xadvance alone.
    const float x0 = penX + float(GetKerning(previous)) + float(xoffset);
    const float y0 = penY + float(yoffset);
    const float x1 = x0 + float(width), y1 = y0 + float(height);
    // Corners go top-left, top-right, bottom-right, bottom-left, the order that EnsureQuads'
    // indices 0,1,2 and 0,2,3 assume.
    out[0].SetPosition(x0, y0, 0);
    out[0].SetUV(left, top);
    out[1].SetPosition(x1, y0, 0);
    out[1].SetUV(right, top);
    out[2].SetPosition(x1, y1, 0);
    out[2].SetUV(right, bottom);
    out[3].SetPosition(x0, y1, 0);
    out[3].SetUV(left, bottom);
    return out + 4;
}

VCTextMesh::VCTextMesh() = default;

VCTextMesh::~VCTextMesh() { Clear(); }

bool VCTextMesh::Load(const pugi::xml_document* document, VS_TEXTUREINFO* tex, int maxCharacters) {
    if (!document || !tex) return false;
    // The page header must be read before the glyphs, because LoadChars divides by scaleW and
    // scaleH.
    Clear();
    texture = tex;
    const pugi::xml_node root = document->document_element();
    LoadCommon(root);
    // Reset again here because Clear does nothing on a mesh that was never loaded.
    glyphs.reset();
    const uint64_t digest = DescriptionDigest(root);
    {
        std::lock_guard<std::mutex> lock(gSharedLock);
        auto it = gShared.find(digest);
        // lock() gives null for a table whose last owner is gone, which falls through to building
        // a new one.
        if (it != gShared.end()) glyphs = std::static_pointer_cast<GlyphMap>(it->second.lock());
    }
    if (!glyphs) {
        LoadChars(root);
        LoadKernings(root);
        std::lock_guard<std::mutex> lock(gSharedLock);
        // Expired entries are pruned only when a table is added, which keeps dead digests from
        // piling up.
        std::erase_if(gShared, [](const auto& entry) { return entry.second.expired(); });
        gShared[digest] = glyphs;
    }
    Reserve(maxCharacters);
    loaded = true;
    return true;
}

void VCTextMesh::LoadCommon(const pugi::xml_node& root) {
    face = root.child("info").attribute("face").value();
    const pugi::xml_node common = root.child("common");
    lineHeight = common.attribute("lineHeight").as_uint();
    base = common.attribute("base").as_uint();
    scaleW = common.attribute("scaleW").as_uint();
    scaleH = common.attribute("scaleH").as_uint();
}

void VCTextMesh::LoadChars(const pugi::xml_node& root) {
    // Ids already present are skipped, so the first element for a repeated id wins.
    if (!glyphs) glyphs = std::make_shared<GlyphMap>();
    for (pugi::xml_node c = root.child("chars").first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        const uint32_t id = c.attribute("id").as_uint();
        if (glyphs->count(id)) continue;
        auto g = std::make_unique<VCFontGlyph>();
        g->LoadXml(c, scaleW, scaleH);
        glyphs->emplace(id, std::move(g));
    }
}

void VCTextMesh::LoadKernings(const pugi::xml_node& root) {
    if (!glyphs) return;
    for (pugi::xml_node k = root.child("kernings").first_child(); k; k = k.next_sibling()) {
        if (k.type() != pugi::node_element) continue;
        // The pair is stored on the second glyph, keyed by the first, because BuildQuad looks
        // kerning up by the previous character; pairs naming an absent second glyph are dropped.
        auto it = glyphs->find(k.attribute("second").as_uint());
        if (it == glyphs->end()) continue;
        it->second->AddKerning(k.attribute("first").as_uint(), k.attribute("amount").as_int());
    }
}

void VCTextMesh::Reserve(int n) {
    // A negative count is treated as 0; the text buffer holds n characters plus a terminator.
    if (n < 0) n = 0;
    // The mesh buffers grow when text is drawn: text that is never drawn costs only its buffer.
    std::vector<VS_VERTEX>().swap(vertices);
    std::vector<uint16_t>().swap(indices);
    textBuffer.assign(size_t(n) + 1, u'\0');
}

void VCTextMesh::EnsureQuads(int quads) {
    // Buffers only grow, and indices are written just for the quads added beyond the count already
    // present.
    const size_t want = size_t(std::max(quads, 0));
    if (vertices.size() >= 4 * want) return;
    vertices.resize(4 * want);
    const size_t from = indices.size() / 6;
    indices.resize(6 * want);
    // Example: growing from 2 to 3 quads writes indices 8,9,10,8,10,11 into slots 12 to 17.
    for (size_t i = from; i < want; ++i) {
        const uint16_t b = uint16_t(4 * i);
        uint16_t* q = &indices[6 * i];
        q[0] = b;
        q[1] = uint16_t(b + 1);
        q[2] = uint16_t(b + 2);
        q[3] = b;
        q[4] = uint16_t(b + 2);
        q[5] = uint16_t(b + 3);
    }
}

void VCTextMesh::Clear() {
    // Only a loaded mesh is reset; the texture pointer, buffers and transform are kept either way.
    if (!loaded) return;
    glyphs.reset();
    color = 0xffffffffu;
    alignment = 4;
    loaded = false;
}

const VCFontGlyph* VCTextMesh::FindGlyph(uint32_t ch) const {
    if (!glyphs) return nullptr;
    auto it = glyphs->find(ch);
    return it == glyphs->end() ? nullptr : it->second.get();
}

float VCTextMesh::GetLineWidth(std::u16string_view text) const {
    if (!loaded) return 0;
    uint32_t w = 0;
    for (char16_t c : text) {
        if (c == u'\n') break;
        // Sums advances up to the first newline, ignoring kerning, offsets and characters the font
        // lacks.
        if (const VCFontGlyph* g = FindGlyph(c)) w += g->xadvance;
    }
    return float(w);
}

float VCTextMesh::GetLineOffsetX(std::u16string_view text) const {
    const float w = GetLineWidth(text);
    // For codes 0 to 8, code mod 3 picks the horizontal offset. Example: a width of 120 with code
    // 5 gives -120, so the line ends at the origin.
    switch (alignment) {
        case 1:
        case 4:
        case 7:
            return -w / 2.0f;
        case 2:
        case 5:
        case 8:
            return -w;
        default:
            return 0;
    }
}

float VCTextMesh::GetTextOffsetY(std::u16string_view text) const {
    if (!loaded) return 0;
    size_t lines = 1;
    for (char16_t c : text)
        if (c == u'\n') ++lines;
    const float h = float(lineHeight) * float(lines);
    // Codes 3 to 5 centre the block vertically and 6 to 8 end it at the origin; every newline adds
    // a line, a trailing one included.
    if (alignment >= 3 && alignment <= 5) return -h / 2.0f;
    if (alignment >= 6 && alignment <= 8) return -h;
    return 0;
}

float VCTextMesh::LineExtent(std::u16string_view line) const {
    // left and right start at 0, so the extent always covers the origin. Example: advances 10 and
    // 12 with the last glyph's ink reaching 25 give max(25, 22) - 0 = 25.
    float pen = 0, left = 0, right = 0;
    uint32_t previous = 0;
    for (char16_t c : line) {
        const VCFontGlyph* g = FindGlyph(c);
        if (!g) continue;
        const float x0 = pen + float(g->GetKerning(previous)) + float(g->xoffset);
        left = std::min(left, x0);
        right = std::max(right, x0 + float(g->width));
        pen += float(g->xadvance);
        previous = c;
    }
    return std::max(right, pen) - left;
}

VCTextMesh::FittedText VCTextMesh::FitToWidth(std::u16string_view text, float maxWidth) const {
    FittedText fit{std::u16string(text), 1.0f};
    // Without a loaded font or a positive width, the text comes back unchanged at scale 1.
    if (!loaded || maxWidth <= 0) return fit;
    std::vector<std::u16string_view> lines;
    float widest = 0;
    for (size_t start = 0;;) {
        const size_t end = text.find(u'\n', start);
        lines.push_back(text.substr(start, end == std::u16string_view::npos ? end : end - start));
        widest = std::max(widest, LineExtent(lines.back()));
        if (end == std::u16string_view::npos) break;
        start = end + 1;
    }
    if (widest <= maxWidth) return fit;
    // Example: widest 300 and maxWidth 150 give 0.5, raised to 0.6; 180 still exceeds 150, so
    // lines are cut to a room of 150 / 0.6 = 250 unscaled units.
    fit.scale = std::max(maxWidth / widest, kMinFitScale);
    if (widest * fit.scale <= maxWidth) return fit;
    // Even the smallest scale is too wide: each line too wide keeps what fits before an ellipsis.
    const std::u16string ellipsis = FindGlyph(0x2026) ? u"\u2026" : u"...";
    const float room = maxWidth / fit.scale;
    fit.text.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) fit.text += u'\n';
        std::u16string line(lines[i]);
        if (LineExtent(line) > room) {
            // Characters come off one at a time, trailing spaces along with them, until the rest
            // plus the ellipsis fits; a line where nothing fits ends as the ellipsis alone.
            do {
                line.pop_back();
            } while (!line.empty() && (line.back() == u' ' || LineExtent(line + ellipsis) > room));
            line += ellipsis;
        }
        fit.text += line;
    }
    return fit;
}

void VCTextMesh::PrintFitted(float x, float y, std::u16string_view text, float maxWidth) {
    if (!loaded || text.empty()) return;
    const FittedText fit = FitToWidth(text, maxWidth);
    // The buffer grows when the fitted text is longer than what Reserve made room for, so the
    // buffer size never cuts fitted text.
    if (textBuffer.size() < fit.text.size() + 1) textBuffer.resize(fit.text.size() + 1);
    std::copy(fit.text.begin(), fit.text.end(), textBuffer.begin());
    textBuffer[fit.text.size()] = u'\0';
    DrawBuffer(x, y, int(fit.text.size()), fit.scale);
}

void VCTextMesh::DrawBuffer(float x, float y, int count, float scale) {
    // count comes from the formatter or the fitted text, and characters past it are not read.
    const std::u16string_view text(textBuffer.data(), size_t(count));
    float penX = GetLineOffsetX(text), penY = GetTextOffsetY(text);
    uint32_t previous = 0;
    int quads = 0;
    // One quad per character is reserved up front; newlines and missing glyphs leave their slots
    // unused.
    EnsureQuads(count);
    VS_VERTEX* out = vertices.data();
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n') {
            penY += float(lineHeight);
            // Each new line is offset by its own width, while previous is not reset, so kerning
            // carries on from the last glyph before the newline.
            penX = GetLineOffsetX(text.substr(i + 1));
            continue;
        }
        const VCFontGlyph* g = FindGlyph(c);
        if (!g) continue;
        out = g->BuildQuad(out, penX, penY, previous);
        ++quads;
        penX += float(g->xadvance);
        previous = c;
    }
    lastQuads = quads;
    // Scaling applies to positions relative to the origin, alignment offsets included, so aligned
    // text shrinks toward its anchor; only this draw's quads are touched.
    for (int i = 0; i < quads * 4; ++i) {
        VS_VERTEX& v = vertices[size_t(i)];
        v.color = color;
        if (scale != 1.0f) {
            v.x *= scale;
            v.y *= scale;
        }
    }
    // The vertices and quad count are updated even without a device, so GetVertices and
    // GetLastQuadCount reflect the last layout.
    transform.SetPosition(x, y, 0);
    VCRenderDevice* dev = VCRenderDevice::Instance();
    if (!dev || quads == 0) return;
    VS_TRANSFORM3 world;
    transform.ComposeWorld(world);
    dev->SetModelTransform(world);
    dev->DrawMesh(vertices.data(), texture, &state, quads * 4, indices.data(), quads * 6);
}
