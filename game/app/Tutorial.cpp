/*
 * Loads tutorial steps from the child elements of an XML node and runs them one at a time. Each
 * step keeps its trigger strings, GUI name lists, checkpoint flag and its own widget overlay. The
 * runner tracks two indexes, the shown step (m_current) and the last completed one (m_last), and
 * reports each change to its delegate. Input and drawing go to the shown step's overlay unless the
 * runner is blocked. The finished state is the bound profile's passed-tutorial flag, and it is
 * read only while that profile is still the current one.
 */
#include "app/Tutorial.h"

#include <algorithm>

#include "app/GameGlobals.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "core/StringUtils.h"
#include "gui/widgets/GuiRoot.h"

namespace {

// Only the step's own side is tested against "any", so an incoming trigger "any" matches only a
// step whose own value is literally "any".
constexpr const char* kAnyTrigger = "any";
// Id of the overlay control whose click counts as a skip request.
constexpr int32_t kSkipControl = 3;

bool Matches(const std::string& own, const std::string& trigger) { return own == trigger || own == kAnyTrigger; }

// The named attribute of every child element, in order.
std::vector<std::string> ReadNames(const pugi::xml_node& list, const char* attribute) {
    // Non-element children such as text or comments are skipped; an element without the attribute
    // still adds an entry. A missing list node has no children and gives an empty vector.
    std::vector<std::string> names;
    for (pugi::xml_node node : list.children())
        if (node.type() == pugi::node_element) names.emplace_back(node.attribute(attribute).value());
    return names;
}

}  // namespace

// ---------------------------------------------------------------- step

VCTutorialStep::VCTutorialStep() : gui(std::make_unique<VCGuiRoot>()) {}

VCTutorialStep::~VCTutorialStep() = default;

void VCTutorialStep::Load(const pugi::xml_node& element, int32_t stepIndex, const VCLocalizationTable* localization) {
    index = stepIndex;
    open = element.attribute("open").value();
    compleat = element.attribute("compleat").value();
    // Several hide triggers share one attribute, separated by '|': "close.a|click.b" gives two
    // entries, and HidesOn tests each one.
    for (std::string& trigger : SplitString(element.attribute("hide").value(), '|')) hide.push_back(std::move(trigger));
    checkpoint = element.attribute("checkpoint").as_bool();
    button_close_sound = element.attribute("button_close_sound").value();
    // Enabled elements read their "name" attribute; the two GUI lists below read "value".
    enabled_elements = ReadNames(element.child("enabled_elements"), "name");
    disable_gui = ReadNames(element.child("disable_gui"), "value");
    hide_gui = ReadNames(element.child("hide_gui"), "value");
    if (pugi::xml_node widgets = element.child("GUI")) {
        gui->LoadXml(widgets);
        if (localization) LocalizeGuiLabels(gui->GetRoot(), localization);
    }
}

bool VCTutorialStep::OpensOn(const std::string& trigger) const { return Matches(open, trigger); }

bool VCTutorialStep::CompletesOn(const std::string& trigger) const { return Matches(compleat, trigger); }

bool VCTutorialStep::HidesOn(const std::string& trigger) const {
    return std::any_of(hide.begin(), hide.end(), [&](const std::string& own) { return Matches(own, trigger); });
}

// OnKeyUp reports the event of the release; only a click on control 3 counts, and any other event
// or none gives false.
bool VCTutorialStep::OnPointerUp() {
    const VS_GUI_EVENT* event = gui->OnKeyUp();
    return event && event->id == kSkipControl && event->kind == GUI_EVENT_CLICK;
}

void VCTutorialStep::RestoreGui() { gui->Restore(); }

void VCTutorialStep::ReleaseGui() { gui->Release(); }

// ---------------------------------------------------------------- runner

VCTutorial::~VCTutorial() = default;

void VCTutorial::Load(const pugi::xml_node& root, const VCLocalizationTable* localization) {
    for (pugi::xml_node element : root.children()) {
        if (element.type() != pugi::node_element) continue;
        auto step = std::make_unique<VCTutorialStep>();
        // The count is taken before the push, so each step's index equals its position in m_steps.
        // Load appends, so Clear must come first to replace the steps.
        step->Load(element, GetStepCount(), localization);
        m_steps.push_back(std::move(step));
    }
}

void VCTutorial::Clear() {
    m_steps.clear();
    // -1 means no step is shown and none is completed, so GetNextStep gives step 0.
    m_current = m_last = -1;
}

void VCTutorial::BindPlayer(gPlayer_Solitaire* player) {
    // Whoever locked input for the shown step hears that it is gone.
    HideCurrentStep();
    m_player = player;
    // After the reset, the new profile starts again with step 0 as the next step.
    m_current = m_last = -1;
}

gPlayer_Solitaire* VCTutorial::GetPlayer() const {
    // Only the current profile: a profile deleted or switched away from is never read.
    const gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    // Without a player manager, the game's global current player is used instead.
    gPlayer_Solitaire* current = players ? players->GetCurrentPlayer() : gcGameGlobals::GetCurrentPlayer();
    // Once the bound profile has been switched away from, this gives null, so IsFinished is true
    // and StartStep does nothing.
    return current && current == m_player ? current : nullptr;
}

