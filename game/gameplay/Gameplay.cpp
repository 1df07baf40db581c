/*
 * Runs one level of the card game: it owns the board, the HUD, the command history, the score
 * multiplier and the popups, listens for the board's and tutorial's events and answers with
 * commands, score and changes to the current player's counters. Level values such as the level
 * name, the score, the actions and the multiplier live in a plist whose changes are passed on as
 * counter changes. LoadLevel must succeed before Draw shows anything. A level ends through
 * EndLevel, which saves the result and shows the finish panel once the throw result popup calls
 * back. Items the tutorial lends during its steps are settled when the level is left, restarted or
 * the tutorial ends.
 */
#include "gameplay/Gameplay.h"

#include <pugixml.hpp>

#include <algorithm>
#include <utility>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PlayerSolitaire.h"
#include "app/TrophyTable.h"
#include "app/Tutorial.h"
#include "app/TutorialObject.h"
#include "core/Application.h"
#include "core/Format.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "core/LocalizationTable.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "gameplay/HudWindows.h"
#include "gameplay/LevelScore.h"
#include "gui/particles/ParticleLibrary.h"
#include "gui/windows/WindowManager.h"
#include "model/AddDeck.h"
#include "model/Card.h"
#include "model/Commands.h"
#include "model/Deck.h"
#include "model/GameEvents.h"
#include "model/LevelFile.h"
#include "render/Sprite.h"
#include "screens/FinishPanel.h"

// ---- services of the game ----

namespace {

// Every service is fetched from the globals at each call, and the callers below check each one for
// null.
gPlayer_Solitaire* Player() { return gcGameGlobals::GetCurrentPlayer(); }
gcGame* Game() { return gcGameGlobals::GetGame(); }
VCWindowManager* Windows() { return gcGameGlobals::GetWindowManager(); }
VCTutorial* Tutorial() { return gcGameGlobals::GetTutorial(); }
gcPackManager* Packs() { return gcGameGlobals::GetPackManager(); }
bool EditionFlag(const char* key) { return gcGameGlobals::GetEdition().GetBool(key); }
bool Bowling() { return EditionFlag("bowling"); }

// Sounds and saves are skipped when no game exists.
void PlaySound(const char* name) {
    if (gcGame* game = Game()) game->PlaySound(name);
}

void SaveGame() {
    if (gcGame* game = Game()) game->Save();
}

// Without a player every counter reads 0, so the joker checks see none.
int32_t Counter(const char* name) {
    gPlayer_Solitaire* player = Player();
    return player ? player->GetCounters().GetInt(name) : 0;
}

// The level's number as shown: the current level index + 1, or for a level started by its path
// (no level of a pack is current) the number it carries, 0 when none.
int32_t ShownLevelNumber(int32_t carried) {
    // Index 4 shows 5; with no current level (index -1) and a carried 12 it shows 12.
    gcPackManager* packs = Packs();
    const int32_t index = packs ? packs->GetCurrentLevelIndex() : -1;
    return index >= 0 ? index + 1 : carried;
}

void UpdateTrophies(const std::vector<const char*>& names, const VS_TROPHY_VALUE& value) {
    for (const char* name : names) gcGameGlobals::UpdateTrophy(name, value);
}

std::u16string Localized(const char* key) {
    const VCLocalizationTable* table = gcGameGlobals::GetLocalization();
    // Without a localization table the key itself is shown, converted to UTF-16.
    return table ? table->GetWideByCStr(key) : Utf8ToUtf16(key);
}

// Event ids of the tutorial (the tutorial announces its steps with them).
constexpr int32_t kTutorialStepBegin = 6;
constexpr int32_t kTutorialStepHidden = 7;
constexpr int32_t kTutorialFinished = 9;

}  // namespace

// ---- construction ----

gcGameplay::gcGameplay(bool windowed) : m_popups(Windows()) {
    // Only a windowed gameplay fills the context's views and runner and sets a skin; Update ticks
    // the runner only when the context holds this one.
    if (windowed) {
        UpdateCardSkin();
        m_context.views = &m_views;
        m_context.runner = &m_runner;
    }
    // The board receives the context by pointer, after views and runner have been set.
    m_board = std::make_unique<gcBoard>(&m_context);
    m_hud = InitHudWindowManager(this);
    m_hud->LoadWindowList(gcGameGlobals::GetEdition().GetString("gameplay_windows"));
    // The HUD's "open.", "close." and "click." events drive the tutorial.
    if (gcGame* game = Game()) m_hud->SetEventListener(&game->GetTutorialObject(), &gcTutorialObject::OnWindowEvent);
    // Settings are read into the board and the HUD's owner, so they load after both exist.
    LoadSettings();

    // Each event id is bound to one member; AddListener then registers this object with the
    // context's dispatcher.
    Listen<&gcGameplay::OnCardSelected>(EV_CARD_SELECTED, this);
    Listen<&gcGameplay::RunRemovePair>(EV_PAIR_MATCHED, this);
    Listen<&gcGameplay::OnChainClickEvent>(EV_CHAIN_CLICK, this);
    Listen<&gcGameplay::RunRemoveChain>(EV_CHAIN_MATCHED, this);
    Listen<&gcGameplay::ScoreChainRemoval>(EV_CHAIN_REMOVED, this);
    Listen<&gcGameplay::ScorePairRemoval>(EV_PAIR_REMOVED, this);
    Listen<&gcGameplay::UndoPairScore>(EV_PAIR_RESTORED, this);
    Listen<&gcGameplay::OnStockEmpty>(EV_STOCK_EMPTY, this);
    Listen<&gcGameplay::OnLevelComplete>(EV_LEVEL_COMPLETE, this);
    Listen<&gcGameplay::OnLevelStarted>(EV_LEVEL_STARTED, this);
    Listen<&gcGameplay::OnNextLevelEvent>(EV_NEXT_LEVEL, this);
    Listen<&gcGameplay::CheckCounterAchievements>(EV_COUNTER_CHANGED, this);
    Listen<&gcGameplay::OnDealStarted>(EV_DEAL_BEGIN, this);
    Listen<&gcGameplay::AddMoney>(EV_ADD_MONEY, this);
    Listen<&gcGameplay::OnTutorialStepBegin>(kTutorialStepBegin, this);
    Listen<&gcGameplay::OnTutorialStepHidden>(kTutorialStepHidden, this);
    Listen<&gcGameplay::OnTutorialFinished>(kTutorialFinished, this);
    m_context.Dispatcher().AddListener(this);

    // Changes to level values reach OnLevelValueChanged with this gameplay as its first argument.
    m_levelValues.changeClosure = VNT::gPlist::ChangeClosure{this, &gcGameplay::OnLevelValueChanged};
    // As the delegate, OnCommandExecuted and OnCommandUndone keep the actions count while the
    // history runs commands.
    m_history.SetDelegate(this);
}

