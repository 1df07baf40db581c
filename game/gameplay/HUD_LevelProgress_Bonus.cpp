/*
 * A bonus bar of m_points out of "max_point". Each removal adds a point to both the total and the
 * current deal's count, and each restore takes one back. A deal from the stock subtracts that
 * deal's points and pushes them onto m_dealHistory; undoing the take pops them and adds them
 * again. Reaching the maximum fires EV_ADD_MONEY with the bonus, which this panel itself hears in
 * PlayWin. The bar moves through a tween in m_fillTween that OnUpdate ticks. With unusable
 * settings, every event handler except the add-money one returns at once.
 */
#include "gameplay/HUD_LevelProgress_Bonus.h"

#include <new>

#include "app/GameGlobals.h"
#include "gui/animation/Bot.h"
#include "gui/particles/ParticleLibrary.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ProgressBar.h"
#include "model/GameEvents.h"
#include "render/Animation.h"

gcHUD_LevelProgress_Bonus::gcHUD_LevelProgress_Bonus() {
    Listen<&gcHUD_LevelProgress_Bonus::OnLevelStarted>(EV_LEVEL_STARTED, this);
    Listen<&gcHUD_LevelProgress_Bonus::OnLevelComplete>(EV_LEVEL_COMPLETE, this);
    Listen<&gcHUD_LevelProgress_Bonus::OnChainRemoved>(EV_CHAIN_REMOVED, this);
    Listen<&gcHUD_LevelProgress_Bonus::OnChainRestored>(EV_CHAIN_RESTORED, this);
    Listen<&gcHUD_LevelProgress_Bonus::OnPairRemoved>(EV_PAIR_REMOVED, this);
    Listen<&gcHUD_LevelProgress_Bonus::OnPairRestored>(EV_PAIR_RESTORED, this);
    Listen<&gcHUD_LevelProgress_Bonus::OnDealBegin>(EV_DEAL_BEGIN, this);
    Listen<&gcHUD_LevelProgress_Bonus::OnUndoTake>(EV_UNDO_TAKE, this);
    Listen<&gcHUD_LevelProgress_Bonus::PlayWin>(EV_ADD_MONEY, this);
}

// Clears the tween so no queued bot keeps calling SetBarValue with this panel.
gcHUD_LevelProgress_Bonus::~gcHUD_LevelProgress_Bonus() { m_fillTween.Clear(); }

// ---- loading ----

void gcHUD_LevelProgress_Bonus::OnGuiLoaded(const pugi::xml_node&) {
    m_countLabel = BindLabel(kCountId);
    // The bonus label and the win image are bound here only for the load-time check; they are
    // looked up again, quietly, when used.
    BindLabel(kBonusId);
    m_bar = BindProgressBar(kBarId);
    BindImage(kWinId);
}

void gcHUD_LevelProgress_Bonus::OnLoadSettings(const pugi::xml_node& settings) {
    m_parameters.LoadXml(settings);
    const VCPropertyValue* maxPoint = m_parameters.Find("max_point");
    const VCPropertyValue* bonus = m_parameters.Find("bonus");
    m_maxPoint = maxPoint ? maxPoint->GetSignedInt() : 0;
    // A missing "bonus" becomes -1, which makes the panel unusable; a missing "max_point" becomes
    // 0, which does the same.
    m_bonus = bonus ? bonus->GetSignedInt() : -1;
    m_usable = m_maxPoint >= 1 && m_bonus >= 0;
    if (!m_usable) Report("\"max_point\" must be 1 or more and \"bonus\" 0 or more; the bonus bar stays empty.");
    // Shows the raw "bonus" text, or an empty label when the key is missing.
    if (VNT::VC_GUI_WLABEL* label = BindLabel(kBonusId, false)) label->SetText(bonus ? bonus->GetText() : "");
}

// Empty when no "particle_win" is set; both callers then skip the particle library.
std::string gcHUD_LevelProgress_Bonus::ParticleWin() const {
    const VCPropertyValue* name = m_parameters.Find("particle_win");
    return name ? name->GetText() : std::string();
}

void gcHUD_LevelProgress_Bonus::OnUpdate() { m_fillTween.Tick(); }

// ---- the bar ----

void gcHUD_LevelProgress_Bonus::AddPoint() {
    // No points are added past full.
    if (!m_usable || IsFull()) return;
    ++m_dealPoints;
    ++m_points;
    // A full bar is m_points equal to m_maxPoint. This branch runs only on the point that reaches
    // it, and later calls return early, so the bonus is fired once per level.
    if (IsFull())
        if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher())
            events->FireUnsigned(EV_ADD_MONEY, false, static_cast<unsigned int>(m_bonus));
    AnimateFill();
}

