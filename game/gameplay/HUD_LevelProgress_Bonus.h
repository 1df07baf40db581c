#pragma once
// The bonus bar: every removal since the last deal from the stock adds a point; a deal takes the
// deal's points back (an undone deal returns them); a full bar pays the bonus once through the
// add-money event, plays the win and stays full until the next level.

#include <cstdint>
#include <deque>

#include "core/PropertyMap.h"
#include "gameplay/HUD_Base.h"
#include "gui/animation/BotQueue.h"

class gcCard;

class gcHUD_LevelProgress_Bonus : public gcHUD_Base {
public:
    static constexpr int32_t kCountId = 0;
    static constexpr int32_t kBonusId = 1;
    static constexpr int32_t kBarId = 2;
    static constexpr int32_t kWinId = 3;

    gcHUD_LevelProgress_Bonus();
    ~gcHUD_LevelProgress_Bonus() override;

    void OnGuiLoaded(const pugi::xml_node& gui) override;
    // Reads the key/value children of the settings element; no rules.
    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnUpdate() override;

    void AddPoint();
    void AnimateFill();

    // A "max_point" of at least 1 and a "bonus" of at least 0 were given; otherwise the panel
    // ignores the level.
    bool IsUsable() const { return m_usable; }
    bool IsFull() const { return m_usable && int64_t(m_points) == m_maxPoint; }
    uint32_t GetDealPoints() const { return m_dealPoints; }
    uint32_t GetPoints() const { return m_points; }
    const std::deque<uint32_t>& GetDealHistory() const { return m_dealHistory; }
    const VCPropertyMap& GetParameters() const { return m_parameters; }
    const VCBotQueue& GetFillTween() const { return m_fillTween; }
    VNT::VC_GUI_PROGRESS_BAR* GetBar() const { return m_bar; }

private:
    void OnLevelStarted();
    void OnLevelComplete();
    void OnChainRemoved(gcCard*) { OnPointAdded(); }
    void OnPairRemoved(gcCard*, gcCard*) { OnPointAdded(); }
    void OnChainRestored(gcCard*) { OnPointRemoved(); }
    void OnPairRestored(gcCard*, gcCard*) { OnPointRemoved(); }
    void OnPointAdded();
    void OnPointRemoved();
    void OnDealBegin();
    void OnUndoTake();
    void PlayWin(unsigned int amount);
    static void SetBarValue(void* self, float* percent);
    std::string ParticleWin() const;

    VCPropertyMap m_parameters;
    uint32_t m_dealPoints = 0;
    uint32_t m_points = 0;
    VCBotQueue m_fillTween;
    std::deque<uint32_t> m_dealHistory;
    VNT::VC_GUI_WLABEL* m_countLabel = nullptr;
    VNT::VC_GUI_PROGRESS_BAR* m_bar = nullptr;
    int64_t m_maxPoint = 0;
    int64_t m_bonus = 0;
    bool m_usable = false;
};
