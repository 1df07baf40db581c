#pragma once
// The owner of every texture record the render device hands out: it makes them, decodes their
// images on the thread that asks or on threads of its own, keeps what other threads make or fill
// until the main thread uploads it, and destroys what is given up. What those threads share is
// private to it and guarded by its one lock.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/GpuDevice.h"
#include "platform/Image.h"
#include "platform/ThreadSafety.h"

// One texture as the engine sees it. Width and height are the image's own size.
struct VS_TEXTUREINFO {
    VNT::GpuTexture texture = 0;  // graphics-device handle; 0 until uploaded (main thread only)
    int32_t width = 0;
    int32_t height = 0;

    // 32-bit ARGB pixels (0xAARRGGBB words), width x height of them; rows `pitch` bytes apart
    // (0: packed).
    void UploadPixels(const uint32_t* argb, int pitch = 0);
};

// Points of the texture work where a test may hold a thread (VCRenderDeviceTestAccess): a decode
// has its pixels and has not handed them over yet; new pixels are about to replace a texture's
// image; a draw is about to make its texture's pixels ready.
enum class TextureStep { Decoded, Replacing, Readying };

class VCTextureStore {
public:
    // Called on the main thread before a texture's pixels on the device change or it is destroyed.
    using ChangeHook = std::function<void(VS_TEXTUREINFO* texture, bool destroyed)>;

    VCTextureStore();
    ~VCTextureStore();
    VCTextureStore(const VCTextureStore&) = delete;
    VCTextureStore& operator=(const VCTextureStore&) = delete;

    // The calling thread becomes the main thread, which uploads to `gpu` from now on.
    void Attach(VNT::VIGpuDevice* gpu, ChangeHook beforeChange);
    // Joins the decoding threads and frees every record with its device texture.
    void DestroyAll() EXCLUDES(lock_);

    // rgba: width * height packed pixels, taken without a copy; empty for a cleared texture.
    // Uploaded at once on the main thread, else before the next draw; null when the device
    // cannot make it.
    VS_TEXTUREINFO* Add(int width, int height, std::vector<uint8_t> rgba) EXCLUDES(lock_);
    // A texture of the image's size whose pixels are decoded only when first drawn or realized;
    // null when the bytes are not an image header it can read.
    VS_TEXTUREINFO* AddDeferred(const void* bytes, size_t count) EXCLUDES(lock_);
    // Decodes a deferred texture now (any thread). False when there was nothing to decode or
    // decoding failed.
    bool Realize(VS_TEXTUREINFO* texture) EXCLUDES(lock_);
    // Starts decoding the deferred ones among the textures on threads of its own, largest first.
    void RealizeAhead(const std::vector<VS_TEXTUREINFO*>& textures) EXCLUDES(lock_);
    int CountDeferred() const EXCLUDES(lock_);
    int RealizeDeferred() EXCLUDES(lock_);
    // Replaces a texture's pixels (RGBA8, packed, width * height of them): an image not decoded
    // yet, and one being decoded now, give way to them.
    void QueueUpload(VS_TEXTUREINFO* texture, std::vector<uint8_t> rgba) EXCLUDES(lock_);
    // Gives a texture up: destroyed at once on the main thread, else at the next ProcessPending.
    bool Destroy(VS_TEXTUREINFO* texture) EXCLUDES(lock_);
    bool Has(const VS_TEXTUREINFO* texture) const EXCLUDES(lock_);
    // The file a texture's image came from, named when the image turns out not to decode.
    void SetSource(VS_TEXTUREINFO* texture, const std::string& path) EXCLUDES(lock_);
    // Main thread: joins idle decoding threads, uploads what waits and destroys what was given up.
    void ProcessPending() EXCLUDES(lock_);
    // Main thread, as a draw is about to sample the texture: its picture decoded (or waited for)
    // and uploaded. The handle to bind; `fallback` for an image that could not be decoded.
    VNT::GpuTexture Ready(VS_TEXTUREINFO* texture, VNT::GpuTexture fallback) EXCLUDES(lock_);

    // Inspection: what the store holds for a texture besides the device's copy.
    struct Held {
        bool deferred = false;  // an image waits to be decoded
        bool decoding = false;
        bool failed = false;  // its image could not be decoded
        size_t bytes = 0;     // encoded image and pixels waiting for upload
    };
    Held Inspect(const VS_TEXTUREINFO* texture) const EXCLUDES(lock_);

private:
    friend class VCRenderDeviceTestAccess;

    struct Entry {
        bool live = true;             // false once given up, until the main thread destroys it
        std::vector<uint8_t> pixels;  // waiting for the main thread (RGBA8, packed)
        VNT::VCImageBlock block;      // or a decoded image waiting
        bool uploadPending = false;
        std::vector<uint8_t> encoded;  // an image not decoded yet: dropped once decoded
        bool decodePending = false;
        bool decoding = false;  // a thread decodes it: a destruction or replacement waits
        bool decodeFailed = false;
        std::string source;  // the image's file, for the report of a failed decode
    };

    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // The entry of a texture not given up; null otherwise.
    Entry* Find(const VS_TEXTUREINFO* t) REQUIRES(lock_);
    const Entry* Find(const VS_TEXTUREINFO* t) const REQUIRES(lock_);
    void Queue(VS_TEXTUREINFO* t) REQUIRES(lock_);
    void Unqueue(VS_TEXTUREINFO* t) REQUIRES(lock_);
    void NotePendingWork() REQUIRES(lock_);
    // Decodes what was claimed and hands the pixels over; uploads them here on the main thread.
    bool Decode(VS_TEXTUREINFO* t, std::vector<uint8_t> encoded) EXCLUDES(lock_);
    // Main thread: uploads the texture's waiting pixels, if any.
    void Upload(VS_TEXTUREINFO* t, bool tell) EXCLUDES(lock_);
    void DestroyNow(VS_TEXTUREINFO* t) EXCLUDES(lock_);
    void JoinDecoders(bool onlyWhenIdle) EXCLUDES(lock_);
    void Step(TextureStep step, VS_TEXTUREINFO* t) {
        if (testHook_) testHook_(step, t);
    }

    mutable VNT::VCMutex lock_;
    std::unordered_map<const VS_TEXTUREINFO*, Entry> entries_ GUARDED_BY(lock_);
    std::vector<VS_TEXTUREINFO*> uploadQueue_ GUARDED_BY(lock_);   // filled off the main thread
    std::vector<VS_TEXTUREINFO*> destroyQueue_ GUARDED_BY(lock_);  // given up off the main thread
    std::vector<std::thread> decoders_ GUARDED_BY(lock_);          // of RealizeAhead, joined once idle
    std::condition_variable decodeEnded_;                          // an entry's `decoding` cleared
    // Read without the lock by every draw and frame: the queues are not empty; threads still
    // decode; `decoders_` is not empty.
    std::atomic<bool> pendingWork_{false};
    std::atomic<int> decodesAhead_{0};
    std::atomic<bool> decodersToJoin_{false};

    // Main thread only.
    std::thread::id mainThread_;
    VNT::VIGpuDevice* gpu_ = nullptr;
    ChangeHook beforeChange_;
    std::function<void(TextureStep, VS_TEXTUREINFO*)> testHook_;  // set before any thread starts
};
