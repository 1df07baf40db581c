#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/StringUtils.h"
#include "render/FontRegistry.h"
#include "render/GlyphFont.h"
#include "render/TextMesh.h"
#include "render/TextStyle.h"
#include "render_fixture.h"

namespace {

// A 100 x 100 page with three letters and '?'; 'V' after 'A' kerns by -2 and '?' sits left of
// its pen.
const char* kFont = R"(<font>
  <info face="Fixture"/>
  <common lineHeight="20" base="16" scaleW="100" scaleH="100"/>
  <chars count="4">
    <char id="65" x="0" y="0" width="10" height="12" xoffset="1" yoffset="2" xadvance="10"/>
    <char id="86" x="10" y="0" width="10" height="12" xoffset="0" yoffset="2" xadvance="10"/>
    <char id="66" x="20" y="0" width="8" height="12" xoffset="0" yoffset="2" xadvance="8"/>
    <char id="63" x="30" y="0" width="6" height="12" xoffset="-2" yoffset="-1" xadvance="6"/>
    <char id="65" x="90" y="90" width="1" height="1" xoffset="0" yoffset="0" xadvance="99"/>
  </chars>
  <kernings count="3">
    <kerning first="65" second="86" amount="-2"/>
    <kerning first="65" second="86" amount="-7"/>
    <kerning first="65" second="90" amount="-3"/>
  </kernings>
</font>)";

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.load_string(kFont));
        page = env.device.CreateTexture(100, 100);
        env.device.ApplyRenderState(RS::kDefault);
        env.gpu->ClearLog();
    }

    const VNT::VCFakeGpuDevice::DrawCall& LastDraw() {
        env.device.Flush();
        EXPECT_FALSE(env.gpu->draws.empty());
        return env.gpu->draws.back();
    }

    rendertest::FakeEnvironment env;
    pugi::xml_document doc;
    VS_TEXTUREINFO* page = nullptr;
};

TEST_F(FontTest, LoadReadsGlyphsKerningAndSignedOffsets) {
    VCTextMesh font;
    EXPECT_FALSE(font.Load(nullptr, page, 10));
    EXPECT_FALSE(font.Load(&doc, nullptr, 10));
    ASSERT_TRUE(font.Load(&doc, page, 10));
    EXPECT_EQ(font.face, "Fixture");
    EXPECT_EQ(font.lineHeight, 20u);
    const VCFontGlyph* a = font.FindGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->xadvance, 10u);  // the first glyph of an id wins
    EXPECT_FLOAT_EQ(a->right, 0.1f);
    EXPECT_FLOAT_EQ(a->bottom, 0.12f);
    EXPECT_EQ(font.FindGlyph('V')->GetKerning('A'), -2);  // signed, first entry wins
    EXPECT_EQ(font.FindGlyph('?')->xoffset, -2);
    EXPECT_EQ(font.FindGlyph('?')->yoffset, -1);
}

TEST_F(FontTest, MeshesOfOneFontShareTheirGlyphsAndDrawnTextSizesTheBuffers) {
    auto first = std::make_unique<VCTextMesh>();
    ASSERT_TRUE(first->Load(&doc, page, 400));
    EXPECT_TRUE(first->GetVertices().empty()) << "text never drawn needs no mesh";

    // Another document of the same font shares the table; a different glyph does not.
    pugi::xml_document same, other;
    ASSERT_TRUE(same.load_string(kFont));
    std::string changed = kFont;
    changed.replace(changed.find("xadvance=\"8\""), 12, "xadvance=\"9\"");
    ASSERT_TRUE(other.load_string(changed.c_str()));
    VCTextMesh second, third;
    ASSERT_TRUE(second.Load(&same, page, 10));
    ASSERT_TRUE(third.Load(&other, page, 10));
    EXPECT_TRUE(second.SharesGlyphsWith(*first));
    EXPECT_FALSE(third.SharesGlyphsWith(*first));
    EXPECT_EQ(third.FindGlyph('B')->xadvance, 9u);
    EXPECT_EQ(second.FindGlyph('B')->xadvance, 8u);

    // The table outlives the mesh that read it.
    first.reset();
    second.SetAlignment(0);
    EXPECT_EQ(second.Printf(0, 0, u"AVB"), 0);
    ASSERT_EQ(second.GetLastQuadCount(), 3);
    EXPECT_GE(second.GetVertices().size(), 12u);
    EXPECT_EQ(LastDraw().indexCount, 18);
    EXPECT_FLOAT_EQ(second.GetVertices()[4].x, 10.0f - 2.0f);  // 'V' after 'A', kerned
}

