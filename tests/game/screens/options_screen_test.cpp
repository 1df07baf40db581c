// The options, help and credits windows on the shipped data, drawn on a real (hidden) OpenGL
// surface and driven through the message pump: volumes reach the sound bank while a slider is
// dragged, every choice applies at once, OK keeps it for the next start, Cancel rolls back to the
// latest show, help and credits return to the options, the desktop size decides the fullscreen
// box, and nothing below the modal options hears its clicks.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../board_events.h"
#include "../free_edition.h"
#include "app/OptionsListener.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "audio/SoundBank.h"
#include "core/EventDispatcher.h"
#include "core/PlatformWindow.h"
#include "drawn_screens_fixture.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/PageNumber.h"
#include "gui/widgets/Pages.h"
#include "gui/widgets/Slider.h"
#include "model/Board.h"
#include "model/Card.h"
#include "model/GameEvents.h"
#include "screens/HelpWindow.h"
#include "screens/OptionsWindow.h"

namespace {

using screenstest::Pixel;

// Where things are (title.xml, options.xml, options_faces.xml, options_backs.xml, help.xml,
// credits.xml). A slider's runner is 32 wide on a 300 track: values 0..1 span 466..734.
const VS_POINTi kTitleOptions{512, 364}, kTitleHelp{512, 492};
// The travel is the 300 track less the 32 runner, 300 - 32 = 268 pixels, the distance the runner's
// centre can move between the values 0 and 1.
constexpr int kSliderLeft = 466, kSliderTravel = 268;
// Rows of the two sliders; every drag passes one of these y values with an x from SliderX.
constexpr int kSoundsY = 158, kMusicY = 202;
const VS_POINTi kFullscreenBox{174, 248}, kCursorBox{564, 248};
// The faces row holds two tiles and the backs row eight, each clicked at its centre on that row.
constexpr int kFacesY = 438, kBacksY = 620;
constexpr int kFaceX[] = {412, 612};
// Back tiles stand 100 pixels apart from x 162, so BackX(2) is 362, BackX(5) is 662 and BackX(7)
// is 862.
constexpr int BackX(int index) { return 162 + 100 * index; }
// The buttons along the foot of the options panel.
const VS_POINTi kOk{644, 686}, kCancel{824, 686}, kHelp{200, 686}, kCredits{380, 686};
const VS_POINTi kHelpClose{900, 106}, kHelpPrev{432, 672}, kHelpNext{592, 672}, kCreditsOk{512, 570};
// An empty spot of the options panel.
const VS_POINTi kPanel{900, 300};

// Sound stored as a percentage (50 reads 0.5), faces 0, back 2, the game's cursor.
const char* const kProfile =
    "<Players current=\"Ann\"><player name=\"Ann\" sound_volume=\"50\" music_volume=\"0.25\" "
    "passed_tutorial=\"true\" game_cursor=\"true\" difficulty=\"0\" inapp_bought=\"false\"><plist version=\"1.0\">"
    "<dict><key>player_faces_id</key><integer>0</integer><key>player_back_id</key><integer>2</integer></dict>"
    "</plist><packs><packs_easy/><packs_hard/></packs></player></Players>";

// Rounds to the nearest whole pixel: SliderX(0.9f) is 466 + int(241.2 + 0.5) = 707, SliderX(0.1f)
// is 466 + 27 = 493, and SliderX(1.0f) is 734.
int SliderX(float value) { return kSliderLeft + int(float(kSliderTravel) * value + 0.5f); }

// The option events as they arrive.
struct OptionEvents : VNT::gListener {
    // Binds each option event to a member; the fixture adds the listener to the dispatcher after
    // every start and removes it before every stop.
    OptionEvents() {
        Listen<&OptionEvents::Sounds>(gOptionsListener::kEventSounds, this);
        Listen<&OptionEvents::Music>(gOptionsListener::kEventMusic, this);
        Listen<&OptionEvents::Fullscreen>(gOptionsListener::kEventFullscreen, this);
        Listen<&OptionEvents::Cursor>(gOptionsListener::kEventGameCursor, this);
        Listen<&OptionEvents::Back>(gOptionsListener::kEventCardBack, this);
        Listen<&OptionEvents::Faces>(gOptionsListener::kEventCardFaces, this);
    }
    // The tests compare seen with the gOptionsListener constants, so each number pushed here has
    // to equal the constant of the event it records.
    void Sounds() { seen.push_back(0); }
    void Music() { seen.push_back(1); }
    void Fullscreen() { seen.push_back(2); }
    void Cursor() { seen.push_back(3); }
    void Back() { seen.push_back(4); }
    void Faces() { seen.push_back(5); }
    std::vector<int> seen;
};

// What the player's settings and the game make of them at one moment. Volumes compare to within
// one pixel of a slider: a shown slider stands on whole pixels.
struct Settings {
    // sounds and music come from the player or the sliders, bankSounds and bankMusic always from
    // the sound bank.
    float sounds = 0, music = 0, bankSounds = 0, bankMusic = 0;
    int faces = 0, back = 0;
    bool cursor = false, fullscreen = false;
    bool operator==(const Settings& o) const {
        // One pixel of travel is 1 / 268, about 0.0037, so a value read back from a slider still
        // matches the one stored; ids and flags must match exactly.
        auto near = [](float a, float b) { return std::fabs(a - b) <= 1.0f / float(kSliderTravel); };
        return near(sounds, o.sounds) && near(music, o.music) && near(bankSounds, o.bankSounds) &&
               near(bankMusic, o.bankMusic) && faces == o.faces && back == o.back && cursor == o.cursor &&
               fullscreen == o.fullscreen;
    }
};

// Googletest's printing hook, so a failed Settings comparison shows every field rather than raw
// bytes.
void PrintTo(const Settings& s, std::ostream* os) {
    *os << "sounds " << s.sounds << " (bank " << s.bankSounds << "), music " << s.music << " (bank " << s.bankMusic
        << "), faces " << s.faces << ", back " << s.back << ", cursor " << s.cursor << ", fullscreen " << s.fullscreen;
}

class OptionsScreen : public screenstest::DrawnScreensFixture {
protected:
    void SetUp() override {
        // The desktop is saved and set to 1024x768 before the base SetUp, so every test starts on
        // a desktop that offers the fullscreen box unless it sets another.
        savedDesktop = GetScreenSize();
        SetDesktop(1024, 768);
        DrawnScreensFixture::SetUp();
    }
    void TearDown() override {
        // The listener leaves the dispatcher while the dispatcher still exists, before the base
        // TearDown stops the game.
        if (gcGameGlobals::GetEventDispatcher()) gcGameGlobals::GetEventDispatcher()->RemoveListener(&events);
        DrawnScreensFixture::TearDown();
        SetDesktop(savedDesktop.x, savedDesktop.y);
    }
    static void SetDesktop(int32_t width, int32_t height) {
        // Only the globals change; the new size counts from the next start, which is why the
        // fullscreen test sets it before StartWithProfile.
        ScreenWidth = width;
        ScreenHeight = height;
    }
    void StartWithProfile(const char* profile, const std::function<void(VNT::gPlist&)>& edit = nullptr) {
        DrawnScreensFixture::StartWithProfile(profile, edit);
        // Added after the base start, since the dispatcher it joins is the one that start
        // provides.
        gcGameGlobals::GetEventDispatcher()->AddListener(&events);
    }
    // The second start of the game from the same user folder.
    void Restart() {
        // The listener is removed first, then the game stops, and a start with no profile reads
        // whatever the previous run saved in the folder.
        gcGameGlobals::GetEventDispatcher()->RemoveListener(&events);
        Stop();
        StartWithProfile(nullptr);
    }

