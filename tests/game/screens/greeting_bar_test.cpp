// The greeting bar drawn on the real surface with parts of its description missing: without
// control 1, or with a big font but no medium font in the registry, the greeting is still drawn
// and the pointer over it highlights nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "drawn_screens_fixture.h"
#include "app/GameGlobals.h"
#include "app/PlayerSolitaire.h"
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

// A name wider than any the name box takes (15 wide Cyrillic letters) is greeted inside the greeting's
// band, in each language: beside the band the screen is drawn as for a short name.
TEST_F(DrawnGreetingBar, TheWidestNameStaysInsideTheGreetingsBand) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        gametest::ScratchFolder startFolder;
        for (const auto& entry : std::filesystem::directory_iterator(SOLITAIRE_RESOURCES_DIR))
            if (entry.path().filename() != "game.plist")
                std::filesystem::create_directory_symlink(entry.path(), startFolder.Path() / entry.path().filename());
        gametest::WriteText(startFolder.Path() / "game.plist",
                            std::string("<plist version=\"1.0\"><dict><key>edition</key><string>standard</string>"
                                        "<key>lang</key><string>") +
                                language + "</string><key>fullscreen</key><false/></dict></plist>");
        dataFolder = startFolder.Str();
        StartWithProfile(nullptr);
        auto* bar = dynamic_cast<SG_WINDOW_TITLE_TOP*>(Windows().FindVisible("title_top"));
        ASSERT_NE(bar, nullptr);
        VS_POINTi band{0, 0};
        VNT::VC_GUI_OBJECT* anchor = bar->GetGui()->FindById(1);
        ASSERT_TRUE(anchor && WidgetCentre(anchor, band));
        const int halfWidth = int(anchor->GetWidth() / 2);
        auto shot = [&](const std::u16string& name, const std::string& file) {
            gcGameGlobals::GetCurrentPlayer()->SetName(name);
            bar->Refresh();
            MoveTo(VS_POINTi{10, 700});
            Frames(2);
            DrawScreen();
            SaveScreen(file.c_str());
            return pixels;
        };
        const std::vector<uint8_t> shortName = shot(u"Ann", std::string("greeting_short_") + language + ".png");
        const std::vector<uint8_t> widest =
            shot(std::u16string(15, u'\u0429'), std::string("greeting_widest_") + language + ".png");
        int spilt = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 1024; ++x) {
                if (x >= band.x - halfWidth && x < band.x + halfWidth) continue;
                const size_t at = (size_t(y) * 1024 + size_t(x)) * 4;
                spilt += shortName[at] != widest[at] || shortName[at + 1] != widest[at + 1] ||
                         shortName[at + 2] != widest[at + 2];
            }
        EXPECT_EQ(spilt, 0) << "pixels of the greeting beside its band " << band.x - halfWidth << ".."
                            << band.x + halfWidth;
        Stop();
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