TEST_F(FontTest, KerningMovesOnlyTheKernedGlyph) {
    VCTextMesh font;
    ASSERT_TRUE(font.Load(&doc, page, 10));
    font.SetAlignment(0);
    EXPECT_EQ(font.Printf(0, 0, u"AVB"), 0);
    const auto& d = LastDraw();
    ASSERT_EQ(d.vertexCount, 12);
    EXPECT_FLOAT_EQ(d.vertices[0].x, 1);   // A: pen 0 + xoffset 1
    EXPECT_FLOAT_EQ(d.vertices[4].x, 8);   // V: pen 10 - 2
    EXPECT_FLOAT_EQ(d.vertices[8].x, 20);  // B keeps its place
    EXPECT_FLOAT_EQ(d.vertices[0].y, 2);
    EXPECT_FLOAT_EQ(d.vertices[2].u, 0.1f);
}

TEST_F(FontTest, AlignmentPlacesTheBlock) {
    VCTextMesh font;
    ASSERT_TRUE(font.Load(&doc, page, 10));
    struct Case {
        int align;
        const char16_t* text;
        float firstX, firstY;
    };
    const Case cases[] = {
        {4, u"AB", 100 - 9 + 1, 50 - 10 + 2},     // centred: -18/2, one line: -20/2
        {4, u"AB\nA", 100 - 9 + 1, 50 - 20 + 2},  // two lines: block starts at -line height
        {8, u"AB", 100 - 18 + 1, 50 - 20 + 2},
        {0, u"AB", 100 + 1, 50 + 2},
    };
    for (const Case& c : cases) {
        font.SetAlignment(c.align);
        font.Printf(100, 50, c.text);
        const auto& d = LastDraw();
        EXPECT_FLOAT_EQ(d.vertices[0].x, c.firstX) << c.align;
        EXPECT_FLOAT_EQ(d.vertices[0].y, c.firstY) << c.align;
        env.gpu->ClearLog();
    }
    // The second line is centred on its own width.
    font.SetAlignment(4);
    font.Printf(0, 0, u"AB\nA");
    const auto& d = LastDraw();
    ASSERT_EQ(d.vertexCount, 12);
    EXPECT_FLOAT_EQ(d.vertices[8].x, -5 + 1);
    EXPECT_FLOAT_EQ(d.vertices[8].y, -20 + 20 + 2);
}

TEST_F(FontTest, MissingGlyphsLeaveNoQuadAndLongTextsAreRefused) {
    VCTextMesh font;
    ASSERT_TRUE(font.Load(&doc, page, 10));
    font.SetAlignment(0);
    font.Printf(0, 0, u"AxB");
    const auto& d = LastDraw();
    EXPECT_EQ(d.vertexCount, 8);
    EXPECT_FLOAT_EQ(d.vertices[4].x, 10);  // no gap
    env.gpu->ClearLog();
    EXPECT_EQ(font.Printf(0, 0, u"ABABABABAB"), 0);
    EXPECT_EQ(font.Printf(0, 0, u"ABABABABABA"), -1);
    env.device.Flush();
    EXPECT_EQ(env.gpu->draws.size(), 1u);
    EXPECT_EQ(env.gpu->draws[0].vertexCount, 40);
}

TEST_F(FontTest, PrintfFormatsTemplatesAndColours) {
    VCTextMesh font;
    ASSERT_TRUE(font.Load(&doc, page, 10));
    font.SetColor(0x80ff0000u);
    font.SetAlignment(0);
    font.Printf(0, 0, u"A%sB", u"V");
    const auto& d = LastDraw();
    EXPECT_EQ(d.vertexCount, 12);
    EXPECT_EQ(d.vertices[5].color, 0x80ff0000u);
    EXPECT_EQ(font.GetLineWidth(u"AVB\nAAAA"), 28);
}

