/*
 * Builds a box of any size from nine textures named in row-major order (corners, edges, centre).
 * Restore takes the textures and, the first time all nine resolve, BuildSprites makes one textured
 * quad per piece on its own transform parented to the widget's transform; later Restore calls only
 * rebind textures to the existing quads. Layout stretches the four edges and the centre over the
 * space the corners leave and places all nine around the widget's pivot, and SetSize clamps to the
 * minimum size before relaying out. Until the pieces are built, Layout, SetAlpha and DrawWidget do
 * nothing.
 */
#include "gui/widgets/Panel9.h"

#include <algorithm>

#include "gui/widgets/HitArea.h"
#include "render/HotSpot.h"
#include "render/RenderDevice.h"
#include "render/TexturedQuad.h"

namespace VNT {

namespace {
// Addressing bits per piece: corners clamp, top and bottom edges wrap in u, side edges in v,
// the centre in both.
constexpr uint32_t kWrapU = 1u << RS::kAddressShift;
constexpr uint32_t kWrapV = 2u << RS::kAddressShift;
// Indexed by piece number, so 1 and 7 are the top and bottom edges, 3 and 5 the sides, and 4 the
// centre.
constexpr uint32_t kAddressing[VC_GUI_PANEL9::kPieces] = {
    0, kWrapU, 0, kWrapV, kWrapU | kWrapV, kWrapV, 0, kWrapU, 0,
};
}  // namespace

VC_GUI_PANEL9::VC_GUI_PANEL9(int32_t id, const std::array<std::string, kPieces>& textureNames)
    : VC_GUI_PANEL_BASE(id, false) {
    m_type = kType;
    for (int i = 0; i < kPieces; ++i) m_textures[size_t(i)].SetName(textureNames[size_t(i)]);
}

VC_GUI_PANEL9::~VC_GUI_PANEL9() { Release(); }

void VC_GUI_PANEL9::CollectTextures(std::vector<VS_TEXTUREINFO*>& out) {
    for (const std::unique_ptr<VCTexturedQuad>& quad : m_quads)
        if (quad && quad->texture) out.push_back(quad->texture);
}

void VC_GUI_PANEL9::Restore() {
    // Every texture is taken on each Restore, whether or not the quads exist yet.
    for (VCWidgetTexture& t : m_textures) t.Take();
    if (m_piecesBuilt) {
        for (int i = 0; i < kPieces; ++i)
            if (VS_TEXTUREINFO* t = m_textures[size_t(i)].Get()) m_quads[size_t(i)]->VC_MESH::SetTexture(t);
    } else {
        BuildSprites();
    }
    // Alpha is reapplied only when BuildSprites actually produced the quads, which needs all nine
    // textures.
    if (m_piecesBuilt) SetAlpha(m_alpha);
}

void VC_GUI_PANEL9::Release() {
    // With no quads there was nothing bound, so no texture is given back either.
    if (!m_piecesBuilt) return;
    for (int i = 0; i < kPieces; ++i) {
        m_textures[size_t(i)].GiveBack();
        // Each quad is rebound to whatever Get returns after GiveBack, and left as it was when
        // that is null.
        if (VS_TEXTUREINFO* t = m_textures[size_t(i)].Get()) m_quads[size_t(i)]->VC_MESH::SetTexture(t);
    }
}

void VC_GUI_PANEL9::BuildSprites() {
    // All nine textures must resolve before any quad is made, so a partly built panel never exists
    // and a later Restore retries.
    for (int i = 0; i < kPieces; ++i) {
        VS_TEXTUREINFO* texture = m_textures[size_t(i)].Get();
        if (!texture) return;  // no render device: nothing to build on
    }
    for (int i = 0; i < kPieces; ++i) {
        VS_TEXTUREINFO* texture = m_textures[size_t(i)].Get();
        VS_TRANSFORM3& t = m_pieceTransforms[size_t(i)];
        // Parenting every piece to the widget's transform makes moving the widget move the whole
        // box.
        t.parent = m_transform;
        auto quad = std::make_unique<VCTexturedQuad>();
        quad->SetTexture(texture, &t);
        // Clears only the addressing bits of the quad's render state, then sets this piece's clamp
        // or wrap mode.
        quad->state = (quad->state & ~RS::kAddressMask) | kAddressing[i];
        // Corners keep this size; edges keep its thickness and the centre is resized freely by
        // Layout.
        m_pieceSizes[size_t(i)] = VS_POINTf(float(texture->width), float(texture->height));
        m_quads[size_t(i)] = std::move(quad);
    }
    m_piecesBuilt = true;
    // The minimum is the two top corners side by side, e.g. two 16-pixel corners give 32; the
    // minimum height adds the heights of the two side edges.
    m_minWidth = m_pieceSizes[0].x + m_pieceSizes[2].x;
    m_minHeight = m_pieceSizes[3].y + m_pieceSizes[5].y;
    // A zero size means none was set before building, so the box starts at its minimum; a size set
    // earlier is kept, since SetSize could only clamp it at 0 then.
    if (m_width == 0.0f) m_width = m_minWidth;
    if (m_height == 0.0f) m_height = m_minHeight;
    m_hitArea = std::make_unique<VCHitArea>(VCHitArea::KIND_RECTANGLE, m_transform, m_width, m_height);
    Layout();
}

void VC_GUI_PANEL9::SetSize(int32_t width, int32_t height) {
    m_width = std::max(m_minWidth, float(width));
    m_height = std::max(m_minHeight, float(height));
    Layout();
    if (m_hitArea) {
        m_hitArea->SetWidth(m_width);
        m_hitArea->SetHeight(m_height);
    }
}

void VC_GUI_PANEL9::Layout() {
    if (!m_piecesBuilt) return;
    // Centre width is what the corners leave, e.g. width 200 with 16-pixel corners gives 168; the
    // height uses the two left corners.
    const float cw = m_width - m_pieceSizes[0].x - m_pieceSizes[2].x;
    const float ch = m_height - m_pieceSizes[0].y - m_pieceSizes[6].y;
    // FitUVToSize after each resize makes the UVs follow the new size, so the wrap-addressed
    // texture repeats rather than stretches.
    const auto resize = [&](int i, float w, float h) {
        m_quads[size_t(i)]->SetSizeWH(w, h);
        m_quads[size_t(i)]->FitUVToSize();
    };
    resize(4, cw, ch);
    resize(1, cw, m_pieceSizes[1].y);
    resize(7, cw, m_pieceSizes[7].y);
    resize(3, m_pieceSizes[3].x, ch);
    resize(5, m_pieceSizes[5].x, ch);
    PlaceCorners(cw, ch);
    // The hit area is a rectangle on this transform: centre it on the box like the pieces.
    m_transform->SetPivot(m_width * 0.5f, m_height * 0.5f, m_transform->pivot.z);
}

// Each piece is placed by a hot spot on the side facing the centre plus half the centre's size,
// e.g. a 168-wide centre puts the left and right columns 84 to either side, so the pieces meet
// around the centre at the origin.
void VC_GUI_PANEL9::PlaceCorners(float cw, float ch) {
    struct Place {
        int code;
        float dx, dy;
    };
    const float hx = cw * 0.5f, hy = ch * 0.5f;
    const Place places[kPieces] = {
        {HS_DR, hx, hy}, {HS_MD, 0, hy},   {HS_DL, -hx, hy}, {HS_MR, hx, 0},    {HS_MID, 0, 0},
        {HS_ML, -hx, 0}, {HS_UR, hx, -hy}, {HS_MU, 0, -hy},  {HS_UL, -hx, -hy},
    };
    for (int i = 0; i < kPieces; ++i) m_quads[size_t(i)]->SetHotSpot(places[i].code, places[i].dx, places[i].dy);
}

void VC_GUI_PANEL9::SetAlpha(float alpha) {
    if (!m_piecesBuilt) return;
    for (auto& q : m_quads) q->SetAlpha(alpha);
}

void VC_GUI_PANEL9::DrawWidget() {
    if (!m_piecesBuilt) return;
    for (auto& q : m_quads) q->DrawWorld();
}

}  // namespace VNT