bool VCTutorial::IsFinished() const {
    const gPlayer_Solitaire* player = GetPlayer();
    return !player || player->HasPassedTutorial();
}

VCTutorialStep* VCTutorial::GetStep(int32_t i) const {
    // Any out-of-range index, including -1, gives null; this is how GetCurrentStep reports that no
    // step is shown.
    return i >= 0 && i < GetStepCount() ? m_steps[static_cast<size_t>(i)].get() : nullptr;
}

bool VCTutorial::HasStepOpenedBy(const std::string& trigger) const {
    for (const auto& step : m_steps)
        if (step->GetOpenTrigger() == trigger) return true;
    return false;
}

void VCTutorial::Finish() {
    gPlayer_Solitaire* player = GetPlayer();
    // The flag check makes OnTutorialFinished fire only when the flag actually changes from false
    // to true.
    if (!player || player->HasPassedTutorial()) return;
    player->SetPassedTutorial(true);
    if (m_delegate) m_delegate->OnTutorialFinished();
}

void VCTutorial::StartStep(int32_t i) {
    if (!GetPlayer() || !GetStep(i)) return;
    // The delegate hears the old step hidden before it hears the new one started.
    HideCurrentStep();
    m_current = i;
    if (m_delegate) m_delegate->OnStepStarted(GetStep(i));
}

void VCTutorial::StartStepOrFinish(int32_t i) {
    if (IsFinished()) return;
    // Out-of-range indexes finish the tutorial; with 5 steps, i = 5 calls Finish.
    if (i >= 0 && i < GetStepCount())
        StartStep(i);
    else
        Finish();
}

void VCTutorial::CompleteCurrentStep() {
    VCTutorialStep* step = GetCurrentStep();
    if (!step) return;
    if (m_delegate) m_delegate->OnStepCompleted(step);
    // Example with 3 steps: completing index 2 calls Finish, then m_last becomes 2 and GetNextStep
    // is null. The delegate always hears the completion before the finish.
    if (m_current == GetStepCount() - 1) Finish();
    m_last = m_current;
    m_current = -1;
}

void VCTutorial::HideCurrentStep() {
    VCTutorialStep* step = GetCurrentStep();
    if (!step) return;
    // m_current is cleared before the callback, so the delegate sees no current step.
    m_current = -1;
    if (m_delegate) m_delegate->OnStepHidden(step);
}

void VCTutorial::CompleteAndFinish() {
    // With no step shown, the completion does nothing and Finish still sets the flag.
    CompleteCurrentStep();
    Finish();
}

void VCTutorial::RestartFromCheckpoint() {
    // The search starts from the step before the shown one, or from the last completed step when
    // none is shown. Example: m_current 4 gives 3; no step shown with m_last 6 gives 6.
    const int32_t from = m_current > 0 ? m_current - 1 : m_last;
    int32_t found = -1;
    // The search is clamped to the last step and stops at index 1, so step 0 is never a restart
    // target. Example: with checkpoints at 2 and 5, starting from 6 finds 5.
    for (int32_t i = std::min(from, GetStepCount() - 1); i >= 1; --i) {
        if (m_steps[static_cast<size_t>(i)]->IsCheckpoint()) {
            found = i;
            break;
        }
    }
    if (found < 0) return;
    // Setting m_last just before the checkpoint makes it the next step even if it cannot start
    // now.
    m_last = found - 1;
    if (!IsFinished()) StartStep(found);
}

// ---------------------------------------------------------------- input and drawing

bool VCTutorial::OnPointerDown(uint32_t) {
    VCTutorialStep* step = GetCurrentStep();
    // While blocked, as during the skip confirmation, the overlay takes no input.
    if (!step || m_blocked) return false;
    return step->GetGui()->OnKeyDown() != nullptr;
}

bool VCTutorial::OnPointerUp() {
    VCTutorialStep* step = GetCurrentStep();
    if (!step || m_blocked) return false;
    if (!step->OnPointerUp()) return false;
    // The close sound plays on every skip click, before the delegate decides. The click is
    // consumed (true) whether or not the step is skipped.
    gcGameGlobals::PlayUISound(step->GetCloseSound());
    if (m_delegate && m_delegate->OnSkipRequested()) CompleteAndFinish();
    return true;
}

bool VCTutorial::OnPointerMove() {
    VCTutorialStep* step = GetCurrentStep();
    if (!step || m_blocked) return false;
    return step->GetGui()->OnPointerMove() != nullptr;
}

void VCTutorial::Draw() {
    VCTutorialStep* step = GetCurrentStep();
    if (step && !m_blocked) step->GetGui()->Draw();
}

void VCTutorial::RestoreStepGuis() {
    // Every step owns its own overlay, so all are restored and released, not only the shown one.
    for (const auto& step : m_steps) step->RestoreGui();
}

void VCTutorial::ReleaseStepGuis() {
    for (const auto& step : m_steps) step->ReleaseGui();
}
