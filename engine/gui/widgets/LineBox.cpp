/*
 * Builds and runs a one-line text entry. Every Restore takes the background and font textures. The
 * first one that can also reads the font XML and builds the font, background quad, input hit area
 * and the transforms that place the text; later calls only swap textures. SetInputArea and
 * SetAlignment place the inner area and the text anchor, and they take effect only once the font
 * exists. OnKeyDown takes or drops the focus and edits the text, Update blinks the caret while
 * focused, and DrawText lays out text and caret glyph by glyph.
 */
#include "gui/widgets/LineBox.h"

#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "gui/widgets/HitArea.h"
#include "render/GlyphFont.h"
#include "render/HotSpot.h"
#include "render/TexturedQuad.h"

namespace VNT {

namespace {
// Key codes compared with the input's last key in OnKeyDown.
constexpr uint32_t kBackspace = 8;
constexpr uint32_t kTab = 9;
constexpr uint32_t kLeft = 37;
constexpr uint32_t kRight = 39;
constexpr uint32_t kDelete = 46;
}  // namespace

VC_GUI_LINEBOX::VC_GUI_LINEBOX(int32_t id, std::string textureName, std::string fontTextureName,
                               std::string fontXmlName)
    : VC_GUI_OBJECT(id),
      m_texture(std::move(textureName)),
      m_fontTexture(std::move(fontTextureName)),
      m_fontXml(std::move(fontXmlName)) {
    m_type = kType;
}

VC_GUI_LINEBOX::~VC_GUI_LINEBOX() { Release(); }

// Both sizes come from the background quad, so they are 0 until the first successful Restore
// builds it.
float VC_GUI_LINEBOX::GetWidth() const { return m_background ? m_background->GetWidth() : 0.0f; }
float VC_GUI_LINEBOX::GetHeight() const { return m_background ? m_background->GetHeight() : 0.0f; }
float VC_GUI_LINEBOX::GetInputWidth() const { return m_hitArea ? m_hitArea->GetWidth() : 0.0f; }

// A font that read glyphs keeps a constant of 20 whose half pads the text from the edge.
float VC_GUI_LINEBOX::Margin() const { return m_font && m_font->GetGlyphCount() > 0 ? 10.0f : 0.0f; }

// Building happens only once, when no font exists yet, a background texture was taken and the
// repository is available; a missing font XML leaves the box unbuilt so a later Restore tries
// again. Alpha is re-applied at the end so new or retextured sprites match the widget.
void VC_GUI_LINEBOX::Restore() {
    VS_TEXTUREINFO* background = m_texture.Take();
    VS_TEXTUREINFO* fontTexture = m_fontTexture.Take();
    if (m_font) {
        // Already built: only textures actually taken are re-attached; a null take leaves the
        // current one.
        if (background) m_background->VC_MESH::SetTexture(background);
        if (fontTexture && m_font->GetQuad()) m_font->GetQuad()->VC_MESH::SetTexture(fontTexture);
    } else if (background && AppRepository) {
        pugi::xml_document* xml = AppRepository->GetXml(m_fontXml);
        if (xml) {
            BuildSprites(background, xml->child("font"), fontTexture);
            AppRepository->ReleaseData(xml);
        }
    }
    SetAlpha(m_alpha);
}

// The sprites stay after giving back, re-pointed at what the holders report, so a later Restore
// only re-attaches textures.
void VC_GUI_LINEBOX::Release() {
    m_texture.GiveBack();
    m_fontTexture.GiveBack();
    if (m_background) m_background->VC_MESH::SetTexture(m_texture.Get());
    if (m_font && m_font->GetQuad()) m_font->GetQuad()->VC_MESH::SetTexture(m_fontTexture.Get());
}

// The background quad takes the texture's pixel size and is centred. The input area gets its own
// transform under the widget and starts as large as the background; the text transform hangs under
// it, left-aligned. The final SetInputArea applies insets stored before the build.
void VC_GUI_LINEBOX::BuildSprites(VS_TEXTUREINFO* background, const pugi::xml_node& font, VS_TEXTUREINFO* fontTexture) {
    m_font = std::make_unique<VCGlyphFont>(font, fontTexture, kFontBuffer);
    m_font->SetColor(m_color.ToARGB());
    // Spacing is cleared here; the box adds its own m_letterSpacing when measuring and drawing.
    m_font->letterSpacing = 0;

    const float w = float(background->width), h = float(background->height);
    m_background = std::make_unique<VCTexturedQuad>();
    m_background->SetTexture(background, m_transform);
    m_background->SetSizeWH(w, h);
    m_background->SetHotSpot(HS_MID, 0.0f, 0.0f);

    // The input area's frame: the box's pivot, placed by the insets below.
    m_areaTransform = VS_TRANSFORM3();
    m_areaTransform.pivot = m_transform->pivot;
    m_areaTransform.parent = m_transform;
    m_hitArea = std::make_unique<VCHitArea>(VCHitArea::KIND_RECTANGLE, &m_areaTransform, w, h);

    m_textTransform.parent = &m_areaTransform;
    m_alignment = 3;
    m_textTransform.SetPosition(Margin() - m_hitArea->GetWidth() * 0.5f, 0.0f, 0.0f);
    SetInputArea(m_left, m_top, m_right, m_bottom);
}

// Insets are stored even before the build so BuildSprites can apply them. A 200-wide background
// with left 10 and right 4 gives an input width of 186, shifted 3 right. Alignment is re-applied
// because the text anchor depends on the input width.
void VC_GUI_LINEBOX::SetInputArea(float left, float top, float right, float bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    if (!m_font) return;
    m_hitArea->SetWidth(m_background->GetWidth() - left - right);
    m_hitArea->SetHeight(m_background->GetHeight() - top - bottom);
    m_areaTransform.SetPosition((left - right) * 0.5f, (top - bottom) * 0.5f, 0.0f);
    SetAlignment(m_alignment);
}

// Only the column of the code counts: 0, 3, 6 give left (3), 2, 5, 8 give right (5), the rest
// centre (4). Left text in a 186-wide area with margin 10 is anchored at -83.
void VC_GUI_LINEBOX::SetAlignment(int32_t code) {
    if (!m_font || code < 0 || code > 8) return;
    const float half = GetInputWidth() * 0.5f;
    switch (code % 3) {
        case 0:
            m_alignment = 3;
            m_textTransform.SetPosition(Margin() - half, 0.0f, 0.0f);
            break;
        case 2:
            m_alignment = 5;
            m_textTransform.SetPosition(Margin() + half, 0.0f, 0.0f);
            break;
        default:
            m_alignment = 4;
            m_textTransform.SetPosition(0.0f, 0.0f, 0.0f);
            break;
    }
}

// The colour is kept before the build for BuildSprites; a set alpha is put back after recolouring
// so the colour's own alpha does not replace it.
void VC_GUI_LINEBOX::SetTextColor(VS_COLOR color) {
    m_color = color;
    if (m_font) m_font->SetColor(color.ToARGB());
    if (m_font && m_alphaSet) m_font->SetAlpha(m_alpha);
}

// Length counts code points and width is the font's pixel width of the whole line; forbidden
// characters are not checked here.
bool VC_GUI_LINEBOX::SetText(const std::u16string& text) {
    if (!m_font) return false;
    if (Utf16Length(text) > m_maxChars) return false;
    const int width = m_font->GetLineWidth(text);
    if (float(width) > GetInputWidth() || width > m_maxPixels) return false;
    m_text = text;
    m_caret = 0;
    return true;
}

bool VC_GUI_LINEBOX::IsCharAllowed(char16_t c) const { return m_forbidden.find(c) == std::u16string::npos; }

void VC_GUI_LINEBOX::SetMaxLength(uint32_t n) { m_maxChars = n == 0 ? UINT32_MAX : n; }
void VC_GUI_LINEBOX::SetMaxPixelWidth(int32_t n) { m_maxPixels = n == 0 ? INT32_MAX : n; }

void VC_GUI_LINEBOX::SetCaretBlinkTime(float seconds) {
    m_blinkTime = seconds;
    m_blinkTimer = seconds;
    m_caretVisible = true;
}

// With key 1 pressed and focus not locked, focus follows whether the pointer is inside the input
// area. Otherwise a focused, built box edits. Only an inserted character returns a change event;
// caret moves and deletions return null.
VS_GUI_EVENT* VC_GUI_LINEBOX::OnKeyDown() {
    m_event.kind = GUI_EVENT_NONE;
    if (!AppInput) return nullptr;
    if (AppInput->IsKeyPressed(1) && !m_focusLocked) {
        const bool inside = m_hitArea && m_hitArea->Contains(m_pointerX, m_pointerY);
        m_captured = inside;
        if (inside) m_event.kind = GUI_EVENT_PRESS;
    } else if (m_captured && m_font) {
        const uint32_t key = AppInput->GetLastKey();
        // The whole first character typed: a character outside the basic plane is two units.
        const std::u16string_view typed = AppInput->GetTypedCharacter();
        const std::u16string_view c = typed.substr(0, Utf16UnitsAt(typed, 0));
        // Any key restarts the blink with the caret shown.
        if (key != 0) {
            m_blinkTimer = m_blinkTime;
            m_caretVisible = true;
        }
        const size_t caret = size_t(m_caret);
        // Backspace removes the whole character before the caret, one or two units, and moves the
        // caret back by that count.
        if (key == kBackspace) {
            const size_t units = Utf16UnitsBefore(m_text, caret);
            m_text.erase(caret - units, units);
            m_caret -= int32_t(units);
        } else if (key == kLeft) {
            m_caret -= int32_t(Utf16UnitsBefore(m_text, caret));
        } else if (key == kRight) {
            m_caret += int32_t(Utf16UnitsAt(m_text, caret));
        } else if (key == kDelete) {
            m_text.erase(caret, Utf16UnitsAt(m_text, caret));
        } else if (!c.empty()) {
            const int width = m_font->GetLineWidth(m_text);
            int advance = 0;
            for (char16_t unit : c) advance += m_font->GetAdvance(unit);
            const float needed = float(width) + 2.0f * float(advance + m_letterSpacing);
            if (c[0] != kTab && Utf16Length(m_text) < m_maxChars && width < m_maxPixels &&
                !VCInput::IsSpecialKey(key) && m_forbidden.find(c) == std::u16string::npos &&
                GetInputWidth() > needed) {
                m_text.insert(caret, c);
                m_caret += int32_t(c.size());
                m_event.kind = GUI_EVENT_CHANGE;
            }
        }
    }
    return m_event.kind != GUI_EVENT_NONE ? &m_event : nullptr;
}

// The timer counts down by frame time and toggles the caret each time it runs out; unfocused, the
// caret is hidden. No event is ever returned.
VS_GUI_EVENT* VC_GUI_LINEBOX::Update() {
    if (m_captured) {
        if (m_blinkTimer > 0.0f) {
            m_blinkTimer -= FrameDeltaSeconds;
        } else {
            m_blinkTimer = m_blinkTime;
            m_caretVisible = !m_caretVisible;
        }
    } else {
        m_caretVisible = false;
    }
    return nullptr;
}

void VC_GUI_LINEBOX::SetAlpha(float alpha) {
    if (m_background) m_background->SetAlpha(alpha);
    if (m_font) m_font->SetAlpha(alpha);
}

void VC_GUI_LINEBOX::DrawWidget() {
    if (m_background) m_background->DrawWorld();
    if (m_font) DrawText();
}

// The font quad's transform parent and the font alignment are swapped for the text's own and
// restored before returning, leaving the font as it was.
void VC_GUI_LINEBOX::DrawText() {
    VCTexturedQuad* quad = m_font->GetQuad();
    if (!quad || !quad->transform) return;
    VS_TRANSFORM3 anchor;
    m_textTransform.ComposeWorld(anchor);
    anchor.parent = nullptr;
    VS_TRANSFORM3* savedParent = quad->transform->parent;
    const int32_t savedAlignment = m_font->alignment;
    quad->transform->parent = &anchor;
    m_font->alignment = m_alignment;

    float x = float(m_font->GetLineOffsetX(m_text));
    const float y = -m_bottom;
    // Walks UTF-16 units to match the caret index; the bar sits 2 pixels left of the glyph it
    // precedes, and a caret at the end is drawn after the loop.
    for (int32_t i = 0; i < int32_t(m_text.size()); ++i) {
        if (i == m_caret && m_caretVisible) m_font->DrawGlyph(u'|', x - 2.0f, y);
        m_font->DrawGlyph(m_text[size_t(i)], x, y);
        x += float(m_font->GetAdvance(m_text[size_t(i)]) + m_letterSpacing);
    }
    if (m_caret == int32_t(m_text.size()) && m_caretVisible) m_font->DrawGlyph(u'|', x - 2.0f, y);

    quad->transform->parent = savedParent;
    m_font->alignment = savedAlignment;
}

}  // namespace VNT
