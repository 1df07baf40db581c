/*
 * Checks how SDL key symbols, scancodes and mouse buttons become the program's numeric key codes,
 * and which character each code types without Shift; unmapped input yields 0.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <SDL2/SDL.h>

#include "platform/KeyCodes.h"

namespace {

struct KeyCase {
    SDL_Keycode key;
    uint32_t code;
    char16_t character;
};

// Gives each parameter its SDL key name, so a failing case names the key instead of dumping raw
// bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << SDL_GetKeyName(c.key); }

class KeyMapping : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapping, CodeAndCharacter) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(VirtualKeyFromSdl(c.key), c.code) << SDL_GetKeyName(c.key);
    EXPECT_EQ(UnshiftedCharacter(c.code), c.character) << SDL_GetKeyName(c.key);
}

// Letters map to their uppercase code but type lowercase; Return and keypad Enter share one code,
// as do both Shifts; keypad digits get codes of their own yet type the same characters as the top
// row; F13 yields 0, and a character of 0 means the key types nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapping,
    ::testing::Values(KeyCase{SDLK_a, 'A', u'a'}, KeyCase{SDLK_z, 'Z', u'z'}, KeyCase{SDLK_0, '0', u'0'},
                      KeyCase{SDLK_9, '9', u'9'}, KeyCase{SDLK_BACKSPACE, 8, 0}, KeyCase{SDLK_RETURN, 13, 0},
                      KeyCase{SDLK_KP_ENTER, 13, 0}, KeyCase{SDLK_LSHIFT, 16, 0}, KeyCase{SDLK_RSHIFT, 16, 0},
                      KeyCase{SDLK_LCTRL, 17, 0}, KeyCase{SDLK_CAPSLOCK, 20, 0}, KeyCase{SDLK_ESCAPE, 27, 0},
                      KeyCase{SDLK_SPACE, 32, u' '}, KeyCase{SDLK_END, 35, 0}, KeyCase{SDLK_HOME, 36, 0},
                      KeyCase{SDLK_LEFT, 37, 0}, KeyCase{SDLK_UP, 38, 0}, KeyCase{SDLK_RIGHT, 39, 0},
                      KeyCase{SDLK_DOWN, 40, 0}, KeyCase{SDLK_INSERT, 45, 0}, KeyCase{SDLK_DELETE, 46, 0},
                      KeyCase{SDLK_F1, 0x70, 0}, KeyCase{SDLK_F12, 0x7B, 0}, KeyCase{SDLK_KP_0, 0x60, u'0'},
                      KeyCase{SDLK_KP_7, 0x67, u'7'}, KeyCase{SDLK_MINUS, 0xBD, u'-'}, KeyCase{SDLK_SLASH, 0xBF, u'/'},
                      KeyCase{SDLK_F13, 0, 0}));

TEST(KeyMapping, KeysWithoutAKnownSymbolAreNumberedByPosition) {
    // A French layout's e-acute sits on the 2 key, a German layout's o-umlaut on the ; key.
    EXPECT_EQ(VirtualKeyFromSdl(0xE9, SDL_SCANCODE_2), static_cast<uint32_t>('2'));
    EXPECT_EQ(VirtualKeyFromSdl(0xF6, SDL_SCANCODE_SEMICOLON), static_cast<uint32_t>(VK_OEM_1));
    // Without a scancode there is no position to fall back on, so the unknown symbol yields 0.
    EXPECT_EQ(VirtualKeyFromSdl(0xF6), 0u);
    // A known symbol wins over the position (AZERTY: a sits where US has q).
    EXPECT_EQ(VirtualKeyFromSdl(SDLK_a, SDL_SCANCODE_Q), static_cast<uint32_t>('A'));
}

TEST(KeyMapping, MouseButtons) {
    EXPECT_EQ(VirtualKeyFromMouseButton(SDL_BUTTON_LEFT), 1u);
    EXPECT_EQ(VirtualKeyFromMouseButton(SDL_BUTTON_RIGHT), 2u);
    EXPECT_EQ(VirtualKeyFromMouseButton(SDL_BUTTON_MIDDLE), 4u);
    // Buttons beyond left, right and middle give 0.
    EXPECT_EQ(VirtualKeyFromMouseButton(SDL_BUTTON_X1), 0u);
}

}  // namespace
