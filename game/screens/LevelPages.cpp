/*
 * Level tiles, and the pages that create them and handle their clicks. A tile fills in its number
 * when it is built. Each time it is activated, it recomputes its score text and open state from
 * the current pack's progress record and the current player's difficulty. A click repeats the open
 * checks against the player's own record. It then either fades through the black screen to
 * StartClickedLevel, which calls StartClicked with the pages as context, or, for level 1 in hard
 * mode with level 2 already recorded, first asks whether to restart the pack.
 */
#include "screens/LevelPages.h"

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PackProgress.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "core/StringUtils.h"
#include "gameplay/LevelScore.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/windows/WindowManager.h"
#include "screens/LevelWindow.h"

namespace {

constexpr int32_t kNumberLabel = 2;
constexpr int32_t kScoreLabel = 3;
// Difficulty value that turns on the hard-mode rules here and in OnItemClicked.
constexpr int32_t kHard = 1;

}  // namespace

void SetGuiLabelText(VCGuiRoot* gui, int32_t id, std::u16string text) {
    // A widget with this id that is not a label is skipped, the same as a missing one.
    auto* label = gui ? dynamic_cast<VNT::VC_GUI_WLABEL*>(gui->FindById(id)) : nullptr;
    if (label) label->SetTextW(std::move(text));
}

// ---------------------------------------------------------------- tile

gLevel_Item::gLevel_Item(const pugi::xml_node& element, int32_t index)
    : VCPagesItem(element, index, gcGameGlobals::GetLocalization()),
      m_separator(Utf8ToUtf16(element.attribute("spaces").value())),
      m_numberText(Utf8ToUtf16(std::to_string(index + 1))) {
    SetGuiLabelText(m_gui.get(), kNumberLabel, m_numberText);
    SetGuiLabelText(m_gui.get(), kScoreLabel, u"");
}

void gLevel_Item::OnActivate() {
    VCPagesItem::OnActivate();
    const bool open = ComputeOpen();
    SetGuiLabelText(m_gui.get(), kScoreLabel, m_scoreText);
    // A locked tile in a pack that hides level numbers shows no number at all.
    SetGuiLabelText(m_gui.get(), kNumberLabel, m_showNumber || open ? m_numberText : std::u16string());
    if (m_gui) m_gui->SetEnabled(open);
}

bool gLevel_Item::ComputeOpen() {
    // Cleared first, so a tile whose level has no progress shows an empty score.
    m_scoreText.clear();
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    const gcPackProgress* record = packs ? packs->GetCurrentPackProgress() : nullptr;
    // Without a progress record every tile is open and shows no score.
    if (!record) return true;
    const int32_t i = GetIndex();
    const gLevelInfo* info = record->GetLevel(i);
    // A level not yet played shows no score.
    if (info && !info->progress.empty()) {
        const gcLevelPack* pack = packs->GetCurrentPack();
        const gcLevelEntry* entry = pack ? pack->GetLevelEntry(i) : nullptr;
        // Bowling frames are separated by a blank: a "/" reads as a spare.
        const bool bowling = gcGameGlobals::GetEdition().GetBool("bowling");
        m_scoreText = MakeLevelScoreText(*info, entry ? *entry : gcLevelEntry(), bowling ? u" " : m_separator);
    }
    bool open = info != nullptr;
    // Hard mode: past the first level only the one after the last level played.
    const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    // Example: with last_level 3, only tile 0 and tile 4 (level 5) stay open; with last_level -1
    // this rule is skipped.
    if (player && player->GetDifficulty() == kHard && i != 0 && record->last_level != -1)
        open = open && i == record->last_level + 1;
    return open;
}

// ---------------------------------------------------------------- pages

gPages_Level::gPages_Level(gcLevelPack* pack) : m_pack(pack) {}

gPages_Level::~gPages_Level() {
    if (m_shownBy) m_shownBy->DropLevelPages(this);
}

VCPagesItem* gPages_Level::CreateItem(const pugi::xml_node& element, int32_t index) {
    auto* tile = new gLevel_Item(element, index);
    tile->SetShowNumber(m_pack && m_pack->ShowsLevelNumber());
    return tile;
}

void gPages_Level::OnItemClicked(VCPagesItem* item) {
    // Kept even when the checks below refuse the click, because StartClicked reads it later.
    m_clicked = dynamic_cast<gLevel_Item*>(item);
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    if (!m_clicked || !player || !packs) return;
    const int32_t i = m_clicked->GetIndex();
    const std::string packName = packs->GetCurrentPackName();
    if (!player->GetLevelInfo(packName, i, 2)) return;
    // Hard mode repeats the tile's rule: a later tile must come right after the last level played,
    // and tile 0 needs a confirmed restart once a second level is recorded.
    if (player->GetDifficulty() == kHard) {
        const gcPackProgress* record = player->FindPackProgress(packName, 2);
        if (i != 0) {
            if (!record || i != record->last_level + 1) return;
        } else if (record && record->GetLevel(1)) {
            if (VCWindowManager* windows = gcGameGlobals::GetWindowManager())
                windows->ShowConfirm(kConfirmFromBegin, this, &OnRestartPackAnswer, false);
            return;
        }
    }
    if (gcGame* game = gcGameGlobals::GetGame()) game->PlaySound("btnclick");
    gcGameGlobals::ShowBlackScreenThen(kWindowName, this, &StartClickedLevel);
}

void gPages_Level::StartClickedLevel(void* pages) { static_cast<gPages_Level*>(pages)->StartClicked(); }

void gPages_Level::OnRestartPackAnswer(void* pages, int32_t answer) {
    // Only answer 1 resets the record and starts the level; any other answer leaves the record as
    // it was.
    if (answer != 1) return;
    if (const gcPackManager* packs = gcGameGlobals::GetPackManager())
        if (gcPackProgress* record = packs->GetCurrentPackProgress()) record->Reset();
    // Starts straight away, without the click sound or the black screen.
    static_cast<gPages_Level*>(pages)->StartClicked();
}

void gPages_Level::StartClicked() {
    gcGame* game = gcGameGlobals::GetGame();
    if (!m_clicked || !game) return;
    const int32_t index = m_clicked->GetIndex();
    // A successful start ends here and leaves the levels window as it is.
    if (game->StartLevel(index, "")) return;
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    const gcLevelPack* pack = packs ? packs->GetCurrentPack() : nullptr;
    // The report names the level's path, or its 1-based number when there is no current pack.
    game->ReportLevelNotLoaded(pack ? pack->GetLevelPath(index) : std::to_string(index + 1));
    // The levels screen comes back and takes the black screen away.
    if (m_shownBy)
        m_shownBy->ShowAgain();
    else if (VCWindowManager* windows = gcGameGlobals::GetWindowManager())
        windows->Show(kWindowName, false);
}
