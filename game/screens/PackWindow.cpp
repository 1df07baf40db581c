/*
 * Shows the level packs as paged tiles and handles a click on a pack tile. The pages first load
 * their layout and then add one tile per pack from the pack manager. The window owns the pages
 * until they are loaded; after that they are one of its children. Each show selects the page kept
 * for the player's difficulty, refills every tile's score, and locks paging until the tutorial is
 * passed. A tile with progress fades into the levels window, and any other opens the purchase
 * confirm or the lock window. Tutorial step events disable and hide controls, and later enable and
 * show them again.
 */
#include "screens/PackWindow.h"

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/IgpManager.h"
#include "app/PackManager.h"
#include "app/PackProgress.h"
#include "app/PlayerSolitaire.h"
#include "app/Tutorial.h"
#include "app/TutorialObject.h"
#include "core/StringUtils.h"
#include "gui/widgets/GuiObject.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/PageNumber.h"
#include "gui/windows/WindowManager.h"
#include "screens/TutorialControls.h"

namespace {

// Names of the windows this screen shows or hides through its window manager.
constexpr const char* kLockWindow = "pack_lock";
constexpr const char* kPurchaseConfirm = "pack_purchase_confirm";
constexpr const char* kPurchaseWindow = "pack_purchase";
constexpr const char* kLevelsWindow = "levels";

gcPackManager* Packs() { return gcGameGlobals::GetPackManager(); }

}  // namespace

// ---------------------------------------------------------------- tile

gcPagesItem_Pack::gcPagesItem_Pack(gcLevelPack* pack) : VCPagesItem(pack->GetIndex()), m_pack(pack) {
    // The layout size comes from the pack, but the width and height messages below answer with the
    // pack's GetSize.
    m_size = pack->GetItemSize();
    // The tile draws the pack's own GUI and hangs its root under the tile's transform, so the GUI
    // moves with the tile.
    m_gui.reset(pack->GetGui());
    if (m_gui)
        if (VS_TRANSFORM3* root = m_gui->GetRoot()->GetTransform()) root->parent = &m_transform;
}

gcPagesItem_Pack::~gcPagesItem_Pack() {
    // The pack keeps its GUI.
    (void)m_gui.release();
}

// Width and height are truncated to whole numbers; for example, a pack 120.7 wide answers 120.
// Every other message goes to the base item.
int32_t gcPagesItem_Pack::Message(int32_t id, float x, float y, float z, void* data) {
    switch (id) {
        case VNT::MSG_WIDTH:
            return static_cast<int32_t>(m_pack->GetSize().x);
        case VNT::MSG_HEIGHT:
            return static_cast<int32_t>(m_pack->GetSize().y);
        default:
            return VCPagesItem::Message(id, x, y, z, data);
    }
}

void gcPagesItem_Pack::Fill() {
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    // Without a current player, the tile keeps its old text and enabled state.
    if (!player) return;
    const gcPackProgress* record = player->FindPackProgress(m_pack->GetName(), 2);
    // A pack with no progress record counts as scoring 0.
    const int32_t score = record ? record->TotalScore() : 0;
    // For example, a score of 35 in a pack needing 100 reads "35/100".
    m_scoreText = Utf8ToUtf16(std::to_string(score) + "/" + std::to_string(m_pack->GetScoreToWin()));
    if (!m_gui) return;
    if (auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(kScoreLabel)))
        label->SetTextW(!record && gcGameGlobals::GetEdition().GetBool("chain") ? std::u16string() : m_scoreText);
    // Only a pack with a progress record has a clickable tile.
    m_gui->SetEnabled(record != nullptr);
}

// ---------------------------------------------------------------- pages

void gcPages_Pack::LoadXml(const pugi::xml_node& element, const VCLocalizationTable* table) {
    // Both loading routes add the pack tiles only after the base layout is in place.
    gcTilePages::LoadXml(element, table);
    AddPackItems();
}

void gcPages_Pack::LoadFile(std::string_view resourceName) {
    gcTilePages::LoadFile(resourceName);
    AddPackItems();
}

void gcPages_Pack::AddPackItems() {
    // The loop stops at the first index with no pack, so a gap in the numbering hides every pack
    // after it.
    if (gcPackManager* packs = Packs())
        for (int32_t i = 0; gcLevelPack* pack = packs->GetPack(i); ++i) AddItem(new gcPagesItem_Pack(pack));
    RebuildVisibleGui();
}

