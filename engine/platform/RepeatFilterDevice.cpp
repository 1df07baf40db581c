/*
 * Wraps another graphics device and, while a frame is open, records each command in frame_ as an
 * op byte followed by its raw argument bytes, instead of forwarding it at once. At Present the
 * recording and the state it started from are compared with those of the last presented frame. A
 * match skips both drawing and the swap; otherwise DrawNow replays the whole recording on the
 * target. state_ tracks what the caller set, applied_ tracks what the target holds, and SyncTarget
 * sends only the groups that differ. After DrawNow, passing_ sends later commands to the target as
 * well as into the record, and commands outside a frame go straight through.
 */
#include "platform/RepeatFilterDevice.h"

#include <cstring>

namespace VNT {
namespace {

// Counts redraw requests from every thread. Each device compares it with redrawSeen_ at Present,
// so any increase since its last Present forces a draw. Only whether the count changed is read, so
// relaxed ordering is used.
std::atomic<uint64_t> gRedrawRequests{0};

// Reads a T from packed, possibly unaligned bytes through memcpy and advances the cursor past it.
// Records carry no padding, so casting and dereferencing the pointer could be misaligned.
template <typename T>
T Take(const uint8_t*& at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

}  // namespace

// Only bumps the counter; each device notices it at its next Present.
void RequestRedraw() { gRedrawRequests.fetch_add(1, std::memory_order_relaxed); }

// Compares every field except known. Transforms are compared bytewise, so 0.0f and -0.0f count as
// different.
bool VCRepeatFilterDevice::State::operator==(const State& o) const {
    return blend == o.blend && additive == o.additive && filter == o.filter && wrapU == o.wrapU &&
           wrapV == o.wrapV && texture == o.texture && surfaceWidth == o.surfaceWidth &&
           surfaceHeight == o.surfaceHeight && std::memcmp(transforms, o.transforms, sizeof transforms) == 0;
}

// redrawSeen_ starts at the current count, so requests made before this device existed are not
// counted. The first frame draws anyway because lastComparable_ starts false.
VCRepeatFilterDevice::VCRepeatFilterDevice(std::unique_ptr<VIGpuDevice> target)
    : target_(std::move(target)), redrawSeen_(gRedrawRequests.load(std::memory_order_relaxed)) {}

// ---- textures: never held back; a change makes the held pictures stale ----

void VCRepeatFilterDevice::TextureChanged() {
    // Even with no frame open, the last frame can no longer be matched, because the texture
    // contents it used have changed.
    lastComparable_ = false;
    if (!open_) return;
    // Draws recorded before the change must see the texture as it was.
    if (!passing_) DrawNow();
    // The frame is flushed, but its recording mixes textures from before and after the change. It
    // must not match the next frame, and Present passes this flag on through lastComparable_.
    frameComparable_ = false;
}

GpuTexture VCRepeatFilterDevice::CreateTexture(int width, int height) {
    TextureChanged();
    return target_->CreateTexture(width, height);
}

bool VCRepeatFilterDevice::UploadTexture(GpuTexture tex, const void* rgba, int width, int height, int pitch) {
    TextureChanged();
    return target_->UploadTexture(tex, rgba, width, height, pitch);
}

void VCRepeatFilterDevice::DestroyTexture(GpuTexture tex) {
    // Flushing first lets held draws that bind tex reach the target before tex is destroyed.
    TextureChanged();
    target_->DestroyTexture(tex);
}

// ---- frame commands ----

void VCRepeatFilterDevice::Put(Op op, const void* data, size_t size) {
    // Each record is one op byte followed by size raw bytes. Replay must consume exactly these
    // bytes for this op, or every later record is misread.
    frame_.push_back(static_cast<uint8_t>(op));
    const auto* bytes = static_cast<const uint8_t*>(data);
    frame_.insert(frame_.end(), bytes, bytes + size);
}

bool VCRepeatFilterDevice::WriteVertices(int first, const VS_VERTEX* v, int count) {
    // Outside a frame, writes go straight to the target with no range checks.
    if (!open_) return target_->WriteVertices(first, v, count);
    // Checked before recording because Replay forwards recorded data as is. A rejected write is
    // not recorded, and first + count must stay within kMaxVertices.
    if (first < 0 || count <= 0 || first + count > kMaxVertices || !v) return false;
    const int header[2] = {first, count};
    Put(Op::Vertices, header, sizeof header);
    // The vertices are copied into the record, so the caller may reuse its buffer after the call.
    frame_.insert(frame_.end(), reinterpret_cast<const uint8_t*>(v),
                  reinterpret_cast<const uint8_t*>(v) + size_t(count) * sizeof(VS_VERTEX));
    // While held back, the write reports success; its real result at replay is ignored.
    return passing_ ? target_->WriteVertices(first, v, count) : true;
}

bool VCRepeatFilterDevice::WriteIndices(int first, const uint16_t* idx, int count) {
    if (!open_) return target_->WriteIndices(first, idx, count);
    // Same rules as WriteVertices, bounded by kMaxIndices.
    if (first < 0 || count <= 0 || first + count > kMaxIndices || !idx) return false;
    const int header[2] = {first, count};
    Put(Op::Indices, header, sizeof header);
    frame_.insert(frame_.end(), reinterpret_cast<const uint8_t*>(idx),
                  reinterpret_cast<const uint8_t*>(idx) + size_t(count) * sizeof(uint16_t));
    return passing_ ? target_->WriteIndices(first, idx, count) : true;
}

// state_ always follows the caller, and the call is recorded while a frame is open. applied_
// changes only when the target actually receives the value. The other setters follow the same
// pattern.
void VCRepeatFilterDevice::SetBlendEnabled(bool on) {
    state_.blend = on;
    if (open_) Put(Op::Blend, &on, sizeof on);
    // Held back: the target keeps its old value until DrawNow replays the record, or until Present
    // syncs a skipped frame.
    if (Holding()) return;
    target_->SetBlendEnabled(on);
    applied_.blend = on;
}

void VCRepeatFilterDevice::SetAdditive(bool on) {
    state_.additive = on;
    if (open_) Put(Op::Additive, &on, sizeof on);
    if (Holding()) return;
    target_->SetAdditive(on);
    applied_.additive = on;
}

void VCRepeatFilterDevice::SetFilter(GpuFilter f) {
    state_.filter = f;
    if (open_) Put(Op::Filter, &f, sizeof f);
    if (Holding()) return;
    target_->SetFilter(f);
    applied_.filter = f;
}

void VCRepeatFilterDevice::SetAddressing(bool wrapU, bool wrapV) {
    state_.wrapU = wrapU;
    state_.wrapV = wrapV;
    // Recorded as two bools that Replay takes one after the other.
    const bool both[2] = {wrapU, wrapV};
    if (open_) Put(Op::Addressing, both, sizeof both);
    if (Holding()) return;
    target_->SetAddressing(wrapU, wrapV);
    applied_.wrapU = wrapU;
    applied_.wrapV = wrapV;
}

void VCRepeatFilterDevice::BindTexture(GpuTexture tex) {
    state_.texture = tex;
    if (open_) Put(Op::Texture, &tex, sizeof tex);
    if (Holding()) return;
    target_->BindTexture(tex);
    applied_.texture = tex;
}

void VCRepeatFilterDevice::SetTransform(GpuTransform which, const float m[16]) {
    const int slot = static_cast<int>(which);
    std::memcpy(state_.transforms[slot], m, 16 * sizeof(float));
    if (open_) {
        // A slot byte followed by 16 floats, with no padding.
        uint8_t record[1 + 16 * sizeof(float)];
        record[0] = static_cast<uint8_t>(slot);
        std::memcpy(record + 1, m, 16 * sizeof(float));
        Put(Op::Transform, record, sizeof record);
    }
    if (Holding()) return;
    target_->SetTransform(which, m);
    std::memcpy(applied_.transforms[slot], m, 16 * sizeof(float));
}

void VCRepeatFilterDevice::Draw(GpuPrimitive prim, int vertexCount, int indexCount, int primitiveCount) {
    if (!open_) {
        target_->Draw(prim, vertexCount, indexCount, primitiveCount);
        return;
    }
    const int counts[3] = {vertexCount, indexCount, primitiveCount};
    // The primitive, then the three counts, read back in this order by Replay.
    uint8_t record[1 + sizeof counts];
    record[0] = static_cast<uint8_t>(prim);
    std::memcpy(record + 1, counts, sizeof counts);
    Put(Op::Draw, record, sizeof record);
    if (passing_) target_->Draw(prim, vertexCount, indexCount, primitiveCount);
}

bool VCRepeatFilterDevice::Clear(uint32_t argb) {
    if (!open_) return target_->Clear(argb);
    Put(Op::Clear, &argb, sizeof argb);
    // While held back, a clear reports success, as writes do.
    return passing_ ? target_->Clear(argb) : true;
}

// ---- the frame ----

bool VCRepeatFilterDevice::BeginFrame() {
    // Starts holding commands. frameStart_ snapshots the caller's state together with the current
    // surface size, so a resized surface makes this frame differ from the last one. The target's
    // own BeginFrame waits for DrawNow.
    open_ = true;
    passing_ = false;
    frame_.clear();
    frameComparable_ = true;
    state_.surfaceWidth = target_->SurfaceWidth();
    state_.surfaceHeight = target_->SurfaceHeight();
    frameStart_ = state_;
    return true;
}

void VCRepeatFilterDevice::DrawNow() {
    // Runs at most once per frame, and only inside an open frame.
    if (!open_ || passing_) return;
    passing_ = true;
    target_->BeginFrame();
    // The target is put back in the state the frame began from, so replayed setters and draws act
    // as they did when recorded.
    SyncTarget(frameStart_);
    Replay(frame_);
}

// Nothing to do here: Present ends the target's frame, or skips it.
void VCRepeatFilterDevice::EndFrame() {}

void VCRepeatFilterDevice::Present() {
    if (!open_) {
        target_->Present();
        return;
    }
    const uint64_t requests = gRedrawRequests.load(std::memory_order_relaxed);
    const bool requested = requests != redrawSeen_;
    redrawSeen_ = requests;
    // Any of these forces a draw: a new redraw request, a frame already flushed, a texture change
    // in either frame, or any difference in start state or recording. Two byte-identical frames
    // with a RequestRedraw between them still draw.
    const bool repeat = !passing_ && !requested && frameComparable_ && lastComparable_ && frameStart_ == lastStart_ &&
                        frame_ == last_;
    if (repeat) {
        // Nothing is drawn; the target only follows the state the caller now believes set.
        SyncTarget(state_);
        target_->FrameSkipped();
        ++skipped_;
    } else {
        // A frame already flushed has reached the target; any other frame is replayed now.
        if (!passing_) DrawNow();
        target_->EndFrame();
        target_->Present();
        ++presented_;
    }
    open_ = false;
    passing_ = false;
    lastStart_ = frameStart_;
    // swap keeps this frame's record as last_ and gives frame_ the old buffer, which BeginFrame
    // clears.
    last_.swap(frame_);
    lastComparable_ = frameComparable_;
    // After the first Present, SyncTarget sends only the groups that differ.
    state_.known = applied_.known = true;
}

void VCRepeatFilterDevice::SyncTarget(const State& wanted) {
    // Until applied_.known is set, every group is sent, because applied_'s default values may not
    // match what the target holds.
    const bool all = !applied_.known;
    if (all || wanted.blend != applied_.blend) target_->SetBlendEnabled(wanted.blend);
    if (all || wanted.additive != applied_.additive) target_->SetAdditive(wanted.additive);
    if (all || wanted.filter != applied_.filter) target_->SetFilter(wanted.filter);
    if (all || wanted.wrapU != applied_.wrapU || wanted.wrapV != applied_.wrapV)
        target_->SetAddressing(wanted.wrapU, wanted.wrapV);
    if (all || wanted.texture != applied_.texture) target_->BindTexture(wanted.texture);
    // Three transform slots, each compared bytewise.
    for (int slot = 0; slot < 3; ++slot)
        if (all || std::memcmp(wanted.transforms[slot], applied_.transforms[slot], 16 * sizeof(float)) != 0)
            target_->SetTransform(static_cast<GpuTransform>(slot), wanted.transforms[slot]);
    // applied_ takes wanted's values but keeps its own known flag, which only Present sets.
    const bool known = applied_.known;
    applied_ = wanted;
    applied_.known = known;
}

// Forwards each record to the target in order. Setter records also update applied_, so that a
// later SyncTarget knows what the target holds.
void VCRepeatFilterDevice::Replay(const std::vector<uint8_t>& commands) {
    const uint8_t* at = commands.data();
    const uint8_t* end = at + commands.size();
    while (at < end) {
        const Op op = static_cast<Op>(*at++);
        switch (op) {
            case Op::Vertices: {
                const int first = Take<int>(at), count = Take<int>(at);
                target_->WriteVertices(first, reinterpret_cast<const VS_VERTEX*>(at), count);
                // Skips past the vertex bytes, which were handed to the target in place.
                at += size_t(count) * sizeof(VS_VERTEX);
                break;
            }
            case Op::Indices: {
                const int first = Take<int>(at), count = Take<int>(at);
                target_->WriteIndices(first, reinterpret_cast<const uint16_t*>(at), count);
                at += size_t(count) * sizeof(uint16_t);
                break;
            }
            case Op::Blend:
                applied_.blend = Take<bool>(at);
                target_->SetBlendEnabled(applied_.blend);
                break;
            case Op::Additive:
                applied_.additive = Take<bool>(at);
                target_->SetAdditive(applied_.additive);
                break;
            case Op::Filter:
                applied_.filter = Take<GpuFilter>(at);
                target_->SetFilter(applied_.filter);
                break;
            case Op::Addressing:
                applied_.wrapU = Take<bool>(at);
                applied_.wrapV = Take<bool>(at);
                target_->SetAddressing(applied_.wrapU, applied_.wrapV);
                break;
            case Op::Texture:
                applied_.texture = Take<GpuTexture>(at);
                target_->BindTexture(applied_.texture);
                break;
            case Op::Transform: {
                // The slot is read from a single byte, matching the record that SetTransform
                // builds.
                const int slot = Take<uint8_t>(at);
                std::memcpy(applied_.transforms[slot], at, 16 * sizeof(float));
                at += 16 * sizeof(float);
                target_->SetTransform(static_cast<GpuTransform>(slot), applied_.transforms[slot]);
                break;
            }
            case Op::Draw: {
                const auto prim = Take<GpuPrimitive>(at);
                const int vertices = Take<int>(at), indices = Take<int>(at), primitives = Take<int>(at);
                target_->Draw(prim, vertices, indices, primitives);
                break;
            }
            case Op::Clear: {
                const auto argb = Take<uint32_t>(at);
                target_->Clear(argb);
                break;
            }
        }
    }
}

}  // namespace VNT
