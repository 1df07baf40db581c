/*
 * Score rows and the levels window. The window loads its own score pages once, acting as their
 * item factory while they load, and owns them until they become its child. Every show begins with
 * ShowPack. It borrows the pack's level pages as a child, activates them and records itself as
 * their window. It also refills the rows from the pack's record and sets the title, total score
 * and background. The black screen goes once the show ends. A hide deactivates the tiles, and may
 * show the window again if ShowAgain was called during that hide.
 */
#include "screens/LevelWindow.h"

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PackProgress.h"
#include "app/Tutorial.h"
#include "core/Application.h"
#include "core/LocalizationTable.h"
#include "core/StringUtils.h"
#include "gameplay/LevelScore.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/windows/WindowManager.h"
#include "render/Sprite.h"
#include "screens/LevelPages.h"

namespace {

constexpr int32_t kBackButton = 1;
constexpr int32_t kTitleLabel = 2;
constexpr int32_t kScoreLabel = 4;
constexpr int32_t kRowLevel = 1;
constexpr int32_t kRowValues = 2;
constexpr int32_t kRowResult = 3;

std::u16string Decimal(int64_t value) { return Utf8ToUtf16(std::to_string(value)); }

// A "/" at an odd position, but for the last character, is a separator: shown as a blank.
std::u16string BlankOddSlashes(std::u16string text) {
    // Example: "9/1/8" becomes "9 1 8", but in "9/" the final "/" stays.
    for (size_t i = 1; i + 1 < text.size(); i += 2)
        if (text[i] == u'/') text[i] = u' ';
    return text;
}

}  // namespace

// ---------------------------------------------------------------- score row

gLevel_Score_Item::gLevel_Score_Item(const pugi::xml_node& element, int32_t index)
    : VCPagesItem(element, index, gcGameGlobals::GetLocalization()),
      m_level(element.attribute("level").as_int(0)),
      m_separator(Utf8ToUtf16(element.attribute("spaces").value())) {}

void gLevel_Score_Item::Fill(const gcPackProgress* record, const gcLevelPack* pack) {
    if (!record) return;
    VCGuiRoot* gui = m_gui.get();
    SetGuiLabelText(gui, kRowLevel, Decimal(m_level));
    // m_level is 1-based and the record is 0-based, so row level 3 reads index 2.
    const gLevelInfo* info = record->GetLevel(m_level - 1);
    // A level not yet played (open, without values) shows no values and no score.
    const bool played = info && !info->progress.empty();
    const bool bowling = gcGameGlobals::GetEdition().GetBool("bowling");
    std::u16string text;
    if (played && bowling) {
        text = BlankOddSlashes(MakeScoreText(info->progress, 0, m_separator));
    } else if (played) {
        // As the level's tile and the finish panel read it: removed over the level's specials.
        const gcLevelEntry* entry = pack ? pack->GetLevelEntry(m_level - 1) : nullptr;
        text = MakeLevelScoreText(*info, entry ? *entry : gcLevelEntry(), u"/");
    }
    SetGuiLabelText(gui, kRowValues, text);
    std::u16string result;
    // Bowling shows the running score up to this level, and nothing for an unplayed level;
    // otherwise the row shows the level's own sum, or "-" when unplayed.
    if (bowling)
        result = played ? Decimal(record->ScoreUpTo(m_level - 1)) : std::u16string();
    else
        result = played ? Decimal(info->Sum()) : u"-";
    SetGuiLabelText(gui, kRowResult, result);
}

// ---------------------------------------------------------------- window

SG_WINDOW_LEVEL::SG_WINDOW_LEVEL() : m_scorePages(new VCPages) {}

SG_WINDOW_LEVEL::~SG_WINDOW_LEVEL() {
    // The pack owns its pages: they leave the children before these are deleted.
    if (m_levelPages) DropLevelPages(m_levelPages);
    // Once the score pages are a child, the children delete them; only pages never added are
    // deleted here.
    if (!m_scorePagesAreChild) delete m_scorePages;
}

void SG_WINDOW_LEVEL::OnLoadXml(const pugi::xml_node& window) {
    pugi::xml_node rows = window.child("gPagesScore");
    // Loads at most once; without the element, the score pages stay empty and the destructor
    // deletes them.
    if (!rows || m_scorePagesAreChild) return;
    // While the rows load, the window is their delegate, so CreateItem makes each row; the
    // delegate is cleared afterwards.
    m_scorePages->SetListener(this);
    m_scorePages->LoadFile(rows.attribute("file").value());
    m_scorePages->SetListener(nullptr);
    m_scorePages->SetParentTransform(m_liveTransform);
    AddChild(m_scorePages);
    m_scorePagesAreChild = true;
}

void SG_WINDOW_LEVEL::OnLoadSettings(const pugi::xml_node& settings) {
    m_backgroundVisible = settings.attribute("background_visible").as_bool();
}

VCPagesItem* SG_WINDOW_LEVEL::CreateItem(const pugi::xml_node& element, int32_t index) {
    return new gLevel_Score_Item(element, index);
}

