/*
 * Label widget drawing UTF-16 text through a font mesh on the widget's transform. Restore loads
 * the font XML and texture from AppRepository the first time it succeeds; after that it only takes
 * the texture back after a Release. Release returns the texture and puts the default one in its
 * place, so HoldsRealTexture tells whether a repository texture is held.
 */
#include "gui/widgets/Label.h"

#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "render/Sprite.h"

namespace VNT {

VC_GUI_WLABEL::VC_GUI_WLABEL(int32_t id, std::string fontXml, std::string fontTexture, std::u16string text)
    : VC_GUI_OBJECT(id), m_text(std::move(text)), m_fontXml(std::move(fontXml)), m_fontTexture(std::move(fontTexture)) {
    m_type = kType;
    m_mesh.SetParentTransform(m_transform);
    m_mesh.SetTexture(DefaultTexture());
}

// Releasing here returns a held texture when the label is destroyed.
VC_GUI_WLABEL::~VC_GUI_WLABEL() { Release(); }

bool VC_GUI_WLABEL::HoldsRealTexture() const {
    VS_TEXTUREINFO* t = m_mesh.GetTexture();
    return t && t != DefaultTexture();
}

void VC_GUI_WLABEL::Restore() {
    if (!AppRepository) return;
    // The mesh is already built; only a texture given up by Release is taken again.
    if (m_loaded) {
        if (!HoldsRealTexture()) m_mesh.SetTexture(AppRepository->GetTexture(m_fontTexture));
        return;
    }
    VS_TEXTUREINFO* texture = AppRepository->GetTexture(m_fontTexture);
    pugi::xml_document* xml = AppRepository->GetXml(m_fontXml);
    if (!xml) {
        // Not loadable yet: give the texture back so a later try takes it again.
        if (texture && texture != DefaultTexture()) AppRepository->ReleaseTexture(texture);
        return;
    }
    if (!texture) texture = DefaultTexture();
    // The mesh gets one slot more than the current text length.
    m_loaded = m_mesh.Load(xml, texture, int(m_text.size()) + 1);
    // A line height of 0 keeps the font's own.
    if (m_loaded && m_lineHeight != 0) m_mesh.lineHeight = uint32_t(m_lineHeight);
    // The font XML is only needed while the mesh loads and is released either way.
    AppRepository->ReleaseData(xml);
    if (!m_loaded && texture != DefaultTexture()) AppRepository->ReleaseTexture(texture);
}

void VC_GUI_WLABEL::Release() {
    if (!HoldsRealTexture()) return;
    if (AppRepository) AppRepository->ReleaseTexture(m_mesh.GetTexture());
    m_mesh.SetTexture(DefaultTexture());
}

void VC_GUI_WLABEL::SetAlpha(float alpha) {
    // Clamped to 0..255 and rounded: 0.5 gives 127.5 + 0.5 = 128. The RGB bits are kept.
    const uint32_t a = alpha >= 1.0f ? 255u : alpha <= 0.0f ? 0u : uint32_t(alpha * 255.0f + 0.5f);
    m_mesh.SetColor((m_mesh.GetColor() & 0x00ffffffu) | (a << 24));
}

void VC_GUI_WLABEL::SetText(std::string_view text) {
    m_text = Utf8ToUtf16(text);
    // Reserves by UTF-8 byte count, which is never less than the number of UTF-16 code units.
    m_mesh.Reserve(int(text.size()));
}

void VC_GUI_WLABEL::SetTextW(std::u16string text) {
    m_text = std::move(text);
    m_mesh.Reserve(int(m_text.size()));
}

std::string VC_GUI_WLABEL::GetText() const { return Utf16ToUtf8(m_text); }

void VC_GUI_WLABEL::DrawWidget() {
    // The text is shown literally, except that "%%" shows one '%'; screens that fill templates
    // format them before setting the text.
    std::u16string shown;
    shown.reserve(m_text.size());
    for (size_t i = 0; i < m_text.size(); ++i) {
        shown.push_back(m_text[i]);
        // Example: "50%%" shows "50%", while a lone '%' is shown as is.
        if (m_text[i] == u'%' && i + 1 < m_text.size() && m_text[i + 1] == u'%') ++i;
    }
    m_mesh.PrintFitted(0.0f, 0.0f, shown, m_maxWidth);
}

}  // namespace VNT