gcGameplay::~gcGameplay() {
    // At shutdown the game's window manager may be gone before the gameplay.
    m_popups.SetManager(Windows());
    m_history.Clear();
    DestroyHudWindowManager(m_hud);
}

void gcGameplay::LoadSettings() {
    // A missing settings file is reported by CheckXmlLoaded and leaves scoring, bonuses and shake
    // as they were.
    const std::string name = gcGameGlobals::GetEdition().GetString("gameplay_settings");
    VCResourceRepository* repository = AppRepository;
    pugi::xml_document* document = repository ? repository->GetXml(name) : nullptr;
    CheckXmlLoaded(document, name);
    if (!document) return;
    gcGameprocessSettings settings;
    settings.Load(document->document_element(), gcGameGlobals::GetLocalization());
    // The board reads the same root element before the document is released.
    m_board->LoadSettings(document->document_element());
    repository->Release(name);

    m_multiplier.Configure(settings.actionToMultiplier, settings.timeDecrease, settings.timeReduction);
    m_scoreTable = settings.scoreTable;
    // The bonuses are moved out, since the local settings object is dropped on return.
    m_bonuses = std::move(settings.bonuses);
    m_shake = settings.shake;
}

void gcGameplay::OnLevelValueChanged(void* self, const char* key, const VNT::gPlist* values) {
    // With a game the change goes through it; without one it is fired as EV_COUNTER_CHANGED on
    // this gameplay's own dispatcher.
    if (gcGame* game = Game())
        game->FireCounterChanged(key, values);
    else
        static_cast<gcGameplay*>(self)->m_context.Dispatcher().FirePlistChange(EV_COUNTER_CHANGED, false, key, values);
}

// ---- level lifecycle ----

bool gcGameplay::LoadLevel(const std::string& resourceName) {
    // Returns false with m_loadError set on each failure, so callers always have a reason to show.
    VCResourceRepository* repository = AppRepository;
    m_loadError.clear();
    pugi::xml_document* document = repository ? repository->GetXml(resourceName, &m_loadError) : nullptr;
    if (!document) {
        // A failed fetch without a message still gets one.
        if (m_loadError.empty()) m_loadError = "there is no such file";
        return false;
    }
    // A level file the model refuses leaves everything as it was.
    gcLevelData level;
    std::string error;
    const bool read = gcLevelFile::ReadDocument(*document, resourceName, level, error);
    repository->Release(resourceName);
    if (!read) {
        // The reader names the file first; the caller names it in its own form.
        const std::string prefix = resourceName + ": ";
        // For "a.xml" and the error "a.xml: bad tag" the stored error is "bad tag"; an error
        // without that prefix is kept whole.
        m_loadError = error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
        return false;
    }

    // The loaded flags drop first, so Draw and the context see no level while the board deals
    // again.
    m_levelLoaded = false;
    m_context.levelLoaded = false;
    m_context.BindPlayer();
    // Multiplier, pause count and popups are reset before InitLevelValues, which writes the
    // multiplier's fraction and level into the values.
    m_multiplier.Reset();
    m_pauseCount = 0;
    m_levelOver = false;
    m_popups.Clear();
    m_scoreHistory.Clear();
    InitLevelValues(level.levelNumber);
    // The skin is read again, as the player's faces or back may differ since the last level.
    UpdateCardSkin();
    m_board->RestoreResources();
    // A refusal is explained by the board's own error or by a generic text; the HUD windows are
    // shown either way.
    m_levelLoaded = m_board->StartLevel(level);
    m_context.levelLoaded = m_levelLoaded;
    if (!m_levelLoaded)
        m_loadError = m_board->GetLoadError().empty() ? "the board refused it" : m_board->GetLoadError();
    ShowHudWindows(m_hud);
    return m_levelLoaded;
}

