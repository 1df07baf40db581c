/*
 * Points card layers at frames of the shared atlas, each sized by the frame size that is derived
 * whenever the texture changes.
 */
#include "gameplay/CardSkin.h"

#include "render/RenderDevice.h"
#include "render/TexturedQuad.h"

void gcCardSkin::SetTexture(VS_TEXTUREINFO* texture) {
    if (texture == m_texture) return;
    m_texture = texture;
    // A 1300 x 600 atlas gives 100 x 100 frames; a null texture keeps the previous size.
    if (texture) m_frameSize = VS_POINTf(float(texture->width) / kColumns, float(texture->height) / kRows);
}

void gcCardSkin::Apply(VCTexturedQuad& layer, VS_TRANSFORM3* transform, int32_t frame) const {
    if (!m_texture) return;
    layer.SetTexture(m_texture, transform);
    layer.SetSize(m_frameSize);
    layer.SetGridFrame(kColumns, kRows, frame, false);
    layer.SetHotSpot(4, 0.0f, 0.0f);
}
