#include "tutorial_walk.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "app/Tutorial.h"
#include "board_player.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/PageNumber.h"
#include "gui/widgets/Pages.h"
#include "gui/windows/Window.h"
#include "gui/windows/WindowManager.h"
#include "model/AddDeck.h"
#include "model/Board.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "screens/LevelPages.h"
#include "screens/LevelWindow.h"
#include "screens/PackWindow.h"
#include "whole_game.h"

namespace playthrough {

namespace {

VCTutorial& Tutorial() { return *gcGameGlobals::GetTutorial(); }

gcGameplay& Gameplay() { return *gcGameGlobals::GetGame()->GetGameplay(); }

gPlayer_Solitaire& Player() { return *gcGameGlobals::GetCurrentPlayer(); }

bool Chain() { return gcGameGlobals::GetChainMode() != 0; }

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The cards a click can take now: on the board, free and not removed.
std::vector<gcCard*> FreeCards() {
    std::vector<gcCard*> cards;
    for (gcCard* card : Gameplay().GetBoard().BoardList())
        if (!card->IsRemoved() && gcDeck::IsPlayable(card)) cards.push_back(card);
    return cards;
}

void ClickHudButton(GameDriver& d, const std::string& window, int32_t id, const std::string& what) {
    VCWindow* panel = Gameplay().GetHudManager()->FindVisible(window);
    if (!panel) d.Fail("no HUD panel " + window + " for the " + what);
    d.ClickWidget(panel->GetGui()->FindById(id), "the HUD's " + what + " button");
}

class Walk {
public:
    explicit Walk(GameDriver& d) : m_d(d), m_board(d) {}

    void Run() {
        m_d.WaitForLoading();
        m_d.WaitForWindow("title");
        m_d.Expect(!Player().HasPassedTutorial(), "a new player has not passed the tutorial");
        m_d.ClickControl("title", 1);
        m_d.WaitForWindow("mode_select");
        const int steps = Tutorial().GetStepCount();
        m_d.Expect(steps > 3, "the tutorial has steps beyond the menus");

        // The menus: the mode, the first pack, the first level.
        SeeStep(0, "mode");
        m_d.ClickControl("mode_select", 2);
        m_d.WaitForWindow("packs");
        SeeStep(1, "packs");
        VCWindow* packs = m_d.Window("packs");
        m_d.Expect(!packs->GetGui()->FindById(1)->IsEnabled(), "the packs step holds the Back button");
        m_d.Expect(!packs->GetGui()->FindById(5)->IsVisible(), "the packs step hides the paging");
        auto* packWindow = dynamic_cast<gcWindow_Pack*>(packs);
        VCPagesItem* pack = packWindow->GetPages()->GetItems().front();
        m_d.ClickWidget(pack->GetGui()->FindById(1), "the first pack's tile");
        m_d.WaitForWindow("levels", 900);
        SeeStep(2, "levels");
        auto* levels = dynamic_cast<SG_WINDOW_LEVEL*>(m_d.Window("levels"));
        VCPagesItem* level = levels->GetLevelPages()->GetItems().front();
        m_d.ClickWidget(level->GetGui()->FindById(1), "the first level's tile");

        // The level: each step in turn, completed by what its text asks.
        LevelSteps(true);

        m_d.WaitFor([] { return Player().HasPassedTutorial(); }, "the passed tutorial", 60);
        m_d.Expect(Tutorial().GetCurrentStep() == nullptr, "no step is left on screen");
        gcGameGlobals::GetSaveWriter()->Wait();
        const std::string saved = ReadAll(gcGameGlobals::GetUserFolder() + "players.xml");
        m_d.Expect(saved.find("passed_tutorial=\"true\"") != std::string::npos,
                   "the saved profile has passed the tutorial");
        // Everything is unlocked again: the pause button leaves the level.
        WholeGame game(m_d);
        game.PauseToMainMenu();
        game.QuitFromTitle();
    }