void gcGameplay::InitLevelValues(int32_t levelNumber) {
    // An armed joker never carries over into a new level.
    m_jokerArmed = false;
    gPlayer_Solitaire* player = Player();
    gcPackManager* packs = Packs();
    // The localized format takes the shown number, e.g. level index 2 fills it with 3.
    const std::u16string name = VNT::FormatW(Localized("game_txt_level_number"), ShownLevelNumber(levelNumber));
    m_levelValues.SetString("name_level", Utf16ToUtf8(name).c_str());
    const gcLevelPack* pack = packs ? packs->GetCurrentPack() : nullptr;
    // With no current pack the pack name is left empty.
    m_levelValues.SetString("name_pack", pack ? Utf16ToUtf8(Localized(pack->name_in_game.c_str())).c_str() : "");
    // score_start holds the player's money at the start; score_earned counts up from 0.
    m_levelValues.SetInt("score_start", player ? player->GetCounters().GetInt("player_money") : 0);
    m_levelValues.SetInt("score_earned", 0);
    m_levelValues.SetInt("actions", 0);
    m_levelValues.SetFloat("multipler_percent", m_multiplier.GetFraction());
    m_levelValues.SetInt("multipler_value", m_multiplier.GetLevel());
    if (!player) {
        // Without a player the stock still has the slots a new profile starts with, so takes deal
        // and the level can end.
        if (gcGame* game = Game())
            m_context.Dispatcher().FirePlistChange(EV_COUNTER_CHANGED, false, "player_slots_amount",
                                                   &game->GetPlayerTemplate().GetCounters());
        return;
    }
    // Each of the five counters is fired as changed, so every listener starts from the player's
    // current values.
    for (const char* key :
         {"player_joker_amount", "player_shuffle_amount", "player_slots_amount", "player_money", "player_undo_amount"})
        m_context.Dispatcher().FirePlistChange(EV_COUNTER_CHANGED, false, key, &player->GetCounters());
}

void gcGameplay::CloseLevel() {
    // Items are refunded first, while the level and its history are still in place.
    RefundTutorialItems();
    if (m_background) m_background->Release();
    m_board->ReleaseResources();
    m_hud->DeactivateAll(false);
}

void gcGameplay::ReloadLayout() {
    const std::string name = gcGameGlobals::GetEdition().GetString("gameplay_settings");
    VCResourceRepository* repository = AppRepository;
    // A missing settings file leaves the board's layout as it was; the HUD windows are activated
    // either way.
    if (pugi::xml_document* document = repository ? repository->GetXml(name) : nullptr) {
        m_board->ReloadLayout(document->document_element());
        repository->Release(name);
    }
    ActivateHudWindows(m_hud);
}

void gcGameplay::SetBackground(const std::string& spriteName) {
    if (!m_background) m_background = std::make_unique<VNT::G_SPRITE>();
    m_background->SetFile(spriteName);
    // Without an application the sprite is centred on 1024 x 768, at 512, 384; halves are integer,
    // so a width of 1025 gives 512.
    const int32_t width = ApplicationInstance ? ApplicationInstance->width : 1024;
    const int32_t height = ApplicationInstance ? ApplicationInstance->height : 768;
    if (m_background->transform)
        m_background->transform->SetPosition2D(static_cast<float>(width / 2), static_cast<float>(height / 2));
    m_background->Restore();
}

void gcGameplay::UpdateCardSkin() {
    gPlayer_Solitaire* player = Player();
    // Without a player the skin holds no player's texture: that one may already be given back.
    if (!player) {
        m_skin.SetTexture(DefaultTexture());
        m_skin.SetBackIndex(0);
        return;
    }
    m_skin.SetTexture(player->GetFacesTexture());
    // SetBackIndex falls back to the first back for an index the atlas lacks, e.g. 20 becomes 0.
    m_skin.SetBackIndex(player->GetBackId());
}

void gcGameplay::Update() {
    // While paused nothing advances: no runner tick, no queued events, no board, HUD or
    // multiplier.
    if (m_pauseCount > 0) return;
    // Only the runner this gameplay owns is ticked here, and queued events are flushed right after
    // it in the same frame.
    if (m_context.runner == &m_runner) {
        m_runner.Tick();
        m_context.Dispatcher().FlushQueue();
    }
    m_board->Update();
    m_hud->Update();
    // An ended level keeps the multiplier it ended with while its result shows.
    if (!m_levelOver && m_multiplier.Update(FrameDeltaSeconds)) UpdateMultiplierValues();
}

void gcGameplay::Draw() {
    // Without a loaded level nothing is drawn, not even the background.
    if (!m_levelLoaded) return;
    if (m_background) m_background->Draw();
    m_board->Draw();
    m_hud->Draw();
}

// ---- input ----

bool gcGameplay::InputOpen() const {
    // Input is closed while paused, while cards animate, or while the add deck returns its slots.
    return m_pauseCount <= 0 && !m_board->IsAnimating() && !m_board->GetAddDeck().IsReturningSlots();
}

void gcGameplay::OnPointerDown(uint32_t key) {
    if (!InputOpen()) return;
    // A press a HUD control takes is not also a press on the cards under it.
    bool byControl = false;
    // The HUD sees the press first and reports through byControl whether a control took it.
    m_hud->OnKeyDown(key, &byControl);
    // After the level ends only the HUD takes presses.
    if (byControl || m_levelOver) return;
    // Hover is frozen while cards fly: the press acts on the cards as they lie now, also when the
    // pointer has not moved since they landed.
    m_board->UpdateHover();
    m_board->OnPointerDown(static_cast<int32_t>(key));
}

void gcGameplay::OnPointerUp(uint32_t key) {
    if (!InputOpen()) return;
    m_hud->OnKeyUp(key);
}

void gcGameplay::OnPointerMove() {
    // The board's hover is refreshed on every move, even while input is closed.
    if (InputOpen()) m_hud->IsPointerOverGui();
    m_board->UpdateHover();
}

