/*
 * Drives a whole play-through of the game from the test side and checks what each screen shows
 * against the live game's globals: the player manager, the current player's counters, the pack
 * manager and the gameplay. WholeGame pairs a GameDriver, which clicks controls, waits for windows
 * and takes shots, with a BoardPlayer that plays the cards. The first start goes from the title
 * through player creation, two levels, the pause, the HUD's items, the options and the shop, and
 * each step expects the screen the previous one left. Facts gathers what that start leaves into a
 * Kept, which can be written to a name=value file. A second start reads it back and compares the
 * title, the options, the level tiles and the shop against it.
 */
#include "whole_game.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "app/PackProgress.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/Tutorial.h"
#include "core/LocalizationTable.h"
#include "core/StringUtils.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/LineBox.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/Pages.h"
#include "gui/widgets/Slider.h"
#include "gui/windows/StockWindows.h"
#include "gui/windows/Window.h"
#include "gui/windows/WindowManager.h"
#include "model/AddDeck.h"
#include "model/Board.h"
#include "model/Pile.h"
#include "screens/FinishPanel.h"
#include "screens/LevelPages.h"
#include "screens/LevelWindow.h"
#include "screens/OptionsWindow.h"
#include "screens/PackWindow.h"
#include "screens/PlayersWindow.h"
#include "screens/ShopWindow.h"
#include "screens/TitleTopWindow.h"

