#pragma once
// The batching renderer: every mesh draw is appended to a pending batch on the processor and
// the batch goes to the graphics device only when the state word, the texture or the buffer
// capacity forces it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ResourceRepository.h"
#include "core/ValueTypes.h"
#include "platform/GpuDevice.h"
#include "render/Camera2D.h"
#include "render/Matrix4f.h"
#include "render/TextureStore.h"

struct SDL_Window;
namespace VNT {
class VCRepeatFilterDevice;
}

using VS_RENDER_STATE = uint32_t;

// Render-state bits.
namespace RS {
inline constexpr uint32_t kBlendOff = 1u << 0;
inline constexpr uint32_t kAlphaBlend = 1u << 1;
inline constexpr uint32_t kAdditive = 1u << 2;
inline constexpr uint32_t kFilterShift = 4;
inline constexpr uint32_t kFilterMask = 0xFu << 4;
inline constexpr uint32_t kDepth = 1u << 9;
inline constexpr uint32_t kTextured = 1u << 10;
inline constexpr uint32_t kLighting = 1u << 11;
inline constexpr uint32_t kPrimitiveShift = 12;
inline constexpr uint32_t kPrimitiveMask = 7u << 12;
inline constexpr uint32_t kAddressShift = 15;
inline constexpr uint32_t kAddressMask = 3u << 15;
inline constexpr uint32_t kCameraSelect = 1u << 17;
inline constexpr uint32_t kAntialias = 1u << 18;
// Alpha blend, filter 3, textured, triangles: where sprites, quads and text start.
inline constexpr uint32_t kDefault = 0x2432;
// The cached word after every reset: alpha blend, set-bit camera.
inline constexpr uint32_t kAfterReset = 0x20002;
}  // namespace RS

// Every group of bits 0-17 agrees (bit 18 and above are never compared).
bool RenderStateEquals(VS_RENDER_STATE a, VS_RENDER_STATE b);
inline bool RenderStateDiffers(VS_RENDER_STATE a, VS_RENDER_STATE b) { return !RenderStateEquals(a, b); }

class VCRenderDevice {
public:
    static constexpr int kMaxVertices = VNT::VIGpuDevice::kMaxVertices;
    static constexpr int kMaxIndices = VNT::VIGpuDevice::kMaxIndices;

    VCRenderDevice();
    ~VCRenderDevice();
    VCRenderDevice(const VCRenderDevice&) = delete;
    VCRenderDevice& operator=(const VCRenderDevice&) = delete;

    // The process-wide render device (the last one constructed and not yet destroyed).
    static VCRenderDevice* Instance();

    // Makes an OpenGL context on the window; 1, or -1 when it or the default texture fails.
    int Init(SDL_Window* window, float nearPlane, float farPlane);
    // The same on a given graphics device (tests use the recording fake).
    int Init(std::unique_ptr<VNT::VIGpuDevice> device, float nearPlane, float farPlane);

    void SetDisplayMode(int width, int height, bool fullscreen, bool desktopResolution);
    int ResetDevice();
    int BeginFrame();
    int EndFrame();
    int ClearTarget();
    void SetClearColor(uint32_t argb) { clearColor = argb; }
    uint32_t GetClearColor() const { return clearColor; }

    void SetModelTransform(const VS_TRANSFORM3& t);
    void SetModelMatrix(const VS_MATRIX4f& m) { modelMatrix = m; }
    const VS_MATRIX4f& GetModelMatrix() const { return modelMatrix; }
    void DrawMesh(const VS_VERTEX* vertices, VS_TEXTUREINFO* texture, const VS_RENDER_STATE* state, int vertexCount,
                  const uint16_t* indices, int indexCount);
    void Flush();
    bool ApplyRenderState(VS_RENDER_STATE word);

    VS_TEXTUREINFO* CreateTexture(int width, int height);
    VS_TEXTUREINFO* LoadTexture(const std::string& path);
    VS_TEXTUREINFO* LoadTextureFromMemory(const void* bytes, size_t count);
    // A texture of the image's size whose pixels are decoded only when it is first drawn or
    // realized; the default texture when the bytes are not an image header it can read.
    VS_TEXTUREINFO* LoadTextureDeferred(const void* bytes, size_t count);
    // Decodes a deferred texture now: on the main thread it is uploaded at once, on another
    // thread before the next draw. False when there was nothing to decode or decoding failed.
    bool RealizeTexture(VS_TEXTUREINFO* texture);
    // Starts decoding those of the textures still deferred, several at once on threads of its own,
    // and returns (any thread). Uploads follow as for RealizeTexture on another thread; a draw that
    // needs one of the textures before it is decoded waits for it.
    void RealizeTexturesAhead(const std::vector<VS_TEXTUREINFO*>& textures);
    // Outside a frame: lets the device prepare what its first draw would (main thread). Worth it
    // where the main thread would otherwise wait while other threads load.
    void PrimePipeline();
    // Textures made and not decoded yet (inspection), and all of them decoded now; the count.
    int CountDeferredTextures() const;
    int RealizeDeferredTextures();
    int ReleaseTexture(VS_TEXTUREINFO* texture);
    bool DestroyTexture(VS_TEXTUREINFO* texture);
    bool HasTexture(const VS_TEXTUREINFO* texture) const;
    VS_TEXTUREINFO* GetDefaultTextureInfo() const { return defaultTexture; }
    // Uploads textures created since the last call and destroys those given up (main thread).
    void ProcessPendingTextures();
    // Replaces a texture's pixels (RGBA8, packed, width x height of them); uploaded at once on
    // the main thread, else before the next draw.
    void QueueUpload(VS_TEXTUREINFO* texture, std::vector<uint8_t> rgba);

