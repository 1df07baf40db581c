#pragma once
// The controller of the level being played: owns the board, the command history, the HUD window
// manager, the multiplier and the score and bonus tables; turns rule events into commands, keeps
// the level values the HUD shows, gates input while paused or while cards fly, and runs the
// "level_" commands, scoring and the end of each throw.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "core/ValueTypes.h"
#include "data/Plist.h"
#include "gameplay/AnimatedFlightRunner.h"
#include "gameplay/CardSkin.h"
#include "gameplay/GameplayContext.h"
#include "gameplay/GameplayViews.h"
#include "gameplay/GameprocessSettings.h"
#include "gameplay/Multiplier.h"
#include "gameplay/ScoreHistory.h"
#include "gameplay/ScorePopups.h"
#include "model/Board.h"
#include "model/CommandHistory.h"

class VCWindowManager;
class VCTutorialStep;
class gPlayer_Solitaire;
namespace VNT {
class G_SPRITE;
}

class gcGameplay : public VNT::gListener, public VICommandDelegate {
public:
    // Windowed (as the game builds it): the board draws on the game's card skin and its flights
    // run frame by frame. Otherwise cards have no pictures and flights land headlessly.
    explicit gcGameplay(bool windowed = false);
    ~gcGameplay() override;

    // Reads "gameprocess" of the gameplay settings into the multiplier, the tables and the shake.
    void LoadSettings();

    // ---- level lifecycle ----
    bool LoadLevel(const std::string& resourceName);
    // Why the last LoadLevel refused its level (the reader's or the file's reason, without the
    // file's name); empty after a load that worked.
    const std::string& GetLoadError() const { return m_loadError; }
    // "name_level" shows the current level index + 1, or the level file's levelNumber when no
    // level of a pack is current (a level started by its path).
    void InitLevelValues(int32_t levelNumber = 0);
    void CloseLevel();
    void ReloadLayout();
    void SetBackground(const std::string& spriteName);
    void Update();
    void Draw();
    // The card skin follows the current player's faces texture and "player_back_id"; without a
    // player it is on the default texture and back.
    void UpdateCardSkin();

    // ---- input ----
    void OnPointerDown(uint32_t key);
    void OnPointerUp(uint32_t key);
    void OnPointerMove();

    // ---- commands and flow ----
    void HandleCommand(const std::string& command);
    void Pause();
    void Resume();
    void Restart();
    void NextLevel();
    void UseJokerOnCurrent();
    void ArmJoker();
    // The tutorial's level gives back the items the level used and takes back what the tutorial
    // lent, so it leaves the player's items as they were on entering it.
    void RefundTutorialItems();
    void AddMoney(unsigned int amount);

    // ---- scoring ----
    void ScoreChainRemoval(gcCard* card);
    void ScorePairRemoval(gcCard* a, gcCard* b);
    void UndoPairScore(gcCard* a, gcCard* b);
    std::string ApplyRandomBonus();
    void RevertBonus(const std::string& type);
    void UpdateMultiplierValues();
    void ShowPairScore(int32_t points);
    void ShowScoreText(const std::u16string& text);

    // ---- level end ----
    bool FrameContinues() const;
    void OnLevelComplete();
    void OnStockEmpty();
    void SaveLevelResult();
    void CheckLevelTrophies();
    void ShowThrowResult(void* context, gcScorePopups::Callback callback);
    void ShowFinishPanel();

    // VICommandDelegate
    void OnCommandExecuted(VICommandBase* command) override;
    void OnCommandUndone(VICommandBase* command) override;

    // ---- state ----
    bool IsLevelLoaded() const { return m_levelLoaded; }
    bool IsLevelOver() const { return m_levelOver; }
    bool IsJokerArmed() const { return m_jokerArmed; }
    int32_t GetPauseCount() const { return m_pauseCount; }
    const VNT::gPlist& GetLevelValues() const { return m_levelValues; }
    gcBoard& GetBoard() { return *m_board; }
    VCCommandHistory& GetHistory() { return m_history; }
    gcMultiplier& GetMultiplier() { return m_multiplier; }
    gcBonusTable& GetBonuses() { return m_bonuses; }
    const gcScoreHistory& GetScoreHistory() const { return m_scoreHistory; }
    VCWindowManager* GetHudManager() const { return m_hud; }
    gcGameplayContext& GetContext() { return m_context; }
    const gcCardSkin& GetCardSkin() const { return m_skin; }
    const gcShakeSettings& GetShakeSettings() const { return m_shake; }

private:
    // Event handlers.
    void OnTutorialStepBegin(VCTutorialStep* step);
    void OnTutorialStepHidden(VCTutorialStep* step);
    void OnTutorialFinished();
    // A step that waits on a HUD item the player has none of lends one, in the tutorial's level.
    void LendTutorialItems(const VCTutorialStep& step);
    // Each item: what the level used, less what a shuffle gave back and what was lent, given back
    // when asked; a negative sum is taken from the player's count. The loan is cleared.
    void SettleTutorialItems(gPlayer_Solitaire& player, bool giveBack);
    void OnLevelStarted();
    void CheckCounterAchievements(const char* name, const VNT::gPlist* dictionary);
    void OnNextLevelEvent();
    void OnDealStarted();
    void OnCardSelected(gcCard* card);
    void RunRemovePair(gcCard* a, gcCard* b);
    void OnChainClickEvent(gcCard* card);
    void RunRemoveChain(gcCard* card);

    // Flow helpers.
    bool InputOpen() const;
    bool LeaveLevel(gcBatchCallback then);
    // Back to the tutorial's checkpoint, with no step of the level left shown: every way out of
    // the level and every restart of it, so its steps open again only when it is dealt again.
    void RewindTutorialForLeaving();
    // The level's tip leaves when the level ends, rewound as a restart rewinds it.
    void HideTutorialTipAtLevelEnd();
    void EndLevel();
    void ScoreRemoval(gcCard* first, gcCard* second, bool bonus);
    void CloseToLevels();
    void CloseToMainMenu();
    void FireNextLevel();
    static void ShowFinishPanelThunk(void* self);
    static void OnLevelValueChanged(void* self, const char* key, const VNT::gPlist* values);

    bool m_jokerArmed = false;
    // Jokers and shuffles the tutorial lent in this level, not yet settled.
    int32_t m_lentJokers = 0;
    int32_t m_lentShuffles = 0;
    // Steps that a rewind passes through open only to be hidden: they lend nothing.
    bool m_rewindingTutorial = false;
    VNT::gPlist m_levelValues;
    VNT::gPlist m_scoreTable;
    gcBonusTable m_bonuses;
    gcMultiplier m_multiplier;
    VCCommandHistory m_history;
    // Before the context and the board: the views and the runner outlive the cards.
    gcCardSkin m_skin;
    gcGameplayViews m_views{m_skin};
    gcAnimatedFlightRunner m_runner;
    gcGameplayContext m_context{this};
    std::unique_ptr<gcBoard> m_board;
    VCWindowManager* m_hud = nullptr;
    std::unique_ptr<VNT::G_SPRITE> m_background;
    gcScoreHistory m_scoreHistory;
    bool m_levelLoaded = false;
    std::string m_loadError;
    int32_t m_pauseCount = 0;

    gcShakeSettings m_shake;
    gcScorePopups m_popups;
    // The level has ended (result recorded); nothing plays until a load, restart or new throw.
    bool m_levelOver = false;
    // "pair_font" position at the first popup.
    bool m_pairFontPlaced = false;
    VS_POINTf m_pairFontOffset;
};