    // The window must be loaded, as the result is dereferenced; a window of another type makes the
    // reference dynamic_cast throw std::bad_cast.
    SG_WINDOW_OPTIONS& Options() { return dynamic_cast<SG_WINDOW_OPTIONS&>(*Windows().FindLoaded("options")); }
    SG_WINDOW_HELP& Help() { return dynamic_cast<SG_WINDOW_HELP&>(*Windows().FindLoaded("help")); }
    VNT::VC_GUI_SIMPLE_SLIDER& Slider(int32_t id) {
        return dynamic_cast<VNT::VC_GUI_SIMPLE_SLIDER&>(*Options().GetGui()->FindById(id));
    }
    VNT::VC_GUI_CHECKBOX5& Box(int32_t id) {
        return dynamic_cast<VNT::VC_GUI_CHECKBOX5&>(*Options().GetGui()->FindById(id));
    }
    // The group must exist in the bank; its volume is the level the game actually plays at.
    static float Bank(const char* group) { return gcGameGlobals::GetSoundBank()->FindGroup(group)->GetVolume(); }
    static gPlayer_Solitaire& Player() { return *gcGameGlobals::GetCurrentPlayer(); }
    static Settings Current() {
        const gPlayer_Solitaire& p = Player();
        // The field order is sounds, music, bank sounds, bank music, faces, back, cursor,
        // fullscreen, matching the Settings literals the tests compare with.
        return Settings{p.GetSoundVolume(),
                        p.GetMusicVolume(),
                        Bank("sounds"),
                        Bank("music"),
                        p.GetCounters().GetInt("player_faces_id"),
                        p.GetCounters().GetInt("player_back_id"),
                        p.UsesGameCursor(),
                        gcGameGlobals::IsFullscreen()};
    }
    // What the options window shows.
    Settings Shown() {
        // The volumes and choices come from the window's own controls, while the bank values are
        // still read from the bank, so a window and a bank that disagree fail the comparison.
        return Settings{Slider(SG_WINDOW_OPTIONS::ID_SOUNDS).value,
                        Slider(SG_WINDOW_OPTIONS::ID_MUSIC).value,
                        Bank("sounds"),
                        Bank("music"),
                        Options().GetFacesPages()->SelectedIndex(),
                        Options().GetBacksPages()->SelectedIndex(),
                        Box(SG_WINDOW_OPTIONS::ID_GAME_CURSOR).IsChecked(),
                        Box(SG_WINDOW_OPTIONS::ID_FULLSCREEN).IsChecked()};
    }
    void OpenOptions() {
        // An ASSERT here ends only this helper, not the calling test, so the caller goes on even
        // when the options did not open.
        ClickAt(kTitleOptions);
        ASSERT_TRUE(Visible("options"));
    }
    // Presses the slider's runner, moves it to each x in turn and lets go at the last one;
    // after every move the check runs.
    template <class Check>
    void Drag(int y, int fromX, const std::vector<int>& toX, const Check& check) {
        // The pointer hovers for a frame before the press, and the press gets its own frame before
        // any move; each move gets one frame so the slider has handled it when the check runs.
        MoveTo({fromX, y});
        Frames(1);
        Press({fromX, y});
        Frames(1);
        for (int x : toX) {
            MoveTo({x, y});
            Frames(1);
            check(x);
        }
        // The release happens at the last x, so the final value is the one for toX.back().
        Release({toX.back(), y});
        Frames(2);
    }
    // Changes every setting through the window: sounds to 0.9, music to 0.1, faces 1, back 5,
    // no game cursor, fullscreen on.
    void ChangeEverything() {
        // Each drag starts on the runner where the slider's current value puts it; from 0.5 that
        // is x 600.
        Drag(kSoundsY, SliderX(Slider(SG_WINDOW_OPTIONS::ID_SOUNDS).value), {SliderX(0.9f)}, [](int) {});
        Drag(kMusicY, SliderX(Slider(SG_WINDOW_OPTIONS::ID_MUSIC).value), {SliderX(0.1f)}, [](int) {});
        // Face 1 and back 5 replace the profile's 0 and 2, the cursor box turns the game cursor
        // off and the fullscreen box turns it on.
        ClickAt({kFaceX[1], kFacesY});
        ClickAt({BackX(5), kBacksY});
        ClickAt(kCursorBox);
        ClickAt(kFullscreenBox);
    }

