/*
 * Tests VC_GUI_LINEBOX, a single-line text input, in a fixture that puts one box under a root
 * object and builds it on demand. Key writes key states and the typed character straight into
 * env.input, while Pump sends SDL events through VCInput::PumpMessages. Both then call
 * root.DispatchKeyDown, whose result is the event the box reports: CHANGE when typing changes the
 * text, PRESS on a focusing click, and null otherwise. The cases cover caret editing, length and
 * pixel limits, surrogate pairs, focus and blinking, alignment and the input area, font colour,
 * and loading from XML.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/FrameTimer.h"
#include "core/Input.h"
#include "core/StringUtils.h"
#include "gui/input_widget_fixture.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/HitArea.h"
#include "gui/widgets/LineBox.h"
#include "gui/widgets/PanelAndInputBuilders.h"
#include "platform/EventSource.h"
#include "render/GlyphFont.h"

namespace {

using VNT::VC_GUI_LINEBOX;
using widgettest::Xml;

// Key codes that Key writes into keyStates and lastKey; TypeLetters counts up from kKeyA for the
// letters a to z.
constexpr uint32_t kKeyA = 65;
constexpr uint32_t kBackspace = 8;
constexpr uint32_t kLeft = 37;
constexpr uint32_t kRight = 39;
constexpr uint32_t kDelete = 46;

// A 120 x 30 box at (200, 100) with the default 4-pixel insets: a 112 x 22 input area whose
// focus region spans x 148..260 and y 93..115. Every glyph advances 8 pixels.
class LineBoxTest : public ::testing::Test {
protected:
    // The box is added and positioned here but is only restored when a test calls Build.
    LineBoxTest() : env("linebox") {
        box = new VC_GUI_LINEBOX(5, "box.tga", "letters.tga", "letters.xml");
        root.AddChild(box);
        box->SetPosition(200, 100, 0);
    }
    // FrameDeltaSeconds is global and the blink test changes it, so it is reset for the tests that
    // follow.
    ~LineBoxTest() override { FrameDeltaSeconds = 0.0f; }

    void Build() { root.RestoreTree(); }
    VS_GUI_EVENT* Click(int x, int y) {
        env.Mouse(x, y);
        // The pointer move is dispatched before the press, so the box knows the pointer is over it
        // when the key-down arrives.
        root.DispatchPointerMove();
        env.Press();
        return root.DispatchKeyDown();
    }
    // One key going down with the character it types.
    VS_GUI_EVENT* Key(uint32_t code, char16_t typed = 0) {
        env.input.BeginFrame();
        // Every key is first set up, so that a key left pressed from an earlier call cannot count
        // in this frame.
        for (uint8_t& s : env.input.keyStates) s = VCInput::kUp;
        env.input.keyStates[code] = VCInput::kPressed;
        env.input.lastKey = code;
        env.input.typedCharacter[0] = typed;
        // Ends the typed string after one character.
        env.input.typedCharacter[1] = 0;
        return root.DispatchKeyDown();
    }
    // One frame of real events through the message pump, then the key-down dispatch.
    VS_GUI_EVENT* Pump(std::initializer_list<SDL_Event> events) {
        env.input.BeginFrame();
        VCQueuedEventSource source;
        for (const SDL_Event& e : events) source.Push(e);
        VIEventSource* previous = SetEventSource(&source);
        // No window exists in these tests, so a null one is passed.
        VCInput::PumpMessages(&env.input, nullptr);
        SetEventSource(previous);
        return root.DispatchKeyDown();
    }
    VS_GUI_EVENT* Type(SDL_Keycode key, const char* utf8) {
        return Pump({VCQueuedEventSource::KeyDown(key), VCQueuedEventSource::Text(utf8)});
    }
    VS_GUI_EVENT* Press(SDL_Keycode key) { return Pump({VCQueuedEventSource::KeyDown(key)}); }
    void TypeLetters(int count) {
        // The letters cycle from a to z, and the key code follows the letter.
        for (int i = 0; i < count; ++i) Key(kKeyA + uint32_t(i % 26), char16_t(u'a' + i % 26));
    }
    int DrawnVertices() {
        int n = 0;
        // Adds up the vertex counts of every draw the box makes; the tests count four per quad.
        for (const auto& d : env.Draws([&] { box->Draw(); })) n += int(d.vertices.size());
        return n;
    }

    inputwidgets::Environment env;
    VNT::VC_GUI_OBJECT root{0};
    VC_GUI_LINEBOX* box = nullptr;
};

TEST_F(LineBoxTest, TypesAtCaretAndErasesWithBackspace) {
    Build();
    // The box centre lies in the focus region, so the click focuses the box and reports PRESS.
    VS_GUI_EVENT* e = Click(200, 100);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, GUI_EVENT_PRESS);
    EXPECT_TRUE(box->HasFocus());

    for (char16_t c : {u'a', u'b'}) {
        e = Key(kKeyA + uint32_t(c - u'a'), c);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, GUI_EVENT_CHANGE);
    }
    EXPECT_EQ(box->GetText(), u"ab");
    EXPECT_EQ(box->GetCaret(), 2);

    // Backspace reports no event even though it changes the text; a third one with the caret at 0
    // changes nothing.
    EXPECT_EQ(Key(kBackspace), nullptr);
    EXPECT_EQ(Key(kBackspace), nullptr);
    EXPECT_EQ(box->GetText(), u"");
    EXPECT_EQ(box->GetCaret(), 0);
    EXPECT_EQ(Key(kBackspace), nullptr);
    EXPECT_EQ(box->GetCaret(), 0);
}

TEST_F(LineBoxTest, LimitsAndForbiddenCharactersRefuseTyping) {
    const struct {
        const char* name;
        std::function<void(VC_GUI_LINEBOX&)> setup;
        int before;  // letters typed first
        uint32_t key;
        char16_t typed;
        bool accepted;
    } cases[] = {
        {"forbidden blank", [](VC_GUI_LINEBOX& b) { b.SetForbiddenChars(u" .;"); }, 0, 32, u' ', false},
        {"forbidden full stop", [](VC_GUI_LINEBOX& b) { b.SetForbiddenChars(u" .;"); }, 0, 190, u'.', false},
        {"forbidden semicolon", [](VC_GUI_LINEBOX& b) { b.SetForbiddenChars(u" .;"); }, 0, 186, u';', false},
        {"allowed letter", [](VC_GUI_LINEBOX& b) { b.SetForbiddenChars(u" .;"); }, 0, kKeyA, u'a', true},
        {"fourth of three", [](VC_GUI_LINEBOX& b) { b.SetMaxLength(3); }, 3, kKeyA, u'a', false},
        {"third of three", [](VC_GUI_LINEBOX& b) { b.SetMaxLength(3); }, 2, kKeyA, u'a', true},
        {"already 16 wide", [](VC_GUI_LINEBOX& b) { b.SetMaxPixelWidth(16); }, 2, kKeyA, u'a', false},
        {"below 17 wide", [](VC_GUI_LINEBOX& b) { b.SetMaxPixelWidth(17); }, 2, kKeyA, u'a', true},
        // 12 letters are 96 pixels: 96 + 2 x 8 no longer fits the 112-pixel area.
        {"no room", [](VC_GUI_LINEBOX&) {}, 12, kKeyA, u'a', false},
        {"just room", [](VC_GUI_LINEBOX&) {}, 11, kKeyA, u'a', true},
        {"tab", [](VC_GUI_LINEBOX&) {}, 0, 9, u'\t', false},
        {"special key", [](VC_GUI_LINEBOX&) {}, 0, 36, u'h', false},
        {"no character", [](VC_GUI_LINEBOX&) {}, 0, 16, 0, false},
    };
    // With two letters already at 16 pixels, a pixel limit of 16 refuses a third letter, while 17
    // accepts it even though three letters make 24 pixels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetForbiddenChars(u"");
        box->SetMaxLength(0);
        // Zero clears each limit. Every case resets them, because the previous case's setup is
        // still on the same box.
        box->SetMaxPixelWidth(0);
        // The box is built only once, on the first case.
        if (!box->IsReady()) Build();
        box->SetText(u"");
        c.setup(*box);
        Click(200, 100);
        TypeLetters(c.before);
        ASSERT_EQ(box->GetText().size(), size_t(c.before));
        VS_GUI_EVENT* e = Key(c.key, c.typed);
        // An accepted keystroke returns an event and adds exactly one character.
        EXPECT_EQ(e != nullptr, c.accepted);
        EXPECT_EQ(box->GetText().size(), size_t(c.before + (c.accepted ? 1 : 0)));
    }
}

TEST_F(LineBoxTest, EditingKeysMoveTheCaretAndErase) {
    const struct {
        std::vector<uint32_t> keys;
        std::u16string text;
        int32_t caret;
    } cases[] = {
        {{kDelete}, u"abc", 3},
        {{kRight}, u"abc", 3},
        {{kLeft, kDelete}, u"ab", 2},
        {{kLeft, kLeft, kBackspace}, u"bc", 0},
        {{kLeft, kLeft, kLeft, kLeft, kLeft}, u"abc", 0},
        {{kLeft, kLeft, kLeft, kDelete, kRight}, u"bc", 1},
    };
    // All cases share one build; each starts from empty text with abc typed and the caret at 3.
    Build();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        box->SetText(u"");
        Click(200, 100);
        TypeLetters(3);
        // Caret moves and erasing report no event.
        for (uint32_t k : cases[i].keys) EXPECT_EQ(Key(k), nullptr);
        EXPECT_EQ(box->GetText(), cases[i].text);
        EXPECT_EQ(box->GetCaret(), cases[i].caret);
    }
    // Typing in the middle inserts at the caret.
    Key(kKeyA + 25, u'z');
    EXPECT_EQ(box->GetText(), u"bzc");
}

// A character outside the basic plane is one surrogate pair: typed, stepped over and erased whole.
TEST_F(LineBoxTest, CharacterOutsideTheBasicPlaneStaysWhole) {
    const char* kGrin = "\xF0\x9F\x98\x80";  // U+1F600
    const std::u16string grin = u"\U0001F600";
    Build();
    Click(200, 100);
    // Each Type sends a key-down and a text event in the same frame.
    ASSERT_NE(Type(SDLK_a, "a"), nullptr);
    VS_GUI_EVENT* e = Type(SDLK_e, kGrin);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, GUI_EVENT_CHANGE);
    ASSERT_NE(Type(SDLK_b, "b"), nullptr);
    EXPECT_EQ(box->GetText(), u"a" + grin + u"b");
    EXPECT_EQ(Utf16ToUtf8(box->GetText()), std::string("a") + kGrin + "b");
    // The caret counts UTF-16 units: a is 1, the pair is 2 and b is 1, which makes 4.
    EXPECT_EQ(box->GetCaret(), 4);

    const struct {
        SDL_Keycode key;
        std::u16string text;
        int32_t caret;
    } steps[] = {
        {SDLK_LEFT, u"a" + grin + u"b", 3},
        {SDLK_LEFT, u"a" + grin + u"b", 1},
        {SDLK_RIGHT, u"a" + grin + u"b", 3},
        {SDLK_BACKSPACE, u"ab", 1},
        {SDLK_LEFT, u"ab", 0},
        {SDLK_RIGHT, u"ab", 1},
    };
    // Left goes from 4 to 3 over b and then to 1 over the whole pair. Right returns to 3, and
    // Backspace there removes both units, leaving the caret at 1.
    for (const auto& step : steps) {
        SCOPED_TRACE(SDL_GetKeyName(step.key));
        EXPECT_EQ(Press(step.key), nullptr);
        EXPECT_EQ(box->GetText(), step.text);
        EXPECT_EQ(box->GetCaret(), step.caret);
    }
    ASSERT_NE(Type(SDLK_e, kGrin), nullptr);
    EXPECT_EQ(box->GetText(), u"a" + grin + u"b");
    Press(SDLK_LEFT);
    // Delete at caret 1 removes the whole pair ahead of the caret.
    Press(SDLK_DELETE);
    EXPECT_EQ(box->GetText(), u"ab");
    EXPECT_EQ(box->GetCaret(), 1);

    // The length limit counts characters: two of three leave room for a third, not a fourth.
    box->SetMaxLength(3);
    ASSERT_TRUE(box->SetText(grin + grin));
    ASSERT_TRUE(box->SetText(grin + grin + grin)) << "three characters in six units";
    EXPECT_FALSE(box->SetText(grin + grin + grin + grin));
    // SetText puts the caret at 0, so two presses of Right step over the two pairs to unit 4.
    box->SetText(grin + grin);
    Press(SDLK_RIGHT);
    Press(SDLK_RIGHT);
    EXPECT_EQ(box->GetCaret(), 4);
    EXPECT_NE(Type(SDLK_a, "a"), nullptr);
    // The third character is accepted and a fourth is refused.
    EXPECT_EQ(Type(SDLK_a, "a"), nullptr);
    EXPECT_EQ(box->GetText(), grin + grin + u"a");
}

TEST_F(LineBoxTest, FocusFollowsClicksAndCaretBlinksOnlyWhileFocused) {
    Build();
    // Each DispatchUpdate takes FrameDeltaSeconds off the blink timer.
    box->SetCaretBlinkTime(0.5f);
    Click(200, 100);
    ASSERT_TRUE(box->HasFocus());
    Key(kKeyA, u'a');

    FrameDeltaSeconds = 0.3f;
    root.DispatchUpdate();  // 0.5 -> 0.2
    root.DispatchUpdate();  // 0.2 -> -0.1
    EXPECT_TRUE(box->IsCaretVisible());
    root.DispatchUpdate();  // flips
    EXPECT_FALSE(box->IsCaretVisible());
    Key(kRight);  // any key shows the caret again
    EXPECT_TRUE(box->IsCaretVisible());
    EXPECT_EQ(DrawnVertices(), 4 * 3) << "background, one letter and the caret";

    // Outside the input area (above the box): the focus goes, the caret hides at the next frame.
    EXPECT_EQ(Click(200, 80), nullptr);
    EXPECT_FALSE(box->HasFocus());
    // The caret hides only once an update has run after the focus was lost.
    root.DispatchUpdate();
    EXPECT_FALSE(box->IsCaretVisible());
    EXPECT_EQ(DrawnVertices(), 4 * 2);
    EXPECT_EQ(Key(kKeyA, u'a'), nullptr) << "no typing without focus";

    box->SetFocusLocked(true);
    // With the focus locked, a click inside the area reports no event and gives no focus.
    EXPECT_EQ(Click(200, 100), nullptr);
    EXPECT_FALSE(box->HasFocus());
}

TEST_F(LineBoxTest, AlignmentAnchorsTextInInputArea) {
    box->SetAlignment(5);
    // Before Build, SetAlignment has no effect and the value stays 3.
    EXPECT_EQ(box->GetAlignment(), 3) << "nothing before the box is built";
    Build();
    // Codes 0, 3 and 6 give alignment 3 with the text at x 10 - 56 = -46. Codes 1, 4 and 7 give 4
    // at x 0. Codes 2, 5 and 8, as well as 9, give 5 at x 66.
    const float half = 112.0f / 2;
    const struct {
        int32_t code;
        int32_t alignment;
        float x;
    } cases[] = {
        {0, 3, 10 - half}, {3, 3, 10 - half}, {6, 3, 10 - half}, {1, 4, 0},         {4, 4, 0},
        {7, 4, 0},         {2, 5, 10 + half}, {5, 5, 10 + half}, {8, 5, 10 + half}, {9, 5, 10 + half},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        box->SetAlignment(c.code);
        EXPECT_EQ(box->GetAlignment(), c.alignment);
        EXPECT_FLOAT_EQ(box->GetTextTransform()->position.x, c.x);
    }

    box->SetAlignment(0);
    // The insets make the input area 120 - 10 - 20 = 90 wide and 30 - 4 - 6 = 20 high. The hit
    // area's centre moves to ((10 - 20) / 2, (4 - 6) / 2) = (-5, -1).
    box->SetInputArea(10, 4, 20, 6);
    EXPECT_EQ(box->GetInputWidth(), 90.0f);
    EXPECT_EQ(box->GetHitArea()->GetHeight(), 20.0f);
    EXPECT_FLOAT_EQ(box->GetTextTransform()->position.x, 10 - 45.0f);
    EXPECT_EQ(box->GetHitArea()->GetTransform()->position.x, -5.0f);
    EXPECT_EQ(box->GetHitArea()->GetTransform()->position.y, -1.0f);
}

TEST_F(LineBoxTest, SetTextRefusesUntilBuiltAndBeyondLimits) {
    // SetText is refused before Build.
    EXPECT_FALSE(box->SetText(u"early"));
    Build();
    Click(200, 100);
    TypeLetters(2);
    EXPECT_TRUE(box->SetText(u"hello"));
    // A successful SetText puts the caret at 0.
    EXPECT_EQ(box->GetCaret(), 0);
    EXPECT_FALSE(box->SetText(u"fifteen letters")) << "120 pixels is wider than the input area";
    box->SetMaxLength(4);
    // A maximum length of 4 refuses five letters and keeps the old text.
    EXPECT_FALSE(box->SetText(u"abcde"));
    EXPECT_EQ(box->GetText(), u"hello");
}

TEST_F(LineBoxTest, TextColourReachesBuiltFont) {
    box->SetTextColor(VS_COLOR(255, 1, 2, 3));
    Build();
    // The colour set before Build reaches the font's quad once it is built, and a later change
    // applies at once.
    EXPECT_EQ(box->GetFont()->GetQuad()->GetVertexColor(0), 0xff010203u);
    box->SetTextColor(VS_COLOR(255, 200, 100, 50));
    EXPECT_EQ(box->GetFont()->GetQuad()->GetVertexColor(0), 0xffc86432u);
}

TEST_F(LineBoxTest, LoaderAppliesLimitsButNotEarlyTextOrAlignment) {
    // Registers the loaders so that CreateWidgetFromXml can build a LINEBOX.
    RegisterPanelAndInputWidgets();
    Xml xml(R"(<LINEBOX ID="8" TEXTURE="box.tga" FONT="letters.xml" FONT_TEXTURE="letters.tga" MAXLEN="2"
                MAXLENPIX="50" TEXT="preset" ALIGNMENT="RIGHT" CARRY_BLINK_TIME="0.25" FONT_COLOR="255 10 20 30">
                <INPUT_AREA>2 2 2 2</INPUT_AREA></LINEBOX>)");
    auto* loaded = static_cast<VC_GUI_LINEBOX*>(CreateWidgetFromXml(xml.Root()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetType(), VC_GUI_LINEBOX::kType);
    root.AddChild(loaded);
    Build();
    // The TEXT and ALIGNMENT attributes have no effect: the text stays empty and the alignment
    // stays 3.
    EXPECT_EQ(loaded->GetText(), u"");
    EXPECT_EQ(loaded->GetAlignment(), 3);
    EXPECT_EQ(loaded->GetMaxLength(), 2u);
    EXPECT_EQ(loaded->GetMaxPixelWidth(), 50);
    EXPECT_FLOAT_EQ(loaded->GetCaretBlinkTime(), 0.25f);
    // Insets of 2 on each side give 120 - 4 = 116.
    EXPECT_EQ(loaded->GetInputWidth(), 116.0f);
    // FONT_COLOR 255 10 20 30 gives 0xff0a141e.
    EXPECT_EQ(loaded->GetFont()->GetQuad()->GetVertexColor(0), 0xff0a141eu);

    // Without FONT_TEXTURE, the loader returns null.
    Xml missing(R"(<LINEBOX ID="8" TEXTURE="box.tga" FONT="letters.xml"/>)");
    EXPECT_EQ(CreateWidgetFromXml(missing.Root()), nullptr);
}

}  // namespace
