#pragma once
// Text as a message box draws it, measured with a real font instead of the message sink's own
// estimate: DejaVu Sans, a wide desktop face, at the largest size a box's font takes (an em of
// 17 px). A character the face lacks (the East Asian scripts) takes one em, as their faces draw it.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace boxtest {

class BoxFont {
public:
    static constexpr float kEm = 17.0f;

    BoxFont() {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        loaded_ = !bytes_.empty() && stbtt_InitFont(&font_, bytes_.data(), 0) != 0;
        if (loaded_) scale_ = stbtt_ScaleForMappingEmToPixels(&font_, kEm);
    }
    bool Loaded() const { return loaded_; }

    // The line's width in pixels, without kerning (which only narrows it).
    float Width(const std::string& utf8) const {
        float width = 0;
        for (size_t at = 0; at < utf8.size();) {
            const unsigned char lead = static_cast<unsigned char>(utf8[at]);
            size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            int code = length == 1 ? lead : lead & (0x7F >> length);
            for (size_t i = 1; i < length && at + i < utf8.size(); ++i) code = (code << 6) | (utf8[at + i] & 0x3F);
            at += length;
            const int glyph = stbtt_FindGlyphIndex(&font_, code);
            if (glyph == 0) {
                width += kEm;
                continue;
            }
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&font_, glyph, &advance, &bearing);
            width += static_cast<float>(advance) * scale_;
        }
        return width;
    }

private:
    std::vector<unsigned char> bytes_;
    stbtt_fontinfo font_{};
    float scale_ = 1.0f;
    bool loaded_ = false;
};

inline const BoxFont& TheBoxFont() {
    static const BoxFont font;
    return font;
}

}  // namespace boxtest