    // From the level's first tip, each step completed by what its text asks; the last one too when
    // asked, else it stays on screen.
    void LevelSteps(bool finish) {
        if (Chain())
            ChainSteps(finish);
        else
            PairsSteps(finish);
    }

private:
    // The level is dealt, nothing moves and nothing is paused; the step may hold the stock.
    bool Idle() const {
        gcGameplay& gameplay = Gameplay();
        if (!gameplay.IsLevelLoaded()) return false;
        gcBoard& board = gameplay.GetBoard();
        return board.IsActive() && !board.IsAnimating() && !gameplay.GetContext().cardAnimating &&
               !board.GetAddDeck().IsReturningSlots() && gameplay.GetPauseCount() <= 0;
    }

    // The step is the current one and drawn over a settled screen.
    void SeeStep(int index, const std::string& name) {
        m_board.WaitUntil([&] { return Tutorial().GetCurrentIndex() == index && !Tutorial().IsBlocked(); },
                          "tutorial step " + std::to_string(index) + " (" + name + ")");
        if (index > 2) m_board.WaitUntil([&] { return Idle(); }, "the level to settle under step " + name);
        m_d.Frames(10);
        m_d.Expect(Tutorial().GetCurrentIndex() == index, "step " + std::to_string(index) + " stays on screen");
        VCTutorialStep* step = Tutorial().GetCurrentStep();
        auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(step->GetGui()->FindById(2));
        m_d.Expect(label && !label->GetTextW().empty(), "step " + name + " shows its text");
        if (index > 2) ExpectOnlyNamedPanelsOpen(*step);
        m_d.Shot("step_" + std::string(index < 10 ? "0" : "") + std::to_string(index) + "_" + name);
    }

    // In a level a step leaves open the HUD panels it names and no other: each name is a panel of
    // the edition's HUD, so the button its text asks for takes the click, and the pause does not.
    void ExpectOnlyNamedPanelsOpen(const VCTutorialStep& step) {
        const std::vector<std::string>& named = step.GetEnabledElements();
        for (const std::string& element : named)
            if (element.rfind("HUD_", 0) == 0)
                m_d.Expect(Gameplay().GetHudManager()->FindLoaded(element) != nullptr,
                           "the step's " + element + " is a panel of the HUD");
        for (VCWindow* panel : Gameplay().GetHudManager()->LoadedWindowList()) {
            const bool open = std::find(named.begin(), named.end(), panel->GetName()) != named.end();
            m_d.Expect(panel->IsInputLocked() != open, "step " + std::to_string(step.GetIndex()) + " leaves " +
                                                           panel->GetName() + (open ? " locked" : " open"));
        }
        const bool stock = std::find(named.begin(), named.end(), "add_deck") != named.end();
        m_d.Expect(Gameplay().GetBoard().GetAddDeck().IsInputBlocked() != stock,
                   "step " + std::to_string(step.GetIndex()) + (stock ? " holds" : " leaves open") + " the stock");
    }

    void ClickHud(const std::string& window, int32_t id, const std::string& what) {
        ClickHudButton(m_d, window, id, what);
    }

    // A free card with a free partner of its rank; fails when the table has none.
    std::pair<gcCard*, gcCard*> FreePair() {
        const std::vector<gcCard*> cards = FreeCards();
        for (size_t i = 0; i < cards.size(); ++i)
            for (size_t j = i + 1; j < cards.size(); ++j)
                if (gcDeck::IsPairMatch(cards[i], cards[j])) return {cards[i], cards[j]};
        m_d.Fail("the table has no free pair");
    }

    gcCard* ChainMove() {
        gcCard* open = Gameplay().GetBoard().GetDeck().GetCurrentCard();
        for (gcCard* card : FreeCards())
            if (open && gcDeck::IsChainMatch(open, card)) return card;
        return nullptr;
    }

    void PairsSteps(bool finish) {
        SeeStep(3, "select");
        const auto [first, second] = FreePair();
        m_board.ClickCard(first, "the first card of a pair");
        SeeStep(4, "compare");
        m_board.ClickCard(second, "its partner");
        SeeStep(5, "stock");
        m_board.ClickStock();
        SeeStep(6, "joker");
        ClickHud("HUD_joker", 2, "joker");
        m_board.ClickCard(FreeCards().front(), "the joker's card");
        SeeStep(7, "shuffle");
        ClickHud("HUD_shuffle", 3, "shuffle");
        SeeStep(8, "end");
        if (finish) m_board.ClickCard(FreeCards().front(), "a card to play on");
    }