    OptionEvents events;
    VS_POINTi savedDesktop;
};

// A stored 50 reads 0.5 and the window and the bank both show it.
TEST_F(OptionsScreen, ShowsThePlayersSettingsOnTheZeroToOneScale) {
    StartWithProfile(kProfile);
    EXPECT_FLOAT_EQ(Player().GetSoundVolume(), 0.5f);
    OpenOptions();
    // The music stored as 0.25 shows unchanged, while the sound stored as 50 shows as 0.5.
    EXPECT_EQ(Shown(), (Settings{0.5f, 0.25f, 0.5f, 0.25f, 0, 2, true, false}));
    EXPECT_EQ(Current(), (Settings{0.5f, 0.25f, 0.5f, 0.25f, 0, 2, true, false}));
}

TEST_F(OptionsScreen, DraggingASliderSetsItsGroupOnEveryMoveAndEndsEqualToIt) {
    // Each case drags one slider through three values and names the bank group and the event that
    // must follow it.
    struct Case {
        const char* group;
        int32_t slider;
        int y;
        int event;
        std::vector<float> to;
    } const cases[] = {
        {"sounds", SG_WINDOW_OPTIONS::ID_SOUNDS, kSoundsY, gOptionsListener::kEventSounds, {0.6f, 0.75f, 1.0f}},
        {"music", SG_WINDOW_OPTIONS::ID_MUSIC, kMusicY, gOptionsListener::kEventMusic, {0.2f, 0.05f, 0.0f}},
    };
    StartWithProfile(kProfile);
    OpenOptions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        std::vector<int> xs;
        for (float v : c.to) xs.push_back(SliderX(v));
        // The bank's level before the drag; each move has to change it, so a move that leaves the
        // bank as it was fails.
        float previous = Bank(c.group);
        events.seen.clear();
        size_t moves = 0;
        Drag(c.y, SliderX(Slider(c.slider).value), xs, [&](int x) {
            ++moves;
            // The value the x stands for, for instance SliderX(0.6f) = 627 gives (627 - 466) / 268
            // = 0.6007, within 0.01 of the bank.
            const float expected = float(x - kSliderLeft) / float(kSliderTravel);
            EXPECT_NEAR(Bank(c.group), expected, 0.01f) << "at x " << x;
            EXPECT_NE(Bank(c.group), previous) << "at x " << x;
            // moves counts the checks so far, so each move must have added exactly one event.
            EXPECT_EQ(events.seen.size(), moves) << "one event per move";
            previous = Bank(c.group);
        });
        // After the release the bank, the player's stored volume and the slider all agree, and the
        // slider ends on the last target.
        EXPECT_FLOAT_EQ(Bank(c.group), Slider(c.slider).value);
        const float stored =
            c.slider == SG_WINDOW_OPTIONS::ID_SOUNDS ? Player().GetSoundVolume() : Player().GetMusicVolume();
        EXPECT_FLOAT_EQ(stored, Slider(c.slider).value);
        EXPECT_FLOAT_EQ(Slider(c.slider).value, c.to.back());
        for (int e : events.seen) EXPECT_EQ(e, c.event);
    }
}