    // The repository's way to make and give back textures; registered as the process-wide
    // texture factory while this device lives.
    VITextureFactory* GetTextureFactory() { return &factory; }

    // Inspection.
    VNT::VIGpuDevice* GetGpu() const { return gpu.get(); }
    VS_RENDER_STATE GetCachedState() const { return cachedState; }
    const VS_TEXTUREINFO* GetBoundTexture() const { return boundTexture; }
    int GetPendingVertices() const { return pendingVertices; }
    int GetPendingIndices() const { return pendingIndices; }
    bool IsSceneOpen() const { return sceneClosed == 0; }
    int GetLogicalWidth() const { return logicalWidth; }
    int GetLogicalHeight() const { return logicalHeight; }
    const VS_MATRIX4f& GetProjection() const { return projectionMatrix; }
    const VS_MATRIX4f& GetLetterbox() const { return letterboxMatrix; }
    const VS_MATRIX4f& GetViewMatrix() const { return viewMatrix; }
    const VCCamera2D* GetCurrentCamera() const { return currentCamera; }
    // Maps a world point through camera, view and projection to surface pixels.
    VS_POINTf WorldToSurface(float x, float y, float z = 0.0f) const;
    // Device draws issued since the counter was last reset.
    int GetDrawCalls() const { return drawCalls; }
    void ResetDrawCalls() { drawCalls = 0; }
    // Frames ended since Init: those drawn and presented, and those that would have shown the
    // last presented picture again and were neither drawn nor swapped (only on a window's device).
    long GetFramesPresented() const;
    long GetFramesSkipped() const;
    // What the texture store holds for a texture besides the device's copy.
    VCTextureStore::Held InspectTexture(const VS_TEXTUREINFO* texture) const { return textures.Inspect(texture); }

private:
    friend class VCRenderDeviceTestAccess;
    // Tests only: sends the open frame drawn so far to the graphics device at once (the frame
    // will be presented), so its pixels can be read; returns the device that draws.
    VNT::VIGpuDevice* DrawFrameNow();

    class Factory final : public VITextureFactory {
    public:
        explicit Factory(VCRenderDevice& d) : device(d) {}
        VS_TEXTUREINFO* CreateTextureFromMemory(const std::uint8_t* bytes, std::size_t size) override;
        void ReleaseTexture(VS_TEXTUREINFO* texture) override { device.ReleaseTexture(texture); }
        VS_TEXTUREINFO* GetDefaultTexture() override { return device.defaultTexture; }
        void SetTextureSource(VS_TEXTUREINFO* texture, const std::string& path) override;

    private:
        VCRenderDevice& device;
    };

    // The store is about to change a texture's pixels on the device or destroy it: draws made
    // with it go first, and a destroyed one is bound no longer.
    void BeforeTextureChange(VS_TEXTUREINFO* t, bool destroyed);
    void DrawMeshInPieces(const VS_VERTEX* vertices, VS_TEXTUREINFO* texture, const VS_RENDER_STATE* state,
                          int vertexCount, const uint16_t* indices, int indexCount);
    void AppendMesh(const VS_VERTEX* vertices, int vertexCount, const uint16_t* indices, int indexCount);
    void UpdateLetterboxMatrix();
    int UpdateProjection();
    void SendProjection();
    void CheckSurfaceSize();

    VS_RENDER_STATE cachedState = RS::kAfterReset;
    VS_TEXTUREINFO* boundTexture = nullptr;
    VS_TEXTUREINFO* defaultTexture = nullptr;
    int sceneClosed = 1;
    SDL_Window* window = nullptr;
    uint32_t clearColor = 0xff444444u;

    // Every texture record, with what the decoding and loading threads share.
    VCTextureStore textures;
    // The handle this device last bound on the graphics device.
    VNT::GpuTexture lastBoundHandle = 0;
    const VCCamera2D* lastWorldCamera = nullptr;

    float nearPlane = 0.1f, farPlane = 0.0f;
    VS_MATRIX4f modelMatrix, projectionMatrix, letterboxMatrix, viewMatrix;
    VCCamera2D* currentCamera = nullptr;
    VCCamera2D clearBitCamera, setBitCamera;
    int pendingVertices = 0, pendingIndices = 0;
    std::vector<VS_VERTEX> stagingVertices;
    std::vector<uint16_t> stagingIndices;

    std::unique_ptr<VNT::VIGpuDevice> gpu;
    bool fullscreen = false, desktopResolution = false;
    int logicalWidth = 0, logicalHeight = 0;
    int backBufferWidth = 0, backBufferHeight = 0;
    int drawCalls = 0;
    long framesEnded = 0;
    VNT::VCRepeatFilterDevice* repeatFilter = nullptr;  // in gpu, on a window's device
    Factory factory{*this};
};