void gcPages_Pack::FillItems() {
    // Items are refreshed before each tile rereads its score.
    RefreshItems();
    for (VCPagesItem* item : m_items)
        if (auto* tile = dynamic_cast<gcPagesItem_Pack*>(item)) tile->Fill();
}

// ---------------------------------------------------------------- window

gcWindow_Pack::gcWindow_Pack() : m_pages(new gcPages_Pack) {
    // A step's start takes controls away, its end gives them back, and the tutorial's end also
    // unlocks paging.
    Listen<&gcWindow_Pack::DisableTutorialControls>(gcTutorialObject::kEventStepBegin, this);
    Listen<&gcWindow_Pack::EnableTutorialControls>(gcTutorialObject::kEventStepDone, this);
    Listen<&gcWindow_Pack::OnTutorialFinishedEvent>(gcTutorialObject::kEventFinished, this);
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) events->AddListener(this);
}

gcWindow_Pack::~gcWindow_Pack() {
    // Once loaded the pages are a child of the window, which deletes them.
    if (!m_pagesLoaded) delete m_pages;
}

void gcWindow_Pack::OnLoadXml(const pugi::xml_node& window) {
    const pugi::xml_node description = window.child("gPages");
    // Pages load only once: a second window description, or one without "gPages", changes nothing.
    if (!description || m_pagesLoaded) return;
    m_pages->SetListener(this);
    m_pages->LoadXml(description, nullptr);
    m_pages->SetParentTransform(m_liveTransform);
    const pugi::xml_attribute x = description.attribute("pos_x"), y = description.attribute("pos_y");
    // The position is set only when both coordinates are given.
    if (x && y) m_pages->SetPosition(float(x.as_int()), float(y.as_int()));
    // The page number widget's id is kept here and looked up in OnGuiLoaded, once the GUI exists.
    if (pugi::xml_attribute gui = description.attribute("gui")) m_pageNumberId = StringToInt(gui.value());
    // From here the window owns the pages, as the destructor expects.
    AddChild(m_pages);
    m_pagesLoaded = true;
}

void gcWindow_Pack::OnGuiLoaded(const pugi::xml_node&) {
    if (!m_pagesLoaded) return;
    m_pages->SetPageNumberWidget(dynamic_cast<VCGUI_PageNumber*>(m_gui->FindById(m_pageNumberId)));
    // Swiping between pages works only while ads are available.
    m_pages->SetSwipeEnabled(gcGameGlobals::AdsAvailable());
}

void gcWindow_Pack::OnShowBegin() {
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    if (!player) return;
    // Difficulty 0 is easy; any other value shows the hard title.
    const bool easy = player->GetDifficulty() == 0;
    if (VNT::VC_GUI_OBJECT* label = m_gui->FindById(kEasyTitle)) label->SetVisible(easy);
    if (VNT::VC_GUI_OBJECT* label = m_gui->FindById(kHardTitle)) label->SetVisible(!easy);
    if (m_pagesLoaded) {
        ShowPageOfDifficulty(easy ? 0 : 1);
        m_pages->FillItems();
        // Paging stays locked until the tutorial is passed.
        m_pages->SetPagingEnabled(player->HasPassedTutorial());
        m_pages->Disarm();
    }
    // Clearing this flag means a hide started elsewhere does not bring back the title.
    m_back = false;
}

void gcWindow_Pack::ShowPageOfDifficulty(int32_t difficulty) {
    // Each difficulty keeps its own page. For example, leaving easy on page 2 stores 2 in slot 0
    // and jumps to hard's stored page; returning to easy goes back to page 2. A negative
    // m_pagesDifficulty means no page is stored yet.
    if (difficulty == m_pagesDifficulty) return;
    if (m_pagesDifficulty >= 0) m_difficultyPage[m_pagesDifficulty] = m_pages->GetCurrentPage();
    m_pages->JumpToPage(m_difficultyPage[difficulty]);
    m_pagesDifficulty = difficulty;
}

void gcWindow_Pack::OnShown() {
    if (gcGame* game = gcGameGlobals::GetGame()) game->ShowAd(0, "PacksScreen");
    if (m_pagesLoaded) m_pages->SetCurrentPageOnly(false);
}

void gcWindow_Pack::OnHideBegin() {
    if (m_pagesLoaded) m_pages->SetCurrentPageOnly(true);
}

void gcWindow_Pack::OnHidden() {
    // The title returns only when the back button caused the hide.
    if (!m_back) return;
    if (gcGame* game = gcGameGlobals::GetGame()) game->ShowTitle(false);
}