TEST_F(OptionsScreen, OkSavesAndTheNextStartFromTheSameFolderKeepsEverything) {
    StartWithProfile(kProfile);
    OpenOptions();
    ChangeEverything();
    // Captured before OK, so it also shows that the choices applied at once rather than on OK.
    const Settings changed = Current();
    EXPECT_EQ(changed, (Settings{0.9f, 0.1f, 0.9f, 0.1f, 1, 5, false, true}));
    EXPECT_EQ(Shown(), changed);
    EXPECT_NE(game->GetGameplay()->GetCardSkin().GetTexture(), nullptr);
    // The gameplay's card skin uses the player's new faces texture and back 5 without a restart.
    EXPECT_EQ(Player().GetFacesTexture(), game->GetGameplay()->GetCardSkin().GetTexture());
    EXPECT_EQ(game->GetGameplay()->GetCardSkin().GetBackIndex(), 5);
    ClickAt(kOk);
    EXPECT_FALSE(Visible("options"));
    EXPECT_TRUE(Visible("title")) << "the main menu again";

    Restart();
    EXPECT_EQ(Current(), changed);
    // The tighter 1e-5 shows the value came back as stored, not rounded to a slider pixel.
    EXPECT_NEAR(Current().sounds, changed.sounds, 1e-5f) << "as saved, not as a slider shows it";
    EXPECT_NEAR(Current().bankMusic, changed.music, 1e-5f);
    OpenOptions();
    EXPECT_EQ(Shown(), changed);
}

TEST_F(OptionsScreen, CancelRollsBackToTheLatestShow) {
    StartWithProfile(kProfile);
    // Taken before the options open, so Cancel is measured against the show that followed it.
    const Settings before = Current();
    OpenOptions();
    ChangeEverything();
    EXPECT_NE(Current(), before);
    ClickAt(kCancel);
    EXPECT_FALSE(Visible("options"));
    EXPECT_TRUE(Visible("title"));
    EXPECT_EQ(Current(), before);
    // The save writer finishes first; a separate player manager then reads the folder to show that
    // the rolled-back values are what was written.
    gcGameGlobals::GetSaveWriter()->Wait();
    gcPlayerManager saved;
    ASSERT_TRUE(saved.Load(gcGameGlobals::GetUserFolder(), ""));
    EXPECT_FLOAT_EQ(saved.GetCurrentPlayer()->GetSoundVolume(), before.sounds);
    EXPECT_EQ(saved.GetCurrentPlayer()->GetCounters().GetInt("player_back_id"), before.back);

    // Help in between shows the options again with a fresh snapshot: Cancel keeps what came before.
    OpenOptions();
    // Face 1 is chosen before help; help hides the options and its close shows them again, which
    // takes a new snapshot holding face 1.
    ClickAt({kFaceX[1], kFacesY});
    ClickAt(kHelp);
    ASSERT_TRUE(Visible("help"));
    EXPECT_FALSE(Visible("options"));
    ClickAt(kHelpClose);
    ASSERT_TRUE(Visible("options"));
    // Back 7 is chosen after that second show, so Cancel keeps face 1 and rolls the back to the
    // profile's 2.
    ClickAt({BackX(7), kBacksY});
    ClickAt(kCancel);
    EXPECT_EQ(Current().faces, 1);
    EXPECT_EQ(Current().back, before.back);
    EXPECT_TRUE(Visible("title"));
}

