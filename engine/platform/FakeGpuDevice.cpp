/*
 * Implements the recording device: textures live in a vector and their handle is the position plus
 * one, so 0 always means failure; the vertex and index writes fill fixed-size buffers that Draw
 * copies into each recorded call together with the bound texture; state setters store the value
 * and append a line to stateLog.
 */
#include "platform/FakeGpuDevice.h"

#include <cstring>

namespace VNT {

VCFakeGpuDevice::VCFakeGpuDevice(int surfaceWidth, int surfaceHeight)
    : width_(surfaceWidth), height_(surfaceHeight), vbuf_(kMaxVertices), ibuf_(kMaxIndices) {}

GpuTexture VCFakeGpuDevice::CreateTexture(int width, int height) {
    // The injected failure is used up by one call, so the next creation succeeds again.
    if (failCreate_) {
        failCreate_ = false;
        return 0;
    }
    if (width <= 0 || height <= 0) return 0;
    TextureRecord rec;
    rec.width = width;
    rec.height = height;
    // Four bytes per pixel, all zero; a 3x2 texture gets 24 bytes.
    rec.pixels.assign(size_t(width) * height * 4, 0);
    textures.push_back(std::move(rec));
    return GpuTexture(textures.size());
}

bool VCFakeGpuDevice::UploadTexture(GpuTexture tex, const void* rgba, int width, int height, int pitch) {
    // Handles not from CreateTexture, a null source or a pitch smaller than one row of RGBA are
    // refused.
    if (tex == 0 || tex > textures.size() || !rgba || pitch < width * 4) return false;
    TextureRecord& rec = textures[tex - 1];
    if (!rec.alive || width > rec.width || height > rec.height) return false;
    const auto* src = static_cast<const uint8_t*>(rgba);
    for (int y = 0; y < height; ++y)
        std::memcpy(&rec.pixels[size_t(y) * rec.width * 4], src + size_t(y) * pitch, size_t(width) * 4);
    return true;
}

void VCFakeGpuDevice::DestroyTexture(GpuTexture tex) {
    if (tex && tex <= textures.size()) {
        // The slot stays, so handles are never reused and later uploads to it fail.
        textures[tex - 1].alive = false;
        stateLog.push_back("destroy " + std::to_string(tex));
    }
}

bool VCFakeGpuDevice::WriteVertices(int first, const VS_VERTEX* v, int count) {
    // A write must fit inside the buffer; first 0 with count kMaxVertices is the largest accepted.
    if (first < 0 || count <= 0 || first + count > kMaxVertices) return false;
    std::memcpy(&vbuf_[first], v, size_t(count) * sizeof(VS_VERTEX));
    return true;
}

bool VCFakeGpuDevice::WriteIndices(int first, const uint16_t* idx, int count) {
    if (first < 0 || count <= 0 || first + count > kMaxIndices) return false;
    std::memcpy(&ibuf_[first], idx, size_t(count) * sizeof(uint16_t));
    return true;
}

void VCFakeGpuDevice::SetBlendEnabled(bool on) {
    blend = on;
    stateLog.push_back(std::string("blend ") + (on ? "1" : "0"));
}

void VCFakeGpuDevice::SetAdditive(bool on) {
    additive = on;
    stateLog.push_back(std::string("additive ") + (on ? "1" : "0"));
}

void VCFakeGpuDevice::SetFilter(GpuFilter f) {
    filter = f;
    stateLog.push_back("filter " + std::to_string(int(f)));
}

void VCFakeGpuDevice::SetAddressing(bool u, bool v) {
    wrapU = u;
    wrapV = v;
    stateLog.push_back(std::string("address ") + (u ? "1" : "0") + " " + (v ? "1" : "0"));
}

void VCFakeGpuDevice::BindTexture(GpuTexture tex) {
    boundTexture = tex;
    stateLog.push_back("texture " + std::to_string(tex));
}

void VCFakeGpuDevice::SetTransform(GpuTransform which, const float m[16]) {
    std::memcpy(transforms[size_t(which)].data(), m, 16 * sizeof(float));
}

void VCFakeGpuDevice::Draw(GpuPrimitive prim, int vertexCount, int indexCount, int primitiveCount) {
    // Records the texture bound at draw time, not at the time the vertices were written.
    DrawCall call{prim, vertexCount, indexCount, primitiveCount, boundTexture, {}, {}};
    call.vertices.assign(vbuf_.begin(), vbuf_.begin() + vertexCount);
    call.indices.assign(ibuf_.begin(), ibuf_.begin() + indexCount);
    draws.push_back(std::move(call));
}

bool VCFakeGpuDevice::BeginFrame() { return true; }

bool VCFakeGpuDevice::Clear(uint32_t argb) {
    ++clears;
    lastClearColor = argb;
    return true;
}

void VCFakeGpuDevice::EndFrame() {}

void VCFakeGpuDevice::Present() { ++presents; }

void VCFakeGpuDevice::ClearLog() {
    draws.clear();
    stateLog.clear();
    presents = clears = 0;
}

}  // namespace VNT
