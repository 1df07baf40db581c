#pragma once
// The drawable record: vertices, 16-bit indices, one texture, one state word and a transform.
#include <cstdint>
#include <vector>

#include "core/ValueTypes.h"
#include "render/RenderDevice.h"

struct VCVertexArray {
    VS_VERTEX* vertices = nullptr;
    int32_t vertexCount = 0;
    uint16_t* indices = nullptr;
    int32_t indexCount = 0;

    void Clear() { *this = VCVertexArray(); }
    void SetVertices(VS_VERTEX* v, int32_t count) {
        vertices = v;
        vertexCount = count;
    }
    void SetIndices(uint16_t* i, int32_t count) {
        indices = i;
        indexCount = count;
    }
    void SetColor(uint32_t argb);
    uint32_t GetColor() const { return vertices && vertexCount > 0 ? vertices[0].color : 0; }
    // Adds to every vertex's u and v (scrolling textures).
    void OffsetUV(float du, float dv);
};

// The shared index table of every quad.
extern const uint16_t kQuadIndices[6];

namespace VNT {

struct VC_MESH {
    VCVertexArray array;
    VS_TEXTUREINFO* texture = nullptr;  // not owned
    VS_RENDER_STATE state = RS::kDefault;
    VS_TRANSFORM3* transform = nullptr;  // owned or not as the owner says
    std::vector<VS_VERTEX> storage;      // the vertices the array points into

    VC_MESH() = default;
    VC_MESH(const VC_MESH&) = delete;
    VC_MESH& operator=(const VC_MESH&) = delete;

    // Hands the mesh to the render device with whatever model matrix is current.
    void Draw() const;
    // Model matrix = the transform alone (parents ignored).
    void DrawLocal() const;
    // Model matrix = the transform composed with its parents.
    void DrawWorld() const;
    // Draws at a position, angle and scale (scaleY 0 means scaleX), then puts the transform back.
    void DrawAt(float x, float y, float angle, float scaleX, float scaleY);

    void SetColor(uint32_t argb) { array.SetColor(argb); }
    void SetPosition(float x, float y, float z);
    void SetRotation(float angle);
    // -1 without vertices; otherwise binds the texture and sets or clears the textured bit; 1.
    int SetTexture(VS_TEXTUREINFO* t);

    // Builds a four-vertex quad (0,0)-(w,h), white, UV (0,0)-(1,1), on the shared index table.
    void BuildQuad(float w, float h);
};

}  // namespace VNT

// A rectangle of the mesh's size centred on its world position contains the point (edges
// included); rotation, scale and pivot are ignored.
bool IsCursorOverMesh(const VNT::VC_MESH& mesh, int mouseX, int mouseY);
// The same test at the input object's mouse position; false without input.
bool IsCursorOverMesh(const VNT::VC_MESH& mesh);
