// The black screen between two screens on the shipped data: its function runs once it covers
// everything, whatever state it is in when asked; while it is on the stack no press reaches a
// window below; and a tile list clicks nothing with a release whose press the black screen took.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "app/GameGlobals.h"
#include "drawn_screens_fixture.h"
#include "gui/windows/Window.h"
#include "screens/TilePages.h"

namespace {

constexpr const char* kBlack = gcGameGlobals::kBlackScreenName;

enum class BlackState { Closed, FadingIn, Covering, FadingOut };

struct BlackCase {
    const char* name;
    BlackState state;
};

void PrintTo(const BlackCase& c, std::ostream* os) { *os << c.name; }

class BlackScreen : public screenstest::DrawnScreensFixture {
protected:
    VCWindow& Black() { return *Windows().FindLoaded(kBlack); }
    // Half a fade (the shipped fades take 0.3 s; a frame is 0.05 s).
    static constexpr int kHalfFade = 3;

    void Bring(BlackState state) {
        if (state == BlackState::Closed) return;
        Windows().Show(kBlack, false);
        if (state == BlackState::FadingIn) {
            Frames(kHalfFade);
            return;
        }
        Frames(20);
        if (state == BlackState::FadingOut) {
            Windows().Hide(kBlack, false);
            Frames(kHalfFade);
        }
    }
    bool Covering() {
        VCWindow* black = Windows().FindVisible(kBlack);
        return black && black->IsShown() && !black->IsAnimating();
    }

    // What the function saw when it ran.
    struct Run {
        BlackScreen* test = nullptr;
        int count = 0;
        bool covering = false;
        bool titleGone = false;
    };
    static void DrawNow(void* self) {
        auto* test = static_cast<BlackScreen*>(self);
        test->DrawScreen();
        test->drawn = true;
    }
    bool drawn = false;

