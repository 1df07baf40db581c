/*
 * Keeps at most one repository use of a named texture: Take acquires it once, GiveBack returns it,
 * and Get falls back to the default texture otherwise.
 */
#include "gui/widgets/WidgetTexture.h"

#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "render/Sprite.h"

VS_TEXTUREINFO* VCWidgetTexture::Take() {
    if (m_held) return m_held;
    if (m_name.empty() || !AppRepository) return DefaultTexture();
    VS_TEXTUREINFO* t = AppRepository->GetTexture(m_name);
    // The default texture is never held, so a later Take asks the repository again.
    if (t && t != DefaultTexture()) m_held = t;
    return Get();
}

void VCWidgetTexture::GiveBack() {
    if (!m_held) return;
    if (AppRepository) AppRepository->ReleaseTexture(m_held);
    m_held = nullptr;
}

VS_TEXTUREINFO* VCWidgetTexture::Get() const { return m_held ? m_held : DefaultTexture(); }
