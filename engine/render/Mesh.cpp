/*
 * Helpers for vertex arrays, and VC_MESH drawing. Each draw path sets the render device's model
 * matrix from the mesh's transform (on its own, composed with its parents, or overridden for one
 * call) and then passes the vertices, indices, texture and state to DrawMesh. BuildQuad fills the
 * mesh's own storage and points the array into it, so resizing storage afterwards would leave the
 * array pointing at freed memory. There is also a rectangle hit test against the mouse.
 */
#include "render/Mesh.h"

#include "core/Input.h"

const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

void VCVertexArray::SetColor(uint32_t argb) {
    for (int i = 0; i < vertexCount; ++i) vertices[i].color = argb;
}

void VCVertexArray::OffsetUV(float du, float dv) {
    for (int i = 0; i < vertexCount; ++i) {
        vertices[i].u += du;
        vertices[i].v += dv;
    }
}

namespace VNT {

void VC_MESH::Draw() const {
    // Without a render device nothing is drawn.
    if (VCRenderDevice* dev = VCRenderDevice::Instance())
        dev->DrawMesh(array.vertices, texture, &state, array.vertexCount, array.indices, array.indexCount);
}

void VC_MESH::DrawLocal() const {
    VCRenderDevice* dev = VCRenderDevice::Instance();
    if (!dev) return;
    // Without a transform, the model matrix set by an earlier call stays in effect.
    if (transform) dev->SetModelTransform(*transform);
    Draw();
}

void VC_MESH::DrawWorld() const {
    VCRenderDevice* dev = VCRenderDevice::Instance();
    if (!dev) return;
    if (transform) {
        VS_TRANSFORM3 world;
        transform->ComposeWorld(world);
        dev->SetModelTransform(world);
    } else {
        // A mesh without a transform is drawn with a default-constructed transform.
        dev->SetModelTransform(VS_TRANSFORM3());
    }
    Draw();
}

void VC_MESH::DrawAt(float x, float y, float angle, float scaleX, float scaleY) {
    VCRenderDevice* dev = VCRenderDevice::Instance();
    if (!dev) return;
    VS_TRANSFORM3 scratch;
    // A local scratch transform stands in when the mesh has none, so DrawAt leaves no lasting
    // change.
    VS_TRANSFORM3* t = transform ? transform : &scratch;
    const VS_VECTOR3f savedPos = t->position, savedRot = t->rotation, savedScale = t->scale;
    t->position = VS_VECTOR3f(x, y, 0.0f);
    t->rotation = VS_VECTOR3f(0.0f, 0.0f, angle);
    // A scaleY of 0 means the same as scaleX; for example, scales (2, 0) draw at 2 x 2.
    t->scale = VS_VECTOR3f(scaleX, scaleY == 0.0f ? scaleX : scaleY, 1.0f);
    dev->SetModelTransform(*t);
    Draw();
    // The restore writes 0 for the position's z and 1 for the scale's z, and a saved y scale of 0
    // comes back equal to the x scale.
    t->position = VS_VECTOR3f(savedPos.x, savedPos.y, 0.0f);
    t->rotation = savedRot;
    t->scale = VS_VECTOR3f(savedScale.x, savedScale.y == 0.0f ? savedScale.x : savedScale.y, 1.0f);
}

void VC_MESH::SetPosition(float x, float y, float z) {
    if (transform) transform->SetPosition(x, y, z);
}

void VC_MESH::SetRotation(float angle) {
    if (transform) transform->rotation.z = angle;
}

int VC_MESH::SetTexture(VS_TEXTUREINFO* t) {
    // Returns -1 without vertices, and the texture is left unchanged.
    if (!array.vertices) return -1;
    texture = t;
    // The textured bit follows the pointer, so a null texture clears the bit and DrawMesh binds no
    // texture for this mesh.
    if (t)
        state |= RS::kTextured;
    else
        state &= ~RS::kTextured;
    return 1;
}

void VC_MESH::BuildQuad(float w, float h) {
    // Corners run (0,0), (w,0), (w,h), (0,h); the indices 0,1,2 and 0,2,3 split the quad along the
    // diagonal from vertex 0 to vertex 2.
    storage.assign(4, VS_VERTEX());
    storage[0].SetPosition(0, 0, 0);
    storage[1].SetPosition(w, 0, 0);
    storage[2].SetPosition(w, h, 0);
    storage[3].SetPosition(0, h, 0);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        storage[i].color = 0xffffffffu;
        storage[i].SetUV(uv[i][0], uv[i][1]);
    }
    array.SetVertices(storage.data(), 4);
    // The shared table is read-only data; the cast only satisfies the array's pointer type, and
    // nothing may write through it.
    array.SetIndices(const_cast<uint16_t*>(kQuadIndices), 6);
}

}  // namespace VNT

bool IsCursorOverMesh(const VNT::VC_MESH& mesh, int mouseX, int mouseY) {
    // At least three vertices are needed because v[2] is read below.
    if (!mesh.array.vertices || mesh.array.vertexCount < 3) return false;
    VS_TRANSFORM3 world;
    // Without a transform, the world position is that of a default-constructed transform.
    if (mesh.transform) mesh.transform->ComposeWorld(world);
    const VS_VERTEX* v = mesh.array.vertices;
    // Width and height come from the BuildQuad corner order. For example, a 100 x 50 quad at world
    // (200, 100) is hit for x from 150 to 250 and y from 75 to 125.
    const float w = v[1].x - v[0].x;
    const float h = v[2].y - v[0].y;
    const float left = world.position.x - w / 2.0f;
    const float top = world.position.y - h / 2.0f;
    const float mx = float(mouseX), my = float(mouseY);
    return left <= mx && mx <= left + w && top <= my && my <= top + h;
}

bool IsCursorOverMesh(const VNT::VC_MESH& mesh) {
    if (!MousePositionPtr) return false;
    return IsCursorOverMesh(mesh, MousePositionPtr->x, MousePositionPtr->y);
}