void SG_WINDOW_LEVEL::OnShowBegin() {
    if (gcGame* game = gcGameGlobals::GetGame()) game->ShowAd(0, "LevelsScreen");
    ShowPack();
}

void SG_WINDOW_LEVEL::OnShown() {
    // The black screen stays up until the window's show has ended.
    if (m_manager) m_manager->Hide(gcGameGlobals::kBlackScreenName, false);
}

void SG_WINDOW_LEVEL::OnHidden() {
    // The tiles are deactivated while the window is hidden, and ShowPack activates them again.
    if (m_levelPages) m_levelPages->Message(VNT::MSG_DEACTIVATE);
    // Set by ShowAgain while a hide was running, so the window shows again once that hide ends.
    if (m_showAfterHide && m_manager) {
        m_showAfterHide = false;
        m_manager->Show(m_name, false);
    }
}

void SG_WINDOW_LEVEL::ShowAgain() {
    if (!m_manager) return;
    // Three cases: a running hide defers the show to OnHidden, a shown window only needs the black
    // screen hidden, and a hidden window is shown, after which OnShown hides the black screen.
    if (IsHiding()) {
        m_showAfterHide = true;
    } else if (IsShown()) {
        m_manager->Hide(gcGameGlobals::kBlackScreenName, false);
    } else {
        m_manager->Show(m_name, false);
    }
}

void SG_WINDOW_LEVEL::OnControlClick(int32_t controlId) {
    if (controlId != kBackButton) return;
    if (VCTutorial* tutorial = gcGameGlobals::GetTutorial()) tutorial->RestartFromCheckpoint();
    gcGameGlobals::ShowBlackScreenThen(m_name, this, &ShowPacksAfterFade);
}

void SG_WINDOW_LEVEL::ShowPacksAfterFade(void* window) {
    VCWindowManager* windows = static_cast<SG_WINDOW_LEVEL*>(window)->m_manager;
    if (!windows) return;
    windows->Show("window_background", false);
    windows->Show("packs", false);
    windows->Hide(gcGameGlobals::kBlackScreenName, false);
}

void SG_WINDOW_LEVEL::ShowPack() {
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    gcLevelPack* pack = packs ? packs->GetCurrentPack() : nullptr;
    if (!pack) return;

    // Another pack's pages that are still active are deactivated; the current pack's own pages
    // stay active and are dropped only to be added again below.
    if (m_levelPages) {
        // Another pack's tiles give their textures back as they leave.
        if (m_levelPages != pack->GetLevelPages() && m_levelPages->IsActive())
            m_levelPages->Message(VNT::MSG_DEACTIVATE);
        DropLevelPages(m_levelPages);
    }
    // The pack may have no pages, in which case no tiles are shown.
    m_levelPages = pack->GetLevelPages();
    if (m_levelPages) {
        m_levelPages->SetParentTransform(m_liveTransform);
        m_levelPages->Disarm();  // a press before the show clicks nothing
        m_levelPages->Message(VNT::MSG_ACTIVATE);
        AddChild(m_levelPages);
        // Recorded last, so the pages can remove themselves from this window when they are
        // destroyed.
        m_levelPages->SetShownBy(this);
    }

    const gcPackProgress* record = packs->GetPackProgress(pack->GetName(), 2);
    for (VCPagesItem* item : m_scorePages->GetItems())
        if (auto* row = dynamic_cast<gLevel_Score_Item*>(item)) row->Fill(record, pack);

    // When background_visible is set, no pack background is made here.
    if (!m_backgroundVisible) ShowPackBackground(pack->GetBackground());

    const VCLocalizationTable* strings = gcGameGlobals::GetLocalization();
    SetGuiLabelText(m_gui, kTitleLabel,
                    strings ? strings->GetWide(pack->GetNameInGame()) : Utf8ToUtf16(pack->GetNameInGame()));
    if (record) SetGuiLabelText(m_gui, kScoreLabel, Decimal(record->TotalScore()));
}

void SG_WINDOW_LEVEL::ShowPackBackground(const std::string& image) {
    DropBackgroundBots();
    // The previous pack's sprite is deleted before the new one is made.
    delete m_background;
    m_background = new VNT::G_SPRITE(image);
    // Centred on the application's size, or on 1024 by 768 when there is no application; for
    // example, 1024 / 2 gives x = 512.
    const int32_t width = ApplicationInstance ? ApplicationInstance->width : 1024;
    const int32_t height = ApplicationInstance ? ApplicationInstance->height : 768;
    m_background->SetPosition(float(width / 2), float(height / 2), 0.0f);
    m_background->SetHotSpot(4);
    m_background->Restore();
}

void SG_WINDOW_LEVEL::DropLevelPages(gPages_Level* pages) {
    // A call for pages other than the ones shown does nothing.
    if (!pages || pages != m_levelPages) return;
    RemoveChild(pages);
    pages->SetShownBy(nullptr);
    m_levelPages = nullptr;
}
