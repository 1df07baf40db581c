/*
 * Builds a textured quad from four vertices and six fixed indices, sized and given UVs from an
 * atlas region that may be stored turned by a quarter. SetRegion records the region's UV bounds
 * and rotation, resets the size and maps the whole region; SetTexture wraps a whole texture as
 * such a region. SetUVRect and SetGridFrame then map sub-rectangles of the region. The quad either
 * borrows a caller's transform or makes and owns one, which DropOwnedTransform frees before any
 * replacement and the destructor frees at the end. Hot spots move that transform's pivot, and
 * DrawGlyph reuses one quad to draw glyph after glyph.
 */
#include "render/TexturedQuad.h"

#include <cmath>

#include "render/HotSpot.h"

VCTexturedQuad::VCTexturedQuad() { AllocateVertices(); }

VCTexturedQuad::VCTexturedQuad(VS_TEXTUREINFO* tex, VS_TRANSFORM3* t) {
    AllocateVertices();
    state = RS::kDefault;
    SetTexture(tex, t);
}

VCTexturedQuad::~VCTexturedQuad() { DropOwnedTransform(); }

void VCTexturedQuad::AllocateVertices() {
    // Exactly four vertices: the methods here index storage[0] to storage[3] directly and the
    // vertex array points into this vector, so it must keep this size.
    storage.assign(4, VS_VERTEX());
    array.SetVertices(storage.data(), 4);
    array.SetIndices(const_cast<uint16_t*>(kQuadIndices), 6);
}

void VCTexturedQuad::DropOwnedTransform() {
    if (ownsTransform) delete transform;
    transform = nullptr;
    ownsTransform = false;
}

int VCTexturedQuad::SetRegion(const VS_ATLAS_REGION* region, VS_TRANSFORM3* t) {
    if (!region || !region->texture) return -1;
    texture = region->texture;
    rotated = region->rotated != 0;
    // An owned transform is freed before it is replaced, while a borrowed one is only forgotten.
    // Without a caller's transform a fresh one is made and owned.
    DropOwnedTransform();
    if (t) {
        transform = t;
    } else {
        transform = new VS_TRANSFORM3();
        ownsTransform = true;
    }
    // Vertex 0 stays where it was, so only vertices 1 to 3 move to give the region's size.
    SetSizeWH(region->width, region->height);
    regionTopLeft = VS_POINTf(region->left, region->top);
    regionBottomRight = VS_POINTf(region->right, region->bottom);
    // Must follow the assignments of the bounds and the rotated flag above, because SetUVRect
    // reads them.
    SetUVRect(0, 0, 1, 1);
    array.SetColor(0xffffffffu);
    return 1;
}

int VCTexturedQuad::SetTexture(VS_TEXTUREINFO* tex, VS_TRANSFORM3* t) {
    if (!tex) return -1;
    VS_ATLAS_REGION r;
    r.texture = tex;
    r.width = float(tex->width);
    r.height = float(tex->height);
    // The region's UV bounds keep their defaults of 0 to 1, so the whole texture is mapped;
    // SetRegion cannot refuse here because tex is not null.
    SetRegion(&r, t);
    return 1;
}

void VCTexturedQuad::SetUVRect(float a, float b, float c, float d) {
    const float e = regionTopLeft.x, f = regionTopLeft.y;
    const float du = regionBottomRight.x - e, dv = regionBottomRight.y - f;
    VS_VERTEX* v = storage.data();
    // For a region stored turned by a quarter, the picture's u runs down the stored region in
    // reverse and its v runs across. Example: a = 0 and b = 0 put vertex 0 at (e, f + dv), the
    // stored region's bottom-left.
    if (!rotated) {
        v[0].SetUV(e + du * a, f + dv * b);
        v[1].SetUV(e + du * c, f + dv * b);
        v[2].SetUV(e + du * c, f + dv * d);
        v[3].SetUV(e + du * a, f + dv * d);
    } else {
        v[0].SetUV(e + du * b, f + dv * (1 - a));
        v[1].SetUV(e + du * b, f + dv * (1 - c));
        v[2].SetUV(e + du * d, f + dv * (1 - c));
        v[3].SetUV(e + du * d, f + dv * (1 - a));
    }
}

