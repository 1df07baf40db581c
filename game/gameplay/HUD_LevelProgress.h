#pragma once
// The level's progress: special cards removed so far, with a pulse for each removal.

#include <cstdint>

#include "gameplay/HUD_Base.h"

class gcCard;

class gcHUD_LevelProgress : public gcHUD_Base {
public:
    static constexpr int32_t kPulseId = 1;
    static constexpr int32_t kCountId = 2;

    gcHUD_LevelProgress();

    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnActivated() override;

    int32_t GetCount() const { return m_count; }
    VNT::G_ANIMATION* GetPulse() const { return m_pulse; }

private:
    void OnLevelStarted();
    void OnChainRemoved(gcCard* card);
    void OnChainRestored(gcCard* card);
    void OnPairRemoved(gcCard* a, gcCard* b);
    void OnPairRestored(gcCard* a, gcCard* b);
    void ShowCount();

    int32_t m_count = 0;
    VNT::G_ANIMATION* m_pulse = nullptr;
    VNT::VC_GUI_WLABEL* m_countLabel = nullptr;
};

// Special cards among the given ones (null cards count nothing).
int32_t SpecialCount(const gcCard* a, const gcCard* b = nullptr);
