#pragma once
// The card atlas: one texture cut into 13 x 6 frames holding the 52 faces (frame = value), 13
// backs (52 + back index), and the marks. Shared by every card's view; not owned by them.

#include <cstdint>

#include "core/ValueTypes.h"

struct VS_TEXTUREINFO;
struct VS_TRANSFORM3;
class VCTexturedQuad;

class gcCardSkin {
public:
    static constexpr int32_t kColumns = 13;
    static constexpr int32_t kRows = 6;
    static constexpr int32_t kLastBackFrame = 64;
    static constexpr int32_t kFaceFrame = 65;
    static constexpr int32_t kSpecialFaceFrame = 66;
    static constexpr int32_t kSpecialBackFrame = 67;
    static constexpr int32_t kHighlightFrame = 68;
    static constexpr int32_t kJokerFrame = 70;
    static constexpr int32_t kBonusMarkFrame = 71;
    static constexpr int32_t kBackCount = 13;

    // The back index, or the first back for one the atlas does not hold (a profile may hold any).
    static int32_t BackIndexOrDefault(int32_t index) { return index >= 0 && index < kBackCount ? index : 0; }

    // Ignored when it is the atlas already; the frame size follows the texture.
    void SetTexture(VS_TEXTUREINFO* texture);
    VS_TEXTUREINFO* GetTexture() const { return m_texture; }
    void SetBackIndex(int32_t index) { m_backIndex = BackIndexOrDefault(index); }
    int32_t GetBackIndex() const { return m_backIndex; }
    const VS_POINTf& GetFrameSize() const { return m_frameSize; }

    // The layer shows the frame on the card's transform, frame-sized, centred on it.
    void Apply(VCTexturedQuad& layer, VS_TRANSFORM3* transform, int32_t frame) const;
    void ApplyFace(VCTexturedQuad& layer, VS_TRANSFORM3* t, int32_t value) const { Apply(layer, t, value); }
    void ApplyBack(VCTexturedQuad& layer, VS_TRANSFORM3* t) const {
        Apply(layer, t, kLastBackFrame + m_backIndex - kColumns + 1);
    }
    void ApplyFaceBase(VCTexturedQuad& layer, VS_TRANSFORM3* t) const { Apply(layer, t, kFaceFrame); }
    void ApplySpecialFaceBase(VCTexturedQuad& layer, VS_TRANSFORM3* t) const { Apply(layer, t, kSpecialFaceFrame); }
    void ApplySpecialBack(VCTexturedQuad& layer, VS_TRANSFORM3* t) const { Apply(layer, t, kSpecialBackFrame); }
    void ApplyHighlight(VCTexturedQuad& layer, VS_TRANSFORM3* t) const { Apply(layer, t, kHighlightFrame); }
    void ApplyJokerFace(VCTexturedQuad& layer, VS_TRANSFORM3* t) const { Apply(layer, t, kJokerFrame); }
    void ApplyBonusMark(VCTexturedQuad& layer, VS_TRANSFORM3* t) const { Apply(layer, t, kBonusMarkFrame); }

private:
    VS_TEXTUREINFO* m_texture = nullptr;
    int32_t m_backIndex = 0;
    VS_POINTf m_frameSize;
};
