/*
 * Follows the bowling board from OnUpdate: the recorded throws plus, before completion, the
 * running one, with the pin bar set to the board's removed-special count. Draw draws the pin image
 * m_slotsToDraw times, each copy offset by the score shift, and prints the throw for that slot
 * beside it. The image is hidden outside Draw, so the window's own tree draw skips it, and its
 * transform is moved for each slot and then put back.
 */
#include "gameplay/HUD_LevelProgress_Bowling.h"

#include "app/GameGlobals.h"
#include "gameplay/Gameplay.h"
#include "gameplay/HudWindows.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "model/GameEvents.h"
#include "render/Animation.h"
#include "render/TextMesh.h"

gcHUD_LevelProgress_Bowling::gcHUD_LevelProgress_Bowling() {
    Listen<&gcHUD_LevelProgress_Bowling::OnLevelStarted>(EV_LEVEL_STARTED, this);
}

gcHUD_LevelProgress_Bowling::~gcHUD_LevelProgress_Bowling() = default;

void gcHUD_LevelProgress_Bowling::OnGuiLoaded(const pugi::xml_node&) {
    BindAnimation(kPinBarId);  // reports a control of another class once
    m_pinImage = BindImage(kPinImageId);
    // Hidden so VCWindow::Draw leaves it out; Draw shows it only while drawing the slots.
    if (m_pinImage) m_pinImage->SetVisible(false);
}

void gcHUD_LevelProgress_Bowling::OnLoadSettings(const pugi::xml_node& settings) {
    gcHUD_Base::OnLoadSettings(settings);
    m_scoreStyle.LoadXml(settings.child("font_score"), gcGameGlobals::GetFontRegistry());
    // Reset first so a previous shift does not survive a missing attribute.
    m_scoreShift = VS_POINTf();
    m_scoreShift.Parse(settings.attribute("score_shift").value());
}

void gcHUD_LevelProgress_Bowling::OnActivated() { m_pinBar = BindAnimation(kPinBarId, false); }

void gcHUD_LevelProgress_Bowling::OnLevelStarted() {
    m_slotsToDraw = kSlots;
    FollowBoard();
}

void gcHUD_LevelProgress_Bowling::OnUpdate() { FollowBoard(); }

void gcHUD_LevelProgress_Bowling::FollowBoard() {
    gcGameplay* gameplay = HudGameplay(GetManager());
    // Without a loaded level, the last throws and bar frame are kept.
    if (!gameplay || !gameplay->IsLevelLoaded()) return;
    gcBoard& board = gameplay->GetBoard();
    m_throws = board.Throws();
    // The running throw is appended only while the board is incomplete.
    if (!board.IsComplete()) m_throws.push_back(board.RunningThrow());
    // The pins down since the last deal.
    if (m_pinBar) m_pinBar->SetFrame(board.CountRemovedSpecials());
}

void gcHUD_LevelProgress_Bowling::Draw() {
    VCWindow::Draw();
    if (!m_pinImage) return;
    VS_TRANSFORM3* transform = m_pinImage->GetTransform();
    const VS_VECTOR3f place = transform->GetPosition();
    VS_TRANSFORM3 world;
    // The world transform is taken once, so each slot's text sits at the world position plus the
    // same offset as its icon. With a shift of (40, 0), slot 1 is 40 to the right of slot 0.
    transform->ComposeWorld(world);
    m_pinImage->SetVisible(true);
    VCTextMesh* font = m_scoreStyle.font;
    for (uint32_t i = 0; i < m_slotsToDraw; ++i) {
        const float dx = m_scoreShift.x * float(i);
        const float dy = m_scoreShift.y * float(i);
        transform->SetPosition(place.x + dx, place.y + dy, place.z);
        m_pinImage->DrawTree();
        // Slots without a throw draw only the icon.
        if (font && i < m_throws.size()) {
            font->SetColor(m_scoreStyle.color);
            font->SetAlignment(m_scoreStyle.hotSpot);
            font->Printf(world.position.x + dx, world.position.y + dy, u"%i", m_throws[i]);
        }
    }
    // Puts the image back where it was laid out and hides it again.
    transform->SetPositionVector(place);
    m_pinImage->SetVisible(false);
}
