#include "platform/MessageSink.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/QuitSignal.h"
#include "platform/Video.h"

namespace {
std::mutex gCaptureMutex;
MessageCapture gCapture;

// The box's font is at most 12 points at 100 dots an inch: an em of 17 px. No letter of an
// alphabet is wider than 1.1 em (Щ, W, Ж, M); the East Asian scripts' characters take an em in
// their faces (room is left for a face a little larger); an emoji or a very wide sign (‱, ﷽)
// takes at most 2 em. The frame, margins and icon take the rest.
constexpr int kGlyphWidth = 19;
constexpr int kEastAsianGlyphWidth = 21;
constexpr int kWideSignWidth = 34;
constexpr int kBoxFrame = 120;
// The design width: the screen when no display can say.
constexpr int kDefaultScreenWidth = 1024;

// The code point that starts at text[at], and the bytes it takes (1 for a stray byte).
char32_t CodePointAt(const std::string& text, size_t at, size_t& length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + length > text.size()) length = 1;
    if (length == 1) return lead;
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            length = 1;
            return lead;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    return code;
}

bool InRanges(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
    for (const auto& [first, last] : ranges)
        if (c >= first && c <= last) return true;
    return false;
}

// East Asian wide and full-width characters: Hangul, the CJK blocks, kana, Yi, full-width forms.
bool IsEastAsianWide(char32_t c) {
    return InRanges(c, {{0x1100, 0x115F},
                        {0x2E80, 0xA4CF},
                        {0xA960, 0xA97F},
                        {0xAC00, 0xD7A3},
                        {0xF900, 0xFAFF},
                        {0xFE10, 0xFE19},
                        {0xFE30, 0xFE6F},
                        {0xFF00, 0xFF60},
                        {0xFFE0, 0xFFE6},
                        {0x16FE0, 0x18CFF},
                        {0x1B000, 0x1B2FF},
                        {0x20000, 0x3FFFD}});
}

// Emoji and pictographs, and signs a face draws wider than a letter.
bool IsWideSign(char32_t c) {
    return InRanges(c, {{0x2031, 0x2031},
                        {0x2E3A, 0x2E3B},
                        {0xA9C1, 0xA9CD},
                        {0xFDFA, 0xFDFD},
                        {0x12000, 0x1254F},
                        {0x1F000, 0x1FAFF}});
}

// The most the character at text[at] takes on a line of the box, in pixels; length its bytes.
int CharWidth(const std::string& text, size_t at, size_t& length) {
    const char32_t c = CodePointAt(text, at, length);
    if (length == 1 && (c & 0xC0) == 0x80) return 0;  // a stray continuation byte draws nothing
    return IsWideSign(c) ? kWideSignWidth : IsEastAsianWide(c) ? kEastAsianGlyphWidth : kGlyphWidth;
}

int TextWidth(const std::string& text) {
    int width = 0;
    for (size_t at = 0, length = 0; at < text.size(); at += length) width += CharWidth(text, at, length);
    return width;
}

// Pieces of a word a line may end after: up to and including each '/', and within a piece too
// wide for a line alone, runs of whole characters that fit (at least one each).
std::vector<std::string> BreakableParts(const std::string& word, int limit) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < word.size()) {
        size_t slash = word.find('/', start);
        size_t end = slash == std::string::npos ? word.size() : slash + 1;
        std::string part = word.substr(start, end - start);
        while (TextWidth(part) > limit) {
            size_t cut = 0, length = 0;
            for (int width = 0; cut < part.size(); cut += length) {
                width += CharWidth(part, cut, length);
                if (width > limit && cut > 0) break;
            }
            parts.push_back(part.substr(0, cut));
            part.erase(0, cut);
        }
        if (!part.empty()) parts.push_back(part);
        start = end;
    }
    return parts;
}

void FitParagraph(const std::string& paragraph, int limit, std::string& out) {
    std::string line;
    int lineWidth = 0;
    auto append = [&](const std::string& piece) {
        line += piece;
        lineWidth += TextWidth(piece);
    };
    auto newLine = [&] {
        out += line;
        out += '\n';
        line.clear();
        lineWidth = 0;
    };
    const int blank = TextWidth(" ");
    size_t start = 0;
    for (bool first = true; start <= paragraph.size(); first = false) {
        size_t end = paragraph.find(' ', start);
        if (end == std::string::npos) end = paragraph.size();
        const std::string word = paragraph.substr(start, end - start);
        start = end + 1;
        const std::vector<std::string> parts =
            TextWidth(word) <= limit ? std::vector<std::string>{word} : BreakableParts(word, limit);
        if (!first) {
            // The blank stays where the word (or its first part) still fits; else the line ends there.
            if (lineWidth + blank + TextWidth(parts.front()) <= limit)
                append(" ");
            else
                newLine();
        }
        for (const std::string& part : parts) {
            if (lineWidth > 0 && lineWidth + TextWidth(part) > limit) newLine();
            append(part);
        }
    }
    out += line;
}

// The width of the screen the box shows on: the parent's display, else the first one.
int BoxScreenWidth(SDL_Window* parent) {
    SDL_DisplayMode mode;
    if (parent) {
        const int display = SDL_GetWindowDisplayIndex(parent);
        if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.w > 0) return mode.w;
    }
    int width = 0, height = 0;
    if (QueryDesktopSize(width, height) && width > 0) return width;
    return kDefaultScreenWidth;
}
}  // namespace

int MessageLineLimit(int screenWidth) { return std::max(screenWidth - kBoxFrame, 20 * kGlyphWidth); }

int MessageLineWidth(const std::string& line) { return TextWidth(line); }

std::string FitMessageToScreen(const std::string& text, int screenWidth) {
    const int limit = MessageLineLimit(screenWidth);
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        FitParagraph(text.substr(start, end == std::string::npos ? std::string::npos : end - start), limit, out);
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

void SetMessageCapture(MessageCapture capture) {
    std::lock_guard<std::mutex> lock(gCaptureMutex);
    gCapture = std::move(capture);
}

void LogMessage(const std::string& caption, const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(gCaptureMutex);
        if (gCapture) {
            gCapture(caption, text);
            return;
        }
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

int ShowMessage(const std::string& caption, const std::string& text, SDL_Window* parent) {
    {
        std::lock_guard<std::mutex> lock(gCaptureMutex);
        if (gCapture) {
            gCapture(caption, text);
            return 1;
        }
    }
    // The log keeps every message, also those a box shows.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (!IsHeadless()) {
        uint32_t flags = caption == "Error"     ? SDL_MESSAGEBOX_ERROR
                         : caption == "Warning" ? SDL_MESSAGEBOX_WARNING
                                                : SDL_MESSAGEBOX_INFORMATION;
        // A quit request while the box shows ends the box; the game then quits as at any time.
        VCBoxProcessScope boxProcess;
        // After one, no box opens: nobody is left to answer it (a session that ends waits for none).
        // Asked from here on, the quit reaches the box's process through the scope.
        if (QuitRequested()) return 1;
        const std::string shown = FitMessageToScreen(text, BoxScreenWidth(parent));
        SDL_ShowSimpleMessageBox(flags, caption.c_str(), shown.c_str(), parent);
    }
    return 1;
}
