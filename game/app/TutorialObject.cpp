/*
 * Connects the game to the tutorial runner. Each gameplay event becomes a fixed trigger string,
 * and window event strings are used as triggers unchanged. OnTrigger completes or hides the shown
 * step and may then open the next one. The delegate callbacks keep m_current equal to the runner's
 * shown step and post dispatcher events. A skip request shows a confirmation and keeps the runner
 * blocked until OnSkipAnswer.
 */
#include "app/TutorialObject.h"

#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "core/StringUtils.h"
#include "gui/windows/WindowManager.h"
#include "model/GameEvents.h"

gcTutorialObject::gcTutorialObject() {
    // The level-start handler is empty; a level's trigger comes from the deal instead.
    Listen<&gcTutorialObject::OnLevelStarted>(EV_LEVEL_STARTED, this);
    Listen<&gcTutorialObject::OnDealDone>(EV_DEAL_DONE, this);
    Listen<&gcTutorialObject::OnFlightsDone>(EV_FLIGHTS_DONE, this);
    Listen<&gcTutorialObject::OnCardSelected>(EV_CARD_SELECTED, this);
    Listen<&gcTutorialObject::OnPairRemoved>(EV_PAIR_REMOVED, this);
    Listen<&gcTutorialObject::OnChainRemoved>(EV_CHAIN_REMOVED, this);
    Listen<&gcTutorialObject::OnDealEnd>(EV_DEAL_END, this);
    Listen<&gcTutorialObject::OnShuffle>(EV_SHUFFLE, this);
    Listen<&gcTutorialObject::OnJokerUsed>(EV_JOKER_USED, this);
    Listen<&gcTutorialObject::OnBoardClick>(EV_BOARD_CLICK, this);
}

void gcTutorialObject::Attach(VCTutorial* runner) {
    m_runner = runner;
    // A null runner gets no delegate, but the window listener is still registered.
    if (m_runner) m_runner->SetDelegate(this);
    if (VCWindowManager* windows = gcGameGlobals::GetWindowManager())
        windows->SetEventListener(this, &gcTutorialObject::OnWindowEvent);
}

void gcTutorialObject::OnWindowEvent(void* self, const std::string& text) {
    // self is the object that Attach registered as the listener.
    static_cast<gcTutorialObject*>(self)->OnTrigger(text);
}

// The words do not name the numbers after them: the level index follows "open.pack." and the pack
// index ".level.", as the tutorial files expect.
std::string gcTutorialObject::LevelTrigger(int32_t levelIndex, int32_t packIndex) {
    // Example: LevelTrigger(2, 0) gives "open.pack.2.level.0".
    return "open.pack." + IntToString(levelIndex) + ".level." + IntToString(packIndex);
}

namespace {

std::string CurrentLevelTrigger() {
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    // Without a pack manager, both numbers are -1.
    return gcTutorialObject::LevelTrigger(packs ? packs->GetCurrentLevelIndex() : -1,
                                          packs ? packs->GetCurrentPackIndex() : -1);
}

}  // namespace

void gcTutorialObject::OnDealDone() { OnTrigger(CurrentLevelTrigger()); }

bool gcTutorialObject::RunsInCurrentLevel() const {
    // HasStepOpenedBy matches exactly, so a step that opens on "any" does not make the tutorial
    // run here.
    return m_runner && m_runner->GetPlayer() && !m_runner->IsFinished() &&
           m_runner->HasStepOpenedBy(CurrentLevelTrigger());
}

void gcTutorialObject::OnLevelOpened() {
    // A step is hidden only when one is shown and this level's trigger does not complete it.
    if (m_runner && m_current && !m_current->CompletesOn(CurrentLevelTrigger())) m_runner->HideCurrentStep();
}

void gcTutorialObject::OnTrigger(const std::string& trigger) {
    if (!m_runner) return;
    if (VCTutorialStep* step = m_current) {
        // Completion is tested before hiding, so it wins when a trigger matches both.
        if (step->CompletesOn(trigger))
            m_runner->CompleteCurrentStep();
        else if (step->HidesOn(trigger))
            m_runner->HideCurrentStep();
    }
    // The next step is read after completion has moved m_last. So one trigger can complete step 2
    // and open step 3 if both name it.
    VCTutorialStep* next = m_runner->GetNextStep();
    // The next != m_current check keeps an already shown step from being started again.
    if (next && next != m_current && next->OpensOn(trigger)) m_runner->StartStepOrFinish(next->GetIndex());
}

void gcTutorialObject::OnStepStarted(VCTutorialStep* step) {
    // m_current is set before the event fires, so listeners that read GetCurrentStep see the new
    // step.
    m_current = step;
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher())
        events->FireTutorialStep(kEventStepBegin, false, step);
}

void gcTutorialObject::OnStepHidden(VCTutorialStep* step) {
    m_current = nullptr;
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher())
        events->FireTutorialStep(kEventStepHidden, false, step);
}

void gcTutorialObject::OnStepCompleted(VCTutorialStep* step) {
    m_current = nullptr;
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher())
        events->FireTutorialStep(kEventStepDone, false, step);
}

bool gcTutorialObject::OnSkipRequested() {
    VCWindowManager* windows = gcGameGlobals::GetWindowManager();
    // Without the confirmation window no answer can come: nothing is blocked and nothing skipped.
    if (!windows || !windows->ShowConfirm(kSkipWindow, this, &gcTutorialObject::OnSkipAnswerThunk, false)) return false;
    // Blocking stops the overlay's input and drawing while the confirmation is open.
    if (m_runner) m_runner->Block();
    // This always returns false: the skip happens only later, in OnSkipAnswer.
    return false;
}

void gcTutorialObject::OnTutorialFinished() {
    m_current = nullptr;
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) events->Post(kEventFinished, false);
}

void gcTutorialObject::OnSkipAnswerThunk(void* self, int32_t answer) {
    static_cast<gcTutorialObject*>(self)->OnSkipAnswer(answer);
}

void gcTutorialObject::OnSkipAnswer(int32_t answer) {
    if (!m_runner) return;
    // Any nonzero answer counts as yes; the runner is unblocked for either answer.
    if (answer != 0) m_runner->CompleteAndFinish();
    m_runner->Unblock();
}