void gcHUD_LevelProgress_Bonus::AnimateFill() {
    if (m_bar) {
        const float from = m_bar->GetValue();
        // Percent of the maximum, computed in double; for example, 3 of 8 points gives 37.5.
        const float to = m_usable ? float(double(m_points) / double(m_maxPoint) * 100.0) : 0.0f;
        const VCPropertyValue* time = m_parameters.Find("fill_time");
        // Replaces any unfinished tween, which then starts again from the bar's current value.
        m_fillTween.Clear();
        m_fillTween.Add(new (std::nothrow) VCBot_LerpTick<float>(time ? time->GetFloat() : 0.0f, &from, &to, this,
                                                                 &gcHUD_LevelProgress_Bonus::SetBarValue, 0.0f));
    }
    // The label shows the current deal's points, not the total.
    SetLabelNumber(m_countLabel, m_dealPoints);
}

void gcHUD_LevelProgress_Bonus::SetBarValue(void* self, float* percent) {
    auto* panel = static_cast<gcHUD_LevelProgress_Bonus*>(self);
    if (panel->m_bar) panel->m_bar->SetValue(*percent);
}

// ---- events ----

void gcHUD_LevelProgress_Bonus::OnLevelStarted() {
    if (!m_usable) return;
    m_dealHistory.clear();
    if (m_countLabel) m_countLabel->SetVisible(true);
    m_points = 0;
    m_dealPoints = 0;
    AnimateFill();
    // Hides the win image and stops its animation, since PlayWin left it showing.
    if (VNT::VC_GUI_IMAGE* win = BindImage(kWinId, false)) {
        win->SetVisible(false);
        win->GetAnimation()->Stop();
    }
}

void gcHUD_LevelProgress_Bonus::OnLevelComplete() {
    if (!m_usable) return;
    const std::string effect = ParticleWin();
    if (VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary(); particles && !effect.empty())
        particles->Stop(effect);
}

void gcHUD_LevelProgress_Bonus::OnPointAdded() { AddPoint(); }

void gcHUD_LevelProgress_Bonus::OnPointRemoved() {
    if (!m_usable || m_points == 0 || IsFull()) return;
    // The deal count can already be 0 while the total is not, when the restore takes back a point
    // earned before this deal.
    if (m_dealPoints > 0) --m_dealPoints;
    // Returns early at zero so the unsigned total cannot wrap, and a full bar keeps its points.
    --m_points;
    AnimateFill();
}

void gcHUD_LevelProgress_Bonus::OnDealBegin() {
    if (!m_usable || IsFull()) return;
    // For example, 7 points with 3 from this deal leaves 4, clamped at 0. A deal count above
    // max_point leaves the total as it is.
    if (int64_t(m_dealPoints) <= m_maxPoint) m_points -= std::min(m_points, m_dealPoints);
    // Pushed even when it is 0, so each undone take finds its own deal.
    m_dealHistory.push_back(m_dealPoints);
    m_dealPoints = 0;
    AnimateFill();
}

void gcHUD_LevelProgress_Bonus::OnUndoTake() {
    if (!m_usable || IsFull() || m_dealHistory.empty()) return;
    const uint32_t d = m_dealHistory.back();
    if (int64_t(d) <= m_maxPoint) {
        // Adding through AddPoint means an undo that fills the bar still pays out. Once full, the
        // rest of the calls return: with 4 of 5 points and d = 3, only one point lands.
        for (uint32_t i = 0; i < d; ++i) AddPoint();
    } else {
        // A count over the maximum was not subtracted at the deal, so only the deal count comes
        // back.
        m_dealPoints = d;
        AnimateFill();
    }
    if (!m_dealHistory.empty()) m_dealHistory.pop_back();
}

// Any add-money event plays the win while the panel is usable, not only the one AddPoint fires;
// the amount is not used.
void gcHUD_LevelProgress_Bonus::PlayWin(unsigned int) {
    if (!m_usable) return;
    const std::string effect = ParticleWin();
    if (VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary(); particles && !effect.empty())
        particles->Start(effect);
    if (VNT::VC_GUI_IMAGE* win = BindImage(kWinId, false)) {
        win->SetVisible(true);
        win->GetAnimation()->Play(0.0f);
    }
    // The count label stays hidden until the next level start shows it again.
    if (m_countLabel) m_countLabel->SetVisible(false);
}