// ---- commands ----

void gcGameplay::HandleCommand(const std::string& command) {
    // With m_context.chain set the joker is used on the deck's current card at once; otherwise it
    // waits, armed, for the next selected card.
    if (command == "level_use_joker") {
        if (m_context.chain)
            UseJokerOnCurrent();
        else
            ArmJoker();
    } else if (command == "level_use_shuffle") {
        if (!Player() || m_levelOver) return;
        // Commands go through the history, so each counts as an action and can be undone.
        m_history.Execute(new sgCommand_ShuffleUse(m_board.get()));
    } else if (command == "level_take_from_add_deck") {
        if (m_levelOver) return;
        m_history.Execute(new sgCommand_TakeFromAddDeck(m_board.get()));
    } else if (command == "level_close_levels") {
        // The close step runs only when the board's fly-out finishes.
        LeaveLevel(gcBatchCallback::Bind<&gcGameplay::CloseToLevels>(this));
    } else if (command == "level_close_main_menu") {
        LeaveLevel(gcBatchCallback::Bind<&gcGameplay::CloseToMainMenu>(this));
    } else if (command == "level_pause") {
        Pause();
    } else if (command == "level_resume") {
        Resume();
    } else if (command == "level_restart") {
        // The level dealt again begins its tips again, as when it is left; a refused restart
        // leaves them as they are.
        if (!m_board->IsAnimating()) RewindTutorialForLeaving();
        Restart();
    } else if (command == "level_block_input") {
        SetHudWindowsLocked(m_hud, true, nullptr);
        m_board->GetAddDeck().SetInputBlocked(true);
        m_board->SetInputBlocked(true);
    } else if (command == "level_unblock_input") {
        SetHudWindowsLocked(m_hud, false, nullptr);
        m_board->GetAddDeck().SetInputBlocked(false);
        m_board->SetInputBlocked(false);
        // Unblocking also clears the card whitelist that tutorial steps build.
        m_board->GetDeck().ClearWhitelist();
    } else if (command == "level_next_level") {
        NextLevel();
    } else if (command == "level_undo") {
        gPlayer_Solitaire* player = Player();
        if (!player || m_levelOver) return;
        // An undo needs a stored undo item and a still board; the item is spent only when the
        // history actually undid a command.
        if (player->GetCounters().GetInt("player_undo_amount") <= 0 || m_board->IsAnimating()) return;
        if (!m_history.Undo()) return;
        player->SubtractCounter("player_undo_amount", 1);
        player->AddCounter("player_undo_counter", 1);
    } else if (command.compare(0, 10, "level_open") == 0) {
        const std::deque<std::string> pieces = SplitString(command, ' ');
        if (pieces.size() == 2 && Windows()) Windows()->Show(pieces[1], false);
    }
}

void gcGameplay::Pause() {
    // Pauses nest: the tutorial stays blocked until every Pause has had its Resume.
    ++m_pauseCount;
    if (VCTutorial* tutorial = Tutorial()) tutorial->Block();
}

void gcGameplay::Resume() {
    // Extra resumes never take the count below 0, and only the last one hides the pause window and
    // unblocks the tutorial; after two pauses the first resume leaves 1.
    if (m_pauseCount > 0) --m_pauseCount;
    if (m_pauseCount >= 1) return;
    if (VCWindowManager* windows = Windows()) windows->Hide("gameplay_pause", false);
    if (VCTutorial* tutorial = Tutorial()) tutorial->Unblock();
}

void gcGameplay::Restart() {
    // A restart while cards animate is ignored before anything changes.
    if (m_board->IsAnimating()) return;
    if (VCTutorial* tutorial = Tutorial()) tutorial->HideCurrentStep();
    m_jokerArmed = false;
    // Items go back before the board deals again, while the old history still lists what was
    // spent.
    RefundTutorialItems();
    // A refused restart leaves m_levelOver, the popups and the pause count as they were.
    if (!m_board->Restart()) return;
    m_levelOver = false;
    m_popups.Clear();
    // Lowers the pause count by one, so a restart issued from one pause plays on.
    Resume();
}

bool gcGameplay::LeaveLevel(gcBatchCallback then) {
    // A fly-out that cannot start leaves the level as it is.
    if (!m_board->FlyOutAndThen(then)) return false;
    Resume();
    m_hud->HideAll(false);
    RefundTutorialItems();
    RewindTutorialForLeaving();
    return true;
}

void gcGameplay::RewindTutorialForLeaving() {
    VCTutorial* tutorial = Tutorial();
    if (!tutorial) return;
    // While set, LendTutorialItems lends nothing, so steps that begin again during the rewind hand
    // out no items.
    m_rewindingTutorial = true;
    VCTutorialStep* step = tutorial->GetCurrentStep();
    if (step && !step->IsCheckpoint()) tutorial->RestartFromCheckpoint();
    tutorial->RestartFromCheckpoint();
    m_rewindingTutorial = false;
    // The level's tip does not stay over the screen that follows: the checkpoint's step opens again
    // on its own trigger when the level is dealt again.
    tutorial->HideCurrentStep();
}

void gcGameplay::HideTutorialTipAtLevelEnd() {
    VCTutorial* tutorial = Tutorial();
    if (!tutorial) return;
    // The finish panel is never under a tip. A Replay deals the checkpoint's step again, a Next
    // takes no step of this level along.
    VCTutorialStep* step = tutorial->GetCurrentStep();
    m_rewindingTutorial = true;
    if (step && !step->IsCheckpoint()) tutorial->RestartFromCheckpoint();
    m_rewindingTutorial = false;
    tutorial->HideCurrentStep();
}