    void ChainSteps(bool finish) {
        SeeStep(3, "play");
        // No card to play yet: the stock, which the step leaves open too, turns up another.
        gcCard* move = ChainMove();
        for (int i = 0; !move && i < 20; ++i) {
            m_board.ClickStock();
            m_board.WaitUntil([&] { return Idle(); }, "the stock's card");
            move = ChainMove();
        }
        if (!move) m_d.Fail("no chain move after twenty cards from the stock");
        m_board.ClickCard(move, "a card one rank from the open card");
        SeeStep(4, "stock");
        m_board.ClickStock();
        SeeStep(5, "joker");
        ClickHud("HUD_joker", 2, "joker");
        SeeStep(6, "shuffle");
        ClickHud("HUD_shuffle", 3, "shuffle");
        SeeStep(7, "end");
        if (finish) m_board.ClickCard(FreeCards().front(), "a card on the joker");
    }

    GameDriver& m_d;
    BoardPlayer m_board;
};

// Where a tip belongs: the player's way through the levels screen, the tutorial's level and the
// next one, each tip checked on every frame of the way from one screen to the next.
class TipsOfTheWay {
public:
    explicit TipsOfTheWay(GameDriver& d) : m_d(d), m_game(d) {}

    // The title, then the mode and packs screens under their tips, up to the levels screen's tip
    // (its picture "levels").
    SG_WINDOW_LEVEL* LevelsUnderTheirTip() {
        m_d.WaitForLoading();
        m_d.WaitForWindow("title");
        m_d.Expect(!Player().HasPassedTutorial(), "the player has not passed the tutorial");
        m_d.ClickControl("title", 1);
        m_d.WaitForWindow("mode_select");
        WaitForTip(0, "the mode screen's tip");
        SG_WINDOW_LEVEL* levels = m_game.OpenFirstPack("");
        WaitForTip(2, "the levels screen's tip");
        return levels;
    }

    // Clicks the level's tile and waits until it is dealt and settled; no tip may show from the
    // frame it is loaded, unless it is the tutorial's level, whose first tip it waits for.
    void OpenLevel(SG_WINDOW_LEVEL* levels, int index) {
        VCPagesItem* tile = levels->GetLevelPages()->GetItems().at(static_cast<size_t>(index));
        m_d.ClickWidget(tile->GetGui()->FindById(1), "level " + std::to_string(index + 1) + "'s tile");
        ReachLevel(index, "level " + std::to_string(index + 1));
    }

    // Takes the stock to its end; from the level's end to the finish panel's show no tip shows.
    void LoseByTheStockToTheFinishPanel(const std::string& shot) {
        m_game.Board().TakeStockToItsEnd();
        bool tip = false;
        m_game.Board().WaitUntil(
            [&] {
                tip = tip || TipShown();
                return m_d.Visible("gameplay_finish");
            },
            "the finish panel");
        m_d.WaitForWindow("gameplay_finish");
        m_d.Frames(5);
        m_d.Expect(!tip && !TipShown(), "no tip shows over the ended level and its finish panel");
        m_d.Shot(shot);
    }

    // Waits until the level (zero-based) of the first pack is loaded, dealt and settled, with the
    // tutorial's first tip in the tutorial's level and no tip in any other.
    void ReachLevel(int index, const std::string& what) {
        bool tip = false;
        m_game.Board().WaitUntil(
            [&] {
                const bool loaded =
                    Gameplay().IsLevelLoaded() && gcGameGlobals::GetPackManager()->GetCurrentLevelIndex() == index;
                if (loaded && index != 0) tip = tip || TipShown();
                return loaded && m_game.Board().Settled() && (index != 0 || Tutorial().GetCurrentIndex() == 3);
            },
            what + " dealt");
        m_d.Frames(10);
        if (index == 0) {
            m_d.Expect(Tutorial().GetCurrentIndex() == 3 && !Tutorial().IsBlocked(),
                       "the tutorial's level shows its first tip");
        } else {
            m_d.Expect(!tip && !TipShown(), "no tip of another screen or level shows over " + what);
        }
    }

    void WaitForTip(int index, const std::string& what) {
        m_game.Board().WaitUntil([&] { return Tutorial().GetCurrentIndex() == index && !Tutorial().IsBlocked(); },
                                 what);
    }

