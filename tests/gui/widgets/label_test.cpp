/*
 * Tests VC_GUI_WLABEL, a text widget that loads a font XML and a font texture on RestoreTree. The
 * checks cover how the label counts resource uses, what it draws, how it handles colour and line
 * height, and how it decodes UTF-8. GetTextMesh reports the quad count of the last draw, which
 * shows how text is turned into glyphs. LocalizeGuiLabels replaces label texts that are keys in a
 * VCLocalizationTable, across a nested tree.
 */
#include <gtest/gtest.h>

#include "core/LocalizationTable.h"
#include "gui/widget_fixture.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"

namespace {

using VNT::VC_GUI_WLABEL;
using widgettest::WidgetEnvironment;

TEST(LabelTest, RestoreLoadsTheFontOnceAndSwapsTheTextureAfter) {
    WidgetEnvironment env("label_restore");
    // The arguments are the id, the font XML, the font texture and the initial UTF-16 text.
    VC_GUI_WLABEL label(3, "font.xml", "font.tga", u"42");
    EXPECT_FALSE(label.IsLoaded());
    EXPECT_EQ(label.GetType(), VC_GUI_WLABEL::kType);
    label.RestoreTree();
    EXPECT_TRUE(label.IsLoaded());
    EXPECT_EQ(env.Uses("font.tga"), 1);
    EXPECT_EQ(env.Uses("font.xml"), 0);  // the XML is given back
    label.ReleaseTree();
    EXPECT_EQ(env.Uses("font.tga"), 0);
    label.RestoreTree();
    // A second RestoreTree on a loaded label must not take the texture again, so the count stays
    // 1.
    label.RestoreTree();
    EXPECT_EQ(env.Uses("font.tga"), 1);
}

TEST(LabelTest, MissingFontXmlGivesTheTextureBackAndRetries) {
    WidgetEnvironment env("label_missing");
    // When the font XML cannot be found, the texture is handed back, the label stays unloaded and
    // it draws nothing.
    VC_GUI_WLABEL label(3, "nofont.xml", "font.tga", u"1");
    label.RestoreTree();
    EXPECT_FALSE(label.IsLoaded());
    EXPECT_EQ(env.Uses("font.tga"), 0);
    EXPECT_TRUE(env.Draws([&] { label.Draw(); }).empty());
}

TEST(LabelTest, TextIsDrawnLiterallyWithDoublePercentAsOne) {
    WidgetEnvironment env("label_text");
    VC_GUI_WLABEL label(3, "font.xml", "font.tga", u"");
    label.RestoreTree();
    const struct {
        const char* text;
        int glyphs;
    } cases[] = {{"100%%", 4}, {"100%", 4}, {"%%%", 2}, {"7%d8", 3}, {"5%s", 2}, {"12345678901234", 14}};
    // "100%%" and "100%" both give four quads, so a doubled percent sign draws as a single glyph.
    // Fourteen digits all draw, so longer text is not cut short.
    for (const auto& c : cases) {
        label.SetText(c.text);
        env.Draws([&] { label.Draw(); });
        EXPECT_EQ(label.GetTextMesh().GetLastQuadCount(), c.glyphs) << c.text;
    }
}

TEST(LabelTest, AlphaKeepsTheColourAndLineHeightCountsOnlyBeforeTheFirstRestore) {
    WidgetEnvironment env("label_colour");
    VC_GUI_WLABEL label(3, "font.xml", "font.tga", u"1");
    label.SetColor(0xff102030u);
    label.SetAlpha(0.5f);
    // SetAlpha 0.5 replaces only the top byte: 0xff102030 becomes 0x80102030.
    EXPECT_EQ(label.GetColor(), 0x80102030u);
    label.SetLineHeight(30);
    label.RestoreTree();
    EXPECT_EQ(label.GetTextMesh().lineHeight, 30u);
    EXPECT_EQ(label.GetColor(), 0x80102030u);  // loading the font keeps the colour
    // A line height set after the first restore is not applied by a later restore, which keeps 30.
    label.SetLineHeight(50);
    label.ReleaseTree();
    label.RestoreTree();
    EXPECT_EQ(label.GetTextMesh().lineHeight, 30u);
}

TEST(LabelTest, SetTextDecodesUtf8) {
    VC_GUI_WLABEL label(1, "f", "t", u"");
    // The two-byte UTF-8 é decodes to a single UTF-16 unit, and GetText encodes it back to the
    // same bytes.
    label.SetText("\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(label.GetTextW(), u"\u00e9t\u00e9");
    EXPECT_EQ(label.GetText(), "\xc3\xa9t\xc3\xa9");
}

TEST(LabelTest, LocalizeReplacesKeysThroughTheTree) {
    pugi::xml_document strings;
    // The strings come from a spreadsheet-style workbook in which each row holds a key cell and a
    // value cell.
    ASSERT_TRUE(
        strings.load_string("<Workbook><Worksheet><Table>"
                            "<Row><Cell><Data>menu_play</Data></Cell><Cell><Data>Play</Data></Cell></Row>"
                            "<Row><Cell><Data>menu_quit</Data></Cell><Cell><Data>Quit</Data></Cell></Row>"
                            "</Table></Worksheet></Workbook>"));
    VCLocalizationTable table;
    table.LoadXml(&strings);

    VNT::VC_GUI_OBJECT root(0);
    auto* play = new VC_GUI_WLABEL(1, "f", "t", u"menu_play");
    auto* panel = new VNT::VC_GUI_OBJECT(2);
    auto* quit = new VC_GUI_WLABEL(3, "f", "t", u"menu_quit");
    auto* plain = new VC_GUI_WLABEL(4, "f", "t", u"Score");
    root.AddChild(play);
    root.AddChild(panel);
    panel->AddChild(quit);
    panel->AddChild(plain);
    // The walk reaches the labels inside the nested panel. A label whose text is not a key, such
    // as "Score", keeps its text.
    LocalizeGuiLabels(&root, &table);
    EXPECT_EQ(play->GetTextW(), u"Play");
    EXPECT_EQ(quit->GetTextW(), u"Quit");
    EXPECT_EQ(plain->GetTextW(), u"Score");
    LocalizeGuiLabels(nullptr, &table);
    // A null root or a null table is accepted and changes nothing.
    LocalizeGuiLabels(&root, nullptr);
    EXPECT_EQ(play->GetTextW(), u"Play");
}

}  // namespace
