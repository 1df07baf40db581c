#pragma once
// The drawn game with a level running, frames of the whole game between the pumped events. The
// data folder links every entry of the built data tree; only the first and the last level of
// "pack_01" are a small level whose two special cards go in one pair, so a level is won in two
// clicks or lost by emptying the stock.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "app/PlayerSolitaire.h"
#include "drawn_screens_fixture.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/Label.h"
#include "model/Board.h"
#include "model/Card.h"
#include "model/Deck.h"

namespace screenstest {

class LevelScreensFixture : public DrawnScreensFixture {
protected:
    static constexpr const char* kPack = "pack_01";
    // The small level's cards: 1 and 2 are the special pair, 3 and 4 plain.
    static constexpr int32_t kSpecialA = 1, kSpecialB = 2;
    // The font attributes of a label of a made-up description.
    static constexpr const char* kFont =
        R"(FONT="data/share/font sans_24.xml" FONT_TEXTURE="data/share/font sans_24.png")";

    void SetUp() override {
        DrawnScreensFixture::SetUp();
        trophiesEarned = true;  // strikes in a row would earn some, with their popups over the level
        MakeDataFolder();
    }

    // Links to the built data tree, with the small level in place of levels 1 and 10 of Pack01.
    void MakeDataFolder() {
        namespace fs = std::filesystem;
        const fs::path built = SOLITAIRE_RESOURCES_DIR;
        const fs::path root = dataTree.Path();
        for (const auto& entry : fs::directory_iterator(built))
            if (entry.path().filename() != "Pack01")
                fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        fs::create_directory(root / "Pack01");
        const fs::path small = fs::path(SOLITAIRE_TEST_FIXTURES) / "gameplay" / "play_pairs.xml";
        for (const auto& entry : fs::directory_iterator(built / "Pack01")) {
            const std::string name = entry.path().filename().string();
            if (name == "level_01.xml" || name == "level_10.xml")
                fs::copy_file(small, root / "Pack01" / name);
            else
                fs::create_symlink(entry.path(), root / "Pack01" / name);
        }
        dataFolder = dataTree.Str();
    }

    // The game with its current player, tutorial passed, and the menu windows active.
    void StartGame() {
        Start(true);
        ASSERT_NE(Player(), nullptr);
        Player()->SetPassedTutorial(true);
        game->ActivateMenuWindows();
    }
    gPlayer_Solitaire* Player() { return gcGameGlobals::GetCurrentPlayer(); }
    gcGameplay& Gameplay() { return *game->GetGameplay(); }

    // Starts the level (zero-based) of "pack_01" and runs frames until its deal has landed.
    void StartLevel(int32_t index) {
        ASSERT_TRUE(game->StartLevel(index, kPack));
        GameFrames(60);
    }

    // ---- frames and input ----
    // Frames of the whole game, 0.05 s each.
    void GameFrames(int count = 30) {
        for (int i = 0; i < count; ++i) {
            FrameDeltaSeconds = 0.05f;
            game->Update();
        }
        FrameDeltaSeconds = 0.0f;
    }
    // The pointer comes to the point, the left button goes down and up there, then frames.
    void ClickAt(VS_POINTi at, int frames = 30) {
        MoveTo(at);
        GameFrames(1);
        Press(at);
        GameFrames(1);
        Release(at);
        GameFrames(frames);
    }
    void ClickControl(const char* window, int32_t id, int frames = 30) { ClickAt(ControlAt(window, id), frames); }
    // The point dx pixels to the side (a button's face left of its label).
    static VS_POINTi Beside(VS_POINTi p, int32_t dx) { return VS_POINTi{p.x + dx, p.y}; }
    // The HUD's pause button, as a player presses it.
    void ClickHudPause() {
        VCWindowManager* hud = Gameplay().GetHudManager();
        ASSERT_NE(hud, nullptr);
        VCWindow* buttons = hud->FindVisible("HUD_buttons");
        ASSERT_NE(buttons, nullptr);
        VS_POINTi at;
        ASSERT_TRUE(WidgetCentre(buttons->GetGui()->FindById(4), at));
        ClickAt(at);
    }
    VS_POINTi CardAt(int32_t id) {
        gcCard* card = Gameplay().GetBoard().GetDeck().FindCard(id);
        EXPECT_NE(card, nullptr) << id;
        if (!card) return VS_POINTi{-1, -1};
        const auto& p = card->GetTransform().position;
        return VS_POINTi{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
    }
    // Wins the small level: the two special cards, one after the other, then frames until the
    // pair has flown.
    void WinSmallLevel() {
        ClickAt(CardAt(kSpecialA), 2);
        ClickAt(CardAt(kSpecialB), 30);
    }
    // Loses the running level: the stock is taken until the level is over.
    void LoseLevel() {
        for (int i = 0; i < 40 && !Gameplay().IsLevelOver(); ++i) {
            game->HandleCommand("level_take_from_add_deck");
            GameFrames(10);
        }
        ASSERT_TRUE(Gameplay().IsLevelOver());
    }
    // Frames until the window is on screen and its show has ended (at most 10 s).
    void WaitShown(const char* window) {
        for (int i = 0; i < 200; ++i) {
            VCWindow* found = Windows().FindVisible(window);
            if (found && !found->IsAnimating()) return;
            GameFrames(1);
        }
        FAIL() << window << " never shown";
    }
    std::u16string LabelText(const char* window, int32_t id) {
        VCWindow* found = Windows().FindLoaded(window);
        auto* label = found ? dynamic_cast<VNT::VC_GUI_WLABEL*>(found->GetGui()->FindById(id)) : nullptr;
        return label ? label->GetTextW() : u"<none>";
    }
    // Loads a window into the game's manager from the description with each "%s" filled in turn.
    VCWindow* LoadDescription(const char* name, std::string description, std::initializer_list<const char*> pieces) {
        for (const char* piece : pieces) description.replace(description.find("%s"), 2, piece);
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(description.c_str())) << description;
        return Windows().CreateWindowFromXml(document, name);
    }
    Pixel At(VS_POINTi p) const { return DrawnScreensFixture::At(p.x, p.y); }
    // Draws the screen and keeps it as "<name>.png".
    void SavePicture(const std::string& name) {
        DrawScreen();
        SaveScreen((name + ".png").c_str());
    }

    gametest::ScratchFolder dataTree;
};

}  // namespace screenstest
