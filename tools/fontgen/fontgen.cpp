// Renders bitmap fonts from TrueType faces: one PNG page and one XML description per font
// (info, common, pages, chars, kernings), plus the "fonts.xml" list naming them all.
//
//   fontgen OUTDIR PACKAGE NAME=FACE.ttf:SIZE [NAME=FACE.ttf:SIZE ...]
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A glyph's code point, its place on the page (x, y, set by Pack), its size, its offsets from the
// pen and from the top of the line, its pen advance, and a w by h grayscale coverage bitmap.
struct Glyph {
    int code = 0, x = 0, y = 0, w = 0, h = 0, xoff = 0, yoff = 0, advance = 0;
    std::vector<unsigned char> bitmap;
};

// Printable ASCII, the upper half of Latin-1, Cyrillic U+0400 to U+045F, then nine single
// punctuation and symbol code points.
std::vector<int> CodePoints() {
    std::vector<int> cps;
    for (int c = 32; c <= 126; ++c) cps.push_back(c);
    for (int c = 160; c <= 255; ++c) cps.push_back(c);
    for (int c = 0x400; c <= 0x45F; ++c) cps.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x20AC, 0x2116}) cps.push_back(c);
    return cps;
}

// Shelf packing, tallest glyphs first, into a page of the given width; returns the height used.
int Pack(std::vector<Glyph>& glyphs, int width) {
    std::vector<Glyph*> order;
    for (Glyph& g : glyphs) order.push_back(&g);
    // The stable sort keeps code point order among glyphs of equal height, so the same font always
    // packs the same way.
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->h > b->h; });
    // Every glyph gets a one-pixel gap on its right and below its shelf, with a one-pixel border
    // at the page's left and top, which matches the spacing="1,1" written to the XML.
    int x = 1, y = 1, shelf = 0;
    for (Glyph* g : order) {
        // Example with width 64 and glyphs 9 wide: x goes 1, 11, 21, 31, 41, 51; at x = 61, 61 + 9
        // + 1 = 71 > 64, so the shelf closes at six glyphs.
        if (x + g->w + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g->x = x;
        g->y = y;
        x += g->w + 1;
        if (g->h > shelf) shelf = g->h;
    }
    return y + shelf + 1;
}

// The page width (a power of two) and height (a multiple of 4) of the smallest page holding every glyph.
void PackSmallest(std::vector<Glyph>& glyphs, int& width, int& height) {
    int bestWidth = 0;
    long bestArea = 0;
    // Six widths are tried, from 64 to 2048. A width whose rounded height passes 2048 is skipped,
    // and the strict < lets the narrower page win a tie in area.
    for (int w = 64; w <= 2048; w *= 2) {
        // The height is rounded up to a multiple of 4: for example, a used height of 97 gives (97
        // + 3) / 4 * 4 = 100.
        const int h = (Pack(glyphs, w) + 3) / 4 * 4;
        if (h > 2048) continue;
        if (bestWidth == 0 || long(w) * h < bestArea) {
            bestWidth = w;
            bestArea = long(w) * h;
        }
    }
    width = bestWidth;
    // The loop left the glyph positions from the last width it tried, so the chosen width has to
    // be packed again.
    height = (Pack(glyphs, width) + 3) / 4 * 4;
}

// Only the three characters that can break a double-quoted attribute value are replaced; '>'
// passes through unchanged.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"')
            out += "&quot;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

