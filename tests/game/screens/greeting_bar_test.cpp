// The greeting bar drawn on the real surface with parts of its description missing: without
// control 1, or with a big font but no medium font in the registry, the greeting is still drawn
// and the pointer over it highlights nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "drawn_screens_fixture.h"
#include "app/GameGlobals.h"
#include "gui/windows/WindowManager.h"
#include "render/FontRegistry.h"
#include "render/TextMesh.h"
#include "screens/TitleTopWindow.h"

namespace {

class DrawnGreetingBar : public screenstest::DrawnScreensFixture {
protected:
    // The shipped bar's description under another name, changed by edit.
    SG_WINDOW_TITLE_TOP* LoadVariant(const std::string& name, void (*edit)(pugi::xml_node window)) {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file(
            (std::string(SOLITAIRE_RESOURCES_DIR) + "/data/share/main/windows/title_top.xml").c_str()));
        pugi::xml_node window = document.document_element();
        window.attribute("_name").set_value(name.c_str());
        edit(window);
        return dynamic_cast<SG_WINDOW_TITLE_TOP*>(Windows().CreateWindowFromXml(document, name));
    }
    // The bright pixels of the greeting's band at the top of the screen.
    std::vector<uint8_t> GreetingBand() {
        DrawScreen();
        std::vector<uint8_t> band;
        for (int y = 4; y < 48; ++y)
            for (int x = 312; x < 712; ++x) band.push_back(At(x, y).Brightness() > 160);
        return band;
    }
    // A point inside the shipped bar's highlight area.
    VS_POINTi HighlightPoint(SG_WINDOW_TITLE_TOP& bar) {
        for (int y = 0; y < 200; y += 2)
            for (int x = 312; x < 712; x += 8) {
                bar.UpdateHighlight(x, y);
                if (bar.GetCurrentColor() != 0xFFFFFFFFu) {
                    bar.OnFocusLost();
                    return VS_POINTi{x, y};
                }
            }
        ADD_FAILURE() << "the shipped bar highlights nowhere";
        return VS_POINTi{0, 0};
    }
};

TEST_F(DrawnGreetingBar, WithoutControlOneOrMediumFontDrawsWithoutHighlight) {
    StartWithProfile(nullptr);
    auto* shipped = dynamic_cast<SG_WINDOW_TITLE_TOP*>(Windows().FindVisible("title_top"));
    ASSERT_NE(shipped, nullptr);
    const VS_POINTi inside = HighlightPoint(*shipped);
    // The shipped bar through the pump: highlighted over the greeting.
    MoveTo(inside);
    Frames(1);
    EXPECT_NE(shipped->GetCurrentColor(), 0xFFFFFFFFu);
    MoveTo(VS_POINTi{10, 700});
    Frames(1);
    Windows().Hide("title_top", true);
    const std::vector<uint8_t> withoutBar = GreetingBand();

    const struct {
        const char* what;
        void (*edit)(pugi::xml_node window);
    } cases[] = {
        {"no control 1",
         [](pugi::xml_node window) {
             window.child("GUI").remove_child(window.child("GUI").find_child_by_attribute("ID", "1"));
         }},
        {"no medium font named", [](pugi::xml_node window) { window.child("settings").remove_attribute("font_med"); }},
        {"medium font not in the registry",
         [](pugi::xml_node window) { window.child("settings").attribute("font_med").set_value("no_such_font"); }},
        {"neither",
         [](pugi::xml_node window) {
             window.child("GUI").remove_child(window.child("GUI").find_child_by_attribute("ID", "1"));
             window.child("settings").remove_attribute("font_med");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("title_top ") + c.what;
        SG_WINDOW_TITLE_TOP* bar = LoadVariant(name, c.edit);
        ASSERT_NE(bar, nullptr);
        Windows().Activate(name);
        Windows().Show(name, true);
        bar->Refresh();
        Frames(2);
        ASSERT_TRUE(bar->HasBigFont());
        MoveTo(inside);
        Frames(1);
        EXPECT_EQ(bar->GetCurrentColor(), 0xFFFFFFFFu);
        EXPECT_NE(GreetingBand(), withoutBar) << "no greeting drawn";
        Windows().Hide(name, true);
        Frames(1);
    }
}

// The greeting's font is drawn by the bar itself, not by a widget: the bar names its texture, so
// that it decodes ahead with the title's pictures rather than in the title's first frame.
TEST_F(DrawnGreetingBar, NamesTheGreetingsFontForDecodingAhead) {
    StartWithProfile(nullptr);
    auto* shipped = dynamic_cast<SG_WINDOW_TITLE_TOP*>(Windows().FindVisible("title_top"));
    ASSERT_NE(shipped, nullptr);
    const VCTextMesh* font = gcGameGlobals::GetFontRegistry()->Find("bold_32");  // the shipped "font_big"
    ASSERT_NE(font, nullptr);
    std::vector<VS_TEXTUREINFO*> own;
    shipped->CollectOwnTextures(own);
    EXPECT_EQ(own, std::vector<VS_TEXTUREINFO*>{font->GetTexture()});
}

}  // namespace