namespace playthrough {

namespace {

// Null when the game has no current player; most callers below dereference it only after the first
// start has made one.
gPlayer_Solitaire* Current() { return gcGameGlobals::GetCurrentPlayer(); }

// Null before the game exists, so the wait conditions that call it stay false until then.
gcGameplay* Gameplay() {
    gcGame* game = gcGameGlobals::GetGame();
    return game ? game->GetGameplay() : nullptr;
}

// An absent player reads as -1 for every counter. A value of -1 can still satisfy a comparison
// such as "money > before" if the player appears in between.
int Counter(const char* name) {
    gPlayer_Solitaire* player = Current();
    return player ? player->GetCounters().GetInt(name) : -1;
}

// Volumes are compared and kept as whole thousandths: 0.3f gives "300", and 0.2996f rounds to
// "300" as well.
std::string Text(float value) {
    std::ostringstream out;
    out << std::lround(value * 1000.0f);
    return out.str();
}

// The easy records, one "pack:last level:open levels:score" a pack.
std::string EasyProgress(const gPlayer_Solitaire& player) {
    // Pack list 0 is the easy mode's record. Each pack adds its own "name:last:open:score " item
    // with a trailing space, so a player with no easy packs yields an empty string. For example,
    // pack_01 with last level 1, two open levels and score 1500 gives "pack_01:1:2:1500 ".
    std::string text;
    for (const gcPackProgress& pack : player.GetPackList(0)) {
        int open = 0;
        for (const gLevelInfo& level : pack.levels) open += level.is_open ? 1 : 0;
        text += pack.name + ":" + std::to_string(pack.last_level) + ":" + std::to_string(open) + ":" +
                std::to_string(pack.TotalScore()) + " ";
    }
    return text;
}

// The pixels of a box's middle that stand out from the colour most of the box has: its text.
int InkOn(const Screenshot& shot, VNT::VC_GUI_OBJECT& box) {
    // The composed world position is taken as the box's centre, and the sampled window runs out
    // from it on both sides.
    VS_TRANSFORM3 world;
    box.GetTransform()->ComposeWorld(world);
    // Only the middle 90% of the width and 60% of the height is sampled, which keeps the box's
    // border out. For a 200x40 box, halfW is 90 and halfH is 12, giving a 181x25 grid of 4525
    // samples.
    const int halfW = int(box.GetWidth() * 0.45f), halfH = int(box.GetHeight() * 0.3f);
    const int cx = int(world.position.x), cy = int(world.position.y);
    auto luma = [&](int x, int y) {
        const Rgb c = shot.At(x, y);
        // A weighted brightness with weights 3:6:1 out of 10; pure white (255,255,255) gives
        // (765+1530+255)/10 = 255.
        return (c.r * 3 + c.g * 6 + c.b) / 10;
    };
    std::vector<int> all;
    for (int y = cy - halfH; y <= cy + halfH; ++y)
        for (int x = cx - halfW; x <= cx + halfW; ++x) all.push_back(luma(x, y));
    if (all.empty()) return 0;
    // A partial sort is enough to find the median. Because most of the box is background, the
    // median brightness is the background's.
    std::nth_element(all.begin(), all.begin() + all.size() / 2, all.end());
    const int ground = all[all.size() / 2];

    int ink = 0;
    // A pixel counts as ink only when its brightness is more than 90 away from the background, in
    // either direction, so both dark text on light boxes and light text on dark boxes count.
    for (int value : all) ink += std::abs(value - ground) > 90 ? 1 : 0;
    return ink;
}

// A label's text, empty without the label.
std::u16string LabelText(VCGuiRoot* gui, int32_t id) {
    // A missing root, an unknown id or a widget that is not a label all end as null here, and so
    // as an empty string.
    auto* label = gui ? dynamic_cast<VNT::VC_GUI_WLABEL*>(gui->FindById(id)) : nullptr;
    return label ? label->GetTextW() : std::u16string();
}

bool Bowling() { return gcGameGlobals::GetEdition().GetBool("bowling"); }

}  // namespace

// ---------------------------------------------------------------- kept facts

void Kept::Write(const fs::path& file) const {
    // The map writes its names in sorted order, one name=value line each.
    std::ofstream out(file);
    for (const auto& [name, value] : values) out << name << '=' << value << '\n';
}

// A missing or unreadable file yields an empty Kept, because the first getline already fails.
Kept Kept::Read(const fs::path& file) {
    Kept kept;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        // The split is at the first '=', so a value may itself contain '='. Lines without one are
        // skipped, and a repeated name keeps its last value.
        if (equals != std::string::npos) kept.values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return kept;
}

const std::string& Kept::Get(const std::string& name) const {
    // A static fallback, so the returned reference stays valid after the call. Names the first
    // start never wrote read as "(none)".
    static const std::string none = "(none)";
    const auto found = values.find(name);
    return found == values.end() ? none : found->second;
}

// ---------------------------------------------------------------- first start

void WholeGame::FirstStartReachesTitle() {
    m_d.WaitForLoading();
    m_d.WaitForWindow("title");
    gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    // A fresh install has exactly one player, the default one, and it must already be current when
    // the title appears.
    m_d.Expect(players && players->GetCount() == 1 && Current(), "the first start has one player, and it is current");
    auto* top = dynamic_cast<SG_WINDOW_TITLE_TOP*>(m_d.Window("title_top"));
    m_d.Expect(top && top->GetPlayerName() == Current()->GetName(), "the greeting names the default player");
    m_d.Shot("title");
}

VCWindow* WholeGame::OpenFromTitle(int32_t button, const std::string& window, const std::string& shot) {
    // The caller must be on the title. The returned window is whatever the driver finds under that
    // name, and it may be null.
    m_d.ClickControl("title", button);
    m_d.WaitForWindow(window);
    m_d.Shot(shot);
    return m_d.Window(window);
}

void WholeGame::CreateAndChooseAPlayer() {
    OpenFromTitle(6, "player_list", "players");
    m_d.ClickControl("player_list", 5);
    m_d.WaitForWindow("player_enter_name");
    m_d.TypeText(kPlayerName);
    // The shot is taken before the box is read, so the ink count measures the frame that showed
    // the typed name.
    const Screenshot typed = m_d.Shot("player_enter_name");
    VCWindow* entry = m_d.Window("player_enter_name");
    auto* box = entry ? dynamic_cast<VNT::VC_GUI_LINEBOX*>(entry->GetGui()->FindById(2)) : nullptr;
    m_d.Expect(box && Utf16ToUtf8(box->GetText()) == kPlayerName, "the name entry shows the typed name");
    // At least 40 contrasting pixels means the text is actually drawn, not just held in the
    // widget's text.
    m_d.Expect(InkOn(typed, *box) >= 40,
               "the typed name stands out from its box (" + std::to_string(InkOn(typed, *box)) + " pixels of ink)");
    // Control 3 of the entry window confirms the name; the window must close before the list is
    // searched.
    m_d.ClickControl("player_enter_name", 3);
    m_d.WaitUntilGone("player_enter_name");

    auto* players = dynamic_cast<SG_WINDOW_PLAYERS*>(m_d.Window("player_list"));
    VNT::VC_GUI_LISTBOX* list = players ? players->GetList() : nullptr;
    if (!list) m_d.Fail("the players screen shows no list");
    int row = -1;
    // The loop does not stop at the first match, so a duplicate name resolves to its last row.
    for (int i = 0; i < list->GetRowCount(); ++i)
        if (Utf16ToUtf8(list->GetItem(i)) == kPlayerName) row = i;
    m_d.Expect(row >= 0, "the list shows the new player");
    m_d.Expect(Current() && Current()->GetNameUtf8() != kPlayerName,
               "the new player is not current before it is chosen");
    // The default player's row first, then the new one's: the choice is the pointer's.
    auto clickRow = [&](int i) {
        // The rows stand from the top of the list's panel, which is centred on the list.
        VS_TRANSFORM3 world;
        list->GetTransform()->ComposeWorld(world);
        // The list's world position is its centre, so its top is half a height above it. With
        // centre y 300, height 200 and row height 40, the top is 200 and row 1 is clicked at y
        // 260.
        const float top = world.position.y - list->GetHeight() * 0.5f;
        m_d.Click(int(world.position.x), int(top) + i * list->GetRowHeight() + list->GetRowHeight() / 2);
    };
    // With the new player on row 0 the other click goes to row 1, and otherwise to row 0. The
    // selection must move away and then back, so that it is shown to follow real clicks.
    clickRow(row == 0 ? 1 : 0);
    m_d.Expect(list->GetSelection() != row, "a click on another row selects it");
    clickRow(row);
    m_d.Expect(list->GetSelection() == row, "a click on the new player's row selects it");
    m_d.Shot("players_new");
    // Control 8 leaves the list with the selected row as the current player; the title is then
    // checked for that name.
    m_d.ClickControl("player_list", 8);
    m_d.WaitUntilGone("player_list");
    m_d.WaitForWindow("title");
    m_d.Expect(Current() && Current()->GetNameUtf8() == kPlayerName, "the chosen player is current");
    auto* top = dynamic_cast<SG_WINDOW_TITLE_TOP*>(m_d.Window("title_top"));
    m_d.Expect(top && Utf16ToUtf8(top->GetPlayerName()) == kPlayerName, "the greeting names the chosen player");
    m_d.Shot("title_greets_player");
}

void WholeGame::PlayFromTitle() {
    m_d.ClickControl("title", 1);
    m_d.WaitForWindow("mode_select");
    VCTutorial* tutorial = gcGameGlobals::GetTutorial();
    // The mode screen offers the tutorial only while a step is showing. When none is shown,
    // nothing is skipped, but the player must still count as having passed it.
    if (tutorial && tutorial->GetCurrentStep()) {
        m_d.Shot("mode_select_tutorial");
        SkipTutorial();
    }
    m_d.Expect(Current()->HasPassedTutorial(), "the skipped tutorial counts as passed");
    m_d.Shot("mode_select");
}

void WholeGame::SkipTutorial() {
    VCTutorial* tutorial = gcGameGlobals::GetTutorial();
    VCTutorialStep* step = tutorial ? tutorial->GetCurrentStep() : nullptr;
    // The skip goes through the step's own close button (id 3), which must open the
    // "tutorial_skip" confirmation.
    if (!step || !step->GetGui()) m_d.Fail("no tutorial step to skip");
    m_d.ClickWidget(step->GetGui()->FindById(3), "the tutorial step's close button");
    m_d.WaitForWindow("tutorial_skip");
    m_d.Shot("tutorial_skip");
    // Control 3 of the confirmation accepts the skip; after that, the tutorial must show no step
    // at all.
    m_d.ClickControl("tutorial_skip", 3);
    m_d.WaitUntilGone("tutorial_skip");
    m_d.Expect(tutorial->GetCurrentStep() == nullptr, "no tutorial step is shown after the skip");
}

// ---------------------------------------------------------------- levels

SG_WINDOW_LEVEL* WholeGame::OpenFirstPack(const std::string& shotSuffix) {
    // Control 2 of the mode screen is the one that leads to the packs. The suffix keeps the second
    // start's shots ("_again") apart from the first start's.
    m_d.ClickControl("mode_select", 2);
    m_d.WaitForWindow("packs");
    m_d.Shot("packs" + shotSuffix);
    auto* packs = dynamic_cast<gcWindow_Pack*>(m_d.Window("packs"));
    if (!packs || !packs->GetPages() || packs->GetPages()->GetItems().empty())
        m_d.Fail("the packs screen shows no packs");
    // The first item of the pages is taken as the first pack; its tile button is widget 1 inside
    // the item.
    VCPagesItem* first = packs->GetPages()->GetItems().front();
    m_d.ClickWidget(first->GetGui() ? first->GetGui()->FindById(1) : nullptr, "the first pack's tile");
    m_d.WaitForWindow("levels", 900);
    m_d.Shot("levels" + shotSuffix);
    auto* levels = dynamic_cast<SG_WINDOW_LEVEL*>(m_d.Window("levels"));
    if (!levels || !levels->GetLevelPages() || levels->GetLevelPages()->GetItems().empty())
        m_d.Fail("the levels screen shows no levels");
    return levels;
}

// Gives one character per tile in page order. A tile whose widget 1 is missing or is not a
// five-state button counts as closed, as does a disabled one. For example, two open tiles out of
// ten give "1100000000".
std::string WholeGame::OpenLevelTiles(SG_WINDOW_LEVEL* levels) {
    std::string open;
    for (VCPagesItem* tile : levels->GetLevelPages()->GetItems()) {
        auto* button = tile->GetGui() ? dynamic_cast<VNT::VC_GUI_BUTTON5*>(tile->GetGui()->FindById(1)) : nullptr;
        open += button && button->GetState() != VNT::VC_GUI_BUTTON5::STATE_DISABLED ? '1' : '0';
    }
    return open;
}

void WholeGame::LevelsBackToTitle() {
    // Two steps back: from the levels to the packs, then from the packs to the title.
    m_d.ClickControl("levels", 1);
    m_d.WaitForWindow("packs", 900);
    m_d.ClickControl("packs", gcWindow_Pack::kBackButton);
    m_d.WaitForWindow("title", 900);
}

void WholeGame::OpenFirstLevel() {
    SG_WINDOW_LEVEL* levels = OpenFirstPack("");
    // The literal also fixes the pack at ten tiles for a new player, with only the first one open.
    m_d.Expect(OpenLevelTiles(levels) == "1000000000", "a new player has one level open");
    VCPagesItem* level = levels->GetLevelPages()->GetItems().front();
    m_d.ClickWidget(level->GetGui() ? level->GetGui()->FindById(1) : nullptr, "the first level's tile");
    // Loading must finish before waiting for the board to settle; settling on an unloaded level
    // has nothing to wait for.
    m_board.WaitUntil([] { return Gameplay() && Gameplay()->IsLevelLoaded(); }, "the first level to load");
    WaitForLevel();
    gcPackManager* manager = gcGameGlobals::GetPackManager();
    m_d.Expect(manager && manager->GetCurrentLevelIndex() == 0, "the first level is the one played");
    m_d.Shot("level_1");
}

void WholeGame::WaitForLevel() { m_board.WaitUntilSettled(); }

void WholeGame::ClickHud(int32_t id, const std::string& what) {
    gcGameplay* gameplay = Gameplay();
    VCWindowManager* hud = gameplay ? gameplay->GetHudManager() : nullptr;
    // The joker and the shuffle have panels of their own.
    const char* panel = id == 2 ? "HUD_joker" : id == 3 ? "HUD_shuffle" : "HUD_buttons";
    VCWindow* buttons = hud ? hud->FindVisible(panel) : nullptr;
    if (!buttons || !buttons->GetGui()) m_d.Fail("no HUD buttons for the " + what);
    m_d.ClickWidget(buttons->GetGui()->FindById(id), "the HUD's " + what + " button");
}

void WholeGame::WaitForFinishPanel(const std::string& shot) {
    // Either panel ends the wait, because the score panel may come first and the finish panel
    // follow it.
    m_board.WaitUntil([this] { return m_d.Visible("gameplay_score") || m_d.Visible("gameplay_finish"); },
                      "the level's end to show");
    const gcPackManager* manager = gcGameGlobals::GetPackManager();
    const int level = manager ? manager->GetCurrentLevelIndex() : -1;
    // Only levels of pack_01 whose index falls inside the ten-character record are marked. Winning
    // index 0 and then losing index 1 leaves m_played as "1100000000".
    if (manager && manager->GetCurrentPackName() == "pack_01" && level >= 0 && level < int(m_played.size()))
        m_played[size_t(level)] = '1';
    if (m_d.Visible("gameplay_score")) {
        m_d.Frames(10);
        m_d.Shot(shot + "_score");
    }
    m_board.WaitUntil([this] { return m_d.Visible("gameplay_finish"); }, "the finish panel");
    m_d.WaitForWindow("gameplay_finish");
    // Trophies are dismissed before the shot so the finish panel is not hidden behind them.
    m_board.DismissTrophies();
    m_d.Shot(shot + "_finish");
    // The result word is a bowling word in the bowling edition only.
    const VCLocalizationTable* table = gcGameGlobals::GetLocalization();
    VCWindow* finish = m_d.Window("gameplay_finish");
    const std::u16string word = LabelText(finish ? finish->GetGui() : nullptr, 4);
    m_d.Expect(!word.empty(), "the finish panel shows a result word");
    // The word is compared against the localized strike and spare words. Outside the bowling
    // edition, neither may appear; in the bowling edition, either is allowed.
    const bool bowlingWord =
        word == table->GetWide("game_txt_word_strike") || word == table->GetWide("game_txt_word_spare");
    if (!Bowling()) m_d.Expect(!bowlingWord, "the result word \"" + Utf16ToUtf8(word) + "\" is not a bowling word");
}

void WholeGame::WinTheLevel() {
    // The coins are read before play so the payout can be checked as a rise afterwards.
    const int money = Counter("player_money");
    m_board.PlayToWin(gcGameGlobals::GetChainMode() != 0);
    m_board.WaitUntil([] { return Gameplay()->IsLevelOver(); }, "the level to end");
    // The bank and the multiplier are read as soon as the level is over, before the panels show.
    // They are then checked again two seconds into the finish panel.
    const float bank = Gameplay()->GetMultiplier().GetBank();
    const int multiplier = Gameplay()->GetLevelValues().GetInt("multipler_value");
    WaitForFinishPanel("won");
    m_d.Expect(Counter("player_money") > money, "the won level paid coins");
    // The multiplier the level ended with stays while the result and the panel show.
    m_d.Seconds(2);
    m_d.Expect(bank > 0.0f && Gameplay()->GetMultiplier().GetBank() == bank &&
                   Gameplay()->GetLevelValues().GetInt("multipler_value") == multiplier,
               "the multiplier stays at x" + std::to_string(multiplier) + " with " + std::to_string(bank) +
                   " s banked behind the finish panel (now x" +
                   std::to_string(Gameplay()->GetLevelValues().GetInt("multipler_value")) + " with " +
                   std::to_string(Gameplay()->GetMultiplier().GetBank()) + " s)");
}

void WholeGame::WinTheLevelAndGoOn() {
    gcPackManager* manager = gcGameGlobals::GetPackManager();
    // The index is read before the win, because the wait below needs the next index, level + 1.
    const int level = manager ? manager->GetCurrentLevelIndex() : -1;
    WinTheLevel();
    m_d.ClickControl("gameplay_finish", 1);
    m_d.WaitUntilGone("gameplay_finish");
    // The next level counts as dealt only when the pack manager has moved on and the board has
    // settled. Both are needed, since the index can change before the deal ends.
    m_board.WaitUntil([&] { return manager->GetCurrentLevelIndex() == level + 1 && m_board.Settled(); },
                      "the next level to be dealt");
    WaitForLevel();
    // The shot names are 1-based while the index is 0-based: winning index 0 gives "level_2".
    m_d.Shot("level_" + std::to_string(level + 2));
}

void WholeGame::LoseTheLevelByTheStock() {
    // Taking the stock to its end loses the level without any card moves, so the record and the
    // attempt may both show nothing removed.
    m_board.TakeStockToItsEnd();
    WaitForFinishPanel("lost");
    // Played for the first time: the level's best is this game, also when it removed nothing.
    auto* finish = dynamic_cast<SG_FINISH_PANEL*>(m_d.Window("gameplay_finish"));
    VCGuiRoot* gui = finish ? finish->GetGui() : nullptr;
    // On a first play, the best result shown must be the same text as this attempt's, and the
    // record label must be visible.
    m_d.Expect(finish && gui->FindById(SG_FINISH_PANEL::ID_RECORD)->IsVisible() &&
                   finish->GetRecordText() == finish->GetAttemptText(),
               "the first game of the level is its best: \"" + Utf16ToUtf8(LabelText(gui, SG_FINISH_PANEL::ID_RECORD)) +
                   "\" after \"" + Utf16ToUtf8(LabelText(gui, SG_FINISH_PANEL::ID_ATTEMPT)) + "\"");
    // Control 2 of the finish panel replays the same level; the board must settle again before the
    // next step.
    m_d.ClickControl("gameplay_finish", 2);
    m_d.WaitUntilGone("gameplay_finish");
    WaitForLevel();
    m_d.Shot("level_again");
}

void WholeGame::PauseAndConfirm(int32_t button, const std::string& confirm) {
    // HUD id 4 opens the pause. Every confirmation reached from the pause is answered with its
    // control 3.
    ClickHud(4, "pause");
    m_d.WaitForWindow("gameplay_pause");
    m_d.Shot("pause");
    m_d.ClickControl("gameplay_pause", button);
    m_d.WaitForWindow(confirm);
    m_d.Shot(confirm);
    m_d.ClickControl(confirm, 3);
    m_d.WaitUntilGone(confirm);
}

void WholeGame::PauseAndRestart() {
    // A move first, so that the restart has something to put back.
    m_board.ClickStock();
    WaitForLevel();
    // The stock size is read after the click; a restart that really deals again must leave more
    // cards in the stock than this.
    const size_t stock = Gameplay()->GetBoard().GetAddDeck().Stock().Size();
    PauseAndConfirm(2, "gameplay_restart_confirm");
    // The pause window must be gone as well as the confirmation before the board is checked.
    m_d.WaitUntilGone("gameplay_pause");
    WaitForLevel();
    m_d.Expect(Gameplay()->GetBoard().GetAddDeck().Stock().Size() > stock, "the restart deals the stock again");
    m_d.Shot("restarted");
}

void WholeGame::PauseToMainMenu() {
    // Pause button 5 leads to the main-menu confirmation; pause button 4, used below, leads to the
    // levels confirmation.
    PauseAndConfirm(5, "gameplay_menu_confirm");
    m_d.WaitForWindow("title", 900);
    m_d.Shot("title_after_level");
}

SG_WINDOW_LEVEL* WholeGame::PauseToLevels() {
    PauseAndConfirm(4, "gameplay_levels_confirm");
    m_d.WaitForWindow("levels", 900);
    m_d.Shot("levels_after_level");
    auto* levels = dynamic_cast<SG_WINDOW_LEVEL*>(m_d.Window("levels"));
    if (!levels || !levels->GetLevelPages() || levels->GetLevelPages()->GetItems().empty())
        m_d.Fail("the levels screen shows no levels");
    return levels;
}

void WholeGame::UseHudItems() {
    WaitForLevel();
    // All three counters are read up front; each item must then lower its own counter by exactly
    // one.
    const int jokers = Counter("player_joker_amount"), shuffles = Counter("player_shuffle_amount"),
              undos = Counter("player_undo_amount");
    m_d.Expect(jokers > 0 && shuffles > 0 && undos > 0, "the player has a joker, a shuffle and an undo");

    ClickHud(2, "joker");
    // Outside the chain mode, the joker waits for a card to be chosen, so a free card is clicked.
    // In the chain mode, the HUD click alone spends it.
    if (gcGameGlobals::GetChainMode() == 0) m_board.ClickAnyFreeCard("the joker's card");
    WaitForLevel();
    m_d.Expect(Counter("player_joker_amount") == jokers - 1, "the joker is spent");
    m_d.Shot("joker_used");

    ClickHud(3, "shuffle");
    WaitForLevel();
    m_d.Expect(Counter("player_shuffle_amount") == shuffles - 1, "the shuffle is spent");
    m_d.Shot("shuffled");

    ClickHud(1, "undo");
    WaitForLevel();
    m_d.Expect(Counter("player_undo_amount") == undos - 1, "the undo is spent");
    m_d.Shot("undone");
}

// ---------------------------------------------------------------- options, shop and quit

void WholeGame::ChangeOptions() {
    auto* options = dynamic_cast<SG_WINDOW_OPTIONS*>(OpenFromTitle(2, "options", "options"));
    if (!options || !options->GetBacksPages()) m_d.Fail("the options show no card backs");
    // Widget 9 is the sound slider; it must be ready before its runner and track transforms are
    // read.
    auto* sound = dynamic_cast<VNT::VC_GUI_SIMPLE_SLIDER*>(options->GetGui()->FindById(9));
    if (!sound || !sound->IsReady()) m_d.Fail("the options show no sound slider");

    // The runner dragged from where it stands to three tenths of the track.
    const float before = Current()->GetSoundVolume();
    VS_TRANSFORM3 runner, track;
    sound->GetRunnerTransform()->ComposeWorld(runner);
    sound->GetTrackTransform()->ComposeWorld(track);
    // The track's world position is its centre, so the 0.3 point lies 0.2 of the travel left of
    // it. With a travel of 400, the runner is dropped 80 pixels left of the track's centre.
    const int toX = int(track.position.x + sound->GetTravel() * (0.3f - 0.5f));
    m_d.Drag(int(runner.position.x), int(runner.position.y), toX, int(runner.position.y));
    const float after = Current()->GetSoundVolume();
    // The volume must land within 0.05 of 0.3 and move by more than 0.1. A volume that already
    // started near 0.3 fails the second part.
    m_d.Expect(std::fabs(after - 0.3f) < 0.05f && std::fabs(after - before) > 0.1f,
               "the dragged slider sets the sound volume (" + Text(before) + " to " + Text(after) + " thousandths)");

    // The next card back.
    const int back = Counter("player_back_id");
    const auto& items = options->GetBacksPages()->GetItems();
    // The next back wraps around: with four backs and back id 3, check box 0 is clicked.
    const int next = (back + 1) % int(items.size());
    auto* item = dynamic_cast<gOptionsPagesItem*>(items[size_t(next)]);
    if (!item || !item->GetCheckbox()) m_d.Fail("card back " + std::to_string(next) + " has no check box");
    m_d.ClickWidget(item->GetCheckbox(), "the check box of card back " + std::to_string(next));
    m_d.Expect(Counter("player_back_id") == next, "the clicked card back is the player's");
    m_d.Shot("options_changed");
    // Control 3 closes the options, which must hand control back to the title.
    m_d.ClickControl("options", 3);
    m_d.WaitUntilGone("options");
    m_d.WaitForWindow("title");
}

void WholeGame::BuyInShop() {
    auto* shop = dynamic_cast<SG_WINDOW_SHOP*>(OpenFromTitle(7, "shop", "shop"));
    if (!shop || !shop->GetPages()) m_d.Fail("the shop shows no items");
    gPages_Shop_Item* undo = nullptr;
    // The undo is found by its counter type, not by its place in the shop. If the type appears
    // more than once, the last tile wins.
    for (VCPagesItem* item : shop->GetPages()->GetItems())
        if (auto* tile = dynamic_cast<gPages_Shop_Item*>(item); tile && tile->GetType() == "player_undo_amount")
            undo = tile;
    if (!undo || !undo->GetGui() || !undo->GetStoreItem()) m_d.Fail("the shop sells no undo");
    const int price = undo->GetStoreItem()->GetPrice();
    const int money = Counter("player_money"), undos = Counter("player_undo_amount");
    m_d.Expect(money >= price,
               "the player has the coins for an undo (" + std::to_string(money) + " of " + std::to_string(price) + ")");
    m_d.ClickWidget(undo->GetGui()->FindById(gPages_Shop_Item::ID_BUY), "the undo's buy button");
    // The purchase counts as done only when the undo counter has risen by one. The price is then
    // checked against the coins taken.
    m_d.WaitFor([&] { return Counter("player_undo_amount") == undos + 1; }, "the undo bought");
    m_d.Expect(Counter("player_money") == money - price, "the undo cost its price in coins");
    // A success window may or may not follow; when it does, it is shot and closed so the shop is
    // reachable again.
    if (m_d.Visible("purchase_success")) {
        m_d.Shot("purchase_success");
        m_d.ClickControl("purchase_success", VCWindow_Confirm::ID_YES);
        m_d.WaitUntilGone("purchase_success");
    }
    // What the buy changes on screen is the coins shown.
    auto* coins = dynamic_cast<VNT::VC_GUI_WLABEL*>(shop->GetGui()->FindById(SG_WINDOW_SHOP::ID_MONEY));
    if (!coins) m_d.Fail("the shop shows no coins");
    // The coins label is matched by substring, so any surrounding text or icon glyphs in the label
    // do not matter.
    m_d.Expect(Utf16ToUtf8(coins->GetTextW()).find(std::to_string(money - price)) != std::string::npos,
               "the shop shows the coins left (\"" + Utf16ToUtf8(coins->GetTextW()) + "\")");
    m_d.Shot("shop_bought", coins);
    m_d.ClickControl("shop", SG_WINDOW_SHOP::ID_CLOSE);
    m_d.WaitForWindow("title");
}

void WholeGame::QuitFromTitle() {
    m_d.WaitForWindow("title");
    // Control 3 of the title asks for the exit, and control 3 of its confirmation answers yes; the
    // driver then waits for the game to end.
    m_d.ClickControl("title", 3);
    m_d.WaitForWindow("title_exit");
    m_d.Shot("exit_confirm");
    m_d.ClickControl("title_exit", 3);
    m_d.WaitForGameEnd(300);
}

Kept WholeGame::Facts() const {
    Kept kept;
    gPlayer_Solitaire* player = Current();
    // With no current player there are no facts, and a second start compares nothing.
    if (!player) return kept;
    kept.values["player"] = player->GetNameUtf8();
    kept.values["players"] = std::to_string(gcGameGlobals::GetPlayerManager()->GetCount());
    kept.values["passed_tutorial"] = player->HasPassedTutorial() ? "1" : "0";
    for (const char* counter : {"player_money", "player_joker_amount", "player_shuffle_amount", "player_undo_amount",
                                "player_back_id", "player_faces_id"})
        kept.values[counter] = std::to_string(Counter(counter));
    kept.values["sound_volume"] = Text(player->GetSoundVolume());
    kept.values["music_volume"] = Text(player->GetMusicVolume());
    kept.values["easy_progress"] = EasyProgress(*player);
    // The first easy pack's ten level tiles as its record opens them.
    std::string tiles;
    const std::vector<gcPackProgress>& easy = player->GetPackList(0);
    const gcPackProgress* first = easy.empty() ? nullptr : &easy.front();
    // The tiles come from the saved record, not from the screen. A level the record does not hold
    // reads as '0'. The second start compares them with the tiles OpenLevelTiles reads on screen.
    for (int i = 0; i < 10; ++i) {
        const gLevelInfo* level = first ? first->GetLevel(i) : nullptr;
        tiles += level && level->is_open ? '1' : '0';
    }
    kept.values["pack_01_tiles"] = tiles;
    return kept;
}

void WholeGame::PlayTheSavingPart() {
    // The order is required, because each step starts on the screen the previous one leaves.
    // PlayFromTitle ends on the mode screen that OpenFirstLevel needs; the losing replay leaves a
    // level for the restart and the HUD items; PauseToMainMenu returns to the title, which the
    // options and then the shop open from.
    PlayFromTitle();
    OpenFirstLevel();
    WinTheLevelAndGoOn();
    LoseTheLevelByTheStock();
    PauseAndRestart();
    UseHudItems();
    PauseToMainMenu();
    ChangeOptions();
    BuyInShop();
}

void PlayFirstStart(GameDriver& d, const fs::path& factsFile) {
    WholeGame game(d);
    game.FirstStartReachesTitle();
    game.CreateAndChooseAPlayer();
    game.PlayTheSavingPart();
    // The facts are taken from the live game before the quit. The played-levels record is added
    // separately, since Facts does not gather it.
    if (!factsFile.empty()) {
        Kept kept = game.Facts();
        kept.values["pack_01_played"] = game.PlayedLevels();
        kept.Write(factsFile);
    }
    game.QuitFromTitle();
}

// ---------------------------------------------------------------- second start

void WholeGame::PlayedLevelsShowTheirScore(SG_WINDOW_LEVEL* levels, const std::string& played) {
    const auto& tiles = levels->GetLevelPages()->GetItems();
    const auto& rows = levels->GetScorePages()->GetItems();
    // The walk stops at the shortest of the tiles, the score rows and the played record, so a
    // shorter played string checks fewer levels.
    for (size_t i = 0; i < tiles.size() && i < rows.size() && i < played.size(); ++i) {
        if (played[i] != '1') continue;
        const std::string which = "level " + std::to_string(i + 1) + ", played,";
        const std::u16string tile = LabelText(tiles[i]->GetGui(), 3), row = LabelText(rows[i]->GetGui(), 2);
        m_d.Expect(!tile.empty(), which + " shows its score on its tile");
        // The row reads a result as the edition does: a frame's throws, or the level's score as on its tile.
        m_d.Expect(
            Bowling() ? !row.empty() : row == tile,
            which + " shows its result in its row (\"" + Utf16ToUtf8(row) + "\", tile \"" + Utf16ToUtf8(tile) + "\")");
        // Label 3 of a row is its running total; a played level must show a real value there, not
        // "-".
        m_d.Expect(!LabelText(rows[i]->GetGui(), 3).empty() && LabelText(rows[i]->GetGui(), 3) != u"-",
                   which + " shows its score in its row");
    }
}

void WholeGame::UnplayedLevelsShowNoScore(SG_WINDOW_LEVEL* levels) {
    const std::vector<gcPackProgress>& easy = Current()->GetPackList(0);
    if (easy.empty()) m_d.Fail("the player has no easy record");
    const auto& tiles = levels->GetLevelPages()->GetItems();
    const auto& rows = levels->GetScorePages()->GetItems();
    int unplayed = 0;
    for (size_t i = 0; i < tiles.size() && i < rows.size(); ++i) {
        // Levels with saved progress are skipped. A tile with no record at all is still checked
        // for blank labels but is not counted as unplayed.
        const gLevelInfo* info = easy.front().GetLevel(int32_t(i));
        if (info && !info->progress.empty()) continue;
        const std::string which = "level " + std::to_string(i + 1) + ", not yet played,";
        unplayed += info ? 1 : 0;
        m_d.Expect(LabelText(tiles[i]->GetGui(), 3).empty(), which + " shows no score on its tile");
        m_d.Expect(LabelText(rows[i]->GetGui(), 2).empty(), which + " shows no values in its row");
        const std::u16string result = LabelText(rows[i]->GetGui(), 3);
        // An unplayed row shows "-" as its total in most editions and nothing in the bowling
        // edition.
        m_d.Expect(Bowling() ? result.empty() : result == u"-",
                   which + " shows no running total in its row (\"" + Utf16ToUtf8(result) + "\")");
    }
    // At least one level with a record must remain unplayed. After the first start's plays, this
    // is the next level opened.
    m_d.Expect(unplayed > 0, "the level after the last one played is open and not yet played");
}

void WholeGame::SecondStartShows(const Kept& kept, const std::string& savedProfile, const std::string& savedSettings) {
    m_d.WaitForLoading();
    m_d.WaitForWindow("title");
    const gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    // The serialized profile and settings must match exactly the strings the first start saved,
    // before any screen is checked.
    m_d.Expect(players && players->Serialize() == savedProfile, "the second start reads the profile the first saved");
    m_d.Expect(gcGameGlobals::SerializeSettings() == savedSettings,
               "the second start reads the settings the first saved");
    const Kept now = Facts();
    // Only the names Facts produces now are compared. "pack_01_played", which Facts does not
    // produce, is used later and is not checked here.
    for (const auto& [name, value] : now.values)
        m_d.Expect(kept.Get(name) == value, name + " is " + value + ", the first start left " + kept.Get(name));
    auto* top = dynamic_cast<SG_WINDOW_TITLE_TOP*>(m_d.Window("title_top"));
    m_d.Expect(top && Utf16ToUtf8(top->GetPlayerName()) == kept.Get("player"), "the greeting names the same player");
    m_d.Shot("title_again");

    auto* options = dynamic_cast<SG_WINDOW_OPTIONS*>(OpenFromTitle(2, "options", "options_again"));
    auto* sound = options ? dynamic_cast<VNT::VC_GUI_SIMPLE_SLIDER*>(options->GetGui()->FindById(9)) : nullptr;
    // The runner stands on whole pixels.
    m_d.Expect(sound && std::abs(std::lround(sound->value * 1000.0f) - kept.GetInt("sound_volume")) <= 10,
               "the sound slider stands where it was left (" + (sound ? Text(sound->value) : std::string()) +
                   " thousandths, left at " + kept.Get("sound_volume") + ")");
    m_d.Expect(options->GetBacksPages() && options->GetBacksPages()->SelectedIndex() == kept.GetInt("player_back_id"),
               "the chosen card back is checked");
    // Control 4 leaves the options here, so nothing changed on this screen is taken over.
    m_d.ClickControl("options", 4);
    m_d.WaitForWindow("title");

    // The progress: the open levels of the first pack.
    m_d.ClickControl("title", 1);
    m_d.WaitForWindow("mode_select");
    // A player who passed the tutorial on the first start must reach the mode screen with no step
    // shown.
    m_d.Expect(!gcGameGlobals::GetTutorial()->GetCurrentStep(), "the passed tutorial does not come back");
    SG_WINDOW_LEVEL* levels = OpenFirstPack("_again");
    const std::string open = OpenLevelTiles(levels);
    m_d.Expect(open == kept.Get("pack_01_tiles"),
               "the level tiles open are " + open + ", the first start left " + kept.Get("pack_01_tiles"));
    // Scores are checked only for the levels the first start recorded as played; the rest are
    // checked as unplayed.
    PlayedLevelsShowTheirScore(levels, kept.Get("pack_01_played"));
    UnplayedLevelsShowNoScore(levels);
    LevelsBackToTitle();

    VCWindow* shop = OpenFromTitle(7, "shop", "shop_again");
    auto* coins =
        shop ? dynamic_cast<VNT::VC_GUI_WLABEL*>(shop->GetGui()->FindById(SG_WINDOW_SHOP::ID_MONEY)) : nullptr;
    const std::string shown = coins ? Utf16ToUtf8(coins->GetTextW()) : std::string();
    // The coins are found by substring, as in the shop purchase, against the money count the first
    // start kept.
    m_d.Expect(shown.find(kept.Get("player_money")) != std::string::npos,
               "the shop shows the coins left (\"" + shown + "\", left " + kept.Get("player_money") + ")");
    m_d.ClickControl("shop", SG_WINDOW_SHOP::ID_CLOSE);
    QuitFromTitle();
}

}  // namespace playthrough
