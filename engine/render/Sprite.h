#pragma once
// The engine's picture: a textured quad that knows its texture's resource name, size and hot
// spot, reads itself from XML and takes its texture from the repository only on Restore.
#include <string>

#include <pugixml.hpp>

#include "render/Mesh.h"

struct VS_TEXEL_RECT {
    float left = 0, top = 0, right = 1, bottom = 1;
};

namespace VNT {

class G_SPRITE : public VC_MESH {
public:
    G_SPRITE();
    explicit G_SPRITE(const std::string& fileName);
    explicit G_SPRITE(const pugi::xml_node& node);
    G_SPRITE(const G_SPRITE& other);
    G_SPRITE& operator=(const G_SPRITE& other);
    virtual ~G_SPRITE();

    // Reads the sprite XML; false for an empty node. Loads no texture.
    virtual bool LoadXml(const pugi::xml_node& node);
    // Binds the repository's texture for the file name while the default texture is bound.
    virtual void Restore();
    // Gives a real texture back to the repository and binds the default texture.
    virtual void Release();

    void BindTexture(VS_TEXTUREINFO* t);
    void SetFile(const std::string& name);
    // Model matrix = the transform composed with its parents; then the mesh's draw.
    void Draw();

    void SetHotSpot(int code, float dx = 0, float dy = 0);
    int GetHotSpot() const { return hotSpot; }
    void SetSize(const VS_POINTf& s) { SetSizeWH(s.x, s.y); }
    void SetSizeWH(float w, float h);
    void SetWidth(float w);
    void SetTexel(float left, float top, float right, float bottom);
    void SetTexelRect(const VS_TEXEL_RECT& r) { SetTexel(r.left, r.top, r.right, r.bottom); }
    void SetGridFrame(int cols, int rows, int n);
    void FitTexelToSize();
    // Uses the given transform without owning it (an owned one is deleted).
    void AdoptTransform(VS_TRANSFORM3* t);
    void SetAlpha(float a);
    void SetColor(uint32_t argb) { array.SetColor(argb); }

    uint32_t GetColor() const { return array.GetColor(); }
    const std::string& GetFileName() const { return fileName; }
    VS_POINTf GetSize() const { return size; }
    float GetWidth() const { return size.x; }
    float GetHeight() const { return size.y; }
    // UVs of vertex 0 and vertex 2.
    void GetTexel(VS_POINTf& topLeft, VS_POINTf& bottomRight) const;
    // Any texture other than the render device's default texture.
    bool HasRealTexture() const;
    bool OwnsTransform() const { return ownsTransform; }

protected:
    void ApplyHotSpot();
    void MoveCorners();
    void CopyFrom(const G_SPRITE& other);
    void FreeOwned();

    std::string fileName;
    VS_POINTf size{-1.0f, -1.0f};
    int hotSpot = 4;
    bool ownsTransform = true;
    bool built = false;
};

}  // namespace VNT

// The render device's default texture, or null without a device.
VS_TEXTUREINFO* DefaultTexture();