    static void Record(void* context) {
        auto* run = static_cast<Run*>(context);
        ++run->count;
        run->covering = run->test->Covering();
        run->titleGone = !run->test->Visible("title");
    }
};

class BlackScreenStates : public BlackScreen, public ::testing::WithParamInterface<BlackCase> {};

TEST_P(BlackScreenStates, RunsItsFunctionOnceWhenItCoversEverything) {
    StartWithProfile(nullptr);
    ASSERT_NE(Windows().FindLoaded(kBlack), nullptr);
    Bring(GetParam().state);
    Run run{this};
    gcGameGlobals::ShowBlackScreenThen("title", &run, &Record);
    // Fully shown already: at once; otherwise only at the end of a fade in.
    EXPECT_EQ(run.count, GetParam().state == BlackState::Covering ? 1 : 0);
    Frames(40);
    EXPECT_EQ(run.count, 1);
    EXPECT_TRUE(run.covering);
    EXPECT_TRUE(run.titleGone);
    EXPECT_TRUE(Covering());  // the screen shown next hides it
    Windows().Hide(kBlack, false);
    Frames(20);
    EXPECT_EQ(Windows().FindVisible(kBlack), nullptr);
    EXPECT_EQ(run.count, 1);  // a later show of its own runs nothing
    Windows().Show(kBlack, false);
    Frames(20);
    EXPECT_EQ(run.count, 1);
}

INSTANTIATE_TEST_SUITE_P(Each, BlackScreenStates,
                         ::testing::Values(BlackCase{"closed", BlackState::Closed},
                                           BlackCase{"fading_in", BlackState::FadingIn},
                                           BlackCase{"covering", BlackState::Covering},
                                           BlackCase{"fading_out", BlackState::FadingOut}),
                         [](const ::testing::TestParamInfo<BlackCase>& info) { return info.param.name; });

TEST_F(BlackScreen, IsModalAndAboveEveryOtherWindow) {
    StartWithProfile(nullptr);
    VCWindow& black = Black();
    EXPECT_TRUE(black.IsModal());
    for (VCWindow* window : Windows().LoadedWindowList())
        if (window != &black) {
            EXPECT_GT(black.GetLayer(), window->GetLayer()) << window->GetName();
        }
}

// A click on the title's Play button under the black screen, in each of its states on the stack.
class BlackScreenInput : public BlackScreen, public ::testing::WithParamInterface<BlackCase> {};

TEST_P(BlackScreenInput, NoPressReachesAWindowBelowIt) {
    StartWithProfile(nullptr);
    const VS_POINTi play = ControlAt("title", 1);
    Bring(GetParam().state);
    ASSERT_NE(Windows().FindVisible(kBlack), nullptr);
    MoveTo(play);
    Frames(1);
    Press(play);
    Frames(1);
    ASSERT_NE(Windows().FindVisible(kBlack), nullptr) << "the click is to fall while it is on the stack";
    Release(play);
    Frames(40);
    EXPECT_TRUE(Visible("title"));
    EXPECT_FALSE(Visible("mode_select"));
    EXPECT_FALSE(Visible("player_enter_name"));
    // Once it is gone the same button works.
    Windows().Hide(kBlack, false);
    Frames(20);
    ClickAt(play);
    EXPECT_FALSE(Visible("title"));
}

INSTANTIATE_TEST_SUITE_P(Each, BlackScreenInput,
                         ::testing::Values(BlackCase{"fading_in", BlackState::FadingIn},
                                           BlackCase{"covering", BlackState::Covering},
                                           BlackCase{"fading_out", BlackState::FadingOut}),
                         [](const ::testing::TestParamInfo<BlackCase>& info) { return info.param.name; });

TEST_F(BlackScreen, IsAllBlackWhenItsFunctionRuns) {
    StartWithProfile(nullptr);
    gcGameGlobals::ShowBlackScreenThen("title", this, &DrawNow);
    Frames(40);
    ASSERT_TRUE(drawn);
    SaveScreen("black_screen.png");  // the game's cursor stays over it, at the pointer
    for (const VS_POINTi at : {VS_POINTi{60, 700}, VS_POINTi{512, 384}, VS_POINTi{1021, 765}, VS_POINTi{300, 600}})
        EXPECT_EQ(At(at.x, at.y).Brightness(), 0) << at.x << "," << at.y;
}

// ---- tiles under the black screen ----

// A window holding a tile list of two tiles; clicks are counted by tile index.
class TilesUnderBlack : public BlackScreen, public VIPagesDelegate {
protected:
    void SetUp() override {
        BlackScreen::SetUp();
        StartWithProfile(nullptr);
        pugi::xml_document window;
        ASSERT_TRUE(window.load_string(
            R"(<window _type="G_WINDOW_SIMPLE" _name="tiles" _layer="1" _typePos="POS_IN_PIX" _position="0 0"
                       _typeOpen="SH_NONE" _typeClose="SH_NONE"><GUI/></window>)"));
        tiles = Windows().CreateWindowFromXml(window, "tiles");
        ASSERT_NE(tiles, nullptr);
        pugi::xml_document list;
        ASSERT_TRUE(list.load_string(
            R"(<gPages cols="2" rows="1" interval_x="20" interval_y="0">
                 <item size="200 240"><GUI><IMAGE ID="1" TEXTURE="data/share/image/gui popup_tile.png"/></GUI></item>
                 <item size="200 240"><GUI><IMAGE ID="1" TEXTURE="data/share/image/gui popup_tile.png"/></GUI></item>
               </gPages>)"));
        pages = new gcTilePages;
        pages->LoadXml(list.document_element(), nullptr);
        pages->SetListener(this);
        pages->SetParentTransform(tiles->GetLiveTransform());
        pages->SetPosition(512.0f, 384.0f);
        tiles->AddChild(pages);
        Windows().Hide("title", true);
        Windows().Show("tiles", true);
        Frames(5);
    }
    VCPagesItem* CreateItem(const pugi::xml_node&, int32_t) override { return nullptr; }
    void OnItemClicked(VCPagesItem* item) override { clicked.push_back(item->GetIndex()); }

    const VS_POINTi kLeftTile{512 - 110, 384}, kRightTile{512 + 110, 384};
    VCWindow* tiles = nullptr;
    gcTilePages* pages = nullptr;
    std::vector<int32_t> clicked;
};

TEST_F(TilesUnderBlack, OnlyAPressAndReleaseOnTheListClickATile) {
    struct Step {
        const char* name;
        bool blackAtPress;  // the black screen fades out while the button goes down
        VS_POINTi press;    // where the button goes down
        VS_POINTi release;  // where it comes up
        std::vector<int32_t> clicked;
    } const steps[] = {
        {"click", false, kLeftTile, kLeftTile, {0}},
        {"other_tile", false, kRightTile, kRightTile, {1}},
        {"press_under_black", true, kLeftTile, kLeftTile, {}},
        {"released_off_the_tiles", false, kLeftTile, VS_POINTi{20, 20}, {}},
    };
    for (const Step& s : steps) {
        clicked.clear();
        if (s.blackAtPress) Bring(BlackState::FadingOut);
        MoveTo(s.press);
        Frames(1);
        Press(s.press);
        Frames(20);  // any fade is over before the release
        EXPECT_EQ(Windows().FindVisible(kBlack), nullptr) << s.name;
        MoveTo(s.release);
        Frames(1);
        Release(s.release);
        Frames(2);
        EXPECT_EQ(clicked, s.clicked) << s.name;
    }
    // A release with no press at all clicks nothing either.
    clicked.clear();
    MoveTo(kLeftTile);
    Frames(1);
    Release(kLeftTile);
    Frames(2);
    EXPECT_TRUE(clicked.empty());
}

}  // namespace
