/*
 * A single render device that batches meshes into staging vertex and index buffers and hands them
 * to a GPU back end in as few draw calls as possible. DrawMesh transforms each mesh's vertices on
 * the CPU by the current model matrix and appends them; a change of state word or texture, a full
 * buffer, or a switch between indexed and non-indexed drawing flushes the batch first. Flush sets
 * the camera's view as the world transform, makes the bound texture ready, writes the buffers and
 * draws. Init must succeed before drawing, and BeginFrame and EndFrame alternate through
 * sceneClosed. Textures live in a texture set attached to the GPU, whose callback flushes before a
 * bound texture changes.
 */
#include "render/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "core/Callback.h"
#include "core/FailureText.h"
#include "platform/GlDevice.h"
#include "platform/Image.h"
#include "platform/MessageSink.h"
#include "platform/RegularFile.h"
#include "platform/RepeatFilterDevice.h"

namespace {

// Points to the most recently constructed device; a destructor clears it only when it still points
// to that device.
VCRenderDevice* gRenderDevice = nullptr;

// Bits 0-17: the twelve compared groups cover every one of them.
constexpr uint32_t kComparedBits = (1u << 18) - 1;

uint32_t Filter(uint32_t w) { return (w & RS::kFilterMask) >> RS::kFilterShift; }
uint32_t Primitive(uint32_t w) { return (w & RS::kPrimitiveMask) >> RS::kPrimitiveShift; }

// Vertices per primitive for the primitive field; 0 when the field draws nothing.
int VerticesPerPrimitive(uint32_t prim) {
    // Codes 0 and 3 are single points; Flush draws every code other than 1 and 2 as points.
    switch (prim) {
        case 0:
        case 3:
            return 1;
        case 1:
            return 2;
        case 2:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

// XOR marks the bits that differ, and the mask ignores every bit above 17.
bool RenderStateEquals(VS_RENDER_STATE a, VS_RENDER_STATE b) { return ((a ^ b) & kComparedBits) == 0; }

void VS_TEXTUREINFO::UploadPixels(const uint32_t* argb, int pitch) {
    VCRenderDevice* dev = VCRenderDevice::Instance();
    if (!dev || !argb || width <= 0 || height <= 0) return;
    // A pitch of 0 or less means tightly packed rows of width * 4 bytes; a pitch shorter than that
    // is rejected.
    if (pitch <= 0) pitch = width * 4;
    if (pitch < width * 4) return;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    const auto* base = reinterpret_cast<const uint8_t*>(argb);
    for (int y = 0; y < height; ++y) {
        uint8_t* out = &rgba[size_t(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            uint32_t w;
            // memcpy reads the word because the pitch may be any byte count, so rows may not be
            // aligned.
            std::memcpy(&w, base + size_t(y) * pitch + size_t(x) * 4, 4);
            // The ARGB word is split into R, G, B, A bytes; for example, 0x80FF0000 becomes FF 00
            // 00 80.
            out[x * 4 + 0] = uint8_t(w >> 16);
            out[x * 4 + 1] = uint8_t(w >> 8);
            out[x * 4 + 2] = uint8_t(w);
            out[x * 4 + 3] = uint8_t(w >> 24);
        }
    }
    // The pixels are only queued here; the texture set uploads them later.
    dev->QueueUpload(this, std::move(rgba));
}

VCRenderDevice::VCRenderDevice() {
    // The global is set on construction, so Instance finds this device even before Init.
    gRenderDevice = this;
    currentCamera = &setBitCamera;
    SetDefaultTextureFactory(&factory);
}

VCRenderDevice::~VCRenderDevice() {
    // The factory is unset first so no new textures arrive, and the textures are destroyed while
    // the GPU still exists.
    SetDefaultTextureFactory(nullptr);
    textures.DestroyAll();
    defaultTexture = nullptr;
    repeatFilter = nullptr;
    gpu.reset();
    if (gRenderDevice == this) gRenderDevice = nullptr;
}

VCRenderDevice* VCRenderDevice::Instance() { return gRenderDevice; }

int VCRenderDevice::Init(SDL_Window* win, float nearP, float farP) {
    window = win;
    auto gl = VNT::VCGlDevice::Create(win);
    if (!gl) return -1;
    // A frame that shows the last picture again is neither drawn nor swapped.
    return Init(std::make_unique<VNT::VCRepeatFilterDevice>(std::move(gl)), nearP, farP);
}

int VCRenderDevice::Init(std::unique_ptr<VNT::VIGpuDevice> device, float nearP, float farP) {
    if (!device) return -1;
    nearPlane = nearP;
    farPlane = farP;
    gpu = std::move(device);
    // repeatFilter is set only when the back end is a VCRepeatFilterDevice; frame counts and
    // DrawFrameNow depend on it.
    repeatFilter = dynamic_cast<VNT::VCRepeatFilterDevice*>(gpu.get());
    // The callback lets a pending batch be drawn before a texture it uses is changed or destroyed.
    textures.Attach(gpu.get(), [this](VS_TEXTUREINFO* t, bool destroyed) { BeforeTextureChange(t, destroyed); });
    stagingVertices.resize(kMaxVertices);
    stagingIndices.resize(kMaxIndices);
    // Zeroing these keeps SetDisplayMode's early return from firing, so ResetDevice runs.
    logicalWidth = logicalHeight = backBufferWidth = backBufferHeight = 0;
    fullscreen = desktopResolution = false;
    SetDisplayMode(1024, 768, false, false);
    // A 16 x 16 fallback texture stands in for failed loads; Init fails without it.
    defaultTexture = CreateTexture(16, 16);
    if (!defaultTexture) return -1;
    Flush();
    currentCamera = &setBitCamera;
    SendProjection();
    return 1;
}

void VCRenderDevice::SetDisplayMode(int width, int height, bool fs, bool desktop) {
    // An unchanged mode does not reset the device.
    if (width == logicalWidth && height == logicalHeight && fs == fullscreen && desktop == desktopResolution) return;
    logicalWidth = width;
    logicalHeight = height;
    fullscreen = fs;
    desktopResolution = desktop;
    ResetDevice();
}

void VCRenderDevice::PrimePipeline() {
    if (gpu) gpu->Prime();
}

int VCRenderDevice::ResetDevice() {
    if (!gpu) return -1;
    pendingVertices = pendingIndices = 0;
    // The cached word matches the state the lines below give the GPU, so the first
    // ApplyRenderState compares against real settings.
    cachedState = RS::kAfterReset;
    boundTexture = nullptr;
    gpu->SetBlendEnabled(true);
    gpu->SetAdditive(false);
    gpu->SetFilter(VNT::GpuFilter::Point);
    gpu->SetAddressing(false, false);
    gpu->BindTexture(0);
    lastBoundHandle = 0;
    lastWorldCamera = nullptr;
    // Half turns about z and y combine to diag(1, -1, -1): x is kept, and y and z are negated.
    viewMatrix = VS_MATRIX4f::RotationYawPitchRoll(std::numbers::pi_v<float>, 0.0f, std::numbers::pi_v<float>);
    gpu->SetTransform(VNT::GpuTransform::View, viewMatrix.m);
    backBufferWidth = gpu->SurfaceWidth();
    backBufferHeight = gpu->SurfaceHeight();
    UpdateLetterboxMatrix();
    const int result = UpdateProjection();
    // When a reset hook is set, its result replaces the projection's result.
    if (HookDeviceReset) return VCCallback::Invoke(HookDeviceReset);
    return result;
}

void VCRenderDevice::UpdateLetterboxMatrix() {
    letterboxMatrix.SetIdentity();
    if (logicalWidth <= 0 || logicalHeight <= 0 || backBufferWidth <= 0 || backBufferHeight <= 0) return;
    if (backBufferWidth == logicalWidth && backBufferHeight == logicalHeight) return;
    // Only the axis with the larger ratio is squeezed. For example, a 1920 x 1080 surface for a
    // 1024 x 768 picture gives c = 1.875 and d = 1.40625, so x is scaled by 0.75 and bars are left
    // at the sides.
    const float c = float(backBufferWidth) / float(logicalWidth);
    const float d = float(backBufferHeight) / float(logicalHeight);
    if (c > d)
        letterboxMatrix.at(0, 0) = d / c;
    else if (c < d)
        letterboxMatrix.at(1, 1) = c / d;
}

int VCRenderDevice::UpdateProjection() {
    const float w = float(logicalWidth), h = float(logicalHeight);
    const float aspect = (w + 1.0f) / (h + 1.0f);
    // A far plane of 0 means twice the camera distance for h + 1. For example, h = 768 gives 384.5
    // / 0.4142 * 2, about 1857.
    if (farPlane == 0.0f) farPlane = 2.0f * ((h + 1.0f) * 0.5f / std::tan(std::numbers::pi_v<float> / 8.0f));
    const VS_MATRIX4f persp = VS_MATRIX4f::PerspectiveFovLH(std::numbers::pi_v<float> / 4.0f, aspect, 0.1f, farPlane);
    persp.Multiply(projectionMatrix, letterboxMatrix);  // letterbox x perspective
    setBitCamera.Setup(w, h);
    clearBitCamera.Setup(w, h);
    // Clearing lastWorldCamera makes the next Flush send the camera view again.
    lastWorldCamera = nullptr;
    SendProjection();
    return 1;
}

void VCRenderDevice::SendProjection() {
    if (gpu) gpu->SetTransform(VNT::GpuTransform::Projection, projectionMatrix.m);
}

void VCRenderDevice::CheckSurfaceSize() {
    // The GPU is not checked here; BeginFrame checks it before calling.
    const int w = gpu->SurfaceWidth(), h = gpu->SurfaceHeight();
    if (w == backBufferWidth && h == backBufferHeight) return;
    backBufferWidth = w;
    backBufferHeight = h;
    UpdateLetterboxMatrix();
    UpdateProjection();
}

int VCRenderDevice::BeginFrame() {
    // sceneClosed is 0 while a frame is open, so a second BeginFrame returns -1. When the back end
    // refuses to begin, the result is 0 and the frame stays closed.
    if (!gpu || sceneClosed == 0) return -1;
    // Queued textures are processed at the start of the frame, before any drawing.
    ProcessPendingTextures();
    CheckSurfaceSize();
    if (!gpu->BeginFrame()) return 0;
    if (ClearTarget() < 0) return -1;
    sceneClosed = 0;
    return 1;
}

int VCRenderDevice::EndFrame() {
    if (sceneClosed != 0) return -1;
    // The remaining batch is drawn before the frame ends.
    if (pendingVertices > 0) Flush();
    ++framesEnded;
    gpu->EndFrame();
    gpu->Present();
    sceneClosed = 1;
    return 0;
}

int VCRenderDevice::ClearTarget() {
    if (!gpu) return -1;
    return gpu->Clear(clearColor) ? 0 : -1;
}

void VCRenderDevice::SetModelTransform(const VS_TRANSFORM3& t) {
    // Resetting to the identity lets ComposeTransform take its copy path.
    modelMatrix.SetIdentity();
    modelMatrix.ComposeTransform(t);
}

void VCRenderDevice::DrawMesh(const VS_VERTEX* vertices, VS_TEXTUREINFO* texture, const VS_RENDER_STATE* state, int nV,
                              const uint16_t* indices, int nI) {
    if (!state || !vertices || nV <= 0 || !gpu) return;
    // Null indices mean non-indexed drawing.
    if (!indices) nI = 0;
    // A mesh larger than the staging buffers is split into pieces that each fit.
    if (nV > kMaxVertices || nI > kMaxIndices) {
        DrawMeshInPieces(vertices, texture, state, nV, indices, nI);
        return;
    }
    const bool indexed = nI > 0;
    // Indexed and non-indexed meshes never share a batch, because Flush draws a batch one way or
    // the other.
    if (RenderStateDiffers(*state, cachedState) || texture != boundTexture || pendingVertices + nV > kMaxVertices ||
        pendingIndices + nI > kMaxIndices || (pendingVertices > 0 && (pendingIndices > 0) != indexed)) {
        Flush();
        // A texture is bound only when the state asks for texturing and a texture was given.
        boundTexture = ((*state & RS::kTextured) && texture) ? texture : nullptr;
        ApplyRenderState(*state);
    }
    AppendMesh(vertices, nV, indices, nI);
}

void VCRenderDevice::AppendMesh(const VS_VERTEX* vertices, int nV, const uint16_t* indices, int nI) {
    const float* m = modelMatrix.m;
    VS_VERTEX* out = &stagingVertices[pendingVertices];
    for (int i = 0; i < nV; ++i) {
        const VS_VERTEX& v = vertices[i];
        out[i] = v;
        // Positions are moved by the model matrix's top three columns with w taken as 1; colour
        // and UV are copied unchanged.
        out[i].x = v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12];
        out[i].y = v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13];
        out[i].z = v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14];
    }
    if (nI > 0) {
        uint16_t* idx = &stagingIndices[pendingIndices];
        const int base = pendingVertices;
        // Indices are shifted by the vertices already pending; for example, with 4 vertices
        // pending, a mesh's 0, 1, 2 becomes 4, 5, 6.
        for (int i = 0; i < nI; ++i) idx[i] = uint16_t(base + indices[i]);
        pendingIndices += nI;
    }
    pendingVertices += nV;
}

void VCRenderDevice::DrawMeshInPieces(const VS_VERTEX* vertices, VS_TEXTUREINFO* texture, const VS_RENDER_STATE* state,
                                      int nV, const uint16_t* indices, int nI) {
    const int per = VerticesPerPrimitive(Primitive(*state));
    // A primitive code that draws nothing draws nothing here either.
    if (per == 0) return;
    if (nI == 0) {
        // Chunks are rounded down to whole primitives; if the capacity were 1000, triangles would
        // go in chunks of 999.
        const int chunk = (kMaxVertices / per) * per;
        for (int first = 0; first < nV; first += chunk)
            DrawMesh(vertices + first, texture, state, std::min(chunk, nV - first), nullptr, 0);
        return;
    }
    // Indexed: regroup whole primitives into pieces that fit both buffers.
    std::vector<int> remap(size_t(nV), -1);
    std::vector<VS_VERTEX> pieceVertices;
    std::vector<uint16_t> pieceIndices;
    std::vector<int> touched;
    auto emit = [&] {
        if (!pieceIndices.empty())
            DrawMesh(pieceVertices.data(), texture, state, int(pieceVertices.size()), pieceIndices.data(),
                     int(pieceIndices.size()));
        // Only the touched entries are reset, so each piece costs only its own size.
        for (int t : touched) remap[size_t(t)] = -1;
        touched.clear();
        pieceVertices.clear();
        pieceIndices.clear();
    };
    // Whole primitives are read, and a trailing incomplete one is dropped.
    for (int k = 0; k + per <= nI; k += per) {
        int fresh = 0;
        bool valid = true;
        for (int j = 0; j < per; ++j) {
            const int src = indices[k + j];
            // A primitive that refers to a vertex past nV is skipped entirely.
            if (src >= nV)
                valid = false;
            else if (remap[size_t(src)] < 0)
                ++fresh;
        }
        if (!valid) continue;
        // The check counts only vertices new to this piece, because vertices already in the piece
        // are reused.
        if (int(pieceVertices.size()) + fresh > kMaxVertices || int(pieceIndices.size()) + per > kMaxIndices) emit();
        for (int j = 0; j < per; ++j) {
            const int src = indices[k + j];
            if (remap[size_t(src)] < 0) {
                remap[size_t(src)] = int(pieceVertices.size());
                touched.push_back(src);
                pieceVertices.push_back(vertices[src]);
            }
            pieceIndices.push_back(uint16_t(remap[size_t(src)]));
        }
    }
    // The last piece is drawn; an empty piece draws nothing.
    emit();
}

void VCRenderDevice::Flush() {
    if (pendingVertices == 0 || !gpu) return;
    // The count is indices when there are any, else vertices; a count below one primitive draws
    // nothing but still empties the batch.
    const int n = pendingIndices > 0 ? pendingIndices : pendingVertices;
    const uint32_t prim = Primitive(cachedState);
    const int per = VerticesPerPrimitive(prim);
    if (per > 0 && n / per > 0) {
        // The camera's view goes to the world slot only when the camera has changed since it was
        // last sent.
        if (lastWorldCamera != currentCamera) {
            gpu->SetTransform(VNT::GpuTransform::World, currentCamera->GetView().m);
            lastWorldCamera = currentCamera;
        }
        // Only the drawn texture's upload goes first: the rest wait for the frame's start, after
        // the textures this frame releases (whose storage they may take over).
        const VNT::GpuTexture handle =
            textures.Ready(boundTexture, defaultTexture ? defaultTexture->texture : VNT::GpuTexture(0));
        // The texture is bound only when its handle differs from the last one bound.
        if (handle != lastBoundHandle) {
            gpu->BindTexture(handle);
            lastBoundHandle = handle;
        }
        gpu->WriteVertices(0, stagingVertices.data(), pendingVertices);
        if (pendingIndices > 0) gpu->WriteIndices(0, stagingIndices.data(), pendingIndices);
        const VNT::GpuPrimitive p = prim == 1   ? VNT::GpuPrimitive::Lines
                                    : prim == 2 ? VNT::GpuPrimitive::Triangles
                                                : VNT::GpuPrimitive::Points;
        gpu->Draw(p, pendingVertices, pendingIndices, n / per);
        ++drawCalls;
    }
    pendingVertices = 0;
    pendingIndices = 0;
}

bool VCRenderDevice::ApplyRenderState(VS_RENDER_STATE word) {
    // A word that matches in bits 0-17 changes nothing and is not cached.
    if (RenderStateEquals(cachedState, word)) return false;
    const uint32_t old = cachedState;
    const uint32_t changed = old ^ word;
    // Setting kBlendOff turns blending off; otherwise blending follows changes to the alpha-blend
    // bit.
    const bool blendOffNow = (word & RS::kBlendOff) && !(old & RS::kBlendOff);
    if (gpu) {
        if (blendOffNow)
            gpu->SetBlendEnabled(false);
        else if (changed & RS::kAlphaBlend)
            gpu->SetBlendEnabled((word & RS::kAlphaBlend) != 0);
        if (changed & RS::kAdditive) gpu->SetAdditive((word & RS::kAdditive) != 0);
        // Depth, lighting and point sprites have no back end: the system never enables them.
        const uint32_t oldFilter = Filter(old), newFilter = Filter(word);
        // Filter values above 3 are ignored; 0 and 1 both mean point filtering, so switching
        // between them sends nothing.
        if (newFilter != oldFilter && newFilter <= 3) {
            if (newFilter <= 1) {
                if (oldFilter > 1) gpu->SetFilter(VNT::GpuFilter::Point);
            } else {
                gpu->SetFilter(newFilter == 2 ? VNT::GpuFilter::Linear : VNT::GpuFilter::Anisotropic);
            }
        }
    }
    // The batch was built for the old camera, so it is drawn before the switch.
    if (changed & RS::kCameraSelect) {
        Flush();
        currentCamera = (word & RS::kCameraSelect) ? &setBitCamera : &clearBitCamera;
        SendProjection();
    }
    if (gpu) {
        const uint32_t address = (word & RS::kAddressMask) >> RS::kAddressShift;
        // Address values 1 and 3 set the first flag, and 2 and 3 set the second.
        gpu->SetAddressing(address == 1 || address == 3, address == 2 || address == 3);
    }
    cachedState = word;
    return true;
}

// ---- textures ----

void VCRenderDevice::BeforeTextureChange(VS_TEXTUREINFO* t, bool destroyed) {
    // A batch that uses the texture is drawn first, so it sees the texture as it was.
    if (t == boundTexture) {
        if (pendingVertices > 0) Flush();
        if (destroyed) boundTexture = nullptr;
    }
    // A destroyed texture's GPU handle is unbound if it was the last handle bound.
    if (destroyed && gpu && t->texture && t->texture == lastBoundHandle) {
        gpu->BindTexture(0);
        lastBoundHandle = 0;
    }
}

void VCRenderDevice::QueueUpload(VS_TEXTUREINFO* t, std::vector<uint8_t> rgba) {
    textures.QueueUpload(t, std::move(rgba));
}

void VCRenderDevice::ProcessPendingTextures() { textures.ProcessPending(); }

VS_TEXTUREINFO* VCRenderDevice::CreateTexture(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    return textures.Add(width, height, {});
}

namespace {

// The largest picture file read straight from the disk.
constexpr size_t kMaxPictureFileBytes = size_t(256) << 20;

}  // namespace

VS_TEXTUREINFO* VCRenderDevice::LoadTexture(const std::string& path) {
    // An empty path gives the default texture without reading anything.
    if (path.empty()) return defaultTexture;
    VNT::VCImage image;
    std::vector<uint8_t> bytes;
    std::string unreadable;
    // The file is read only if it is at most 256 MiB.
    if (!ReadRegularFile(path, kMaxPictureFileBytes, bytes, &unreadable)) {
        ReportUnreadablePicture(path, unreadable);
    } else if (VNT::VCImage::DecodeMemory(bytes.data(), bytes.size(), image)) {
        if (VS_TEXTUREINFO* t = textures.Add(image.width, image.height, std::move(image.pixels))) return t;
    } else {
        ReportUndecodablePicture(path);
    }
    // On any failure the default texture is returned; without one, a message is shown and a 0 x 0
    // texture is added.
    if (defaultTexture) return defaultTexture;
    ShowMessage("error", "defaultTexture not exist!!!");
    return textures.Add(0, 0, {});
}

VS_TEXTUREINFO* VCRenderDevice::LoadTextureFromMemory(const void* bytes, size_t count) {
    VNT::VCImage image;
    if (VNT::VCImage::DecodeMemory(bytes, count, image)) {
        if (VS_TEXTUREINFO* t = textures.Add(image.width, image.height, std::move(image.pixels))) return t;
    }
    if (defaultTexture) return defaultTexture;
    ShowMessage("error", "defaultTexture not exist!!!");
    return textures.Add(0, 0, {});
}

VS_TEXTUREINFO* VCRenderDevice::LoadTextureDeferred(const void* bytes, size_t count) {
    if (VS_TEXTUREINFO* t = textures.AddDeferred(bytes, count)) return t;
    // If deferring fails, the default texture is returned, or the bytes are decoded at once when
    // there is no default.
    return defaultTexture ? defaultTexture : LoadTextureFromMemory(bytes, count);
}

bool VCRenderDevice::RealizeTexture(VS_TEXTUREINFO* t) { return textures.Realize(t); }

void VCRenderDevice::RealizeTexturesAhead(const std::vector<VS_TEXTUREINFO*>& list) { textures.RealizeAhead(list); }

int VCRenderDevice::CountDeferredTextures() const { return textures.CountDeferred(); }

int VCRenderDevice::RealizeDeferredTextures() { return textures.RealizeDeferred(); }

bool VCRenderDevice::HasTexture(const VS_TEXTUREINFO* t) const { return textures.Has(t); }

int VCRenderDevice::ReleaseTexture(VS_TEXTUREINFO* t) {
    // The default texture cannot be released this way; DestroyTexture can destroy it and clears
    // the pointer.
    if (!t || t == defaultTexture) return -1;
    return DestroyTexture(t) ? 1 : -1;
}

bool VCRenderDevice::DestroyTexture(VS_TEXTUREINFO* t) {
    const bool wasDefault = t && t == defaultTexture;
    if (!textures.Destroy(t)) return false;
    if (wasDefault) defaultTexture = nullptr;
    return true;
}

void VCRenderDevice::Factory::SetTextureSource(VS_TEXTUREINFO* texture, const std::string& path) {
    // No source path is recorded for the default texture.
    if (texture != device.defaultTexture) device.textures.SetSource(texture, path);
}

VS_TEXTUREINFO* VCRenderDevice::Factory::CreateTextureFromMemory(const std::uint8_t* bytes, std::size_t size) {
    // Decoded when first drawn: textures of windows not shown yet cost only their file bytes.
    return device.LoadTextureDeferred(bytes, size);
}

// With the repeat filter, only frames actually presented count; without it, every ended frame
// counts.
long VCRenderDevice::GetFramesPresented() const { return repeatFilter ? repeatFilter->FramesPresented() : framesEnded; }

long VCRenderDevice::GetFramesSkipped() const { return repeatFilter ? repeatFilter->FramesSkipped() : 0; }

VNT::VIGpuDevice* VCRenderDevice::DrawFrameNow() {
    if (!gpu) return nullptr;
    Flush();
    // The batch is drawn first; with the filter, the frame is forced out now and the filter's
    // target is returned.
    if (!repeatFilter) return gpu.get();
    repeatFilter->DrawNow();
    return repeatFilter->Target();
}

VS_POINTf VCRenderDevice::WorldToSurface(float x, float y, float z) const {
    // The chain is camera view x view matrix x projection; no model matrix is included, so (x, y,
    // z) is in world coordinates.
    VS_MATRIX4f chain = currentCamera->GetView();
    VS_MATRIX4f tmp;
    viewMatrix.Multiply(tmp, chain);        // camera x view
    projectionMatrix.Multiply(chain, tmp);  // ... x projection
    const float in[4] = {x, y, z, 1.0f};
    float o[4];
    chain.TransformPoint4(in, o);
    const float nx = o[0] / o[3], ny = o[1] / o[3];
    const float sw = float(gpu ? gpu->SurfaceWidth() : backBufferWidth);
    const float sh = float(gpu ? gpu->SurfaceHeight() : backBufferHeight);
    // Normalised coordinates from -1 to 1 become pixels with y flipped; for example, (0, 0) on a
    // 1920 x 1080 surface gives (960, 540).
    return VS_POINTf((nx + 1.0f) * 0.5f * sw, (1.0f - ny) * 0.5f * sh);
}
