#pragma once
// A four-vertex mesh cut from a region of a texture (possibly an atlas region stored turned by a
// quarter), placed relative to its position by a hot spot.
#include "render/Mesh.h"

struct VS_ATLAS_REGION {
    VS_TEXTUREINFO* texture = nullptr;
    float width = 0, height = 0;                     // quad size in pixels
    float top = 0, right = 1, left = 0, bottom = 1;  // UV bounds
    uint8_t rotated = 0;
};

class VCTexturedQuad : public VNT::VC_MESH {
public:
    VCTexturedQuad();
    VCTexturedQuad(VS_TEXTUREINFO* texture, VS_TRANSFORM3* transform);
    ~VCTexturedQuad();
    VCTexturedQuad(const VCTexturedQuad&) = delete;
    VCTexturedQuad& operator=(const VCTexturedQuad&) = delete;

    int SetRegion(const VS_ATLAS_REGION* region, VS_TRANSFORM3* transform);
    int SetTexture(VS_TEXTUREINFO* texture, VS_TRANSFORM3* transform);
    // UVs as fractions of the region, in the picture's own orientation.
    void SetUVRect(float a, float b, float c, float d);
    void SetGridFrame(int cols, int rows, int n, bool resizeToCell);
    void FitUVToSize();
    void SetSize(const VS_POINTf& size) { SetSizeWH(size.x, size.y); }
    void SetSizeWH(float w, float h);
    void SetWidth(float w);
    float GetWidth() const { return storage[1].x - storage[0].x; }
    float GetHeight() const { return storage[2].y - storage[0].y; }
    void SetHotSpot(int code, float dx, float dy);
    void SetHotSpotByExtents(int code, float dx, float dy);
    void SetAlpha(float a);
    void SetAdditive(bool on);
    uint32_t& GetVertexColor(int i) { return storage[size_t(i & 3)].color; }
    void DrawGlyph(float x, float y, float left, float top, float right, float bottom, float w, float h);

    bool OwnsTransform() const { return ownsTransform; }
    VS_POINTf regionTopLeft{0, 0}, regionBottomRight{1, 1};
    bool rotated = false;

private:
    void AllocateVertices();
    void DropOwnedTransform();
    bool ownsTransform = false;
};