void gcGameplay::NextLevel() {
    gcPackManager* packs = Packs();
    const gcLevelPack* pack = packs ? packs->GetCurrentPack() : nullptr;
    if (!pack) return;
    // On the pack's last level the fly-out ends on the levels screen with the HUD hidden;
    // otherwise it ends by posting EV_NEXT_LEVEL. A fly-out that cannot start changes nothing.
    if (packs->GetCurrentLevelIndex() == pack->GetLevelCount() - 1) {
        if (!m_board->FlyOutAndThen(gcBatchCallback::Bind<&gcGameplay::CloseToLevels>(this))) return;
        m_hud->HideAll(false);
    } else {
        if (!m_board->FlyOutAndThen(gcBatchCallback::Bind<&gcGameplay::FireNextLevel>(this))) return;
        Resume();
    }
    // Left as any other way leaves it: the tutorial's items back, its steps back to the level's
    // first, while this is still the current level.
    RefundTutorialItems();
    RewindTutorialForLeaving();
}

void gcGameplay::CloseToLevels() {
    m_board->SetActive(false);
    if (gcGame* game = Game()) game->SelectPackOfPathLevel();
    if (VCWindowManager* windows = Windows()) windows->Show("levels", false);
    m_levelLoaded = false;
    m_context.levelLoaded = false;
}

void gcGameplay::CloseToMainMenu() {
    m_board->SetActive(false);
    // Either free edition shows the title in free mode and then an ad.
    const bool free = EditionFlag("free") || EditionFlag("f2p");
    if (gcGame* game = Game()) game->ShowTitle(free);
    m_levelLoaded = false;
    m_context.levelLoaded = false;
    if (free)
        if (gcGame* game = Game()) game->ShowAd(13, "LevelGameToMainMenu");
}

// Posted to the dispatcher rather than handled inside the fly-out callback.
void gcGameplay::FireNextLevel() { m_context.Dispatcher().Post(EV_NEXT_LEVEL, true); }

void gcGameplay::OnNextLevelEvent() {
    gcPackManager* packs = Packs();
    gcGame* game = Game();
    if (!game) return;
    // Without a pack manager level index 0 is tried.
    const int32_t next = packs ? packs->GetCurrentLevelIndex() + 1 : 0;
    if (game->StartLevel(next, "")) return;
    // Reported as a level tile reports it; the finished level's table and HUD give way to the
    // levels screen.
    const gcLevelPack* pack = packs ? packs->GetCurrentPack() : nullptr;
    // Without a pack a failed index 3 is reported as "4".
    game->ReportLevelNotLoaded(pack ? pack->GetLevelPath(next) : std::to_string(next + 1));
    m_hud->HideAll(false);
    RewindTutorialForLeaving();
    CloseToLevels();
}

void gcGameplay::UseJokerOnCurrent() {
    gcCard* current = m_board->GetDeck().GetCurrentCard();
    // A joker needs a player, a running level, a current card and a joker counter other than 0.
    if (!Player() || m_levelOver || !current || Counter("player_joker_amount") == 0) return;
    m_board->GetDeck().ClearSelection();
    PlaySound("joker_click");
    m_history.Execute(new sgCommand_JokerUse(current));
}

void gcGameplay::ArmJoker() {
    if (!Player() || m_levelOver || Counter("player_joker_amount") == 0) return;
    m_board->GetDeck().ClearSelection();
    PlaySound("joker_click");
    m_jokerArmed = true;
}

void gcGameplay::OnCardSelected(gcCard* card) {
    if (!m_jokerArmed) {
        PlaySound("card_select");
        return;
    }
    // The joker stays armed when the command does not run on this card.
    if (m_history.Execute(new sgCommand_JokerUse(card))) m_jokerArmed = false;
}

void gcGameplay::RunRemovePair(gcCard* a, gcCard* b) {
    m_history.Execute(new sgCommand_RemovePair(&m_board->GetDeck(), a, b));
}

void gcGameplay::OnChainClickEvent(gcCard*) {}

void gcGameplay::RunRemoveChain(gcCard* card) {
    m_history.Execute(new sgCommand_RemoveChain(&m_board->GetDeck(), card));
}

void gcGameplay::OnCommandExecuted(VICommandBase*) {
    // The actions value follows the history: one more per executed command, one less per undone
    // one.
    m_levelValues.SetInt("actions", m_levelValues.GetInt("actions") + 1);
}

void gcGameplay::OnCommandUndone(VICommandBase*) {
    m_levelValues.SetInt("actions", m_levelValues.GetInt("actions") - 1);
}

void gcGameplay::RefundTutorialItems() {
    gPlayer_Solitaire* player = Player();
    if (!player || player->HasPassedTutorial()) return;
    // Only the tutorial's own level gives its items back: elsewhere they are spent for good.
    gcGame* game = Game();
    if (!game || !game->GetTutorialObject().RunsInCurrentLevel()) return;
    // With giveBack set the player gets back what this level's commands spent, less what was lent.
    SettleTutorialItems(*player, true);
    // Each command is refunded once: the level is being left or dealt again.
    m_history.Clear();
    // An undo stock used up is topped back to one.
    if (player->GetCounters().GetInt("player_undo_amount") == 0) player->SetCounter("player_undo_amount", 1);
    SaveGame();
}

