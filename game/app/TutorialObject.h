#pragma once
// The game's side of the tutorial: turns gameplay events and window event strings into the
// runner's triggers, answers the runner, and announces the steps as events 6 to 9.

#include <cstdint>
#include <string>
#include <vector>

#include "app/Tutorial.h"
#include "core/EventDispatcher.h"

class gcCard;

class gcTutorialObject : public VNT::gListener, public VITutorialDelegate {
public:
    static constexpr int32_t kEventStepBegin = 6;
    static constexpr int32_t kEventStepHidden = 7;
    static constexpr int32_t kEventStepDone = 8;
    static constexpr int32_t kEventFinished = 9;
    static constexpr const char* kSkipWindow = "tutorial_skip";

    // Registers the gameplay events it turns into triggers (the owner adds it to the dispatcher).
    gcTutorialObject();
    ~gcTutorialObject() override = default;

    // Becomes the runner's delegate and the game's window manager's event listener.
    void Attach(VCTutorial* runner);
    VCTutorial* GetRunner() const { return m_runner; }
    VCTutorialStep* GetCurrentStep() const { return m_current; }

    void OnTrigger(const std::string& trigger);
    // The trigger a level's deal raises: "open.pack." + level index + ".level." + pack index
    // (both zero-based; each number follows the other's word).
    static std::string LevelTrigger(int32_t levelIndex, int32_t packIndex);
    // The tutorial runs in the current level: the player has not passed it and one of its steps
    // opens on this level's deal. Its refunds and free undo are given there only.
    bool RunsInCurrentLevel() const;
    // A level has opened: a shown step that its deal does not complete belongs to the screen or
    // level left behind and is hidden.
    void OnLevelOpened();
    // The skip confirmation's answer: yes completes and finishes; the runner is unblocked.
    void OnSkipAnswer(int32_t answer);
    // Window event strings ("open.", "close.", "click." ...) as triggers.
    static void OnWindowEvent(void* self, const std::string& text);

    // VITutorialDelegate
    void OnStepStarted(VCTutorialStep* step) override;
    void OnStepHidden(VCTutorialStep* step) override;
    void OnStepCompleted(VCTutorialStep* step) override;
    bool OnSkipRequested() override;
    void OnTutorialFinished() override;

private:
    void OnLevelStarted() {}
    void OnDealDone();
    void OnFlightsDone() { OnTrigger("level.show"); }
    void OnCardSelected(gcCard*) { OnTrigger("level.cards.select"); }
    void OnPairRemoved(gcCard*, gcCard*) { OnTrigger("level.cards.compare"); }
    void OnChainRemoved(gcCard*) { OnTrigger("level.cards.compare"); }
    void OnDealEnd() { OnTrigger("level.use.add_deck"); }
    void OnShuffle(std::vector<int>*) { OnTrigger("level.use.shuffle"); }
    void OnJokerUsed() { OnTrigger("level.use.joker"); }
    void OnBoardClick() { OnTrigger("level.click"); }
    static void OnSkipAnswerThunk(void* self, int32_t answer);

    VCTutorialStep* m_current = nullptr;
    VCTutorial* m_runner = nullptr;
};
