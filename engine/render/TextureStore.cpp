/*
 * Keeps a record for every texture handle it makes, under one lock, holding pixels, encoded bytes
 * or a decoded block until the GPU has them. A texture made on the main thread with a device is
 * uploaded at once; otherwise its pixels wait in the record. Deferred images keep their encoded
 * bytes until Ready, RealizeDeferred or RealizeAhead's worker threads decode them. ProcessPending
 * does nothing off the main thread; there it joins idle decoder threads, flushes queued uploads
 * and then frees handles given up elsewhere. The change hook runs before a texture's pixels change
 * (false) or before it is destroyed (true), and pendingWork_ lets Ready skip the lock when nothing
 * is queued.
 */
#include "render/TextureStore.h"

#include <algorithm>

#include "core/ResourceRepository.h"

namespace {

// Larger images are refused as a decode would refuse them.
constexpr long long kMaxTexturePixels = 1ll << 26;

// Threads to decode a number of images on.
size_t DecodeLanes(size_t images) {
    // Example: 3 images on 8 hardware threads give 3 lanes, and a hardware count of 0 still gives
    // 1 lane.
    return std::min<size_t>(images, std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

using VNT::VCLock;

VCTextureStore::VCTextureStore() : mainThread_(std::this_thread::get_id()) {}

VCTextureStore::~VCTextureStore() { DestroyAll(); }

void VCTextureStore::Attach(VNT::VIGpuDevice* gpu, ChangeHook beforeChange) {
    // The caller's thread becomes the one whose calls create, upload and destroy textures
    // directly.
    mainThread_ = std::this_thread::get_id();
    gpu_ = gpu;
    beforeChange_ = std::move(beforeChange);
}

void VCTextureStore::DestroyAll() {
    // Every decoder is joined first, whatever it is doing, so no thread reads a record while it is
    // freed; clearing the destroy queue keeps handles given up but not yet destroyed from being
    // deleted twice.
    JoinDecoders(false);
    VCLock lock(lock_);
    for (auto& [t, entry] : entries_) {
        if (gpu_ && t->texture) gpu_->DestroyTexture(t->texture);
        delete t;
    }
    entries_.clear();
    uploadQueue_.clear();
    destroyQueue_.clear();
    NotePendingWork();
}

// ---- bookkeeping under the lock ----

VCTextureStore::Entry* VCTextureStore::Find(const VS_TEXTUREINFO* t) {
    const auto it = entries_.find(t);
    // Records whose texture was given up stay in the map until DestroyNow, but no lookup through
    // Find returns them.
    return it != entries_.end() && it->second.live ? &it->second : nullptr;
}

const VCTextureStore::Entry* VCTextureStore::Find(const VS_TEXTUREINFO* t) const {
    const auto it = entries_.find(t);
    return it != entries_.end() && it->second.live ? &it->second : nullptr;
}

void VCTextureStore::Queue(VS_TEXTUREINFO* t) {
    // No duplicates: one upload serves every request queued before it.
    if (std::find(uploadQueue_.begin(), uploadQueue_.end(), t) == uploadQueue_.end()) uploadQueue_.push_back(t);
    NotePendingWork();
}

void VCTextureStore::Unqueue(VS_TEXTUREINFO* t) {
    uploadQueue_.erase(std::remove(uploadQueue_.begin(), uploadQueue_.end(), t), uploadQueue_.end());
    NotePendingWork();
}

void VCTextureStore::NotePendingWork() {
    // Callers hold lock_; the flag mirrors both queues, so Ready can test it without taking the
    // lock.
    pendingWork_.store(!uploadQueue_.empty() || !destroyQueue_.empty(), std::memory_order_release);
}

// ---- making ----

VS_TEXTUREINFO* VCTextureStore::Add(int width, int height, std::vector<uint8_t> rgba) {
    auto* t = new VS_TEXTUREINFO();
    t->width = width;
    t->height = height;
    Entry entry;
    // Zero or negative sizes make a handle with no pixels and no GPU texture; pixel data of the
    // wrong length is replaced with zeroed bytes of the right length.
    if (width > 0 && height > 0) {
        const size_t size = size_t(width) * height * 4;
        if (rgba.size() != size) rgba.assign(size, 0);
        if (OnMainThread() && gpu_) {
            t->texture = gpu_->CreateTexture(width, height);
            // When the device cannot create the texture, the handle is deleted, null is returned
            // and no record is made.
            if (!t->texture) {
                delete t;
                return nullptr;
            }
            gpu_->UploadTexture(t->texture, rgba.data(), width, height, width * 4);
        } else {
            // Off the main thread, or without a device, the pixels wait in the record for
            // ProcessPending.
            entry.pixels = std::move(rgba);
            entry.uploadPending = true;
        }
    }
    // Read before the move into the map, which leaves entry moved-from.
    const bool queued = entry.uploadPending;
    VCLock lock(lock_);
    entries_.emplace(t, std::move(entry));
    if (queued) Queue(t);
    return t;
}

VS_TEXTUREINFO* VCTextureStore::AddDeferred(const void* bytes, size_t count) {
    VNT::VS_IMAGE_INFO info;
    // Only the header is read here; images with no area or over the pixel limit are refused before
    // any bytes are copied.
    if (!VNT::VCImage::InfoFromMemory(bytes, count, info) || info.width <= 0 || info.height <= 0 ||
        (long long)info.width * info.height > kMaxTexturePixels)
        return nullptr;
    auto* t = new VS_TEXTUREINFO();
    t->width = info.width;
    t->height = info.height;
    Entry entry;
    const auto* b = static_cast<const uint8_t*>(bytes);
    // The encoded bytes are copied, so the caller may free its buffer; nothing is queued, because
    // decoding waits for Ready, RealizeDeferred or RealizeAhead.
    entry.encoded.assign(b, b + count);
    entry.decodePending = true;
    VCLock lock(lock_);
    entries_.emplace(t, std::move(entry));
    return t;
}

// ---- decoding ----

bool VCTextureStore::Realize(VS_TEXTUREINFO* t) {
    std::vector<uint8_t> encoded;
    {
        // Membership first: a texture handed to a decoding thread may be given back before the
        // thread comes to it.
        VCLock lock(lock_);
        Entry* e = Find(t);
        // False for a handle that was given up or already claimed; clearing decodePending under
        // the lock means each deferred image is decoded by one caller only.
        if (!e || !e->decodePending) return false;
        encoded.swap(e->encoded);
        e->decodePending = false;
        e->decoding = true;
    }
    return Decode(t, std::move(encoded));
}

bool VCTextureStore::Decode(VS_TEXTUREINFO* t, std::vector<uint8_t> encoded) {
    // The record outlives the decoding: its destruction waits for `decoding` to clear, and its
    // size never changes.
    int width = 0, height = 0;
    VNT::VCImageBlock pixels = VNT::VCImage::DecodeMemory(encoded.data(), encoded.size(), width, height);
    std::vector<uint8_t>().swap(encoded);
    // A decode whose size differs from the header's counts as failed, because the handle's size
    // was fixed from that header.
    const bool decoded = pixels && width == t->width && height == t->height;
    Step(TextureStep::Decoded, t);
    // Nothing has drawn the texture yet, so pending draws need not go first.
    const bool uploadHere = decoded && OnMainThread() && gpu_;
    std::string source;
    {
        VCLock lock(lock_);
        // at() rather than Find, since the record may have been given up meanwhile; DestroyNow
        // waits for decoding to clear before erasing it.
        Entry& e = entries_.at(t);
        if (!decoded) {
            e.decodeFailed = true;
            source = e.source;
        } else {
            e.block = std::move(pixels);
            e.pixels.clear();
            e.uploadPending = true;
            // A given-up texture is not queued, and its decoded block stays until DestroyNow.
            if (!uploadHere && e.live) Queue(t);
        }
        e.decoding = false;
    }
    // Waiters in QueueUpload, Ready and DestroyNow recheck their record once decoding has cleared.
    decodeEnded_.notify_all();
    if (!source.empty()) ReportUndecodablePicture(source);
    if (uploadHere) Upload(t, false);
    return decoded;
}

void VCTextureStore::RealizeAhead(const std::vector<VS_TEXTUREINFO*>& textures) {
    struct Batch {
        std::vector<VS_TEXTUREINFO*> textures;
        std::atomic<size_t> next{0};
    };
    auto batch = std::make_shared<Batch>();
    {
        // Sorted under the lock: a texture given up meanwhile is freed only under it.
        VCLock lock(lock_);
        // Only live deferred handles are taken, each one once.
        for (VS_TEXTUREINFO* t : textures) {
            const Entry* e = Find(t);
            if (e && e->decodePending &&
                std::find(batch->textures.begin(), batch->textures.end(), t) == batch->textures.end())
                batch->textures.push_back(t);
        }
        // The largest first, so the longest decodes start at once.
        std::sort(batch->textures.begin(), batch->textures.end(), [](const VS_TEXTUREINFO* a, const VS_TEXTUREINFO* b) {
            return int64_t(a->width) * a->height > int64_t(b->width) * b->height;
        });
    }
    if (batch->textures.empty()) return;
    const size_t lanes = DecodeLanes(batch->textures.size());
    std::vector<std::thread> started;
    for (size_t i = 0; i < lanes; ++i) {
        // Counted before the thread starts, so JoinDecoders(true) never sees zero while a lane has
        // yet to begin.
        decodesAhead_.fetch_add(1);
        started.emplace_back([this, batch] {
            // Lanes share one atomic index, so each handle is realized once and a free lane takes
            // the next largest.
            for (size_t k; (k = batch->next.fetch_add(1)) < batch->textures.size();) Realize(batch->textures[k]);
            decodesAhead_.fetch_sub(1);
        });
    }
    VCLock lock(lock_);
    for (std::thread& thread : started) decoders_.push_back(std::move(thread));
    decodersToJoin_.store(true);
}

void VCTextureStore::JoinDecoders(bool onlyWhenIdle) {
    // Every frame asks: without threads to join it costs two loads.
    if (!decodersToJoin_.load() || (onlyWhenIdle && decodesAhead_.load() != 0)) return;
    std::vector<std::thread> ended;
    {
        VCLock lock(lock_);
        // Checked again under the lock, because a batch may have started after the first check.
        if (onlyWhenIdle && decodesAhead_.load() != 0) return;
        ended.swap(decoders_);
        decodersToJoin_.store(false);
    }
    // Joined outside the lock: the threads take it in Realize and Decode, so joining while holding
    // it could deadlock.
    for (std::thread& thread : ended) thread.join();
}

int VCTextureStore::CountDeferred() const {
    VCLock lock(lock_);
    int count = 0;
    for (const auto& [t, e] : entries_) count += e.live && e.decodePending ? 1 : 0;
    return count;
}

int VCTextureStore::RealizeDeferred() {
    std::vector<VS_TEXTUREINFO*> waiting;
    {
        VCLock lock(lock_);
        for (const auto& [t, e] : entries_)
            if (e.live && e.decodePending) waiting.push_back(const_cast<VS_TEXTUREINFO*>(t));
    }
    int count = 0;
    for (VS_TEXTUREINFO* t : waiting) count += Realize(t) ? 1 : 0;
    return count;
}

// ---- uploads ----

void VCTextureStore::QueueUpload(VS_TEXTUREINFO* t, std::vector<uint8_t> rgba) {
    // Null handles, empty sizes and data whose length is not width x height x 4 are ignored.
    // Example: a 4x2 texture needs 32 bytes.
    if (!t || t->width <= 0 || t->height <= 0 || rgba.size() != size_t(t->width) * t->height * 4) return;
    Step(TextureStep::Replacing, t);
    const bool here = OnMainThread() && gpu_;
    // Draws made with the old pixels go first.
    if (here && beforeChange_) beforeChange_(t, false);
    {
        VCLock lock(lock_);
        Entry* e = Find(t);
        // A decode running now would hand its older picture over after these pixels: wait for
        // it, and clear what is left to decode before the lock goes, so no other starts.
        while (e && e->decoding) {
            lock.Wait(decodeEnded_);
            e = Find(t);
        }
        if (!e) return;
        // Deferred and failed states are dropped, so Ready neither decodes the old image nor
        // returns the fallback for it.
        e->decodePending = e->decodeFailed = false;
        std::vector<uint8_t>().swap(e->encoded);
        e->pixels = std::move(rgba);
        e->block.reset();
        e->uploadPending = true;
        // Off the main thread, or without a device, the new pixels wait for ProcessPending.
        if (!here) {
            Queue(t);
            return;
        }
    }
    Upload(t, false);
}

void VCTextureStore::Upload(VS_TEXTUREINFO* t, bool tell) {
    // ProcessPending passes true so pending draws go before the pixels change; the other callers
    // pass false.
    if (tell && beforeChange_) beforeChange_(t, false);
    std::vector<uint8_t> pixels;
    VNT::VCImageBlock block;
    {
        VCLock lock(lock_);
        Entry* e = Find(t);
        if (!e || !e->uploadPending) return;
        // Data is taken out under the lock and the GPU calls are made outside it; a decoded block
        // takes precedence over raw pixels.
        pixels.swap(e->pixels);
        block = std::move(e->block);
        e->uploadPending = false;
        Unqueue(t);
    }
    // A handle made off the main thread gets its GPU texture only at this first upload.
    if (!t->texture) t->texture = gpu_->CreateTexture(t->width, t->height);
    if (t->texture)
        gpu_->UploadTexture(t->texture, block ? block.get() : pixels.data(), t->width, t->height, t->width * 4);
}

VNT::GpuTexture VCTextureStore::Ready(VS_TEXTUREINFO* t, VNT::GpuTexture fallback) {
    if (!t) return 0;
    Step(TextureStep::Readying, t);
    // A texture that exists while no upload or destroy is pending anywhere is returned without
    // taking the lock.
    if (t->texture && !pendingWork_.load(std::memory_order_acquire)) return t->texture;
    std::vector<uint8_t> encoded;
    bool claimed = false;
    {
        VCLock lock(lock_);
        Entry* e = Find(t);
        // A still-deferred image is decoded on this thread, while one being decoded elsewhere is
        // waited for and then uploaded.
        if (e && e->decodePending) {
            encoded.swap(e->encoded);
            e->decodePending = false;
            e->decoding = true;
            claimed = true;
        } else {
            // Decoding ahead on another thread: its pixels are uploaded below, before the draw.
            while (e && e->decoding) {
                lock.Wait(decodeEnded_);
                e = Find(t);
            }
        }
    }
    if (claimed)
        Decode(t, std::move(encoded));
    else
        Upload(t, false);
    VCLock lock(lock_);
    const Entry* e = Find(t);
    // The fallback stands in only after a failed decode; otherwise the GPU texture is returned,
    // which may still be 0.
    return e && e->decodeFailed ? fallback : t->texture;
}

void VCTextureStore::ProcessPending() {
    if (!OnMainThread()) return;
    // Idle decoder threads are joined on every call, before the pending-work check.
    JoinDecoders(true);
    if (!gpu_ || !pendingWork_.load(std::memory_order_acquire)) return;
    std::vector<VS_TEXTUREINFO*> uploads;
    {
        VCLock lock(lock_);
        // Copied because Upload removes each handle from the queue under the lock.
        uploads = uploadQueue_;
    }
    for (VS_TEXTUREINFO* t : uploads) Upload(t, true);
    // After the uploads: the storage of those given up is not taken over by the textures made meanwhile.
    std::vector<VS_TEXTUREINFO*> doomed;
    {
        VCLock lock(lock_);
        doomed.swap(destroyQueue_);
        NotePendingWork();
    }
    for (VS_TEXTUREINFO* t : doomed) DestroyNow(t);
}

// ---- giving up ----

bool VCTextureStore::Has(const VS_TEXTUREINFO* t) const {
    VCLock lock(lock_);
    return Find(t) != nullptr;
}

void VCTextureStore::SetSource(VS_TEXTUREINFO* t, const std::string& path) {
    VCLock lock(lock_);
    if (Entry* e = Find(t)) e->source = path;
}

bool VCTextureStore::Destroy(VS_TEXTUREINFO* t) {
    if (!t) return false;
    {
        VCLock lock(lock_);
        Entry* e = Find(t);
        if (!e) return false;
        // Marking it not live hides it from every Find, so no later upload, decode or lookup
        // reaches it; unknown or already given-up handles return false.
        e->live = false;
        Unqueue(t);
        // Off the main thread, or without a device, the handle waits in the destroy queue for
        // ProcessPending.
        if (!OnMainThread() || !gpu_) {
            destroyQueue_.push_back(t);
            NotePendingWork();
            return true;
        }
    }
    DestroyNow(t);
    return true;
}

void VCTextureStore::DestroyNow(VS_TEXTUREINFO* t) {
    // Called with true so pending draws that use the texture go first.
    if (beforeChange_) beforeChange_(t, true);
    {
        VCLock lock(lock_);
        auto it = entries_.find(t);
        // entries_.find rather than Find, because the record is no longer live; a decode still
        // running on it is waited for before the record is erased.
        while (it != entries_.end() && it->second.decoding) {
            lock.Wait(decodeEnded_);
            it = entries_.find(t);
        }
        if (it != entries_.end()) entries_.erase(it);
    }
    if (t->texture && gpu_) gpu_->DestroyTexture(t->texture);
    delete t;
}

VCTextureStore::Held VCTextureStore::Inspect(const VS_TEXTUREINFO* t) const {
    VCLock lock(lock_);
    Held held;
    if (const Entry* e = Find(t)) {
        held.deferred = e->decodePending;
        held.decoding = e->decoding;
        held.failed = e->decodeFailed;
        // A decoded block counts as width x height x 4 bytes.
        held.bytes = e->encoded.size() + e->pixels.size() + (e->block ? size_t(t->width) * t->height * 4 : 0);
    }
    return held;
}