void gcGameplay::SettleTutorialItems(gPlayer_Solitaire& player, bool giveBack) {
    // Counts the jokers and shuffles in the history and settles them against what the tutorial
    // lent.
    int32_t jokers = 0;
    int32_t shuffles = 0;
    // A shuffle already gave back the jokers that lay on the cards it shuffled.
    int32_t returned = 0;
    for (const auto& command : m_history.Commands()) {
        if (command->GetName() == "joker_use") ++jokers;
        if (command->GetName() == "shuffle_use") {
            ++shuffles;
            if (const auto* shuffle = dynamic_cast<const sgCommand_ShuffleUse*>(command.get()))
                returned += static_cast<int32_t>(shuffle->ReturnedJokers());
        }
    }
    // E.g. 3 jokers used, 1 returned by a shuffle and 1 lent gives 1 back; no jokers used with 1
    // lent takes 1 away.
    const std::pair<const char*, int32_t> items[] = {
        {"player_joker_amount", std::max(jokers - returned, 0) - m_lentJokers},
        {"player_shuffle_amount", shuffles - m_lentShuffles}};
    // Loans are cleared once settled, so a later settle does not count them again.
    m_lentJokers = m_lentShuffles = 0;
    for (const auto& [item, amount] : items) {
        if (amount > 0 && giveBack) player.AddCounter(item, amount);
        if (amount < 0) player.SubtractCounter(item, -amount);
    }
}

void gcGameplay::LendTutorialItems(const VCTutorialStep& step) {
    gPlayer_Solitaire* player = Player();
    gcGame* game = Game();
    // Lent only where the refund settles the loan.
    if (m_rewindingTutorial || !m_levelLoaded || !player || player->HasPassedTutorial() || !game ||
        !game->GetTutorialObject().RunsInCurrentLevel())
        return;
    struct Item {
        const char* window;
        const char* counter;
        int32_t& lent;
    };
    const Item items[] = {{"HUD_joker", "player_joker_amount", m_lentJokers},
                          {"HUD_shuffle", "player_shuffle_amount", m_lentShuffles}};
    // For each enabled HUD button whose counter is 0 the player gets one, recorded as lent; a
    // repeated element lends no more, as the counter is then 1.
    for (const std::string& element : step.GetEnabledElements()) {
        for (const Item& item : items) {
            if (element != item.window || player->GetCounters().GetInt(item.counter) > 0) continue;
            player->AddCounter(item.counter, 1);
            ++item.lent;
        }
    }
}

void gcGameplay::AddMoney(unsigned int amount) {
    gPlayer_Solitaire* player = Player();
    if (!player) return;
    player->AddCounter("player_money", static_cast<int32_t>(amount));
    SaveGame();
}

void gcGameplay::OnLevelStarted() {
    // A new deal starts with no undo history and a reset multiplier, shown at once.
    m_history.Clear();
    m_multiplier.Reset();
    UpdateMultiplierValues();
}

void gcGameplay::OnDealStarted() {
    // Only the first slot top card with a match on the board gets a hint: the matching card shakes
    // with the shake values from the settings.
    for (gcCard* top : m_board->GetAddDeck().SlotTopCards()) {
        if (gcCard* match = m_board->FindMatchFor(top)) {
            match->StartHintSwing(m_shake.shift, m_shake.speed, m_shake.damping);
            return;
        }
    }
}

void gcGameplay::OnTutorialStepBegin(VCTutorialStep* step) {
    // Steps up to index 2 leave input alone; later ones lock the whole HUD and then open only what
    // the step enables.
    if (!step || step->GetIndex() <= 2) return;
    SetHudWindowsLocked(m_hud, true, nullptr);
    bool boardBlocked = true;
    bool addDeckBlocked = true;
    gcCard* remembered = nullptr;
    gcDeck& deck = m_board->GetDeck();
    for (const std::string& element : step->GetEnabledElements()) {
        // card_ followed by an id whitelists that card; card_-1 instead whitelists the first
        // slot's top card after giving it the value of the remembered card.
        if (element.rfind("card_", 0) == 0) {
            boardBlocked = false;
            int32_t id = StringToInt(std::string_view(element).substr(5));
            if (id == -1 && remembered) {
                // The reserve card made to match the remembered one; without one nothing is allowed.
                gcCard* slotCard = m_board->GetAddDeck().FirstSlotTopCard();
                if (!slotCard) {
                    remembered = nullptr;
                    continue;
                }
                deck.SetCardValue(slotCard, remembered->GetValue());
                id = slotCard->GetId();
            }
            gcCard* card = deck.WhitelistCard(id);
            // Cards are remembered in pairs: a card named first is remembered and the next one
            // clears it, so card_5 then card_-1 makes the slot card match card 5.
            remembered = remembered ? nullptr : card;
        } else if (element.rfind("HUD_", 0) == 0) {
            // Each HUD_ element unlocks only its own window.
            SetHudWindowsLocked(m_hud, false, element.c_str());
        } else if (element == "add_deck") {
            addDeckBlocked = false;
        } else if (element == "all_card") {
            boardBlocked = false;
        }
    }
    // The board stays blocked unless a card element or all_card appears; the add deck stays
    // blocked unless add_deck appears.
    m_board->SetInputBlocked(boardBlocked);
    m_board->GetAddDeck().SetInputBlocked(addDeckBlocked);
    // No step waits on a button that cannot work.
    LendTutorialItems(*step);
}

// A hidden step gives back all input and drops the whitelist.
void gcGameplay::OnTutorialStepHidden(VCTutorialStep*) { HandleCommand("level_unblock_input"); }

