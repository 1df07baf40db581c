/*
 * Drives VCInput with SDL events from a VCQueuedEventSource that replaces the normal source, one
 * frame at a time. Each frame starts the input frame, pushes events and pumps. Every key-down,
 * key-up and mouse-move hook call is recorded with its code and, for downs, the typed character at
 * that moment. The tests cover per-key state counters across frames and codes for keys and mouse
 * buttons. They also cover text events becoming typed characters on key-downs or VK_PACKET
 * presses, and mouse positions mapped through a fullscreen letterbox.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>

#include "core/Callback.h"
#include "core/Input.h"
#include "core/PlatformWindow.h"
#include "platform/EventSource.h"
#include "platform/KeyCodes.h"

namespace {

// One hook call as seen by the test; typed is filled only for key-downs.
struct HookRecord {
    char hook;  // 'D' down, 'U' up, 'M' move
    uintptr_t code;
    std::u16string typed;
};

std::vector<HookRecord> gHooks;

int32_t OnDown(void* code) {
    // Reads the typed character while the hook runs, which shows whether the text is already known
    // when the key-down fires.
    gHooks.push_back({'D', reinterpret_cast<uintptr_t>(code), AppInput->GetTypedCharacter()});
    return 1;
}

int32_t OnUp(void* code) {
    gHooks.push_back({'U', reinterpret_cast<uintptr_t>(code), {}});
    return 1;
}

int32_t OnMove(void*) {
    gHooks.push_back({'M', 0, {}});
    return 1;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        gHooks.clear();
        // The queued source replaces the current one for the test, and the previous one is
        // restored in TearDown.
        previous = SetEventSource(&events);
        // The hooks are global slots, so each test fills them with fresh callbacks and frees them
        // in TearDown.
        HookKeyDown = VCCallback::Create(&OnDown);
        HookKeyUp = VCCallback::Create(&OnUp);
        HookMouseMove = VCCallback::Create(&OnMove);
    }
    void TearDown() override {
        SetEventSource(previous);
        VCCallback::Destroy(HookKeyDown);
        VCCallback::Destroy(HookKeyUp);
        VCCallback::Destroy(HookMouseMove);
    }

    // One frame as the update step runs it: frame start, then the pump.
    void Frame(const std::vector<SDL_Event>& frameEvents, VCPlatformWindow* window = nullptr) {
        // BeginFrame comes before the events, as in the update step; values the tests read per
        // frame, such as the last key and the typed character, are checked after the pump.
        input.BeginFrame();
        for (const SDL_Event& e : frameEvents) events.Push(e);
        VCInput::PumpMessages(&input, window);
    }

    VCQueuedEventSource events;
    VIEventSource* previous = nullptr;
    // Constructing input publishes it as AppInput, which OnDown relies on.
    VCInput input;
};

TEST_F(InputTest, PublishesItselfAndItsPosition) {
    EXPECT_EQ(AppInput, &input);
    EXPECT_EQ(MousePositionPtr, &input.mousePosition);
    {
        VCInput other;
        EXPECT_EQ(AppInput, &other);
    }
    // Destroying the nested VCInput clears AppInput rather than restoring the outer one.
    EXPECT_EQ(AppInput, nullptr);
}

struct FramesCase {
    const char* what;
    // Per frame: 'D' down, 'R' auto-repeat down, 'U' up.
    std::vector<std::string> frames;
    // 0xFF marks a release in the frame it happened, 0 means up, and held keys count up from 1.
    std::vector<int> states;  // key state after each frame
};

void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.what; }

class KeyStateFrames : public InputTest, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(KeyStateFrames, StatesAfterEachFrame) {
    const FramesCase& c = GetParam();
    ASSERT_EQ(c.frames.size(), c.states.size());
    for (size_t i = 0; i < c.frames.size(); ++i) {
        std::vector<SDL_Event> frame;
        for (char action : c.frames[i]) {
            if (action == 'D')
                frame.push_back(VCQueuedEventSource::KeyDown(SDLK_x));
            else if (action == 'R')
                frame.push_back(VCQueuedEventSource::KeyDown(SDLK_x, 0, true));
            else
                frame.push_back(VCQueuedEventSource::KeyUp(SDLK_x));
        }
        Frame(frame);
        // Keys are read by their engine code, the upper-case 'X', not by the SDL key code.
        EXPECT_EQ(input.GetState('X'), c.states[i]) << c.what << ", frame " << i;
    }
}

// The auto-repeat numbers fit each frame adding one and each repeat adding one more: 1, then 2 + 1
// = 3, then 4 + 2 = 6. A press and release in one frame ends at 0xFF; a release and press ends at
// 1.
INSTANTIATE_TEST_SUITE_P(Cases, KeyStateFrames,
                         ::testing::Values(FramesCase{"press and hold", {"D", "", ""}, {1, 2, 3}},
                                           FramesCase{"release", {"D", "", "U", ""}, {1, 2, 0xFF, 0}},
                                           FramesCase{"press and release in one frame", {"DU", "", ""}, {0xFF, 0, 0}},
                                           FramesCase{
                                               "release and press in one frame", {"D", "", "UD", ""}, {1, 2, 1, 2}},
                                           FramesCase{"press, release, press in one frame", {"DUD", ""}, {1, 2}},
                                           FramesCase{"auto-repeat grows the state", {"D", "R", "RR"}, {1, 3, 6}}));

// The wrap from 125 straight to 2 keeps a held key from ever reading 1, the value of a fresh
// press.
TEST_F(InputTest, HeldKeyWrapsFrom125To2AndNeverReadsPressedAgain) {
    Frame({VCQueuedEventSource::KeyDown(SDLK_x)});
    int previousState = input.GetState('X');
    bool wrapped = false;
    for (int frame = 0; frame < 300; ++frame) {
        Frame({});
        int state = input.GetState('X');
        ASSERT_NE(state, 1);
        ASSERT_GE(state, 2);
        ASSERT_LE(state, 125);
        if (state < previousState) {
            EXPECT_EQ(previousState, 125);
            EXPECT_EQ(state, 2);
            wrapped = true;
        }
        previousState = state;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(input.IsKeyDown('X'));
}

TEST_F(InputTest, KeyHooksCarryCodesAndLastKeyResetsEachFrame) {
    Frame({VCQueuedEventSource::KeyDown(SDLK_RETURN), VCQueuedEventSource::KeyUp(SDLK_RETURN),
           VCQueuedEventSource::KeyDown(SDLK_LEFT)});
    ASSERT_EQ(gHooks.size(), 3u);
    EXPECT_EQ(gHooks[0].hook, 'D');
    // The hooks get engine codes, 13 for Return and 37 for Left, not SDL key codes.
    EXPECT_EQ(gHooks[0].code, 13u);
    EXPECT_EQ(gHooks[1].hook, 'U');
    EXPECT_EQ(gHooks[1].code, 13u);
    EXPECT_EQ(gHooks[2].code, 37u);
    EXPECT_EQ(input.GetLastKey(), 37u);
    EXPECT_TRUE(input.IsKeyReleased(13));
    EXPECT_TRUE(input.IsKeyPressed(37));
    Frame({});
    // A frame with no events resets the last key to 0.
    EXPECT_EQ(input.GetLastKey(), 0u);
}

TEST_F(InputTest, MouseButtonsAreKeysOneTwoFour) {
    Frame({VCQueuedEventSource::ButtonDown(SDL_BUTTON_LEFT), VCQueuedEventSource::ButtonDown(SDL_BUTTON_RIGHT),
           VCQueuedEventSource::ButtonDown(SDL_BUTTON_MIDDLE), VCQueuedEventSource::ButtonUp(SDL_BUTTON_RIGHT)});
    ASSERT_EQ(gHooks.size(), 4u);
    // Left, right and middle buttons come as codes 1, 2 and 4.
    EXPECT_EQ(gHooks[0].code, 1u);
    EXPECT_EQ(gHooks[1].code, 2u);
    EXPECT_EQ(gHooks[2].code, 4u);
    EXPECT_EQ(gHooks[3].hook, 'U');
    EXPECT_EQ(gHooks[3].code, 2u);
    EXPECT_TRUE(input.IsKeyPressed(1));
    EXPECT_TRUE(input.IsKeyReleased(2));
    EXPECT_EQ(input.GetLastKey(), 4u);
    // A double click arrives as two plain presses; the second press in a later frame is fresh.
    Frame({VCQueuedEventSource::ButtonUp(SDL_BUTTON_LEFT)});
    Frame({VCQueuedEventSource::ButtonDown(SDL_BUTTON_LEFT)});
    EXPECT_TRUE(input.IsKeyPressed(1));
}

TEST_F(InputTest, CapsKeyUpDoesNotMarkItsSlot) {
    Frame({VCQueuedEventSource::KeyDown(SDLK_CAPSLOCK, KMOD_CAPS)});
    EXPECT_EQ(input.GetState(VK_CAPITAL), 1);  // caps on, no shift
    Frame({VCQueuedEventSource::KeyUp(SDLK_CAPSLOCK, KMOD_CAPS)});
    // The caps key-up still fires the up hook, but its state stays 1 instead of being marked
    // released.
    EXPECT_EQ(input.GetState(VK_CAPITAL), 1);
    ASSERT_FALSE(gHooks.empty());
    EXPECT_EQ(gHooks.back().hook, 'U');
    EXPECT_EQ(gHooks.back().code, static_cast<uintptr_t>(VK_CAPITAL));
}

struct TypedCase {
    const char* what;
    SDL_Keycode key;
    uint16_t mod;
    const char* text;  // the text event that follows the key, or null
    std::u16string expected;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.what; }

class TypedCharacter : public InputTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedCharacter, KnownWhenTheHookFires) {
    const TypedCase& c = GetParam();
    std::vector<SDL_Event> frame{VCQueuedEventSource::KeyDown(c.key, c.mod)};
    if (c.text) frame.push_back(VCQueuedEventSource::Text(c.text));
    Frame(frame);
    ASSERT_EQ(gHooks.size(), 1u) << c.what;  // the text event fires nothing by itself
    EXPECT_EQ(gHooks[0].typed, c.expected) << c.what;
    EXPECT_EQ(std::u16string(input.GetTypedCharacter()), c.expected) << c.what;
    // The last unit of typedCharacter stays zero as a terminator whatever was typed.
    EXPECT_EQ(input.typedCharacter[VCInput::kTypedUnits - 1], u'\0');
    Frame({});
    // The typed character is cleared by the next frame.
    EXPECT_EQ(input.GetTypedCharacter()[0], u'\0');
}

// With caps lock and shift together the letter comes out lower case. When a text event follows,
// its text is used, and special keys type nothing even with text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedCharacter,
    ::testing::Values(TypedCase{"plain letter", SDLK_a, KMOD_NONE, nullptr, u"a"},
                      TypedCase{"shifted letter", SDLK_a, KMOD_LSHIFT, nullptr, u"A"},
                      TypedCase{"caps-locked letter", SDLK_q, KMOD_CAPS, nullptr, u"Q"},
                      TypedCase{"caps lock and shift", SDLK_q, KMOD_CAPS | KMOD_RSHIFT, nullptr, u"q"},
                      TypedCase{"digit", SDLK_7, KMOD_NONE, nullptr, u"7"},
                      TypedCase{"space", SDLK_SPACE, KMOD_NONE, nullptr, u" "},
                      TypedCase{"text event decides", SDLK_e, KMOD_NONE, "\xC3\xA9", u"\u00e9"},
                      TypedCase{"shifted text from the layout", SDLK_1, KMOD_LSHIFT, "!", u"!"},
                      TypedCase{"special key types nothing", SDLK_RETURN, KMOD_NONE, nullptr, u""},
                      TypedCase{"special key ignores its text", SDLK_BACKSPACE, KMOD_NONE, "\b", u""}));

TEST_F(InputTest, NationalLetterKeyTypesItsText) {
    Frame(
        {VCQueuedEventSource::KeyDown(0xE9, KMOD_NONE, false, SDL_SCANCODE_2), VCQueuedEventSource::Text("\xC3\xA9")});
    ASSERT_EQ(gHooks.size(), 1u);
    // The key code comes from the position, scancode 2 giving '2', while the typed character comes
    // from the text event.
    EXPECT_EQ(gHooks[0].code, static_cast<uintptr_t>('2'));
    EXPECT_EQ(gHooks[0].typed, u"\u00e9");
}

TEST_F(InputTest, TextEventIsTakenOnlyRightAfterItsKey) {
    // The text belongs to the second key; the first key translates on its own.
    Frame({VCQueuedEventSource::KeyDown(SDLK_a), VCQueuedEventSource::KeyDown(SDLK_b), VCQueuedEventSource::Text("B")});
    ASSERT_EQ(gHooks.size(), 2u);
    // a is typed from its key alone because the text event did not follow it directly.
    EXPECT_EQ(gHooks[0].typed, u"a");
    EXPECT_EQ(gHooks[1].typed, u"B");
}

// Every character SDL delivers as text becomes the typed character of one key-down, whatever key
// (if any) brought it: the key that typed it carries the first, text without a key the engine
// numbers comes as VK_PACKET presses and releases that change no key state.
struct TextCase {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<std::pair<uint32_t, std::u16string>> downs;  // key code and typed character
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

class TextInput : public InputTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextInput, EveryCharacterReachesTheKeyDownHook) {
    const TextCase& c = GetParam();
    Frame(c.events);
    std::vector<std::pair<uint32_t, std::u16string>> downs;
    for (size_t i = 0; i < gHooks.size(); ++i) {
        const HookRecord& h = gHooks[i];
        if (h.hook != 'D') continue;
        downs.emplace_back(uint32_t(h.code), h.typed);
        // Each VK_PACKET down must be followed directly by its up, a press that leaves no lasting
        // state.
        if (h.code == VK_PACKET) {
            ASSERT_LT(i + 1, gHooks.size()) << c.what;
            EXPECT_EQ(gHooks[i + 1].hook, 'U') << c.what;
            EXPECT_EQ(gHooks[i + 1].code, uintptr_t(VK_PACKET)) << c.what;
        }
    }
    EXPECT_EQ(downs, c.downs) << c.what;
    // VK_PACKET presses leave its state at 0.
    EXPECT_EQ(input.GetState(VK_PACKET), 0) << c.what;
}

// These helpers give an explicit position, which decides the engine key code.
SDL_Event Down(SDL_Keycode key, uint16_t mod, SDL_Scancode position) {
    return VCQueuedEventSource::KeyDown(key, mod, false, position);
}
SDL_Event Up(SDL_Keycode key, SDL_Scancode position) { return VCQueuedEventSource::KeyUp(key, 0, position); }
SDL_Event Text(const char* utf8) { return VCQueuedEventSource::Text(utf8); }
SDL_Event Editing(const char* utf8) { return VCQueuedEventSource::Editing(utf8); }

// With a longer text the key takes the first character, and each further one is its own VK_PACKET
// press. Editing events alone produce nothing; only the committed text does. A character outside
// the basic plane stays one typed string of two UTF-16 units.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextInput,
    ::testing::Values(
        // The Russian layout: "Оля" on the J, K and Z keys, the first with Shift.
        TextCase{"Russian layout",
                 {Down(0x43E, KMOD_LSHIFT, SDL_SCANCODE_J), Text("\xD0\x9E"), Up(0x43E, SDL_SCANCODE_J),
                  Down(0x43B, 0, SDL_SCANCODE_K), Text("\xD0\xBB"), Up(0x43B, SDL_SCANCODE_K),
                  Down(0x44F, 0, SDL_SCANCODE_Z), Text("\xD1\x8F"), Up(0x44F, SDL_SCANCODE_Z)},
                 {{'J', u"\u041E"}, {'K', u"\u043B"}, {'Z', u"\u044F"}}},
        // The same letters from keys the engine cannot number (no position SDL knows).
        TextCase{"Russian letters on keys without a number",
                 {Down(0x43E, KMOD_LSHIFT, SDL_SCANCODE_UNKNOWN), Text("\xD0\x9E"),
                  Down(0x43B, 0, SDL_SCANCODE_UNKNOWN), Text("\xD0\xBB")},
                 {{VK_PACKET, u"\u041E"}, {VK_PACKET, u"\u043B"}}},
        // An input method composes without key events and commits a word at once.
        TextCase{"input method commits a word",
                 {Editing("\xD0\xBF"), Editing("\xD0\xBF\xD1\x80"), Text("\xD0\xBF\xD1\x80\xD0\xB8")},
                 {{VK_PACKET, u"\u043F"}, {VK_PACKET, u"\u0440"}, {VK_PACKET, u"\u0438"}}},
        TextCase{"input method commits a character outside the basic plane",
                 {Text("\xF0\xA0\x80\x8B")},
                 {{VK_PACKET, u"\U0002000B"}}},
        // A key whose text holds more than one character keeps the first; the rest follow it.
        TextCase{"key with a longer text",
                 {Down(SDLK_a, 0, SDL_SCANCODE_A), Text("abcdefgh")},
                 {{'A', u"a"},
                  {VK_PACKET, u"b"},
                  {VK_PACKET, u"c"},
                  {VK_PACKET, u"d"},
                  {VK_PACKET, u"e"},
                  {VK_PACKET, u"f"},
                  {VK_PACKET, u"g"},
                  {VK_PACKET, u"h"}}},
        TextCase{"a special key's text is still no character",
                 {Down(SDLK_BACKSPACE, 0, SDL_SCANCODE_BACKSPACE), Text("\b")},
                 {{VK_BACK, u""}}},
        // Return ends the composition and the input method commits its word after the key.
        TextCase{"input method commits on Return",
                 {Editing("\xD0\xBF\xD1\x80"), Down(SDLK_RETURN, 0, SDL_SCANCODE_RETURN), Text("\xD0\xBF\xD1\x80"),
                  Up(SDLK_RETURN, SDL_SCANCODE_RETURN)},
                 {{VK_RETURN, u""}, {VK_PACKET, u"\u043F"}, {VK_PACKET, u"\u0440"}}}));

TEST_F(InputTest, TextAfterAKeyThatTypesNothingIsTypedOnItsOwn) {
    const struct {
        SDL_Keycode key;
        SDL_Scancode position;
        uint32_t code;
    } keys[] = {{SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
                {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
                {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
                {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
                {SDLK_UP, SDL_SCANCODE_UP, VK_UP},
                {SDLK_HOME, SDL_SCANCODE_HOME, VK_HOME},
                {SDLK_END, SDL_SCANCODE_END, VK_END},
                {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE}};
    for (const auto& k : keys) {
        gHooks.clear();
        // Each key that types nothing gets four hooks: its down with no text, a VK_PACKET down
        // carrying the text, the VK_PACKET up, then the key up.
        Frame({Down(k.key, 0, k.position), Text("\xC3\xA9"), Up(k.key, k.position)});
        ASSERT_EQ(gHooks.size(), 4u) << k.code;
        EXPECT_EQ(gHooks[0].code, uintptr_t(k.code));
        EXPECT_EQ(gHooks[0].typed, u"");
        EXPECT_EQ(gHooks[1].code, uintptr_t(VK_PACKET)) << k.code;
        EXPECT_EQ(gHooks[1].typed, u"\u00e9") << k.code;
    }
}

struct MoveCase {
    const char* what;
    bool fullscreen;
    int screenWidth, screenHeight;
    int x, y;
    int expectedX, expectedY;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.what; }

class MouseMove : public InputTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MouseMove, MapsThroughTheLetterboxInFullscreen) {
    const MoveCase& c = GetParam();
    VCPlatformWindow window;
    ScreenWidth = c.screenWidth;
    ScreenHeight = c.screenHeight;
    // Design size is 1024x768; fullscreen maps through a letterbox on the given screen size.
    window.SetMode(1024, 768, c.fullscreen, true);
    // The first motion sets the previous position checked below.
    Frame({VCQueuedEventSource::Motion(10, 20)}, &window);
    Frame({VCQueuedEventSource::Motion(c.x, c.y)}, &window);
    EXPECT_EQ(input.mousePosition, VS_POINTi(c.expectedX, c.expectedY)) << c.what;
    EXPECT_EQ(*MousePositionPtr, VS_POINTi(c.expectedX, c.expectedY));
    EXPECT_EQ(input.previousMousePosition, window.ClientToDesign(10, 20));
    ASSERT_EQ(gHooks.size(), 2u);
    EXPECT_EQ(gHooks[1].hook, 'M');
}

// The expectations fit a uniform scale with bars. 1280x1024 scales by 1.25 to 1280x960 with
// 32-pixel bars above and below, so (640, 512) becomes (512, 384). 1920x1080 scales by 1.40625 to
// 1440 wide with 240-pixel side bars, so x 240 maps to 0. (1679, 1079) gives 1439 / 1.40625 and
// 1079 / 1.40625, cut to 1023 and 767.
INSTANTIATE_TEST_SUITE_P(
    Cases, MouseMove,
    ::testing::Values(MoveCase{"fullscreen 1280x1024 centre", true, 1280, 1024, 640, 512, 512, 384},
                      MoveCase{"fullscreen 1920x1080 left bar", true, 1920, 1080, 240, 0, 0, 0},
                      MoveCase{"fullscreen 1920x1080 corner", true, 1920, 1080, 1679, 1079, 1023, 767},
                      MoveCase{"windowed is unscaled", false, 1920, 1080, 640, 512, 640, 512}));

}  // namespace