// A text wider than its width shrinks, down to the smallest fitting scale; below that each line
// too wide keeps what fits before an ellipsis. The drawn quads are scaled about the origin, and a
// text longer than the mesh was reserved for is drawn whole.
TEST_F(FontTest, FittedTextsShrinkThenEndInAnEllipsis) {
    std::string xml = kFont;
    xml.insert(xml.find("</chars>"),
               R"(<char id="8230" x="40" y="0" width="9" height="12" xoffset="0" yoffset="2" xadvance="9"/>)");
    pugi::xml_document withEllipsis;
    ASSERT_TRUE(withEllipsis.load_string(xml.c_str()));
    VCTextMesh font;
    ASSERT_TRUE(font.Load(&withEllipsis, page, 4));
    const struct {
        const char16_t* text;
        float width;
        const char16_t* fitted;
        float scale;
    } cases[] = {
        {u"BBB", 30, u"BBB", 1.0f},
        {u"BBBBB", 0, u"BBBBB", 1.0f},              // no width: as it is
        {u"BBBBB", 30, u"BBBBB", 0.75f},            // 40 wide
        {u"B\nBBBBB", 30, u"B\nBBBBB", 0.75f},      // the widest line sets the scale
        {u"BBBBBBBBBB", 30, u"BBBBB\u2026", 0.6f},  // 50 at 0.6: five B and the ellipsis are 49
        {u"B\nBBBBBBBBBB", 30, u"B\nBBBBB\u2026", 0.6f},
    };
    for (const auto& c : cases) {
        const VCTextMesh::FittedText fit = font.FitToWidth(c.text, c.width);
        EXPECT_EQ(Utf16ToUtf8(fit.text), Utf16ToUtf8(c.fitted)) << Utf16ToUtf8(c.text);
        EXPECT_FLOAT_EQ(fit.scale, c.scale) << Utf16ToUtf8(c.text);
    }
    font.SetAlignment(0);
    font.PrintFitted(0, 0, u"BBBBBBBBBB", 30);
    const auto& d = LastDraw();
    ASSERT_EQ(d.vertexCount, 24);  // five B and the ellipsis
    float right = 0;
    for (int i = 0; i < d.vertexCount; ++i) right = std::max(right, d.vertices[size_t(i)].x);
    EXPECT_FLOAT_EQ(d.vertices[0].x, 0);
    EXPECT_FLOAT_EQ(right, 49 * 0.6f);
}

TEST_F(FontTest, GlyphFontFallsBackToQuestionMarkAndSpaces) {
    VCGlyphFont font(doc.document_element(), page, 10);
    EXPECT_EQ(font.GetGlyphCount(), 5);
    EXPECT_EQ(font.lineHeight, 20);
    EXPECT_EQ(font.GetAdvance('x'), 0);
    EXPECT_EQ(font.DrawGlyph('x', 0, 0), 6);  // drawn as '?'
    font.letterSpacing = 3;
    EXPECT_EQ(font.GetLineWidth(u"AB\nVVVV"), 99 + 3 + 8 + 3);  // the last 'A' entry wins here
    font.alignment = 5;
    EXPECT_EQ(font.GetLineOffsetX(u"B"), -11);
    EXPECT_EQ(font.GetTextOffsetY(u"B\nB"), -20);
    font.alignment = 1;
    EXPECT_EQ(font.GetLineOffsetX(u"B"), -5);  // integer halving
    env.device.Flush();
    env.gpu->ClearLog();
    font.alignment = 0;
    font.DrawText(10, 20, u"B?");
    env.device.Flush();
    ASSERT_EQ(env.gpu->draws.size(), 1u);
    const auto& d = env.gpu->draws[0];
    ASSERT_EQ(d.vertexCount, 8);
    EXPECT_FLOAT_EQ(d.vertices[0].x, 10);
    EXPECT_FLOAT_EQ(d.vertices[4].x, 10 + 8 + 3 - 2);
    EXPECT_FLOAT_EQ(d.vertices[4].y, 20 - 1);
    pugi::xml_document emptyFont;
    emptyFont.load_string("<font><common lineHeight=\"5\"/><chars/></font>");
    VCGlyphFont none(emptyFont.document_element(), page, 1);
    EXPECT_EQ(none.Parse(emptyFont.document_element()), -1);
}

TEST_F(FontTest, GlyphFontCutsTooLongTexts) {
    VCGlyphFont font(doc.document_element(), page, 0);  // 600 characters at least
    std::u16string text(700, u'B');
    EXPECT_EQ(font.Printf(0, 0, text), -1);
    env.device.Flush();
    int vertices = 0;
    for (const auto& d : env.gpu->draws) vertices += d.vertexCount;
    EXPECT_EQ(vertices, 599 * 4);
}