void gcWindow_Pack::Refresh() {
    if (m_pagesLoaded) m_pages->FillItems();
}

void gcWindow_Pack::OnControlClick(int32_t controlId) {
    // Any click clears the back flag; only the back button sets it again.
    m_back = false;
    if (controlId != kBackButton) return;
    if (VCTutorial* tutorial = gcGameGlobals::GetTutorial()) tutorial->RestartFromCheckpoint();
    if (m_manager) m_manager->Hide(m_name, false);
    m_back = true;
}

// ---------------------------------------------------------------- tiles clicked

void gcWindow_Pack::OnItemClicked(VCPagesItem* item) {
    gcPackManager* packs = Packs();
    if (!packs || !item) return;
    // The pack is selected first, so the levels, confirm and purchase windows all see it as the
    // current pack.
    packs->SelectPack(item->GetIndex());
    if (gcGame* game = gcGameGlobals::GetGame()) game->PlaySound("btnclick");
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    if (!player) return;
    if (packs->GetCurrentPackProgress()) {
        // A pack with progress opens its levels once the fade to black ends.
        gcGameGlobals::ShowBlackScreenThen(m_name, this, &ShowLevelsAfterFade);
        return;
    }
    // Before the tutorial is passed, a locked pack does nothing.
    if (!player->HasPassedTutorial() || !m_manager) return;
    const gcLevelPack* pack = packs->GetCurrentPack();
    // Only the free edition offers to buy a pack that has an in-app key; any other locked pack
    // shows the lock window.
    if (gcGameGlobals::IsFreeEdition() && pack && !pack->GetFirstInAppKey().empty())
        m_manager->ShowConfirmWithResult(kPurchaseConfirm, this, &OnPurchaseAnswer, false);
    else
        m_manager->Show(kLockWindow, false);
}

void gcWindow_Pack::ShowLevelsAfterFade(void* window) {
    VCWindowManager* windows = static_cast<gcWindow_Pack*>(window)->m_manager;
    if (!windows) return;
    windows->Deactivate(kLevelsWindow);
    windows->Show(kLevelsWindow, false);
    // Opening the levels window also hides the window background.
    windows->Hide("window_background", false);
}

void gcWindow_Pack::OnPurchaseAnswer(void* window, int32_t result) {
    VCWindowManager* windows = static_cast<gcWindow_Pack*>(window)->m_manager;
    if (!windows) return;
    // -1 closes the confirm, and 0 restores purchases and then closes it. 1 opens the purchase
    // window while leaving the confirm shown. Any other value is ignored.
    switch (result) {
        case -1:
            windows->Hide(kPurchaseConfirm, false);
            break;
        case 0:
            VCIgpManager::Instance().RestorePurchases();
            windows->Hide(kPurchaseConfirm, false);
            break;
        case 1:
            windows->Show(kPurchaseWindow, false);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- tutorial

void gcWindow_Pack::DisableTutorialControls(VCTutorialStep* step) {
    if (!step) return;
    // Entries that FindTutorialControl cannot find are skipped; each control it finds is recorded
    // so it can be given back later.
    for (const std::string& entry : step->GetDisabledGui())
        if (VNT::VC_GUI_OBJECT* control = FindTutorialControl(m_gui, m_name, entry)) {
            control->SetEnabled(false);
            m_disabledControls.push_back(control);
        }
    for (const std::string& entry : step->GetHiddenGui())
        if (VNT::VC_GUI_OBJECT* control = FindTutorialControl(m_gui, m_name, entry)) {
            control->SetVisible(false);
            m_hiddenControls.push_back(control);
        }
    // A step that opens on "open.packs" returns the pages to the first page.
    if (m_pagesLoaded && step->OpensOn("open.packs")) m_pages->JumpToPage(0);
}

void gcWindow_Pack::EnableTutorialControls(VCTutorialStep*) {
    // The lists are never cleared, so every control recorded by any earlier step is set back each
    // time.
    for (VNT::VC_GUI_OBJECT* control : m_disabledControls) control->SetEnabled(true);
    for (VNT::VC_GUI_OBJECT* control : m_hiddenControls) control->SetVisible(true);
}

void gcWindow_Pack::OnTutorialFinishedEvent() {
    // The step argument is unused, so a null step is accepted here.
    EnableTutorialControls(nullptr);
    if (m_pagesLoaded) m_pages->SetPagingEnabled(true);
}