    bool TipShown() const { return Tutorial().GetCurrentStep() != nullptr; }

    GameDriver& m_d;
    WholeGame m_game;
};

}  // namespace

void WalkTheTutorial(GameDriver& d) { Walk(d).Run(); }

void PlayToTheLastTip(GameDriver& d) { Walk(d).LevelSteps(false); }

void LoseTheTutorialsLevelAndGoOn(GameDriver& d) {
    TipsOfTheWay way(d);
    SG_WINDOW_LEVEL* levels = way.LevelsUnderTheirTip();
    way.OpenLevel(levels, 0);
    d.Shot("first_tip");
    way.LoseByTheStockToTheFinishPanel("finish_without_tip");
    // Replay: the level's first tip again, where its step applies.
    d.ClickControl("gameplay_finish", 2);
    d.WaitUntilGone("gameplay_finish");
    way.ReachLevel(0, "the level dealt again");
    d.Shot("first_tip_after_replay");
    way.LoseByTheStockToTheFinishPanel("finish_again_without_tip");
    // Next, though nothing was removed: the second level, without a tip.
    d.ClickControl("gameplay_finish", 1);
    way.ReachLevel(1, "the second level");
    d.Shot("second_level_without_tip");
    way.m_game.PauseToMainMenu();
    way.m_game.QuitFromTitle();
}

void OpenAnotherLevelUnderTheLevelsTip(GameDriver& d) {
    TipsOfTheWay way(d);
    SG_WINDOW_LEVEL* levels = way.LevelsUnderTheirTip();
    d.Expect(WholeGame::OpenLevelTiles(levels).rfind("11", 0) == 0, "the first two levels are open");
    way.OpenLevel(levels, 1);
    d.Shot("second_level_without_tip");
    // The pause hides no tip, and the resume brings none back.
    ClickHudButton(d, "HUD_buttons", 4, "pause");
    d.WaitForWindow("gameplay_pause");
    d.Expect(!way.TipShown(), "no tip waits under the pause");
    d.Shot("pause_without_tip");
    d.ClickControl("gameplay_pause", 1);
    d.WaitUntilGone("gameplay_pause");
    d.Frames(10);
    d.Expect(!way.TipShown(), "no tip comes back after the resume");
    d.Shot("resumed_without_tip");
    // The levels screen again (its picture "levels_after_level"): its tip with it.
    way.m_game.PauseToLevels();
    way.WaitForTip(2, "the levels screen's tip again");
    d.StopLoop();
}

void TutorialStaysPassed(GameDriver& d) {
    d.WaitForLoading();
    d.WaitForWindow("title");
    d.Expect(Player().HasPassedTutorial(), "the next start reads the passed tutorial back");
    d.ClickControl("title", 1);
    d.WaitForWindow("mode_select");
    d.Expect(Tutorial().GetCurrentStep() == nullptr, "no step comes back at the mode screen");
    d.ClickControl("mode_select", 2);
    d.WaitForWindow("packs");
    d.Expect(Tutorial().GetCurrentStep() == nullptr, "no step comes back at the packs screen");
    auto* packs = dynamic_cast<gcWindow_Pack*>(d.Window("packs"));
    VCPages* pages = packs->GetPages();
    d.Expect(packs->GetGui()->FindById(1)->IsEnabled(), "the packs screen's Back button is enabled");
    d.Expect(packs->GetGui()->FindById(5)->IsVisible() && pages->IsPagingEnabled(), "the packs screen pages");
    d.Shot("packs_after_tutorial");
    d.Expect(pages->HasNextPage(), "the packs fill more than one page");
    auto* dots = dynamic_cast<VCGUI_PageNumber*>(packs->GetGui()->FindById(5));
    d.ClickWidget(dots ? dots->GetNextButton() : nullptr, "the packs screen's next arrow");
    d.WaitFor([&] { return pages->GetCurrentPage() == 1; }, "the next page of packs", 100);
    d.Seconds(0.5f);
    d.Shot("packs_page_2");
    d.ClickControl("packs", gcWindow_Pack::kBackButton);
    d.WaitForWindow("title", 900);
    WholeGame(d).QuitFromTitle();
}

}  // namespace playthrough