TEST_F(OptionsScreen, FacesAndBacksKeepExactlyOneChecked) {
    StartWithProfile(kProfile);
    OpenOptions();
    gOptionsPages& faces = *Options().GetFacesPages();
    gOptionsPages& backs = *Options().GetBacksPages();
    ASSERT_EQ(faces.GetItems().size(), 2u);
    ASSERT_EQ(backs.GetItems().size(), 8u);
    // Indexes of the items whose checkbox is on; the pages must hold exactly one.
    auto checked = [](gOptionsPages& pages) {
        std::vector<int> on;
        for (VCPagesItem* item : pages.GetItems())
            if (static_cast<gOptionsPagesItem*>(item)->GetCheckbox()->IsChecked()) on.push_back(item->GetIndex());
        return on;
    };
    EXPECT_EQ(checked(faces), std::vector<int>{0});
    EXPECT_EQ(checked(backs), std::vector<int>{2});

    // The checked face again: still checked, and event 5 all the same.
    events.seen.clear();
    // Clicking the face that is already checked still sends one faces event and leaves the same
    // face checked.
    ClickAt({kFaceX[0], kFacesY});
    EXPECT_EQ(checked(faces), std::vector<int>{0});
    EXPECT_EQ(events.seen, std::vector<int>{gOptionsListener::kEventCardFaces});
    events.seen.clear();
    ClickAt({BackX(4), kBacksY});
    EXPECT_EQ(checked(backs), std::vector<int>{4});
    EXPECT_EQ(events.seen, std::vector<int>{gOptionsListener::kEventCardBack});
    EXPECT_EQ(Player().GetCounters().GetInt("player_back_id"), 4);

    // A stored back outside the grid leaves the last choice checked.
    ClickAt(kOk);
    // Eight backs give indexes 0 to 7, so 8 is outside the grid; it is stored while the options
    // are closed and read on the next show.
    Player().SetCounter("player_back_id", 8);
    OpenOptions();
    EXPECT_EQ(checked(backs), std::vector<int>{4});
}

// Ids a profile holds that name no shipped faces or no back of the atlas give the first ones.
TEST_F(OptionsScreen, CardIdsOutsideTheShippedSetsFallBackToTheDefaults) {
    // usedFaces and usedBack are what the game falls back to: faces 1 and back 12 are kept, since
    // the atlas holds more backs than the grid's eight, while 2 and 13 or any negative or extreme
    // id give 0.
    const struct {
        int32_t faces, back;
        int32_t usedFaces, usedBack;
    } cases[] = {
        {1, 12, 1, 12}, {2, 13, 0, 0}, {-1, -100, 0, 0}, {INT32_MAX, INT32_MAX, 0, 0}, {INT32_MIN, INT32_MIN, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "faces " << c.faces << ", back " << c.back);
        std::string profile = kProfile;
        const std::string faces = "player_faces_id</key><integer>", back = "player_back_id</key><integer>";
        // The profile holds the single digits 0 and 2 after these keys, so replacing one character
        // puts the case's whole number there.
        profile.replace(profile.find(faces) + faces.size(), 1, std::to_string(c.faces));
        profile.replace(profile.find(back) + back.size(), 1, std::to_string(c.back));
        StartWithProfile(profile.c_str());
        EXPECT_EQ(Player().GetFacesId(), c.usedFaces);
        EXPECT_EQ(Player().GetBackId(), c.usedBack);
        // The texture fetched here is released at once; only its pointer is compared with the
        // player's and the skin's.
        VS_TEXTUREINFO* expected = AppRepository->GetTexture(gcGameGlobals::GetCardFacesFile(c.usedFaces));
        EXPECT_EQ(Player().GetFacesTexture(), expected);
        AppRepository->ReleaseTexture(expected);
        const gcCardSkin& skin = game->GetGameplay()->GetCardSkin();
        EXPECT_EQ(skin.GetBackIndex(), c.usedBack);
        EXPECT_EQ(skin.GetTexture(), expected);
        OpenOptions();
        EXPECT_EQ(Options().GetFacesPages()->SelectedIndex(), c.usedFaces);
        // A back beyond the grid, such as 12, has no item to select, so its selection is not
        // checked.
        if (c.usedBack < int32_t(Options().GetBacksPages()->GetItems().size())) {
            EXPECT_EQ(Options().GetBacksPages()->SelectedIndex(), c.usedBack);
        }
        // What the profile holds stays as it was until the player chooses.
        EXPECT_EQ(Player().GetCounters().GetInt("player_back_id"), c.back);
        // Each case needs its own start, so the game stops before the next profile is started.
        Stop();
    }
}