void VCTexturedQuad::SetGridFrame(int cols, int rows, int n, bool resizeToCell) {
    if (cols < 1) cols = 1;
    if (rows < 1) rows = 1;
    if (n < 0) n = 0;
    const float cw = 1.0f / float(cols), ch = 1.0f / float(rows);
    // Cells are numbered row by row from the top left. Example: cols 4, rows 2, n 5 give cw 0.25,
    // ch 0.5, left 0.25 (5 % 4 = 1) and top 0.5 (5 / 4 = 1).
    const float left = float(n % cols) * cw, top = float(n / cols) * ch;
    SetUVRect(left, top, left + cw, top + ch);
    // The current size is divided, so a second call with resizeToCell shrinks the quad again.
    if (resizeToCell) SetSizeWH(GetWidth() / float(cols), GetHeight() / float(rows));
}

void VCTexturedQuad::FitUVToSize() {
    if (!texture || texture->width <= 0 || texture->height <= 0) return;
    // The size is cut to whole pixels: a quad 100.7 wide on a texture 256 wide maps u from 0 to
    // 100/256.
    const float w = float(int(GetWidth())), h = float(int(GetHeight()));
    SetUVRect(0, 0, w / float(texture->width), h / float(texture->height));
}

void VCTexturedQuad::SetSizeWH(float w, float h) {
    VS_VERTEX* v = storage.data();
    v[1].x = v[0].x + w;
    v[2].x = v[0].x + w;
    v[2].y = v[0].y + h;
    v[3].y = v[0].y + h;
}

void VCTexturedQuad::SetWidth(float w) {
    VS_VERTEX* v = storage.data();
    v[1].x = v[0].x + w;
    v[2].x = v[0].x + w;
}

void VCTexturedQuad::SetHotSpot(int code, float dx, float dy) {
    if (!IsValidHotSpot(code) || !transform) return;
    // Height is taken from vertex 3 here, and from vertex 2 (as GetHeight does) in
    // SetHotSpotByExtents; SetSizeWH gives both the same value.
    const VS_POINTf p = HotSpotPoint(code, GetWidth(), storage[3].y - storage[0].y);
    transform->SetPivot(p.x + dx, p.y + dy, transform->pivot.z);
}

void VCTexturedQuad::SetHotSpotByExtents(int code, float dx, float dy) {
    if (!IsValidHotSpot(code) || !transform) return;
    const VS_POINTf p = HotSpotPoint(code, GetWidth(), storage[2].y - storage[0].y);
    transform->SetPivot(p.x + dx, p.y + dy, transform->pivot.z);
}

void VCTexturedQuad::SetAlpha(float a) {
    // Clamped to 0 to 255 and rounded: 0.5 gives 127.5 + 0.5, so 128. Only the alpha byte of each
    // vertex colour changes.
    uint32_t alpha = a >= 1.0f ? 255u : a <= 0.0f ? 0u : uint32_t(int(a * 255.0f + 0.5f));
    for (VS_VERTEX& v : storage) v.color = (v.color & 0x00ffffffu) | (alpha << 24);
}

void VCTexturedQuad::SetAdditive(bool on) {
    if (on)
        state |= RS::kAdditive;
    else
        state &= ~RS::kAdditive;
}

void VCTexturedQuad::DrawGlyph(float x, float y, float left, float top, float right, float bottom, float w, float h) {
    // A glyph quad without a transform gets an owned one, freed by the destructor or by the next
    // SetRegion.
    if (!transform) {
        transform = new VS_TRANSFORM3();
        ownsTransform = true;
    }
    transform->SetPosition2D(x, y);
    SetUVRect(left, top, right, bottom);
    SetSizeWH(w, h);
    // The pivot goes back to the top-left corner on each call, so no earlier hot spot offsets the
    // glyph; z is kept.
    transform->SetPivot(0, 0, transform->pivot.z);
    DrawWorld();
}
