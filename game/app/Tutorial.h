#pragma once
// The tutorial: a sequence of steps read from the edition's tutorial file, shown one at a time as
// a widget overlay above the windows. A step opens on a trigger, is completed or hidden by others
// and may be a checkpoint to restart from. The current player's passed_tutorial flag is the
// finished state.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

class gPlayer_Solitaire;
class VCGuiRoot;
class VCLocalizationTable;

class VCTutorialStep {
public:
    VCTutorialStep();
    ~VCTutorialStep();
    VCTutorialStep(const VCTutorialStep&) = delete;
    VCTutorialStep& operator=(const VCTutorialStep&) = delete;

    void Load(const pugi::xml_node& element, int32_t stepIndex, const VCLocalizationTable* localization);

    // Exact comparisons; "any" in the step's own lists matches every trigger.
    bool OpensOn(const std::string& trigger) const;
    bool CompletesOn(const std::string& trigger) const;
    bool HidesOn(const std::string& trigger) const;

    int32_t GetIndex() const { return index; }
    bool IsCheckpoint() const { return checkpoint; }
    // The names the step lets through: "card_<id>", "HUD_<window>", "add_deck", "all_card".
    const std::vector<std::string>& GetEnabledElements() const { return enabled_elements; }
    const std::vector<std::string>& GetDisabledGui() const { return disable_gui; }
    const std::vector<std::string>& GetHiddenGui() const { return hide_gui; }
    const std::string& GetOpenTrigger() const { return open; }
    const std::string& GetCloseSound() const { return button_close_sound; }
    VCGuiRoot* GetGui() const { return gui.get(); }

    // The release on the overlay: true when it hit the control with id 3.
    bool OnPointerUp();
    void RestoreGui();
    void ReleaseGui();

    std::vector<std::string> disable_gui;
    std::vector<std::string> hide_gui;
    std::vector<std::string> enabled_elements;
    std::string open;
    std::string compleat;
    std::vector<std::string> hide;
    std::unique_ptr<VCGuiRoot> gui;
    int32_t index = 0;
    bool checkpoint = false;
    std::string button_close_sound;
};

// What the runner tells its owner.
class VITutorialDelegate {
public:
    virtual ~VITutorialDelegate() = default;
    virtual void OnStepStarted(VCTutorialStep* step) = 0;
    virtual void OnStepHidden(VCTutorialStep* step) = 0;
    virtual void OnStepCompleted(VCTutorialStep* step) = 0;
    // True: complete and finish now.
    virtual bool OnSkipRequested() = 0;
    virtual void OnTutorialFinished() = 0;
};

class VCTutorial {
public:
    VCTutorial() = default;
    ~VCTutorial();
    VCTutorial(const VCTutorial&) = delete;
    VCTutorial& operator=(const VCTutorial&) = delete;

    // One step per child element of the root, in order.
    void Load(const pugi::xml_node& root, const VCLocalizationTable* localization);
    void Clear();
    void SetDelegate(VITutorialDelegate* delegate) { m_delegate = delegate; }

    // The profile whose passed_tutorial is the finished flag. A shown step is hidden first (with
    // its hidden call), then current and last are reset.
    void BindPlayer(gPlayer_Solitaire* player);
    // The bound profile while it is still the current one; null otherwise.
    gPlayer_Solitaire* GetPlayer() const;
    // Finished, or no current profile to run for.
    bool IsFinished() const;

    int32_t GetStepCount() const { return static_cast<int32_t>(m_steps.size()); }
    VCTutorialStep* GetStep(int32_t i) const;
    VCTutorialStep* GetCurrentStep() const { return GetStep(m_current); }
    int32_t GetCurrentIndex() const { return m_current; }
    int32_t GetLastIndex() const { return m_last; }
    // The step after the last completed one, or null.
    VCTutorialStep* GetNextStep() const { return GetStep(m_last + 1); }
    // True when a step opens on exactly this trigger ("any" does not count).
    bool HasStepOpenedBy(const std::string& trigger) const;

    void StartStep(int32_t i);
    void StartStepOrFinish(int32_t i);
    void CompleteCurrentStep();
    void HideCurrentStep();
    void CompleteAndFinish();
    void RestartFromCheckpoint();
    void Block() { m_blocked = true; }
    void Unblock() { m_blocked = false; }
    bool IsBlocked() const { return m_blocked; }

    // Input and drawing do nothing (false) while no step is shown or the runner is blocked.
    bool OnPointerDown(uint32_t key);
    bool OnPointerUp();
    bool OnPointerMove();
    void Draw();
    void RestoreStepGuis();
    void ReleaseStepGuis();

private:
    void Finish();

    std::vector<std::unique_ptr<VCTutorialStep>> m_steps;
    int32_t m_current = -1;
    int32_t m_last = -1;
    VITutorialDelegate* m_delegate = nullptr;
    gPlayer_Solitaire* m_player = nullptr;
    bool m_blocked = false;
};
