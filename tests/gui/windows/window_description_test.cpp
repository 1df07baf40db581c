/*
 * Checks how a window reads its XML description: the parsers for show/hide types and position
 * modes, the plain attributes, the rest and slide transforms, control sounds, the settings
 * element, bot descriptions and the background sprite. Each case loads text into a fresh LogWindow
 * through LoadFromText and reads getters back. Timing cases advance the window with Step and read
 * the live transform through LiveX and LiveY. The last tests reload a description while a show or
 * hide runs and check that bots built for the replaced widgets and background are dropped.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui/widget_fixture.h"
#include "gui/window_fixture.h"
#include "render/Sprite.h"
#include "render/TransformAuto.h"

namespace {

using namespace windowtest;

// Both parsers match exactly. A lower-case spelling, a trailing space or an empty string gets the
// fallback: SH_NONE for show/hide types and POS_FRACTIONS for position modes.
TEST(WindowDescriptionTest, NameTablesAreExactWithFallbacks) {
    const std::pair<const char*, int32_t> types[] = {
        {"SH_FADE", SH_FADE},
        {"SH_MOVE_UP", SH_MOVE_UP},
        {"SH_MOVE_DOWN", SH_MOVE_DOWN},
        {"SH_MOVE_LEFT", SH_MOVE_LEFT},
        {"SH_MOVE_RIGHT", SH_MOVE_RIGHT},
        {"SH_MOMENTAL", SH_MOMENTAL},
        {"sh_fade", SH_NONE},
        {"SH_FADE ", SH_NONE},
        {"", SH_NONE},
    };
    for (const auto& [text, code] : types) EXPECT_EQ(ParseShowHideType(text), code) << text;

    const std::pair<const char*, int32_t> modes[] = {
        {"POS_MIDDLE_SCREEN", POS_MIDDLE_SCREEN},
        {"POS_IN_PIX", POS_IN_PIX},
        {"pos_in_pix", POS_FRACTIONS},
        {"POS_ANYTHING", POS_FRACTIONS},
    };
    for (const auto& [text, code] : modes) EXPECT_EQ(ParseWindowPositionMode(text), code) << text;
}

TEST(WindowDescriptionTest, AttributesAndTheirInteractions) {
    struct Case {
        const char* xml;
        std::string name;
        int32_t showType, hideType;
        float timeShow, timeHide, delayShow, delayHide;
        uint32_t layer;
        bool modal;
    };
    // Reading across the rows: a missing name gives "gWidnow", and 3 with 0.5 s is the default
    // type and time. A type that parses to 0 keeps its time at 0.5 even when the time attribute is
    // given. _timeHide copies _timeShow when it is absent, so the unparsable "abc" leaves both at
    // 0. _layer wins over layer, and _modal accepts "yes" and "1".
    const Case cases[] = {
        {R"(<w/>)", "gWidnow", 3, 3, 0.5f, 0.5f, 0, 0, 0, false},
        {R"(<w _name="a" _typeOpen="SH_FADE" _timeShow="0.25"/>)", "a", 1, 3, 0.25f, 0.25f, 0, 0, 0, false},
        {R"(<w _typeOpen="bogus" _timeShow="0.25"/>)", "gWidnow", 0, 3, 0.5f, 0.5f, 0, 0, 0, false},
        {R"(<w _typeClose="bogus" _timeHide="0.25"/>)", "gWidnow", 3, 0, 0.5f, 0.5f, 0, 0, 0, false},
        {R"(<w _timeShow="0.25" _timeHide="0.75"/>)", "gWidnow", 3, 3, 0.25f, 0.75f, 0, 0, 0, false},
        {R"(<w _timeShow="abc"/>)", "gWidnow", 3, 3, 0.0f, 0.0f, 0, 0, 0, false},
        {R"(<w _delayShow="0.125" _delayHide="2"/>)", "gWidnow", 3, 3, 0.5f, 0.5f, 0.125f, 2, 0, false},
        {R"(<w layer="3"/>)", "gWidnow", 3, 3, 0.5f, 0.5f, 0, 0, 3, false},
        {R"(<w _layer="7" layer="3"/>)", "gWidnow", 3, 3, 0.5f, 0.5f, 0, 0, 7, false},
        {R"(<w _modal="yes"/>)", "gWidnow", 3, 3, 0.5f, 0.5f, 0, 0, 0, true},
        {R"(<w _modal="1"/>)", "gWidnow", 3, 3, 0.5f, 0.5f, 0, 0, 0, true},
        {R"(<w _modal="false"/>)", "gWidnow", 3, 3, 0.5f, 0.5f, 0, 0, 0, false},
    };
    // SCOPED_TRACE tags every failure below with the description that caused it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        LogWindow w;
        LoadFromText(w, c.xml);
        EXPECT_EQ(w.GetName(), c.name);
        EXPECT_EQ(w.GetShowType(), c.showType);
        EXPECT_EQ(w.GetHideType(), c.hideType);
        EXPECT_FLOAT_EQ(w.GetTimeShow(), c.timeShow);
        EXPECT_FLOAT_EQ(w.GetTimeHide(), c.timeHide);
        EXPECT_FLOAT_EQ(w.GetDelayShow(), c.delayShow);
        EXPECT_FLOAT_EQ(w.GetDelayHide(), c.delayHide);
        EXPECT_EQ(w.GetLayer(), c.layer);
        EXPECT_EQ(w.IsModal(), c.modal);
    }
}

TEST(WindowDescriptionTest, ShowHideGeometryForEveryModeAndSlide) {
    struct Case {
        const char* xml;
        VS_POINTf rest, openStart, closeEnd;
    };
    // The screen here is 1024 by 768, as 0.5 0.25 giving 512 192 shows. Each slide moves by twice
    // the rest coordinate on its axis. With rest y 192, the default opens from -192 (192 - 384)
    // and closes to 576 (192 + 384), and SH_MOVE_LEFT opens from 1536 (512 + 1024) and closes to
    // -512. Fade, momental and unparsed types stay at rest. POS_MIDDLE_SCREEN ignores _position,
    // and a position with one number leaves every point at 0 0.
    const Case cases[] = {
        {R"(<w/>)", {512, 384}, {512, -384}, {512, 1152}},
        {R"(<w _typePos="FRACTIONS" _position="0.5 0.25"/>)", {512, 192}, {512, -192}, {512, 576}},
        {R"(<w _typePos="F" _position="0.5 0.25" _typeOpen="SH_MOVE_UP" _typeClose="SH_MOVE_UP"/>)",
         {512, 192},
         {512, 576},
         {512, -192}},
        {R"(<w _typePos="F" _position="0.5 0.25" _typeOpen="SH_MOVE_LEFT" _typeClose="SH_MOVE_LEFT"/>)",
         {512, 192},
         {1536, 192},
         {-512, 192}},
        {R"(<w _typePos="F" _position="0.5 0.25" _typeOpen="SH_MOVE_RIGHT" _typeClose="SH_MOVE_RIGHT"/>)",
         {512, 192},
         {-512, 192},
         {1536, 192}},
        {R"(<w _typePos="F" _position="0.5 0.25" _typeOpen="SH_FADE" _typeClose="SH_MOMENTAL"/>)",
         {512, 192},
         {512, 192},
         {512, 192}},
        {R"(<w _typePos="F" _position="0.5 0.25" _typeOpen="none" _typeClose="none"/>)",
         {512, 192},
         {512, 192},
         {512, 192}},
        {R"(<w _typePos="POS_MIDDLE_SCREEN" _position="0.1 0.1"/>)", {512, 384}, {512, -384}, {512, 1152}},
        {R"(<w _typePos="F" _position="0.5"/>)", {0, 0}, {0, 0}, {0, 0}},
        // Pixel placement slides by the fractions its position stands for.
        {R"(<w _typePos="POS_IN_PIX" _position="256 192"/>)", {256, 192}, {256, -192}, {256, 576}},
        {R"(<w _typePos="POS_IN_PIX" _position="256 192" _typeOpen="SH_MOVE_LEFT" _typeClose="SH_FADE"/>)",
         {256, 192},
         {768, 192},
         {256, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        LogWindow w;
        LoadFromText(w, c.xml);
        EXPECT_FLOAT_EQ(w.GetRest().position.x, c.rest.x);
        EXPECT_FLOAT_EQ(w.GetRest().position.y, c.rest.y);
        EXPECT_FLOAT_EQ(w.GetOpenStart().position.x, c.openStart.x);
        EXPECT_FLOAT_EQ(w.GetOpenStart().position.y, c.openStart.y);
        EXPECT_FLOAT_EQ(w.GetCloseEnd().position.x, c.closeEnd.x);
        EXPECT_FLOAT_EQ(w.GetCloseEnd().position.y, c.closeEnd.y);
        // Right after loading, before any Show, the live transform already sits at the open start.
        EXPECT_FLOAT_EQ(LiveX(w), c.openStart.x);
        EXPECT_FLOAT_EQ(LiveY(w), c.openStart.y);
    }
}

TEST(WindowDescriptionTest, PixelPlacedSlideEndsAtItsPixelPosition) {
    LogWindow w;
    LoadFromText(w, R"(<w _typePos="POS_IN_PIX" _position="100 600" _typeOpen="SH_MOVE_RIGHT"/>)");
    // With x 100 in pixels, SH_MOVE_RIGHT opens from -100 (100 minus twice 100) and reaches the
    // given pixels within eight steps. The default close then finishes within four.
    w.Show(false);
    Step(w, 8);
    EXPECT_FLOAT_EQ(LiveX(w), 100.0f);
    EXPECT_FLOAT_EQ(LiveY(w), 600.0f);
    w.Hide(false);
    Step(w, 4);
    ASSERT_TRUE(w.IsClosed());
    EXPECT_FLOAT_EQ(LiveX(w), -100.0f);  // back at the open start
    EXPECT_FLOAT_EQ(LiveY(w), 600.0f);
}

TEST(WindowDescriptionTest, SoundsStartAtFirstItemAndLaterIdsWin) {
    LogWindow w;
    // Reading begins at the first <item>, so <before> is skipped while a differently named element
    // after it is still read. A repeated id overwrites the earlier sound, and an element without
    // an id is stored under 0.
    LoadFromText(w, R"(<w><sounds>
        <before id="1" sound="skipped"/>
        <item id="3" sound="first"/>
        <other id="4" sound="b"/>
        <item id="3" sound="second"/>
        <item sound="no_id"/>
    </sounds></w>)");
    const std::map<int32_t, std::string> expected{{0, "no_id"}, {3, "second"}, {4, "b"}};
    EXPECT_EQ(w.GetControlSounds(), expected);
    EXPECT_EQ(w.GetControlSound(3), "second");
    // An id with no sound gives an empty string rather than an error.
    EXPECT_EQ(w.GetControlSound(1), "");
}

TEST(WindowDescriptionTest, SettingsElementPreferredOverUpperCase) {
    // settingsElement names the element the window took. Lower-case settings wins when both are
    // present, SETTINGS is the fallback, and mixed case matches neither.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<w><SETTINGS/><settings/></w>)", "settings"},
        {R"(<w><SETTINGS/></w>)", "SETTINGS"},
        {R"(<w><Settings/></w>)", ""},
    };
    for (const auto& [xml, expected] : cases) {
        LogWindow w;
        LoadFromText(w, xml);
        EXPECT_EQ(w.settingsElement, expected) << xml;
    }
}

TEST(WindowDescriptionTest, BotsAreBuiltOnEveryShowAndSkipMissingTargets) {
    LogWindow w;
    LoadFromText(w, R"(<w _name="b"><bots>
        <one><p key="type" value="show"/><p key="gui" value="3|7|9"/><p key="time" value="0.5"/></one>
        <two><p key="type" value="move"/><p key="gui" value="7"/><p key="time" value="1"/>
             <p key="position_begin" value="10 20 0"/><p key="position_end" value="30 40 0"/></two>
        <three><p key="type" value="move"/><p key="gui" value="42"/></three>
        <four><p key="type" value="animation"/><p key="gui" value="3"/></four>
        <five><p key="type" value="spin"/><p key="gui" value="3"/></five>
        <six><p key="type" value="hide"/><p key="gui" value="3"/><p key="time" value="0"/></six>
    </bots></w>)");
    // All six descriptions are kept whether or not their targets exist. Targets are looked up only
    // when Show builds the bots, which is why the widgets can be added after loading.
    ASSERT_EQ(w.GetBotDescriptions().size(), 6u);
    EXPECT_EQ(w.GetBotDescriptions()[0].Get("gui").GetText(), "3|7|9");
    auto* three = new ScriptedWidget(3);
    auto* seven = new ScriptedWidget(7);
    w.GetGui()->Add(three);
    w.GetGui()->Add(seven);

    // The spin description builds no bot either, as the count of four below leaves no room for it.
    w.Show(false);
    // show 3, show 7 (9 is missing), move 7, hide 3; the move of 42 and the animation of a
    // widget that is not an image are skipped.
    EXPECT_EQ(w.GetXmlBots().Size(), 4u);
    EXPECT_FLOAT_EQ(seven->GetTransform()->position.x, 10.0f);  // the move starts at its begin point
    EXPECT_FLOAT_EQ(seven->GetAlpha(), 0.0f);                   // the fade-in starts transparent

    Step(w, 8);
    w.Hide(true);
    Step(w, 2);
    ASSERT_TRUE(w.IsClosed());
    // Showing again after a full close rebuilds the bots. The count is four again rather than
    // eight, so bots from the earlier show do not pile up.
    w.Show(false);
    EXPECT_EQ(w.GetXmlBots().Size(), 4u);
}

TEST(WindowDescriptionTest, BackgroundColoursSizeAndShowFade) {
    LogWindow w;
    LoadFromText(w, R"(<w _name="bg"><background START_COLOR="0 0 0 0" END_COLOR="128 10 20 30"
                                       SIZE="100 50">black.png</background></w>)");
    VNT::G_SPRITE* sprite = w.GetBackground();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetFileName(), "black.png");
    EXPECT_EQ(w.GetBackgroundStartColor(), VS_COLOR(0, 0, 0, 0));
    EXPECT_EQ(w.GetBackgroundEndColor(), VS_COLOR(128, 10, 20, 30));
    // The sprite starts at the start colour, fully transparent here. It is sized from SIZE,
    // centred on the screen middle 512 384, with hot spot 4.
    EXPECT_EQ(sprite->GetColor(), 0x00000000u);
    EXPECT_FLOAT_EQ(sprite->GetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(sprite->GetHeight(), 50.0f);
    EXPECT_EQ(sprite->GetHotSpot(), 4);
    ASSERT_NE(sprite->transform, nullptr);
    EXPECT_FLOAT_EQ(sprite->transform->position.x, 512.0f);
    EXPECT_FLOAT_EQ(sprite->transform->position.y, 384.0f);

    w.Show(false);
    Step(w, 8);
    // 0x800A141E packs the end colour 128, 10, 20, 30 at one byte each, so eight steps complete
    // the fade-in.
    EXPECT_EQ(sprite->GetColor(), 0x800A141Eu);
    w.Hide(false);
    // Hide leaves the colour as it is at once; only the steps after it fade the sprite.
    EXPECT_EQ(sprite->GetColor(), 0x800A141Eu);
    Step(w, 3);
    EXPECT_NE(sprite->GetColor(), 0x800A141Eu);  // fading back towards the start colour
}

// The description loaded again while a show or hide runs replaces the widgets and the
// background; the bots aimed at the old ones go with them (AddressSanitizer sees any write).
TEST(WindowDescriptionTest, LoadingAgainDuringAShowOrHideDropsTheBotsOfWhatItReplaces) {
    widgettest::WidgetEnvironment env("window-reload");
    const char* xml = R"(<w _name="r"><GUI><button5 ID="3" TEXTURE="button.tga"/></GUI>
        <background START_COLOR="0 0 0 0" END_COLOR="255 0 0 0">black.png</background>
        <bots><one><p key="type" value="show"/><p key="gui" value="3"/><p key="time" value="1"/></one></bots></w>)";
    // One run reloads during the show after one step. The other reloads during the hide, after
    // four show steps and one hide step.
    for (const bool duringHide : {false, true}) {
        SCOPED_TRACE(duringHide ? "during the hide" : "during the show");
        LogWindow w;
        LoadFromText(w, xml);
        w.Show(false);
        Step(w, 1);
        if (duringHide) {
            Step(w, 3);
            w.Hide(false);
            Step(w, 1);
        }
        LoadFromText(w, xml);
        // Reloading drops every bot, both the background fade and the widget's show.
        EXPECT_EQ(w.GetXmlBots().Size(), 0u);
        Step(w, 8);  // the show or hide runs on with the new widgets and background
        EXPECT_EQ(w.GetBackground()->GetColor(), 0x00000000u) << "left at the start colour, not faded";
        // The new button stays fully opaque because no bot touches it.
        EXPECT_FLOAT_EQ(w.GetGui()->FindById(3)->GetAlpha(), 1.0f);
        // In the show run the window is still open, so it is closed at once to reach the closed
        // state the hide run already has.
        if (!duringHide) {
            w.Hide(true);
            Step(w, 1);
        }
        ASSERT_TRUE(w.IsClosed());
        // The next show fades the new widget in and the new background to its end colour.
        w.Show(false);
        EXPECT_FLOAT_EQ(w.GetGui()->FindById(3)->GetAlpha(), 0.0f);
        Step(w, 10);
        EXPECT_EQ(w.GetBackground()->GetColor(), 0xFF000000u);
        EXPECT_FLOAT_EQ(w.GetGui()->FindById(3)->GetAlpha(), 1.0f);
    }
}

TEST(WindowDescriptionTest, BackgroundWithoutColoursIsOpaqueWhite) {
    LogWindow w;
    // A START_COLOR with two numbers isn't taken, so the start colour falls back to opaque white
    // and the sprite is given that colour.
    LoadFromText(w, R"(<w><background START_COLOR="1 2">x.png</background></w>)");
    ASSERT_NE(w.GetBackground(), nullptr);
    EXPECT_EQ(w.GetBackgroundStartColor(), VS_COLOR(255, 255, 255, 255));
    EXPECT_EQ(w.GetBackground()->GetColor(), 0xFFFFFFFFu);
}

}  // namespace
