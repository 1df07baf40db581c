#pragma once
// The engine's key numbering (the Windows virtual-key codes) and its mapping from SDL events.

#include <cstdint>

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

enum VE_KEY : uint32_t {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA,       // ;
    VK_OEM_PLUS = 0xBB,    // =
    VK_OEM_COMMA = 0xBC,   // ,
    VK_OEM_MINUS = 0xBD,   // -
    VK_OEM_PERIOD = 0xBE,  // .
    VK_OEM_2 = 0xBF,       // /
    VK_OEM_3 = 0xC0,       // `
    VK_OEM_4 = 0xDB,       // [
    VK_OEM_5 = 0xDC,       // backslash
    VK_OEM_6 = 0xDD,       // ]
    VK_OEM_7 = 0xDE,       // '
    VK_PACKET = 0xE7,      // text that came without a key the engine numbers (an input method)
};

// The key code of an SDL key; a key the layout gives no known symbol (such as a national
// letter) is numbered by its position on the keyboard. 0 for keys the engine does not number.
uint32_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode position = SDL_SCANCODE_UNKNOWN);
// 1, 2 or 4 for the left, right and middle buttons; 0 for others.
uint32_t VirtualKeyFromMouseButton(uint8_t button);
// The character a key types on a plain layout, in lower case for letters; 0 when none.
char16_t UnshiftedCharacter(uint32_t virtualKey);
