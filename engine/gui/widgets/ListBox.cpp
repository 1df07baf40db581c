/*
 * Draws text rows over a panel and tracks one selected row. The constructor creates the panel and
 * parents it and the row and selection transforms to the widget. The first Restore that takes the
 * selection texture and finds the font XML builds the font, sprites and hit area; later calls only
 * swap textures. Row height is the panel height over the visible count, or the row texture's
 * height when one is named. Hovering is tracked, a press picks the row under the pointer, and
 * released arrows step the selection.
 */
#include "gui/widgets/ListBox.h"

#include <algorithm>
#include <cmath>

#include "core/Application.h"
#include "core/Input.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "gui/widgets/HitArea.h"
#include "gui/widgets/Panel.h"
#include "render/GlyphFont.h"
#include "render/HotSpot.h"
#include "render/TexturedQuad.h"

namespace VNT {

namespace {
constexpr uint32_t kUp = 38;
constexpr uint32_t kDown = 40;
}  // namespace

VC_GUI_LISTBOX::VC_GUI_LISTBOX(int32_t id, std::string selectionTexture, std::string panelTexture,
                               std::string sliderTexture, std::string fontTexture, std::string fontXml,
                               float sliderButtonDistance)
    : VC_GUI_OBJECT(id),
      m_selectionTexture(std::move(selectionTexture)),
      m_fontTexture(std::move(fontTexture)),
      m_sliderTexture(std::move(sliderTexture)),
      m_fontXml(std::move(fontXml)),
      m_sliderButtonDistance(sliderButtonDistance) {
    m_type = kType;
    // The panel always exists, so size and tree calls on it need no build check.
    m_panel = std::make_unique<VC_GUI_PANEL>(1, std::move(panelTexture));
    m_panel->SetMovable(false);
    m_panel->GetTransform()->parent = m_transform;
    m_selectionTransform.parent = m_transform;
    m_rowTransform.parent = m_transform;
}

VC_GUI_LISTBOX::~VC_GUI_LISTBOX() { Release(); }

float VC_GUI_LISTBOX::PanelWidth() const { return m_panel->GetQuad() ? m_panel->GetQuad()->GetWidth() : 0.0f; }
float VC_GUI_LISTBOX::PanelHeight() const { return m_panel->GetQuad() ? m_panel->GetQuad()->GetHeight() : 0.0f; }
float VC_GUI_LISTBOX::GetWidth() const { return PanelWidth(); }
float VC_GUI_LISTBOX::GetHeight() const { return PanelHeight(); }

// Building happens once, when no font exists, the selection texture was taken and the repository
// is available.
void VC_GUI_LISTBOX::Restore() {
    VS_TEXTUREINFO* selection = m_selectionTexture.Take();
    // An empty row-texture name takes nothing.
    VS_TEXTUREINFO* row = m_rowTexture.GetName().empty() ? nullptr : m_rowTexture.Take();
    VS_TEXTUREINFO* font = m_fontTexture.Take();
    m_panel->RestoreTree();
    if (m_font) {
        if (selection) m_selectionSprite->VC_MESH::SetTexture(selection);
        if (m_rowSprite && row) m_rowSprite->VC_MESH::SetTexture(row);
        if (font && m_font->GetQuad()) m_font->GetQuad()->VC_MESH::SetTexture(font);
    } else if (selection && AppRepository) {
        pugi::xml_document* xml = AppRepository->GetXml(m_fontXml);
        if (xml) {
            BuildSprites(xml->child("font"));
            AppRepository->ReleaseData(xml);
        }
    }
}

// Each existing sprite is re-pointed at what its holder reports after giving back; the panel
// releases its own tree.
void VC_GUI_LISTBOX::Release() {
    m_selectionTexture.GiveBack();
    m_rowTexture.GiveBack();
    m_fontTexture.GiveBack();
    if (m_selectionSprite) m_selectionSprite->VC_MESH::SetTexture(m_selectionTexture.Get());
    if (m_rowSprite) m_rowSprite->VC_MESH::SetTexture(m_rowTexture.Get());
    if (m_font && m_font->GetQuad()) m_font->GetQuad()->VC_MESH::SetTexture(m_fontTexture.Get());
    m_panel->ReleaseTree();
}

// Row height starts as panel height over visible count, 120 / 3 = 40, and becomes the row
// texture's height when a row sprite is made. That sprite is made only here and only with a named
// row texture, so naming one after the build adds no row picture.
void VC_GUI_LISTBOX::BuildSprites(const pugi::xml_node& fontElement) {
    m_rowHeight = int32_t(PanelHeight() / float(m_visibleRows));
    m_font = std::make_unique<VCGlyphFont>(fontElement, m_fontTexture.Get(), kFontBuffer);
    m_font->SetColor(m_textColor);
    if (!m_rowSprite && !m_rowTexture.GetName().empty()) {
        m_rowSprite = std::make_unique<VCTexturedQuad>();
        m_rowSprite->SetTexture(m_rowTexture.Get(), &m_rowTransform);
        m_rowSprite->SetHotSpot(HS_MID, 0.0f, 0.0f);
        m_rowHeight = int32_t(m_rowSprite->GetHeight());
    }
    m_selectionSprite = std::make_unique<VCTexturedQuad>();
    m_selectionSprite->SetTexture(m_selectionTexture.Get(), &m_selectionTransform);
    m_selectionSprite->SetHotSpot(HS_MID, 0.0f, 0.0f);
    m_hitArea =
        std::make_unique<VCHitArea>(VCHitArea::KIND_RECTANGLE, m_panel->GetTransform(), PanelWidth(), PanelHeight());
}

void VC_GUI_LISTBOX::AddItem(const std::string& utf8) { AddItemW(Utf8ToUtf16(utf8)); }

// Rows beyond the maximum are dropped without notice.
void VC_GUI_LISTBOX::AddItemW(const std::u16string& text) {
    if (m_rows.size() < m_maxRows) m_rows.push_back(text);
}

void VC_GUI_LISTBOX::Clear() {
    m_rows.clear();
    // -1 marks no selection.
    m_selection = -1;
}

std::u16string VC_GUI_LISTBOX::GetItem(int32_t index) const {
    if (index < 0 || index >= GetRowCount()) return {};
    return m_rows[size_t(index)];
}

const std::u16string* VC_GUI_LISTBOX::GetSelected() const {
    if (m_selection < 0 || m_selection >= GetRowCount()) return nullptr;
    return &m_rows[size_t(m_selection)];
}

void VC_GUI_LISTBOX::SelectByText(const std::u16string& text) {
    for (int32_t i = 0; i < GetRowCount(); ++i)
        if (m_rows[size_t(i)] == text) m_selection = i;
}

// Row height is recomputed from the panel, which reports 0 before its quad exists.
void VC_GUI_LISTBOX::SetVisibleCount(int32_t n) {
    m_visibleRows = std::max(1, n);
    m_rowHeight = int32_t(PanelHeight() / float(m_visibleRows));
}

// The old row texture is given back before renaming; the new one is taken at the next Restore.
void VC_GUI_LISTBOX::SetRowTexture(const std::string& name, int32_t count) {
    m_rowTexture.GiveBack();
    m_rowTexture.SetName(name);
    m_visibleRows = std::max(1, count);
}

void VC_GUI_LISTBOX::SetFontColor(uint32_t argb) {
    if (m_font) m_font->SetColor(argb);
    m_textColor = argb;
    m_selectedColor = argb;
}

// Ignored before the build. Row height uses integer division, 100 / 3 = 33. Both sprites become
// one font line tall and get their hot spots again so they stay centred at the new size.
void VC_GUI_LISTBOX::SetSize(int32_t width, int32_t height) {
    if (!m_font) return;
    m_hitArea->SetWidth(float(width));
    m_hitArea->SetHeight(float(height));
    m_rowHeight = height / m_visibleRows;
    m_panel->SetSize(width, height);
    const float lineHeight = float(m_font->lineHeight);
    m_selectionSprite->SetSizeWH(float(width), lineHeight);
    m_selectionSprite->SetHotSpot(HS_MID, 0.0f, 0.0f);
    if (m_rowSprite) {
        m_rowSprite->SetSizeWH(float(width), lineHeight);
        m_rowSprite->SetHotSpot(HS_MID, 0.0f, 0.0f);
    }
}

void VC_GUI_LISTBOX::SetAlpha(float alpha) {
    if (m_rowSprite) m_rowSprite->SetAlpha(alpha);
    if (m_selectionSprite) m_selectionSprite->SetAlpha(alpha);
    if (m_font) m_font->SetAlpha(alpha);
    m_panel->SetAlphaTree(alpha);
}

// Only the first rows, up to the visible count, are drawn. Text starts a twentieth of the width in
// from the panel's left edge: a 200-wide panel at x 0 gives x0 = -90.
void VC_GUI_LISTBOX::DrawWidget() {
    if (!m_font) return;
    m_panel->Draw();
    VS_TRANSFORM3 world;
    m_panel->GetTransform()->ComposeWorld(world);
    const float pw = PanelWidth(), ph = PanelHeight();
    const int32_t rh = m_rowHeight;
    const int32_t lh = m_font->lineHeight;
    const int32_t x0 = int32_t(world.position.x - (pw * 0.5f - pw / float(kTextInsetDivisor)));
    const int32_t y0 = int32_t(world.position.y - (ph * 0.5f - float(rh / 2) + float(lh / 2)));
    const int32_t shown = std::min(GetRowCount(), m_visibleRows);
    for (int32_t i = 0; i < shown; ++i) {
        // Row centres relative to the widget: panel 120 and row 40 give -40, 0 and 40.
        const float rowY = float(int32_t(float(rh * i) - ph * 0.5f + float(rh / 2)));
        if (m_rowSprite) {
            m_rowTransform.SetPosition(0.0f, rowY, 0.0f);
            m_rowSprite->DrawWorld();
        }
        if (i == m_selection) {
            m_selectionTransform.SetPosition(0.0f, rowY, 0.0f);
            m_selectionSprite->DrawWorld();
            // The colour is set per row, so a set alpha is re-applied after it.
            m_font->SetColor(m_selectedColor);
        } else {
            m_font->SetColor(m_textColor);
        }
        if (m_alphaSet) m_font->SetAlpha(m_alpha);
        m_font->Printf(float(m_leftMargin + x0), float(rh * i + y0 + m_upperMargin), m_rows[size_t(i)]);
    }
}

VS_GUI_EVENT* VC_GUI_LISTBOX::OnPointerMove() {
    m_captured = m_hitArea && m_hitArea->Contains(m_pointerX, m_pointerY);
    return nullptr;
}

// Needs hover, key 1 pressed and the pointer inside. Row is floor((pointer y − widget y + half
// panel height) / row height): widget at 0, panel 120, row 40, pointer 10 gives floor(70 / 40) =
// 1. Rows past the end clamp to the last; with no rows the selection becomes -1.
VS_GUI_EVENT* VC_GUI_LISTBOX::OnKeyDown() {
    m_event.kind = GUI_EVENT_NONE;
    if (!m_captured || !AppInput || !AppInput->IsKeyPressed(1) || !m_hitArea ||
        !m_hitArea->Contains(m_pointerX, m_pointerY))
        return nullptr;
    VS_TRANSFORM3 world;
    m_transform->ComposeWorld(world);
    int32_t row = 0;
    if (m_rowHeight > 0)
        row = int32_t(std::floor((m_pointerY - world.position.y + PanelHeight() * 0.5f) / float(m_rowHeight)));
    if (row >= GetRowCount()) row = GetRowCount() - 1;
    m_selection = row;
    m_event.kind = GUI_EVENT_PRESS;
    return &m_event;
}

// Down stops at the last row, up stops at 0, which also turns no selection into row 0. Always
// null, so the move raises no event.
VS_GUI_EVENT* VC_GUI_LISTBOX::OnKeyUp() {
    m_event.kind = GUI_EVENT_NONE;
    if (!m_captured || !AppInput) return nullptr;
    if (AppInput->IsKeyReleased(kDown)) {
        if (m_selection + 1 < GetRowCount()) ++m_selection;
    } else if (AppInput->IsKeyReleased(kUp)) {
        if (m_selection > 0)
            --m_selection;
        else
            m_selection = 0;
    }
    return nullptr;
}

}  // namespace VNT
