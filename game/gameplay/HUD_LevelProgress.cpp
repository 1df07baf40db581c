/*
 * Counts the special cards removed during the level. Each removed pair or chain adds its special
 * cards, and each restore takes them back off. The count is reset when a level starts, shown in
 * the count label after every change, and a pulse animation plays when a removal adds anything.
 */
#include "gameplay/HUD_LevelProgress.h"

#include "gui/widgets/Label.h"
#include "model/Card.h"
#include "model/GameEvents.h"
#include "render/Animation.h"

int32_t SpecialCount(const gcCard* a, const gcCard* b) {
    // Each argument adds 1 when it is non-null and special, so the result is 0, 1 or 2.
    return (a && a->IsSpecial() ? 1 : 0) + (b && b->IsSpecial() ? 1 : 0);
}

gcHUD_LevelProgress::gcHUD_LevelProgress() {
    Listen<&gcHUD_LevelProgress::OnLevelStarted>(EV_LEVEL_STARTED, this);
    Listen<&gcHUD_LevelProgress::OnPairRemoved>(EV_PAIR_REMOVED, this);
    Listen<&gcHUD_LevelProgress::OnPairRestored>(EV_PAIR_RESTORED, this);
    Listen<&gcHUD_LevelProgress::OnChainRemoved>(EV_CHAIN_REMOVED, this);
    Listen<&gcHUD_LevelProgress::OnChainRestored>(EV_CHAIN_RESTORED, this);
}

void gcHUD_LevelProgress::OnGuiLoaded(const pugi::xml_node&) {
    BindAnimation(kPulseId);  // reports a control of another class once
    m_countLabel = BindLabel(kCountId);
}

void gcHUD_LevelProgress::OnActivated() { m_pulse = BindAnimation(kPulseId, false); }

void gcHUD_LevelProgress::ShowCount() { SetLabelNumber(m_countLabel, m_count); }

void gcHUD_LevelProgress::OnLevelStarted() {
    m_count = 0;
    ShowCount();
}

void gcHUD_LevelProgress::OnChainRemoved(gcCard* card) {
    // A chain event carries one card; a chain without a special card changes nothing and does not
    // pulse.
    if (SpecialCount(card) == 0) return;
    ++m_count;
    if (m_pulse) m_pulse->Play(0.0f);
    ShowCount();
}

void gcHUD_LevelProgress::OnChainRestored(gcCard* card) {
    // A restore subtracts without a pulse; nothing stops the count from going below zero.
    m_count -= SpecialCount(card);
    ShowCount();
}

void gcHUD_LevelProgress::OnPairRemoved(gcCard* a, gcCard* b) {
    const int32_t special = SpecialCount(a, b);
    // A pair can add 0, 1 or 2, but it pulses only once.
    m_count += special;
    if (special > 0 && m_pulse) m_pulse->Play(0.0f);
    ShowCount();
}

void gcHUD_LevelProgress::OnPairRestored(gcCard* a, gcCard* b) {
    m_count -= SpecialCount(a, b);
    ShowCount();
}
