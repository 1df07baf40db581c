#include "platform/MessageSink.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/QuitSignal.h"
#include "platform/Video.h"

namespace {
std::mutex gCaptureMutex;
MessageCapture gCapture;

// The box's font at its widest glyph, and what the box's frame, margins and icon take beside
// the text.
constexpr int kGlyphWidth = 10;
constexpr int kBoxFrame = 120;
// The design width: the screen when no display can say.
constexpr int kDefaultScreenWidth = 1024;

size_t CodePoints(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Pieces of a word a line may end after: up to and including each '/', and within a piece too
// long for a line alone, runs of whole characters that fit.
std::vector<std::string> BreakableParts(const std::string& word, size_t columns) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < word.size()) {
        size_t slash = word.find('/', start);
        size_t end = slash == std::string::npos ? word.size() : slash + 1;
        std::string part = word.substr(start, end - start);
        while (CodePoints(part) > columns) {
            size_t cut = 0;
            for (size_t n = 0; n < columns;) {
                ++cut;
                while (cut < part.size() && (part[cut] & 0xC0) == 0x80) ++cut;
                ++n;
            }
            parts.push_back(part.substr(0, cut));
            part.erase(0, cut);
        }
        if (!part.empty()) parts.push_back(part);
        start = end;
    }
    return parts;
}

void FitParagraph(const std::string& paragraph, size_t columns, std::string& out) {
    std::string line;
    size_t lineColumns = 0;
    auto append = [&](const std::string& piece) {
        line += piece;
        lineColumns += CodePoints(piece);
    };
    auto newLine = [&] {
        out += line;
        out += '\n';
        line.clear();
        lineColumns = 0;
    };
    size_t start = 0;
    for (bool first = true; start <= paragraph.size(); first = false) {
        size_t blank = paragraph.find(' ', start);
        if (blank == std::string::npos) blank = paragraph.size();
        const std::string word = paragraph.substr(start, blank - start);
        start = blank + 1;
        const size_t wordColumns = CodePoints(word);
        const std::vector<std::string> parts =
            wordColumns <= columns ? std::vector<std::string>{word} : BreakableParts(word, columns);
        if (!first) {
            // The blank stays where the word (or its first part) still fits; else the line ends there.
            if (lineColumns + 1 + CodePoints(parts.front()) <= columns)
                append(" ");
            else
                newLine();
        }
        for (const std::string& part : parts) {
            if (lineColumns > 0 && lineColumns + CodePoints(part) > columns) newLine();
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

int MessageLineWidth(const std::string& line) { return static_cast<int>(CodePoints(line)) * kGlyphWidth; }

std::string FitMessageToScreen(const std::string& text, int screenWidth) {
    const size_t columns = static_cast<size_t>(MessageLineLimit(screenWidth) / kGlyphWidth);
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        FitParagraph(text.substr(start, end == std::string::npos ? std::string::npos : end - start), columns, out);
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
        const std::string shown = FitMessageToScreen(text, BoxScreenWidth(parent));
        SDL_ShowSimpleMessageBox(flags, caption.c_str(), shown.c_str(), parent);
    }
    return 1;
}
