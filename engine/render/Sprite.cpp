/*
 * Provides G_SPRITE, a four-corner textured mesh with a transform, a texture and a hot spot that
 * sets the transform's pivot. A sprite starts on the render device's default texture. Restore
 * fetches the real texture from the application repository by file name, and Release gives it
 * back; copying, assignment and destruction pair those fetches and releases. BindTexture builds
 * the quad once and takes the texture's size while a size component is still -1.
 */
#include "render/Sprite.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "render/HotSpot.h"

// Null when no render device exists, so HasRealTexture then counts any non-null texture as real.
VS_TEXTUREINFO* DefaultTexture() {
    VCRenderDevice* d = VCRenderDevice::Instance();
    return d ? d->GetDefaultTextureInfo() : nullptr;
}

namespace VNT {

G_SPRITE::G_SPRITE() {
    transform = new VS_TRANSFORM3();
    state = RS::kDefault;
    BindTexture(DefaultTexture());
}

G_SPRITE::G_SPRITE(const std::string& name) : G_SPRITE() { fileName = name; }

G_SPRITE::G_SPRITE(const pugi::xml_node& node) : G_SPRITE() { LoadXml(node); }

G_SPRITE::G_SPRITE(const G_SPRITE& other) : VC_MESH() { CopyFrom(other); }

G_SPRITE& G_SPRITE::operator=(const G_SPRITE& other) {
    if (this == &other) return *this;
    // The held texture goes back to the repository before copying, and the self-check keeps a
    // sprite from releasing what it is about to copy.
    if (HasRealTexture() && AppRepository) AppRepository->ReleaseTexture(texture);
    texture = nullptr;
    FreeOwned();
    CopyFrom(other);
    return *this;
}

G_SPRITE::~G_SPRITE() {
    if (HasRealTexture() && AppRepository) AppRepository->ReleaseTexture(texture);
    texture = nullptr;
    FreeOwned();
}

void G_SPRITE::FreeOwned() {
    if (ownsTransform) delete transform;
    transform = nullptr;
    storage.clear();
    array.Clear();
    built = false;
}

void G_SPRITE::CopyFrom(const G_SPRITE& other) {
    ownsTransform = other.ownsTransform;
    transform = other.ownsTransform ? new VS_TRANSFORM3(*other.transform) : other.transform;
    state = other.state;
    fileName = other.fileName;
    size = other.size;
    hotSpot = other.hotSpot;
    // Binding the default first rebuilds the quad; a real texture is fetched again by name rather
    // than shared, so each sprite releases its own.
    BindTexture(DefaultTexture());
    if (other.HasRealTexture() && !fileName.empty() && AppRepository) BindTexture(AppRepository->GetTexture(fileName));
}

bool G_SPRITE::HasRealTexture() const { return texture && texture != DefaultTexture(); }

void G_SPRITE::BindTexture(VS_TEXTUREINFO* t) {
    texture = t;
    if (!built) {
        BuildQuad(size.x, size.y);
        built = true;
    }
    // Example: size (-1, -1) and a 64x32 texture give size (64, 32); a size set beforehand is
    // kept.
    if (HasRealTexture() && (size.x == -1.0f || size.y == -1.0f)) {
        size = VS_POINTf(float(t->width), float(t->height));
        MoveCorners();
    }
    ApplyHotSpot();
}

// Corners run 0 (left, top), 1 (right, top), 2 (right, bottom), 3 (left, bottom), as SetTexel
// assigns them; corner 0 stays put.
void G_SPRITE::MoveCorners() {
    if (storage.size() < 4) return;
    storage[1].x = storage[0].x + size.x;
    storage[2].x = storage[0].x + size.x;
    storage[2].y = storage[0].y + size.y;
    storage[3].y = storage[0].y + size.y;
}

void G_SPRITE::ApplyHotSpot() {
    // Reapplies the stored code without the offsets SetHotSpot was given, so a later size change
    // drops them.
    if (!IsValidHotSpot(hotSpot) || !transform) return;
    const VS_POINTf p = HotSpotPoint(hotSpot, size.x, size.y);
    transform->SetPivot(p.x, p.y, transform->pivot.z);
}

void G_SPRITE::SetHotSpot(int code, float dx, float dy) {
    hotSpot = code;
    if (!IsValidHotSpot(code) || !transform) return;
    const VS_POINTf p = HotSpotPoint(code, size.x, size.y);
    transform->SetPivot(p.x + dx, p.y + dy, transform->pivot.z);
}

void G_SPRITE::SetSizeWH(float w, float h) {
    size = VS_POINTf(w, h);
    MoveCorners();
    ApplyHotSpot();
}

void G_SPRITE::SetWidth(float w) { SetSizeWH(w, size.y); }

void G_SPRITE::SetTexel(float l, float t, float r, float b) {
    if (storage.size() < 4) return;
    storage[0].SetUV(l, t);
    storage[1].SetUV(r, t);
    storage[2].SetUV(r, b);
    storage[3].SetUV(l, b);
}

void G_SPRITE::SetGridFrame(int cols, int rows, int n) {
    if (cols < 1) cols = 1;
    if (rows < 1) rows = 1;
    if (n < 0) n = 0;
    // Example: cols 4, rows 2, n 5 gives left 0.25, top 0.5, right 0.5, bottom 1.0.
    const float l = float(n % cols) / float(cols), t = float(n / cols) / float(rows);
    SetTexel(l, t, l + 1.0f / float(cols), t + 1.0f / float(rows));
}

void G_SPRITE::FitTexelToSize() {
    if (!texture || texture->width <= 0 || texture->height <= 0) return;
    // Size is truncated first: 50.7x20 on a 64x32 texture gives right 0.78125, bottom 0.625.
    SetTexel(0, 0, float(int(size.x)) / float(texture->width), float(int(size.y)) / float(texture->height));
}

void G_SPRITE::AdoptTransform(VS_TRANSFORM3* t) {
    // The sprite never deletes an adopted transform, so it must outlive the sprite.
    if (ownsTransform) delete transform;
    transform = t;
    ownsTransform = false;
}

void G_SPRITE::SetAlpha(float a) {
    // Example: 0.5 gives 128; only the alpha byte of each vertex colour changes.
    const uint32_t alpha = a >= 1.0f ? 255u : a <= 0.0f ? 0u : uint32_t(int(a * 255.0f + 0.5f));
    for (VS_VERTEX& v : storage) v.color = (v.color & 0x00ffffffu) | (alpha << 24);
}

void G_SPRITE::GetTexel(VS_POINTf& tl, VS_POINTf& br) const {
    if (storage.size() < 4) return;
    tl = VS_POINTf(storage[0].u, storage[0].v);
    br = VS_POINTf(storage[2].u, storage[2].v);
}

void G_SPRITE::Restore() {
    if (HasRealTexture() || fileName.empty() || !AppRepository) return;
    BindTexture(AppRepository->GetTexture(fileName));
}

void G_SPRITE::Release() {
    if (!HasRealTexture()) return;
    if (AppRepository) AppRepository->ReleaseTexture(texture);
    BindTexture(DefaultTexture());
}

void G_SPRITE::SetFile(const std::string& name) {
    // Without a real texture only the name changes, and Restore loads it later.
    if (HasRealTexture()) {
        Release();
        fileName = name;
        Restore();
    } else {
        fileName = name;
    }
}

void G_SPRITE::Draw() {
    if (transform) {
        DrawWorld();
        return;
    }
    VC_MESH::Draw();
}

bool G_SPRITE::LoadXml(const pugi::xml_node& node) {
    if (!node) return false;
    // A FILE child wins over the TEXTURE attribute; only the name is stored and no texture is
    // fetched.
    if (pugi::xml_node file = node.child("FILE"))
        fileName = file.text().get();
    else
        fileName = node.attribute("TEXTURE").value();
    // Read before SIZE, so SetSizeWH recomputes the pivot for the new size.
    if (pugi::xml_node hs = node.child("HOT_SPOT")) SetHotSpot(ParseHotSpot(hs.text().get()), 0, 0);
    if (pugi::xml_node pos = node.child("POS")) {
        VS_POINTf p;
        if (p.Parse(pos.text().get()) && transform) transform->SetPosition(p.x, p.y, 0.0f);
    }
    if (pugi::xml_node tr = node.child("TRANSFORM"))
        if (transform) transform->Parse(tr.text().get());
    if (pugi::xml_node sz = node.child("SIZE")) {
        VS_POINTf s;
        if (s.Parse(sz.text().get())) SetSizeWH(s.x, s.y);
    }
    if (pugi::xml_node col = node.child("COLOR")) {
        VS_COLOR c;
        c.Parse(col.text().get());
        SetColor(c.ToARGB());
    }
    if (pugi::xml_node tex = node.child("TEXEL")) {
        std::istringstream in(tex.text().get());
        std::vector<std::string> pieces;
        for (std::string p; in >> p;) pieces.push_back(p);
        // Fewer than four numbers set every texel coordinate to zero.
        if (pieces.size() >= 4)
            SetTexel(float(std::atof(pieces[0].c_str())), float(std::atof(pieces[1].c_str())),
                     float(std::atof(pieces[2].c_str())), float(std::atof(pieces[3].c_str())));
        else
            SetTexel(0, 0, 0, 0);
    }
    return true;
}

}  // namespace VNT
