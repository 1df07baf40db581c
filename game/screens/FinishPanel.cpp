/*
 * Drives the end-of-level panel. SetTexts fills the level, attempt and record lines from templates
 * kept from the labels. Showing the panel blocks level input and applies the next-level rule. A
 * click remembers its button and may hide the panel; once hidden, input is unblocked and the
 * remembered button becomes level commands.
 */
#include "screens/FinishPanel.h"

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PlayerSolitaire.h"
#include "core/Format.h"
#include "gui/widgets/GuiObject.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/windows/WindowManager.h"

namespace {

// Longest text of a templated label, in characters.
constexpr size_t kTextCapacity = 256;

}  // namespace

// The parameters read here are where ShowWord looks up the localized result words.
void SG_FINISH_PANEL::OnLoadSettings(const pugi::xml_node& settings) { m_parameters.LoadXml(settings); }

template <class A>
void SG_FINISH_PANEL::FormatLabel(int32_t id, std::u16string& pattern, const A& argument) {
    auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(id));
    if (!label) return;
    // The label's first text is kept as the pattern, so repeated calls format the original, not an
    // already filled text.
    if (pattern.empty()) pattern = label->GetTextW();
    char16_t buffer[kTextCapacity + 1] = {};
    FormatWBuffer(buffer, kTextCapacity + 1, pattern, argument);
    label->SetTextW(buffer);
}

void SG_FINISH_PANEL::ShowWord(int32_t kind, int32_t number) {
    m_wordKind = kind;
    m_wordNumber = number;
    std::u16string text;
    if (const gcResultWord* word = FindResultWord(kind)) {
        text = LocalizedParameter(m_parameters, word->word);
        // Only a word with a percent sign is formatted with the number; an unknown kind leaves the
        // word label empty.
        if (text.find(u'%') != std::u16string::npos) text = FormatResultWord(text, number);
    }
    if (auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(ID_WORD))) label->SetTextW(text);
}

template <class A>
void SG_FINISH_PANEL::ShowLine(int32_t id, std::u16string& pattern, bool shown, const A& argument) {
    auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(id));
    if (!label) return;
    // The pattern is taken even when the line hides, so a later call that shows it still finds the
    // original text.
    if (pattern.empty()) pattern = label->GetTextW();
    if (shown) FormatLabel(id, pattern, argument);
    label->SetVisible(shown);
}

void SG_FINISH_PANEL::SetTexts(std::u16string attemptText, std::u16string recordText) {
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    // Without a pack manager the level number falls back to 1; a record text is always passed
    // here, so the record line always shows.
    SetTexts(packs ? packs->GetCurrentLevelIndex() + 1 : 1, std::move(attemptText), std::move(recordText));
}

void SG_FINISH_PANEL::SetTexts(int32_t levelNumber, std::u16string attemptText,
                               std::optional<std::u16string> recordText) {
    m_attemptText = std::move(attemptText);
    // An absent record stores an empty text, and the has_value check below hides its line.
    m_recordText = recordText.value_or(std::u16string());
    ShowLine(ID_LEVEL, m_levelTemplate, levelNumber > 0, levelNumber);
    ShowLine(ID_ATTEMPT, m_attemptTemplate, true, m_attemptText);
    ShowLine(ID_RECORD, m_recordTemplate, recordText.has_value(), m_recordText);
}

void SG_FINISH_PANEL::OnShowBegin() {
    if (gcGame* game = gcGameGlobals::GetGame()) game->ShowAd(13, "FinishLevel");
    // Level input stays blocked while the panel is up; OnHidden unblocks it.
    SendLevelCommand("level_block_input");
    ApplyNextLevelRule();
}

void SG_FINISH_PANEL::ApplyNextLevelRule() {
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    const gcLevelPack* pack = packs ? packs->GetCurrentPack() : nullptr;
    auto* missingLabel = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(ID_MISSING));
    VNT::VC_GUI_OBJECT* next = m_gui->FindById(ID_NEXT);
    if (IsLevelFromPath()) {
        // A level started by its path stands alone: no level of a pack follows it.
        if (missingLabel) missingLabel->SetVisible(false);
        if (next) next->SetEnabled(false);
        return;
    }
    if (!pack) {
        // No pack, no points to win it.
        if (missingLabel) missingLabel->SetVisible(false);
        return;
    }
    const int32_t n = packs->GetCurrentLevelIndex() + 1;
    // Nothing to change when neither the missing-points label nor the next button exists.
    if (!missingLabel && !next) return;
    bool missingShown = false, nextEnabled = true;
    // Only after the pack's last level does a nonzero score to win shut the next button and show
    // the missing points; level index 9 of a 10-level pack gives n 10.
    if (n == pack->GetLevelCount()) {
        const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
        const int32_t points = packs->GetPointsToWin(pack->GetName(), player ? player->GetDifficulty() : 0);
        if (points != 0) {
            nextEnabled = false;
            missingShown = true;
            FormatLabel(ID_MISSING, m_missingTemplate, points);
        }
    }
    if (missingLabel) missingLabel->SetVisible(missingShown);
    if (next) next->SetEnabled(nextEnabled);
}

void SG_FINISH_PANEL::OnControlClick(int32_t controlId) {
    m_lastButton = controlId;
    // A level started by its path has no next level in a pack.
    const bool hides =
        controlId == ID_RESTART || controlId == ID_LEVELS || (controlId == ID_NEXT && !IsLevelFromPath());
    // Other buttons, and next after a level started by its path, leave the panel up, though
    // m_lastButton is still set.
    if (hides && m_manager) m_manager->Hide(m_name, false);
}

void SG_FINISH_PANEL::OnHidden() {
    // Unblocking comes first in every case, before the remembered button turns into level
    // commands.
    SendLevelCommand("level_unblock_input");
    switch (m_lastButton) {
        case ID_NEXT:
            SendLevelCommand("level_next_level");
            break;
        case ID_RESTART:
            SendLevelCommand("level_restart");
            break;
        case ID_LEVELS:
            SendLevelCommand("level_resume");
            SendLevelCommand("level_close_levels");
            break;
        default:
            break;
    }
    if (m_manager) m_manager->Deactivate(m_name);
}