void gcGameplay::OnTutorialFinished() {
    HandleCommand("level_unblock_input");
    // What the tutorial lent and the level did not spend goes back; what it spent stays spent.
    gPlayer_Solitaire* player = Player();
    // With giveBack unset only a negative balance, loans that were not spent, is taken back.
    if (player && (m_lentJokers > 0 || m_lentShuffles > 0)) SettleTutorialItems(*player, false);
    SaveGame();
}

void gcGameplay::CheckCounterAchievements(const char* name, const VNT::gPlist*) {
    gPlayer_Solitaire* player = Player();
    // Only trophy groups that track this counter are refreshed, each from the player's current
    // values.
    if (!name || !player) return;
    for (const gcTrophyGroup& group : TrophyGroups()) {
        if (group.statistic != gcTrophyStatistic::Counter || std::string_view(group.counter) != name) continue;
        VS_TROPHY_VALUE value;
        FillTrophyValue(group, *player, Packs(), value);
        UpdateTrophies(group.names, value);
    }
}

// ---- scoring ----

void gcGameplay::ScoreChainRemoval(gcCard* card) {
    // A chain removal scores the deck's current card with the removed one, and takes the bonus
    // from the removed card only.
    if (!card) return;
    ScoreRemoval(m_board->GetDeck().GetCurrentCard(), card, card->State().bonus);
}

void gcGameplay::ScorePairRemoval(gcCard* a, gcCard* b) {
    if (!a || !b) return;
    // A pair counts as a bonus when either card carries one.
    ScoreRemoval(a, b, a->State().bonus || b->State().bonus);
}

void gcGameplay::ScoreRemoval(gcCard* first, gcCard* second, bool bonus) {
    PlaySound("card_match");
    PlaySound("card_fly");
    const bool firstSpecial = first && first->IsSpecial();
    const bool secondSpecial = second && second->IsSpecial();
    // Points come from the score table, whether each card is special and the multiplier level
    // before this match; the match then raises the multiplier.
    const int32_t points = ScorePoints(m_scoreTable, firstSpecial, secondSpecial, m_multiplier.GetLevel());
    m_levelValues.SetInt("score_earned", m_levelValues.GetInt("score_earned") + points);
    if (gPlayer_Solitaire* player = Player()) {
        player->AddCounter("player_money", points);
        SaveGame();
    }
    m_multiplier.AddMatch();
    // A bonus is drawn only for bonus removals, and its type is stored with the points so an undo
    // can revert both.
    const std::string type = bonus ? ApplyRandomBonus() : std::string();
    m_scoreHistory.Add({points, type, first, second});
    ShowPairScore(points);
}

void gcGameplay::UndoPairScore(gcCard* a, gcCard* b) {
    // Only the newest entry for this pair is taken back; a pair with no entry changes nothing.
    const std::optional<gcScoreEntry> entry = m_scoreHistory.TakeNewestFor(a, b);
    if (!entry) return;
    m_levelValues.SetInt("score_earned", m_levelValues.GetInt("score_earned") - entry->points);
    if (gPlayer_Solitaire* player = Player()) {
        player->SubtractCounter("player_money", entry->points);
        SaveGame();
    }
    RevertBonus(entry->bonusType);
}

std::string gcGameplay::ApplyRandomBonus() {
    gPlayer_Solitaire* player = Player();
    if (!player) return {};
    const bool passed = player->HasPassedTutorial();
    // The draw is told whether the tutorial is still running.
    const std::string type = m_bonuses.Draw(!passed);
    // A counter bonus adds its value to the player counter of the same name and shows its text;
    // any other type removes specials from the board, but only once the tutorial is passed.
    if (IsCounterBonus(type)) {
        const int32_t value = m_bonuses.ValueOf(type);
        player->AddCounter(type.c_str(), value);
        ShowScoreText(VNT::FormatW(m_bonuses.TextOf(type), value));
        return type;
    }
    if (passed) m_board->RemoveSpecialsBonus();
    return type;
}

void gcGameplay::RevertBonus(const std::string& type) {
    // Only counter bonuses are reverted; a board bonus stays.
    if (!IsCounterBonus(type)) return;
    if (gPlayer_Solitaire* player = Player()) player->SubtractCounter(type.c_str(), m_bonuses.ValueOf(type));
}

void gcGameplay::UpdateMultiplierValues() {
    // The fraction is written on every call, the level only when it differs, with a sound only on
    // a rise: 2 to 3 plays it, 3 to 1 is silent.
    m_levelValues.SetFloat("multipler_percent", m_multiplier.GetFraction());
    const int32_t shown = m_levelValues.GetInt("multipler_value");
    const int32_t level = m_multiplier.GetLevel();
    if (shown == level) return;
    m_levelValues.SetInt("multipler_value", level);
    if (shown < level) PlaySound("multiplier");
}

void gcGameplay::ShowPairScore(int32_t points) {
    VCParticleLibrary* library = gcGameGlobals::GetParticleLibrary();
    if (!library) return;
    // Without input the popups appear at (0, 0).
    const VS_POINTi pointer = AppInput ? AppInput->GetMousePosition() : VS_POINTi{};
    if (VCParticlesFont* font = library->GetFont("pair_font")) {
        // The font's first position is kept as an offset from the pointer: an offset of (0, -20)
        // with the pointer at (100, 200) places the text at (100, 180).
        if (!m_pairFontPlaced) {
            m_pairFontOffset = font->GetPosition();
            m_pairFontPlaced = true;
        }
        font->SetText(std::to_string(points));
        font->SetPosition(static_cast<float>(pointer.x) + m_pairFontOffset.x,
                          static_cast<float>(pointer.y) + m_pairFontOffset.y);
        library->Start("pair_font");
    }
    if (VCParticles* sprite = library->Get("pair_sprite")) {
        sprite->SetPosition(static_cast<float>(pointer.x), static_cast<float>(pointer.y));
        library->Start("pair_sprite");
    }
}

