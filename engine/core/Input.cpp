#include "core/Input.h"

#include <algorithm>
#include <cstring>

#include <SDL2/SDL.h>

#include "core/Callback.h"
#include "core/PlatformWindow.h"
#include "core/StringUtils.h"
#include "platform/EventSource.h"
#include "platform/KeyCodes.h"

VCInput* AppInput = nullptr;
VS_POINTi* MousePositionPtr = nullptr;

VCInput::VCInput() {
    AppInput = this;
    MousePositionPtr = &mousePosition;
}

VCInput::~VCInput() {
    if (AppInput == this) AppInput = nullptr;
    if (MousePositionPtr == &mousePosition) MousePositionPtr = nullptr;
}

void VCInput::BeginFrame() {
    lastKey = 0;
    std::fill(std::begin(typedCharacter), std::end(typedCharacter), u'\0');
    for (int code = 0; code < 256; ++code) {
        if (code == VK_CAPITAL) continue;
        uint8_t& s = keyStates[code];
        if (s == kReleased) {
            s = kUp;
        } else if (s != kUp) {
            ++s;
            if (static_cast<int8_t>(s) > 125) s = 2;
        }
    }
}

uint8_t VCInput::Grow(uint8_t state) {
    // A key that went up this frame and comes down again is a fresh press.
    if (state == kReleased) return kPressed;
    uint8_t next = static_cast<uint8_t>(state + 1);
    if (static_cast<int8_t>(next) > 120) next = 2;
    return next;
}

bool VCInput::IsSpecialKey(uint32_t code) {
    switch (code) {
        case VK_BACK:
        case VK_RETURN:
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_CAPITAL:
        case VK_ESCAPE:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_INSERT:
        case VK_DELETE:
            return true;
        default:
            return false;
    }
}

namespace {

// Text of control characters only (or none): what a key that types nothing may bring.
bool IsControlText(const char* utf8) {
    for (const char* c = utf8; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte != 0x7F) return false;
    }
    return true;
}

}  // namespace

void VCInput::SetTyped(const std::u16string& text) {
    size_t n = std::min<size_t>(text.size(), kTypedUnits - 1);
    // Never split a surrogate pair at the end.
    if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    std::fill(std::begin(typedCharacter), std::end(typedCharacter), u'\0');
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), typedCharacter);
}

void VCInput::OnKeyDown(uint32_t code) {
    lastKey = code;
    if (code < 256 && code != VK_CAPITAL) keyStates[code] = Grow(keyStates[code]);
    if (!IsSpecialKey(code)) {
        if (m_hasLookAhead) {
            SetTyped(m_lookAhead);
        } else {
            char16_t c = UnshiftedCharacter(code);
            // Letters: the caps slot (Caps Lock XOR Shift) decides the case.
            if (c >= u'a' && c <= u'z' && (keyStates[VK_CAPITAL] & 1)) c = static_cast<char16_t>(c - u'a' + u'A');
            SetTyped(c ? std::u16string(1, c) : std::u16string());
        }
    }
    m_hasLookAhead = false;
    m_lookAhead.clear();
    FireHook(HookKeyDown, code);
}

void VCInput::OnText(const std::u16string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t units = std::max<size_t>(1, Utf16UnitsAt(text, i));
        lastKey = VK_PACKET;
        SetTyped(text.substr(i, units));
        FireHook(HookKeyDown, VK_PACKET);
        FireHook(HookKeyUp, VK_PACKET);
        i += units;
    }
}

void VCInput::HandleEvent(const SDL_Event& event, VIEventSource& source, const VCPlatformWindow* window) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            uint32_t code = VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
            if (code == 0) return;
            bool caps = (event.key.keysym.mod & KMOD_CAPS) != 0;
            bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
            keyStates[VK_CAPITAL] = (caps != shift) ? 1 : 0;
            // The text a key types follows its key-down; take it now so the hook sees it. The key
            // carries its first character; any further ones are typed after it. A key that types
            // no character owns no more than a control character: other text after it (an input
            // method's commit on Return) is typed on its own.
            SDL_Event next;
            std::u16string more;
            if (source.Peek(next) && next.type == SDL_TEXTINPUT &&
                (!IsSpecialKey(code) || IsControlText(next.text.text))) {
                source.Poll(next);
                m_hasLookAhead = true;
                m_lookAhead = Utf8ToUtf16(next.text.text);
                const size_t first = std::min(m_lookAhead.size(), Utf16UnitsAt(m_lookAhead, 0));
                if (!IsSpecialKey(code)) more = m_lookAhead.substr(first);
                m_lookAhead.resize(first);
            }
            OnKeyDown(code);
            if (!more.empty()) OnText(more);
            break;
        }
        case SDL_TEXTINPUT:
            // Text that no known key brought: an input method's, or a key without a number.
            OnText(Utf8ToUtf16(event.text.text));
            break;
        case SDL_KEYUP: {
            uint32_t code = VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
            if (code == 0) return;
            if (code != VK_CAPITAL) keyStates[code] = kReleased;
            FireHook(HookKeyUp, code);
            break;
        }
        case SDL_MOUSEMOTION: {
            VS_POINTi p = window ? window->ClientToDesign(event.motion.x, event.motion.y)
                                 : VS_POINTi(event.motion.x, event.motion.y);
            previousMousePosition = mousePosition;
            mousePosition = p;
            FireHook(HookMouseMove);
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            uint32_t code = VirtualKeyFromMouseButton(event.button.button);
            if (code == 0) return;
            lastKey = code;
            keyStates[code] = Grow(keyStates[code]);
            FireHook(HookKeyDown, code);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            uint32_t code = VirtualKeyFromMouseButton(event.button.button);
            if (code == 0) return;
            keyStates[code] = kReleased;
            FireHook(HookKeyUp, code);
            break;
        }
        default:
            break;
    }
}

int VCInput::PumpMessages(VCInput* input, VCPlatformWindow* window) {
    if (window) window->RunQueuedCalls();
    VIEventSource& source = CurrentEventSource();
    SDL_Event event;
    while (source.Poll(event)) {
        if (input) input->HandleEvent(event, source, window);
        if (window) window->HandleEvent(event);
    }
    return 0;
}