TEST(FontRegistryTest, LoadsGeneratedFontsAndSkipsRepeats) {
    const auto dir = rendertest::ScratchFolder("fonts");
    std::filesystem::copy(std::filesystem::path(SOLITAIRE_RESOURCES_DIR) / "data/share/font", dir / "font");
    std::ofstream(dir / "font" / "fonts.xml")
        << "<fonts><font name=\"a\" texture=\"font sans_16.png\" xml=\"font sans_16.xml\"/>"
           "<font name=\"a\" texture=\"font bold_32.png\" xml=\"font bold_32.xml\"/>"
           "<font name=\"b\" texture=\"font bold_32.png\"/>"
           "<font name=\"c\" texture=\"font bold_32.png\" xml=\"font bold_32.xml\"/></fonts>";
    rendertest::FakeEnvironment env;
    env.repository.SetDataFolder(dir.string());
    ASSERT_EQ(env.repository.Mount("font"), 1);
    pugi::xml_document* list = env.repository.GetXml("font fonts.xml");
    ASSERT_NE(list, nullptr);
    VCFontRegistry registry;
    ASSERT_TRUE(registry.Load(list->child("fonts")));
    EXPECT_EQ(registry.Size(), 2u);
    ASSERT_NE(registry.Find("a"), nullptr);
    EXPECT_EQ(registry.Find("a")->lineHeight, 16u);  // the first "a" wins
    EXPECT_EQ(registry.Find("b"), nullptr);
    VCTextMesh* c = registry.Find("c");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->GetTexture(), env.device.GetDefaultTextureInfo());
    // Latin-1, Cyrillic, '?' and '|' are all there.
    for (char16_t ch : {u'A', u'z', u'?', u'|', u'\u00e9', u'\u0416', u'\u044f'}) EXPECT_NE(c->FindGlyph(ch), nullptr);
    // The tool keeps the face's negative kerning: "To" and "AV" close up.
    for (auto [first, second] : {std::pair{u'T', u'o'}, std::pair{u'A', u'V'}}) {
        const VCFontGlyph* g = c->FindGlyph(second);
        ASSERT_NE(g, nullptr);
        EXPECT_LT(g->GetKerning(first), 0) << char(first) << char(second);
    }
    EXPECT_EQ(env.repository.GetEntry("font bold_32.png")->GetUseCount(), 1);
    registry.ReleaseTextures();
    EXPECT_EQ(env.repository.GetEntry("font bold_32.png")->GetUseCount(), 0);

    VCTextStyle style;
    pugi::xml_document s;
    s.load_string("<s fntName=\"c\" fntColor=\"80FF0000\" fntHotSpot=\"HS_MR\"/>");
    EXPECT_FALSE(style.LoadXml(s.document_element(), nullptr));
    ASSERT_TRUE(style.LoadXml(s.document_element(), &registry));
    EXPECT_EQ(style.color, 0x80ff0000u);
    EXPECT_EQ(style.hotSpot, 5);
    EXPECT_EQ(style.font, c);
    s.load_string("<s fntName=\"zzz\"/>");
    EXPECT_FALSE(style.LoadXml(s.document_element(), &registry));
    s.load_string("<s fntColor=\"80FF0000\"/>");
    EXPECT_FALSE(style.LoadXml(s.document_element(), &registry));
}

// The text mesh moves only the kerned glyph, so a pair's kerning must not open a gap before the
// letter after it: in a word, each pair of neighbours stands as far apart as the same two letters
// laid out alone, give or take a pixel, in every generated font.
TEST(FontRegistryTest, GeneratedFontsSpaceNeighboursInWordsAsInPairs) {
    rendertest::FakeEnvironment env;
    VS_TEXTUREINFO* page = env.device.CreateTexture(16, 16);
    for (const char* name : {"sans_16", "sans_24", "bold_32", "bold_48"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(
            doc.load_file((std::string(SOLITAIRE_RESOURCES_DIR) + "/data/share/font/" + name + ".xml").c_str()));
        VCTextMesh font;
        ASSERT_TRUE(font.Load(&doc, page, 32));
        font.SetAlignment(0);
        // The gap from the right edge of the glyph at `i` to the left edge of the next one.
        const auto gaps = [&](std::u16string_view text) {
            font.Printf(0, 0, text);
            std::vector<float> out;
            const auto& v = font.GetVertices();
            for (int i = 0; i + 1 < font.GetLastQuadCount(); ++i) out.push_back(v[4 * (i + 1)].x - v[4 * i + 1].x);
            return out;
        };
        for (std::u16string_view word : {u"Yes", u"Today", u"AVAST", u"Wave", u"LTV", u"Type", u"Fly"}) {
            const std::vector<float> inWord = gaps(word);
            ASSERT_EQ(inWord.size(), word.size() - 1) << name;
            for (size_t i = 0; i + 1 < word.size(); ++i) {
                const std::vector<float> alone = gaps(word.substr(i, 2));
                ASSERT_EQ(alone.size(), 1u);
                EXPECT_NEAR(inWord[i], alone[0], 1.0f) << name << ": '" << char(word[i]) << char(word[i + 1])
                                                       << "' in \"" << std::string(word.begin(), word.end()) << "\"";
            }
        }
    }
}

TEST(FontRegistryTest, GeneratedFontListNamesEveryFont) {
    pugi::xml_document list;
    ASSERT_TRUE(list.load_file((std::string(SOLITAIRE_RESOURCES_DIR) + "/data/share/font/fonts.xml").c_str()));
    int fonts = 0;
    for (pugi::xml_node f : list.child("fonts").children()) {
        ++fonts;
        EXPECT_EQ(std::string(f.attribute("xml").value()).rfind("data/share/font ", 0), 0u);
        EXPECT_EQ(std::string(f.attribute("texture").value()).rfind("data/share/font ", 0), 0u);
    }
    EXPECT_GT(fonts, 0);
}

}  // namespace
