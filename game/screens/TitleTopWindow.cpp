/*
 * Draws a greeting built from a localized template and the current player's name, centred at the
 * window's position, and recolours it while the pointer is over a box around control 1. Settings
 * give colours, font names, offsets and a fit width; activation resolves the fonts and measures
 * the box; Refresh re-reads the texts. Draw and the hit test both stop when the big font is
 * missing, and the box also needs the medium font and the anchor.
 */
#include "screens/TitleTopWindow.h"

#include <string>

#include "app/GameGlobals.h"
#include "app/Player.h"
#include "app/PlayerSolitaire.h"
#include "core/Format.h"
#include "core/Input.h"
#include "core/LocalizationTable.h"
#include "gui/widgets/GuiObject.h"
#include "gui/widgets/GuiRoot.h"
#include "render/FontRegistry.h"
#include "render/TextMesh.h"
#include "render/TransformAuto.h"
#include "screens/TitleWindow.h"

namespace {

constexpr int32_t kAlignCentre = 4;

// Empty text when no localization table is available.
std::u16string Localized(const char* key) {
    const VCLocalizationTable* table = gcGameGlobals::GetLocalization();
    return table ? table->GetWideByCStr(key) : std::u16string();
}

// An absent attribute keeps the fallback; a present one is parsed over a colour that starts as the
// fallback.
uint32_t ReadColor(const pugi::xml_attribute& attribute, uint32_t fallback) {
    if (!attribute) return fallback;
    VS_COLOR color(fallback);
    color.FromHexString(attribute.value());
    return color.ToARGB();
}

}  // namespace

void SG_WINDOW_TITLE_TOP::OnLoadSettings(const pugi::xml_node& settings) {
    // Each absent attribute keeps the member's current value, so defaults survive a partial
    // settings node.
    m_normalColor = ReadColor(settings.attribute("text_color"), m_normalColor);
    m_highlightColor = ReadColor(settings.attribute("text_color_highlight"), m_highlightColor);
    // Resets any highlight, since the normal colour may just have changed.
    m_currentColor = m_normalColor;
    m_bigFontName = settings.attribute("font_big").as_string(m_bigFontName.c_str());
    m_medFontName = settings.attribute("font_med").as_string(m_medFontName.c_str());
    m_shiftX = settings.attribute("shift_x").as_int(m_shiftX);
    m_shiftY = settings.attribute("shift_y").as_int(m_shiftY);
    m_textWidth = settings.attribute("text_width").as_float(m_textWidth);
}

void SG_WINDOW_TITLE_TOP::OnGuiLoaded(const pugi::xml_node&) {
    VNT::VC_GUI_OBJECT* control = m_gui->FindById(1);
    // Control 1's transform is the highlight box's centre; without it UpdateHighlight always keeps
    // the normal colour.
    m_anchor = control ? control->GetTransform() : nullptr;
}

void SG_WINDOW_TITLE_TOP::OnActivated() {
    const VCFontRegistry* fonts = gcGameGlobals::GetFontRegistry();
    // Fonts are looked up on each activation; an empty name or a missing registry leaves the font
    // null.
    m_bigFont = fonts && !m_bigFontName.empty() ? fonts->Find(m_bigFontName) : nullptr;
    m_medFont = fonts && !m_medFontName.empty() ? fonts->Find(m_medFontName) : nullptr;
    m_changePlayerText = Localized("label_change_player");
    // Without the measuring font the greeting is drawn without a highlight area.
    m_halfWidth = m_medFont ? 0.5f * m_medFont->GetLineWidth(m_changePlayerText) : 0.0f;
    m_halfHeight = m_medFont ? 0.5f * static_cast<float>(m_medFont->lineHeight) : 0.0f;
}

void SG_WINDOW_TITLE_TOP::CollectOwnTextures(std::vector<VS_TEXTUREINFO*>& out) const {
    if (m_bigFont && m_bigFont->GetTexture()) out.push_back(m_bigFont->GetTexture());
}

void SG_WINDOW_TITLE_TOP::Refresh() {
    m_greeting = Localized("title_txt_hello_player");
    const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    m_playerName = player ? player->GetName() : Localized("profiles_txt_default_name");
}

void SG_WINDOW_TITLE_TOP::Draw() {
    VCWindow::Draw();
    if (!m_bigFont) return;
    m_bigFont->SetAlignment(kAlignCentre);
    m_bigFont->SetColor(m_currentColor);
    // The text is placed at the window's own transform plus the shift, not at the anchor used for
    // the hit box.
    const VS_VECTOR3f& at = m_liveTransform->position;
    std::u16string greeting;
    FormatWString(greeting, m_greeting, m_playerName);
    m_bigFont->PrintFitted(at.x + static_cast<float>(m_shiftX), at.y + static_cast<float>(m_shiftY), greeting,
                           m_textWidth);
}

VS_GUI_EVENT* SG_WINDOW_TITLE_TOP::OnPointerMove() {
    VCWindow::OnPointerMove();
    if (m_bigFont && AppInput) {
        const VS_POINTi& mouse = AppInput->GetMousePosition();
        UpdateHighlight(mouse.x, mouse.y);
    }
    return nullptr;
}

void SG_WINDOW_TITLE_TOP::UpdateHighlight(int32_t px, int32_t py) {
    if (!m_bigFont || !m_anchor || !m_medFont) {
        m_currentColor = m_normalColor;
        return;
    }
    VS_TRANSFORM3 world;
    m_anchor->ComposeWorld(world);
    const float x = world.position.x;
    // For anchor (400, 100), half sizes 60 by 10 and a 30-pixel big line: y is 107, the box spans
    // x 340 to 460 and y 127 to 147, and its edges count as outside.
    const float y = world.position.y + 0.7f * m_halfHeight;
    const float line = static_cast<float>(m_bigFont->lineHeight);
    const auto left = static_cast<int32_t>(x - m_halfWidth);
    const auto top = static_cast<int32_t>(line + y - m_halfHeight);
    const auto right = static_cast<int32_t>(x + m_halfWidth);
    const auto bottom = static_cast<int32_t>(line + y + m_halfHeight);
    const bool inside = left < px && px < right && top < py && py < bottom;
    m_currentColor = inside ? m_highlightColor : m_normalColor;
}

void SG_WINDOW_TITLE_TOP::OnFocusLost() { m_currentColor = m_normalColor; }

void SG_WINDOW_TITLE_TOP::OnControlClick(int32_t controlId) {
    // Control 3 opens the same exit confirmation as the main menu's button.
    if (controlId == 3 && m_manager) SG_WINDOW_TITLE::ShowExitConfirm(m_manager);
}