void gcGameplay::ShowScoreText(const std::u16string& text) { m_popups.ShowBonus(text); }

// ---- level end ----

bool gcGameplay::FrameContinues() const {
    gcPackManager* packs = Packs();
    // The level index is -1 without a pack manager.
    return FrameContinuesFor(Bowling(), m_board->Throws(), packs ? packs->GetCurrentLevelIndex() : -1);
}

void gcGameplay::OnLevelComplete() {
    // Ignored without a level or after it ended, so a repeated event ends nothing twice; a frame
    // that continues starts the next throw and shows its result without a callback.
    if (!m_levelLoaded || m_levelOver) return;
    if (FrameContinues()) {
        m_board->StartNextThrow();
        ShowThrowResult(nullptr, nullptr);
        return;
    }
    EndLevel();
}

void gcGameplay::OnStockEmpty() {
    if (!m_levelLoaded || m_levelOver) return;
    // Outside bowling any new pass goes on; in bowling only while the frame continues. Otherwise
    // the end of the stock completes the level.
    const bool newPass = m_board->GetAddDeck().NextPass();
    if (newPass && (!Bowling() || FrameContinues())) {
        ShowThrowResult(nullptr, nullptr);
        return;
    }
    OnLevelComplete();
}

void gcGameplay::EndLevel() {
    // Set first, so later completion events, board presses and the multiplier stop.
    m_levelOver = true;
    HideTutorialTipAtLevelEnd();
    if (gPlayer_Solitaire* player = Player()) {
        // A throw result of 0 extends the strike run and may raise its best; any other result
        // resets the run to 0.
        if (m_board->ThrowResult() == 0) {
            player->AddCounter("player_strike_counter", 1);
            const int32_t run = player->GetCounters().GetInt("player_strike_counter");
            if (run > player->GetCounters().GetInt("player_strike_counter_max"))
                player->SetCounter("player_strike_counter_max", run);
        } else {
            player->SetCounter("player_strike_counter", 0);
        }
    }
    // The result is saved before scores are submitted and before the result popup, whose callback
    // shows the finish panel.
    SaveLevelResult();
    if (gcGame* game = Game()) game->SubmitScores();
    ShowThrowResult(this, &gcGameplay::ShowFinishPanelThunk);
}

void gcGameplay::SaveLevelResult() {
    gcPackManager* packs = Packs();
    gLevelInfo* record = packs ? packs->GetCurrentLevelInfo() : nullptr;
    // Only a pack level with a player has a record to update; a level started by its path saves
    // nothing.
    if (!record || !Player()) return;
    UpdateLevelRecord(record->progress, m_board->Throws());
    if (gcGame* game = Game()) game->UnlockAfterLevel();
    SaveGame();
    CheckLevelTrophies();
}

void gcGameplay::CheckLevelTrophies() {
    gPlayer_Solitaire* player = Player();
    if (!player) return;
    using S = gcTrophyStatistic;
    // Only these three pack statistics are checked after a level; counter trophies follow counter
    // changes instead.
    for (const S statistic : {S::PacksScoring300, S::MaxScorePacks, S::AllPacksWon}) {
        for (const gcTrophyGroup& group : TrophyGroups()) {
            if (group.statistic != statistic) continue;
            VS_TROPHY_VALUE value;
            FillTrophyValue(group, *player, Packs(), value);
            UpdateTrophies(group.names, value);
        }
    }
}

void gcGameplay::ShowThrowResult(void* context, gcScorePopups::Callback callback) {
    m_popups.ShowWord(m_board->ThrowResult(), m_board->CountRemovedSpecials(), context, callback);
}

// Bridges the popup's plain callback to the member; the context is this gameplay.
void gcGameplay::ShowFinishPanelThunk(void* self) { static_cast<gcGameplay*>(self)->ShowFinishPanel(); }

void gcGameplay::ShowFinishPanel() {
    VCWindowManager* windows = Windows();
    if (!windows) return;
    // A window of another type is left unfilled.
    auto* panel = dynamic_cast<SG_FINISH_PANEL*>(windows->ShowQueued("gameplay_finish", false));
    if (!panel) return;
    panel->ShowWord(m_board->ThrowResult(), m_board->CountRemovedSpecials());
    // Bowling joins throws with spaces, other editions with slashes.
    const std::u16string separator = Bowling() ? u" " : u"/";
    const int32_t specials = m_board->GetSpecialCount();
    const std::u16string attempt = MakeScoreText(m_board->Throws(), specials, separator);
    gcPackManager* packs = Packs();
    // The record is read only with both a player and a pack manager.
    const gLevelInfo* record = packs && Player() ? packs->GetCurrentLevelInfo() : nullptr;
    // A level without a record (started by its path) shows what it has; no line is left unfilled.
    if (record && !record->progress.empty())
        panel->SetTexts(attempt, MakeScoreText(record->progress, specials, separator));
    else
        panel->SetTexts(ShownLevelNumber(m_board->GetLevelNumber()), attempt, std::nullopt);
}