TEST_F(OptionsScreen, TheDesktopSizeDecidesWhetherFullscreenIsOffered) {
    struct Case {
        int32_t width, height;
        bool offered;
    } const cases[] = {{1024, 768, true}, {1023, 768, false}, {1280, 720, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SetDesktop(c.width, c.height);
        StartWithProfile(kProfile);
        OpenOptions();
        VNT::VC_GUI_CHECKBOX5& box = Box(SG_WINDOW_OPTIONS::ID_FULLSCREEN);
        EXPECT_EQ(box.IsVisible(), c.offered);
        EXPECT_EQ(box.IsEnabled(), c.offered);
        EXPECT_EQ(Options().GetGui()->FindById(SG_WINDOW_OPTIONS::ID_FULLSCREEN_CAPTION)->IsVisible(), c.offered);
        // A small desktop runs fullscreen, and the hidden box cannot change it.
        EXPECT_EQ(gcGameGlobals::IsFullscreen(), !c.offered);
        ClickAt(kFullscreenBox);
        // Either way fullscreen ends on: a shown box turns it on when clicked, and a small desktop
        // already runs fullscreen and the hidden box cannot turn it off.
        EXPECT_EQ(gcGameGlobals::IsFullscreen(), true) << "on when offered and clicked, else kept";
        // Removed before Stop, as TearDown's own removal runs only once after the last case.
        gcGameGlobals::GetEventDispatcher()->RemoveListener(&events);
        Stop();
    }
}

TEST_F(OptionsScreen, HelpAndCreditsReturnToTheOptionsOnlyWhenOpenedFromThem) {
    StartWithProfile(kProfile);
    OpenOptions();
    ClickAt(kCredits);
    ASSERT_TRUE(Visible("credits"));
    EXPECT_FALSE(Visible("options"));
    ClickAt(kCreditsOk);
    EXPECT_FALSE(Visible("credits"));
    ASSERT_TRUE(Visible("options"));

    ClickAt(kHelp);
    ASSERT_TRUE(Visible("help"));
    // One set of arrows, the page dots' own: the previous one works only where there is a page
    // before, the next one only where there is one after.
    VCGuiRoot& help = *Help().GetGui();
    // Ids 3 and 4 must be absent, so the only arrows are the page dots' own buttons.
    for (int32_t id : {3, 4}) EXPECT_EQ(help.FindById(id), nullptr) << "a second arrow " << id;
    auto* dots = dynamic_cast<VCGUI_PageNumber*>(help.FindById(7));
    ASSERT_NE(dots, nullptr);
    ASSERT_TRUE(dots->HasButtons());
    EXPECT_EQ(Help().GetPages()->GetPageCount(), 2);
    // With two pages, previous is enabled only on page 1 and next only on page 0, and the dots
    // follow the current page.
    const auto arrowsMatchThePage = [&](const char* when) {
        const int32_t page = Help().GetPages()->GetCurrentPage();
        const auto shownEnabled = [](const VNT::VC_GUI_BUTTON5* b) { return b->GetState() != b->STATE_DISABLED; };
        EXPECT_EQ(shownEnabled(dots->GetPreviousButton()), page > 0) << when;
        EXPECT_EQ(shownEnabled(dots->GetNextButton()), page + 1 < 2) << when;
        EXPECT_EQ(dots->GetCurrentPage(), page) << when;
    };
    arrowsMatchThePage("first show");
    ClickAt(kHelpNext);
    EXPECT_EQ(Help().GetPages()->GetCurrentPage(), 1);
    arrowsMatchThePage("after next");
    // Next on the last page leaves the page at 1.
    ClickAt(kHelpNext);
    EXPECT_EQ(Help().GetPages()->GetCurrentPage(), 1);
    ClickAt(kHelpClose);
    // Help shown again keeps the page it was closed on, so previous then moves from 1 to 0.
    ClickAt(kHelp);
    arrowsMatchThePage("shown again");
    ClickAt(kHelpPrev);
    EXPECT_EQ(Help().GetPages()->GetCurrentPage(), 0);
    arrowsMatchThePage("after previous");
    ClickAt(kHelpClose);
    ASSERT_TRUE(Visible("options"));
    ClickAt(kOk);
    ASSERT_TRUE(Visible("title"));

    // From the main menu: help over the title, and closing it brings no options back.
    ClickAt(kTitleHelp);
    // Opened from the title, help appears over it without hiding it.
    ASSERT_TRUE(Visible("help"));
    EXPECT_TRUE(Visible("title"));
    ClickAt(kHelpClose);
    // A frame passes after the close, so the windows' visibility is checked once the close has
    // taken effect.
    Frames();
    EXPECT_FALSE(Visible("help"));
    EXPECT_FALSE(Visible("options"));
    EXPECT_TRUE(Visible("title"));
}

// Opened from the pause window, the options take every click: none reaches the pause window's
// buttons under them or the board.
TEST_F(OptionsScreen, AClickOnTheOptionsOverThePauseReachesNeitherItNorTheBoard) {
    StartWithProfile(kProfile);
    // Frames of 0.05 s each, twenty to a second, in which the gameplay context settles after every
    // update; the frame time goes back to 0 at the end.
    auto gameFrames = [this](int count) {
        for (int i = 0; i < count; ++i) {
            FrameDeltaSeconds = 0.05f;
            game->Update();
            game->GetGameplay()->GetContext().Settle();
        }
        FrameDeltaSeconds = 0.0f;
    };
    // Hover, press and release, each given a frame, then 30 frames (1.5 s) so whatever the click
    // opens has finished showing.
    auto click = [&](VS_POINTi at) {
        MoveTo(at);
        gameFrames(1);
        Press(at);
        gameFrames(1);
        Release(at);
        gameFrames(30);
    };
    // The level runs for 120 frames, six seconds, so the deal has landed before a card is picked.
    ASSERT_TRUE(game->StartLevel(0, "pack_01"));
    gameFrames(120);
    gcCard* card = nullptr;
    // The first card that is free and not removed gives a point that a click would reach on the
    // board.
    for (gcCard* c : game->GetGameplay()->GetBoard().BoardList())
        if (!card && c->IsFree() && !c->State().removed) card = c;
    ASSERT_NE(card, nullptr);
    const VS_POINTi cardAt{int(card->GetTransform().position.x), int(card->GetTransform().position.y)};

    VCWindow* hud = game->GetGameplay()->GetHudManager()->FindVisible("HUD_buttons");
    ASSERT_NE(hud, nullptr);
    VS_POINTi pauseButton;
    // Control 4 of the HUD buttons opens the pause window.
    ASSERT_TRUE(WidgetCentre(hud->GetGui()->FindById(4), pauseButton));
    click(pauseButton);
    ASSERT_TRUE(Visible("gameplay_pause"));
    // The pause window's buttons other than 3 are recorded before the options cover them; control
    // 3 opens the options.
    const VS_POINTi pauseButtons[] = {ControlAt("gameplay_pause", 1), ControlAt("gameplay_pause", 2),
                                      ControlAt("gameplay_pause", 4), ControlAt("gameplay_pause", 5)};
    click(ControlAt("gameplay_pause", 3));
    ASSERT_TRUE(Visible("options"));

    // Records board events while the covered points are clicked; none may arrive, and the card
    // must not even take hover.
    gametest::BoardEvents board;
    gcGameGlobals::GetEventDispatcher()->AddListener(&board);
    for (VS_POINTi at : pauseButtons) click(at);
    click(cardAt);
    gcGameGlobals::GetEventDispatcher()->RemoveListener(&board);
    EXPECT_TRUE(board.seen.empty());
    EXPECT_FALSE(card->State().hover);
    EXPECT_TRUE(Visible("options"));
    EXPECT_TRUE(Visible("gameplay_pause"));
    for (const char* confirm : {"gameplay_restart_confirm", "gameplay_levels_confirm", "gameplay_menu_confirm"})
        EXPECT_FALSE(Visible(confirm)) << confirm;
    EXPECT_TRUE(game->GetGameplay()->IsLevelLoaded());

    // Without the options the same point reaches the pause window's restart button.
    click(kOk);
    ASSERT_FALSE(Visible("options"));
    click(pauseButtons[1]);
    EXPECT_TRUE(Visible("gameplay_restart_confirm"));
}

TEST_F(OptionsScreen, WithoutAPlayerTheControlsChangeNothingAndOkAndCancelStillClose) {
    // Started without a player; the menu windows still load, so the options can be shown and
    // driven.
    Start(false);
    game->ActivateMenuWindows();
    ASSERT_EQ(gcGameGlobals::GetCurrentPlayer(), nullptr);
    gcGameGlobals::GetEventDispatcher()->AddListener(&events);
    const float sounds = Bank("sounds"), music = Bank("music");
    // Each button is tried on its own show; the volumes must stay at the bank's levels and no
    // option event may arrive.
    for (VS_POINTi button : {kOk, kCancel}) {
        Windows().Show("options", false);
        Frames();
        Drag(kSoundsY, SliderX(Slider(SG_WINDOW_OPTIONS::ID_SOUNDS).value), {SliderX(1.0f)}, [](int) {});
        ClickAt(kCursorBox);
        ClickAt({kFaceX[1], kFacesY});
        EXPECT_TRUE(events.seen.empty());
        EXPECT_EQ(Bank("sounds"), sounds);
        EXPECT_EQ(Bank("music"), music);
        ClickAt(button);
        EXPECT_FALSE(Visible("options"));
    }
}

// The tests that draw the screen.
using OptionsScreenPixelTest = OptionsScreen;

TEST_F(OptionsScreenPixelTest, DrawnOptionsHelpAndCreditsInBothEditions) {
    struct Case {
        const char* edition;
        bool free;
    } const cases[] = {{"standard", false}, {"free", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        const std::string suffix = c.free ? "_free.png" : ".png";
        StartWithProfile(kProfile, [&](VNT::gPlist& edition) {
            // Only the free case edits the edition data at start.
            if (c.free) gametest::SelectFreeEdition(repository, edition);
        });
        ASSERT_EQ(gcGameGlobals::IsFreeEdition(), c.free);
        OpenOptions();
        DrawScreen();
        SaveScreen(("options" + suffix).c_str());
        // The checked face against the unchecked one, the checked back against its neighbour.
        const Pixel on = At(kFaceX[0], kFacesY), off = At(kFaceX[1], kFacesY);
        // Brightness and saturation differences added together must exceed 60 between the checked
        // tile and an unchecked one.
        EXPECT_GT(std::abs(on.Brightness() - off.Brightness()) + std::abs(on.Saturation() - off.Saturation()), 60)
            << on.r << "," << on.g << "," << on.b << " vs " << off.r << "," << off.g << "," << off.b;
        const Pixel back = At(BackX(2), kBacksY), next = At(BackX(3), kBacksY);
        EXPECT_GT(std::abs(back.Brightness() - next.Brightness()) + std::abs(back.Saturation() - next.Saturation()),
                  60);
        // The panel covers the menu.
        const Pixel panel = At(kPanel.x, kPanel.y);
        // A dark pixel on an empty spot shows that the panel covers the menu drawn below.
        EXPECT_LT(panel.Brightness(), 90) << panel.r << "," << panel.g << "," << panel.b;

        ClickAt(kHelp);
        ASSERT_TRUE(Visible("help"));
        DrawScreen();
        SaveScreen(("help" + suffix).c_str());
        // The options stay loaded but are not shown while help is up.
        EXPECT_FALSE(Options().IsShown());
        ClickAt(kHelpNext);
        DrawScreen();
        SaveScreen(("help_page_2" + suffix).c_str());
        ClickAt(kHelpClose);
        ClickAt(kCredits);
        ASSERT_TRUE(Visible("credits"));
        DrawScreen();
        SaveScreen(("credits" + suffix).c_str());
        // Removed before Stop, as each edition starts the game afresh.
        gcGameGlobals::GetEventDispatcher()->RemoveListener(&events);
        Stop();
    }
}

}  // namespace