bool MakeFont(const std::string& outDir, const std::string& name, const std::string& ttfPath, int pixelSize) {
    std::ifstream in(ttfPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fontgen: cannot read %s\n", ttfPath.c_str());
        return false;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo font;
    if (!stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        std::fprintf(stderr, "fontgen: %s is not a font\n", ttfPath.c_str());
        return false;
    }
    const float scale = stbtt_ScaleForPixelHeight(&font, float(pixelSize));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    // In stb_truetype the descent is negative, so ascent - descent adds both parts. Example: with
    // a scale of 0.01, an ascent of 1900, a descent of -500 and a gap of 0, this gives base 19 and
    // lineHeight 24.
    const int base = int(std::lround(ascent * scale));
    const int lineHeight = int(std::lround((ascent - descent + lineGap) * scale));

    std::vector<Glyph> glyphs;
    for (int cp : CodePoints()) {
        const int index = stbtt_FindGlyphIndex(&font, cp);
        // Glyph index 0 means the face lacks the code point, and such glyphs are dropped. The
        // space is kept even then, so it is always in the chars list.
        if (index == 0 && cp != 32) continue;
        Glyph g;
        g.code = cp;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&font, index, &adv, &lsb);
        g.advance = int(std::lround(adv * scale));
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&font, index, scale, scale, &x0, &y0, &x1, &y1);
        g.w = x1 - x0;
        g.h = y1 - y0;
        g.xoff = x0;
        // y0 is measured from the baseline, with negative values above it. Adding base makes it
        // relative to the top of the line: base 19 and y0 -14 give yoff 5.
        g.yoff = base + y0;
        if (g.w > 0 && g.h > 0) {
            g.bitmap.resize(size_t(g.w) * g.h);
            stbtt_MakeGlyphBitmap(&font, g.bitmap.data(), g.w, g.h, g.w, scale, scale, index);
        } else {
            // A glyph with an empty box, such as the space, keeps only its advance and takes up no
            // bitmap area on the page.
            g.w = g.h = 0;
        }
        glyphs.push_back(std::move(g));
    }
    int pageW = 0, pageH = 0;
    PackSmallest(glyphs, pageW, pageH);

    // The page is white everywhere and the glyph coverage goes in alpha, so the text colour comes
    // entirely from whoever draws it.
    std::vector<unsigned char> rgba(size_t(pageW) * pageH * 4, 0);
    for (const Glyph& g : glyphs)
        for (int row = 0; row < g.h; ++row)
            for (int col = 0; col < g.w; ++col) {
                unsigned char* p = &rgba[(size_t(g.y + row) * pageW + g.x + col) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = g.bitmap[size_t(row) * g.w + col];
            }
    const std::string png = name + ".png";
    if (!stbi_write_png((outDir + "/" + png).c_str(), pageW, pageH, 4, rgba.data(), pageW * 4)) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", png.c_str());
        return false;
    }

    // Kerning between the printable ASCII glyphs. The text mesh moves only the kerned glyph and
    // leaves the pen, so a pair's kerning also widens the gap to the next letter by as much: one
    // pixel of it at most keeps words evenly spaced.
    std::ostringstream kern;
    int kernCount = 0;
    for (int a = 32; a <= 126; ++a)
        for (int b = 32; b <= 126; ++b) {
            const int k = std::clamp(int(std::lround(stbtt_GetCodepointKernAdvance(&font, a, b) * scale)), -1, 1);
            if (k == 0) continue;
            kern << "    <kerning first=\"" << a << "\" second=\"" << b << "\" amount=\"" << k << "\"/>\n";
            ++kernCount;
        }

    int len = 0;
    // Name ID 4 (the full font name) in the Macintosh Roman English record. Without that record,
    // the name given on the command line is used.
    const char* fam = stbtt_GetFontNameString(&font, &len, STBTT_PLATFORM_ID_MAC, 0, 0, 4);
    std::string face = fam ? std::string(fam, size_t(len)) : name;

    std::ofstream xml(outDir + "/" + name + ".xml", std::ios::binary);
    xml << "<?xml version=\"1.0\"?>\n<font>\n";
    xml << "  <info face=\"" << Escape(face) << "\" size=\"" << pixelSize
        << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\""
           " padding=\"0,0,0,0\" spacing=\"1,1\"/>\n";
    xml << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << base << "\" scaleW=\"" << pageW << "\" scaleH=\""
        << pageH << "\" pages=\"1\" packed=\"0\"/>\n";
    xml << "  <pages>\n    <page id=\"0\" file=\"" << png << "\"/>\n  </pages>\n";
    xml << "  <chars count=\"" << glyphs.size() << "\">\n";
    for (const Glyph& g : glyphs)
        xml << "    <char id=\"" << g.code << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\"" << g.w
            << "\" height=\"" << g.h << "\" xoffset=\"" << g.xoff << "\" yoffset=\"" << g.yoff << "\" xadvance=\""
            << g.advance << "\" page=\"0\" chnl=\"15\"/>\n";
    xml << "  </chars>\n  <kernings count=\"" << kernCount << "\">\n" << kern.str() << "  </kernings>\n</font>\n";
    // Only the XML stream's state is reported here; the PNG is already on disk even when this
    // fails.
    return bool(xml);
}

}  // namespace

// Specs are handled in order. The first bad spec or failed font ends the run before fonts.xml is
// written.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: fontgen OUTDIR PACKAGE NAME=FACE.ttf:SIZE ...\n");
        return 2;
    }
    const std::string outDir = argv[1], package = argv[2];
    std::ostringstream list;
    list << "<?xml version=\"1.0\"?>\n<fonts>\n";
    for (int i = 3; i < argc; ++i) {
        const std::string spec = argv[i];
        // '=' is found from the left and ':' from the right, so "Big=dir/a.ttf:24" gives name
        // "Big", file "dir/a.ttf" and size 24.
        const size_t eq = spec.find('='), colon = spec.rfind(':');
        if (eq == std::string::npos || colon == std::string::npos || colon < eq) {
            std::fprintf(stderr, "fontgen: bad font spec %s\n", spec.c_str());
            return 2;
        }
        const std::string name = spec.substr(0, eq);
        const std::string ttf = spec.substr(eq + 1, colon - eq - 1);
        // atoi returns 0 for a size that is not a number, and that case is rejected just below.
        const int size = std::atoi(spec.c_str() + colon + 1);
        if (size <= 0 || !MakeFont(outDir, name, ttf, size)) return 1;
        list << "  <font name=\"" << Escape(name) << "\" texture=\"" << Escape(package + " " + name + ".png")
             << "\" xml=\"" << Escape(package + " " + name + ".xml") << "\"/>\n";
    }
    list << "</fonts>\n";
    std::ofstream out(outDir + "/fonts.xml", std::ios::binary);
    out << list.str();
    return out ? 0 : 1;
}
