// Every shipped text can be drawn: each character has a glyph in each font that draws it, and
// each label's text fits its box at its font in every language. The windows are every window
// description named by the "scenes" and "gameplay_windows" lists of every edition; the offenders
// are listed by window, control and language.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Format.h"
#include "core/LocalizationTable.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "data/PlistDocument.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/LineBox.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/PageNumber.h"
#include "gui/widgets/Slider.h"
#include "gui/windows/Window.h"
#include "platform/FakeGpuDevice.h"
#include "platform/Image.h"
#include "render/Animation.h"
#include "render/RenderDevice.h"
#include "render/TextMesh.h"
#include "shipped_strings.h"

namespace {

constexpr const char* kStartPackages[] = {"", "data", "data/share/main/other", "data/share/image/gui",
                                          "data/share/image/title"};
constexpr const char* kResourceList = "data/share/main/other resource_list.xml";
constexpr const char* kEditions = "data/share/main/other editions.plist";
constexpr const char* kFontList = "data/share/font fonts.xml";
// The edition keys that name window lists.
constexpr const char* kWindowLists[] = {"scenes", "gameplay_windows"};
// Room a text keeps from the sides of its box, in pixels.
constexpr float kInsetX = 6.0f;
constexpr float kInsetY = 2.0f;
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;

struct Rect {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    float Area() const { return (right - left) * (bottom - top); }
    bool Overlaps(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    std::string Str() const {
        std::ostringstream out;
        out << "[" << std::lround(left) << ".." << std::lround(right) << " x " << std::lround(top) << ".."
            << std::lround(bottom) << "]";
        return out.str();
    }
};

// One window description built as a widget tree, at its pixel position on the screen.
struct ShippedWindow {
    std::string file;
    std::string name;
    float x = 0, y = 0;
    std::unique_ptr<VCGuiRoot> gui;
};

// The text a label shows: the table's text of its key (the key itself when missing), formatted
// with sample arguments as wide as the values the screens fill in.
std::u16string ShownText(const std::string& text) {
    std::u16string out;
    std::vector<VNT::FormatArg> args;
    for (const std::string& conversion : gametest::Conversions(text)) {
        const char letter = conversion.back();
        if (letter == 's')
            args.emplace_back(u"Wilhelmina");
        else if (letter == 'f')
            args.emplace_back(88.8);
        else
            args.emplace_back(8888);
    }
    VFormatWString(out, Utf8ToUtf16(text), VNT::FormatArgs(args.data(), args.size()));
    return out;
}

// Everything the checks read, loaded once: the string tables, the fonts and the windows.
struct ShippedText {
    ShippedText() {
        auto fake = std::make_unique<VNT::VCFakeGpuDevice>();
        device.Init(std::move(fake), 0.1f, 0.0f);
        repository.SetTextureFactory(device.GetTextureFactory());
        repository.SetDataFolder(std::string(SOLITAIRE_RESOURCES_DIR) + "/");
        repository.SetName(VCResourceRepository::kDefaultArchivePassword);
        previousRepository = AppRepository;
        previousDevice = AppRenderDevice;
        AppRepository = &repository;
        AppRenderDevice = &device;
        for (const char* package : kStartPackages) repository.Mount(package);
        for (const std::string& package : ChildAttributes(kResourceList, "value")) repository.Mount(package.c_str());

        for (const std::string& language : gametest::ShippedLanguages())
            tables[language] = gametest::LoadShippedTable(language);
        LoadFontList();
        LoadWindows();
    }
    ~ShippedText() {
        windows.clear();
        fonts.clear();
        AppRepository = previousRepository;
        AppRenderDevice = previousDevice;
    }

    // The attribute of every child of the resource's root element that has it.
    std::vector<std::string> ChildAttributes(const char* resource, const char* attribute) {
        std::vector<std::string> values;
        if (pugi::xml_document* document = repository.GetXml(resource)) {
            for (pugi::xml_node c : document->document_element().children())
                if (pugi::xml_attribute a = c.attribute(attribute)) values.emplace_back(a.value());
            repository.Release(resource);
        }
        return values;
    }

    // The font of a bitmap-font resource, read with the text mesh's own reader; null when missing.
    VCTextMesh* Font(const std::string& xml) {
        auto found = fonts.find(xml);
        if (found != fonts.end()) return found->second.get();
        std::unique_ptr<VCTextMesh>& font = fonts[xml];
        if (pugi::xml_document* document = repository.GetXml(xml)) {
            font = std::make_unique<VCTextMesh>();
            if (!font->Load(document, &placeholderTexture, 1)) font.reset();
            repository.Release(xml);
        }
        return font.get();
    }

    void LoadFontList() {
        if (pugi::xml_document* document = repository.GetXml(kFontList)) {
            for (pugi::xml_node c : document->document_element().children())
                if (c.attribute("name")) registryFonts.emplace_back(c.attribute("xml").value());
            repository.Release(kFontList);
        }
    }

    void LoadWindows() {
        VCPlistDocument editions;
        editions.LoadResource(repository, kEditions, nullptr);
        std::set<std::string> lists, files, tutorials;
        for (const auto& [edition, value] : editions.Root().Entries()) {
            const VNT::gPlist settings = editions.Root().GetDict(edition.c_str());
            for (const char* key : kWindowLists)
                if (!settings.GetString(key).empty()) lists.insert(settings.GetString(key));
            if (!settings.GetString("tutorial").empty()) tutorials.insert(settings.GetString("tutorial"));
        }
        windowLists.assign(lists.begin(), lists.end());
        for (const std::string& list : lists)
            for (const std::string& file : ChildAttributes(list.c_str(), "file"))
                if (files.insert(file).second) LoadWindow(file);
        for (const std::string& file : tutorials) LoadTutorial(file);
        LoadPackTiles();
    }

    void LoadWindow(const std::string& file) {
        pugi::xml_document* document = repository.GetXml(file);
        if (!document) {
            missingWindows.push_back(file);
            return;
        }
        const pugi::xml_node root = document->document_element();
        // The window's place at rest: the middle of the screen, or its "_position" in pixels or in
        // fractions of the screen.
        const int32_t mode = root.attribute("_typePos") ? ParseWindowPositionMode(root.attribute("_typePos").value())
                                                        : int32_t(POS_MIDDLE_SCREEN);
        float x = 0, y = 0;
        std::istringstream(root.attribute("_position").value()) >> x >> y;
        if (mode == POS_MIDDLE_SCREEN) x = y = 0.5f;
        if (mode != POS_IN_PIX) {
            x *= kScreenWidth;
            y *= kScreenHeight;
        }
        windows.push_back(BuildWindow(file, root.attribute("_name").value(), root.child("GUI"), x, y));
        LoadInlinePages(file, root, x, y);
        repository.Release(file);
    }

    // Pages written inside a window description (help's): each item's widgets at the pages' place.
    // Pages in their own file (the trophy book's) are read from it.
    void LoadInlinePages(const std::string& file, const pugi::xml_node& root, float x, float y) {
        for (pugi::xml_node pages : root.children()) {
            const std::string element = pages.name();
            if (element.rfind("gPages", 0) != 0) continue;
            // Pages placed by their window's code stand in the middle of the screen.
            const bool placed = pages.attribute("pos_x") && pages.attribute("pos_y");
            const float px = placed ? x + pages.attribute("pos_x").as_float() : kScreenWidth / 2;
            const float py = placed ? y + pages.attribute("pos_y").as_float() : kScreenHeight / 2;
            const std::string name = std::string(root.attribute("_name").value()) + " page item ";
            if (pugi::xml_attribute pagesFile = pages.attribute("file")) {
                pugi::xml_document* document = repository.GetXml(pagesFile.value());
                if (!document) {
                    missingWindows.push_back(pagesFile.value());
                    continue;
                }
                LoadPageItems(pagesFile.value(), name, document->document_element(), px, py);
                repository.Release(pagesFile.value());
            } else {
                LoadPageItems(file, name, pages, px, py);
            }
        }
    }
    void LoadPageItems(const std::string& file, const std::string& name, const pugi::xml_node& pages, float x,
                       float y) {
        int item = 0;
        for (pugi::xml_node c : pages.children()) {
            ++item;
            if (c.child("GUI")) windows.push_back(BuildWindow(file, name + std::to_string(item), c.child("GUI"), x, y));
        }
    }

    // The tutorial's steps show their widgets over the screen, one window each.
    void LoadTutorial(const std::string& file) {
        pugi::xml_document* document = repository.GetXml(file);
        if (!document) {
            missingWindows.push_back(file);
            return;
        }
        int step = 0;
        for (pugi::xml_node c : document->document_element().children()) {
            ++step;
            if (c.child("GUI"))
                windows.push_back(BuildWindow(file, "step " + std::to_string(step), c.child("GUI"), 0, 0));
        }
        repository.Release(file);
    }

    // The tiles of the packs and levels screens come from the packs' descriptions: each pack's tile
    // and each level's, placed at the middle of the screen.
    void LoadPackTiles() {
        for (int n = 1;; ++n) {
            const std::string folder = VNT::Format("Pack%02d", n);
            if (!std::filesystem::exists(std::filesystem::path(SOLITAIRE_RESOURCES_DIR) / folder)) break;
            repository.Mount(folder.c_str());
            const std::string file = folder + " Description.xml";
            pugi::xml_document* document = repository.GetXml(file);
            if (!document) {
                missingWindows.push_back(file);
                continue;
            }
            const pugi::xml_node pack = document->document_element().child("pack");
            windows.push_back(BuildWindow(file, "pack tile", pack.child("GUI"), 512, 384));
            int level = 0;
            for (pugi::xml_node c : pack.child("levels").children())
                windows.push_back(
                    BuildWindow(file, "level " + std::to_string(++level) + " tile", c.child("GUI"), 512, 384));
            repository.Release(file);
        }
    }

    // The widgets of a "GUI" element, with their pictures and fonts taken.
    static ShippedWindow BuildWindow(const std::string& file, const std::string& name, pugi::xml_node gui, float x,
                                     float y) {
        ShippedWindow window{file, name, x, y, std::make_unique<VCGuiRoot>()};
        window.gui->LoadXml(gui, nullptr);
        window.gui->Restore();
        return window;
    }

    // The part of a picture's frame (texel rectangle) that is drawn at least half opaque, as
    // fractions of the frame; the whole frame when the picture cannot be read.
    Rect VisibleFraction(const std::string& texture, float u0, float v0, float u1, float v1) {
        return Picture(texture, u0, v0, u1, v1).fraction;
    }
    // A picture's frame: its drawn part (as above) and its size in the picture's own pixels (0 when
    // it cannot be read).
    struct PictureFrame {
        Rect fraction{0, 0, 1, 1};
        float width = 0, height = 0;
    };
    PictureFrame Picture(const std::string& texture, float u0, float v0, float u1, float v1) {
        std::ostringstream key;
        key << texture << " " << u0 << " " << v0 << " " << u1 << " " << v1;
        auto found = pictures.find(key.str());
        if (found != pictures.end()) return found->second;
        PictureFrame& picture = pictures[key.str()];
        Rect& fraction = picture.fraction;
        std::string path = texture;
        if (const size_t blank = path.find(' '); blank != std::string::npos) path[blank] = '/';
        VNT::VCImage image;
        if (!VNT::VCImage::DecodeFile(std::string(SOLITAIRE_RESOURCES_DIR) + "/" + path, image)) return picture;
        const int x0 = int(std::lround(u0 * float(image.width))), x1 = int(std::lround(u1 * float(image.width)));
        const int y0 = int(std::lround(v0 * float(image.height))), y1 = int(std::lround(v1 * float(image.height)));
        if (x1 <= x0 || y1 <= y0) return picture;
        picture.width = float(x1 - x0);
        picture.height = float(y1 - y0);
        int left = x1, top = y1, right = x0 - 1, bottom = y0 - 1;
        for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
                if (image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3] >= 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < left) {
            fraction = {0, 0, 0, 0};
            return picture;
        }
        const float w = float(x1 - x0), h = float(y1 - y0);
        fraction = {float(left - x0) / w, float(top - y0) / h, float(right + 1 - x0) / w, float(bottom + 1 - y0) / h};
        return picture;
    }

    VNT::VCFakeGpuDevice* gpu = nullptr;
    VCRenderDevice device;
    VCResourceRepository repository;
    VCResourceRepository* previousRepository = nullptr;
    VCRenderDevice* previousDevice = nullptr;
    VS_TEXTUREINFO placeholderTexture{};
    std::map<std::string, std::unique_ptr<VCLocalizationTable>> tables;
    std::map<std::string, std::unique_ptr<VCTextMesh>> fonts;
    std::vector<std::string> registryFonts;
    std::vector<std::string> windowLists;
    std::vector<std::string> missingWindows;
    std::vector<ShippedWindow> windows;
    std::map<std::string, PictureFrame> pictures;
};

// Calls visit(widget) for every widget below the root, depth first.
template <class F>
void ForEachWidget(VNT::VC_GUI_OBJECT* widget, const F& visit) {
    for (VNT::VC_GUI_OBJECT* child : widget->GetChildren()) {
        visit(child);
        ForEachWidget(child, visit);
    }
}

// The widget's place on the screen: its world position moved by the window's.
VS_TRANSFORM3 WorldOf(const ShippedWindow& window, VNT::VC_GUI_OBJECT* widget) {
    VS_TRANSFORM3 world;
    widget->GetTransform()->ComposeWorld(world);
    world.position.x += window.x;
    world.position.y += window.y;
    return world;
}

// The screen rectangle a widget covers; empty for widgets without a picture of their own.
Rect BoxOf(const ShippedWindow& window, VNT::VC_GUI_OBJECT* widget) {
    const float w = widget->GetWidth(), h = widget->GetHeight();
    if (widget->GetType() == VNT::VC_GUI_WLABEL::kType || w <= 0.0f || h <= 0.0f) return {};
    int hotSpot = 4;
    if (auto* image = dynamic_cast<VNT::VC_GUI_IMAGE*>(widget)) hotSpot = image->GetAnimation()->GetHotSpot();
    const VS_TRANSFORM3 world = WorldOf(window, widget);
    const float sw = w * world.scale.x, sh = h * world.scale.y;
    const float left = world.position.x - sw * 0.5f * float(hotSpot % 3);
    const float top = world.position.y - sh * 0.5f * float(hotSpot / 3);
    return {left, top, left + sw, top + sh};
}

// The part of the widget's box that its picture draws: a button's normal frame or an image's
// frame without their transparent rims, nothing for a hidden widget. Other widgets keep their
// whole box.
Rect VisibleBoxOf(const ShippedWindow& window, VNT::VC_GUI_OBJECT* widget, ShippedText& data) {
    if (!widget->IsVisible()) return {};  // hidden at rest: it frames nothing
    const Rect box = BoxOf(window, widget);
    if (box.Area() <= 0) return box;
    Rect fraction{0, 0, 1, 1};
    if (auto* button = dynamic_cast<VNT::VC_GUI_BUTTON5*>(widget)) {
        fraction = data.VisibleFraction(button->GetTextureName(), 0.0f, 0.0f, 0.2f, 1.0f);
    } else if (auto* image = dynamic_cast<VNT::VC_GUI_IMAGE*>(widget)) {
        VS_POINTf tl(0, 0), br(1, 1);
        image->GetAnimation()->GetTexel(tl, br);
        fraction = data.VisibleFraction(image->GetFileName(), tl.x, tl.y, br.x, br.y);
    }
    const float w = box.right - box.left, h = box.bottom - box.top;
    return {box.left + w * fraction.left, box.top + h * fraction.top, box.left + w * fraction.right,
            box.top + h * fraction.bottom};
}

// The smallest box of the window holding the label's origin; the screen when none does. With
// data, the boxes are the visible parts of the pictures.
std::pair<Rect, std::string> BoxOfLabel(const ShippedWindow& window, VNT::VC_GUI_WLABEL* label,
                                        ShippedText* data = nullptr) {
    const VS_TRANSFORM3 origin = WorldOf(window, label);
    std::pair<Rect, std::string> best{{0, 0, kScreenWidth, kScreenHeight}, "the screen"};
    ForEachWidget(window.gui->GetRoot(), [&](VNT::VC_GUI_OBJECT* widget) {
        const Rect box = data ? VisibleBoxOf(window, widget, *data) : BoxOf(window, widget);
        if (box.Area() > 0 && box.Contains(origin.position.x, origin.position.y) && box.Area() < best.first.Area())
            best = {box, "control " + std::to_string(widget->GetId())};
    });
    return best;
}

// The ink of the text laid out by the label's own text mesh, on the screen.
Rect InkOf(const ShippedWindow& window, VNT::VC_GUI_WLABEL* label, const std::u16string& text) {
    VCTextMesh& mesh = label->GetTextMesh();
    std::u16string escaped;
    for (char16_t c : text) escaped += c == u'%' ? u"%%" : std::u16string(1, c);
    mesh.Reserve(int(text.size()) + 1);
    if (label->GetMaxWidth() > 0)
        mesh.PrintFitted(0.0f, 0.0f, text, label->GetMaxWidth());
    else
        mesh.Printf(0.0f, 0.0f, escaped);
    const VS_TRANSFORM3 world = WorldOf(window, label);
    Rect ink{1e9f, 1e9f, -1e9f, -1e9f};
    const std::vector<VS_VERTEX>& vertices = mesh.GetVertices();
    for (int i = 0; i < mesh.GetLastQuadCount() * 4; ++i) {
        const float x = world.position.x + vertices[size_t(i)].x * world.scale.x;
        const float y = world.position.y + vertices[size_t(i)].y * world.scale.y;
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
    }
    return ink;
}

std::string Hex(char16_t c) {
    std::ostringstream out;
    out << "U+" << std::hex << std::uppercase << int(c);
    return out.str();
}

class ShippedTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { data = new ShippedText(); }
    static void TearDownTestSuite() {
        delete data;
        data = nullptr;
    }

    // Every label of every window with its window.
    template <class F>
    static void ForEachLabel(const F& visit) {
        for (const ShippedWindow& window : data->windows)
            ForEachWidget(window.gui->GetRoot(), [&](VNT::VC_GUI_OBJECT* widget) {
                if (auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(widget)) visit(window, label);
            });
    }
    // The glyphs of the text the font lacks, as "'c' U+XXXX".
    static std::string MissingGlyphs(VCTextMesh& font, const std::u16string& text) {
        std::string missing;
        for (char16_t c : text)
            if (c != u'\n' && !font.FindGlyph(c)) missing += " '" + Utf16ToUtf8(std::u16string(1, c)) + "' " + Hex(c);
        return missing;
    }

    // The offenders of one check over every window, one line each.
    template <class Check>
    static std::string AllOffenders(const Check& check) {
        std::string offenders;
        for (const ShippedWindow& window : data->windows) offenders += check(window, *data);
        return offenders;
    }

    static ShippedText* data;
};

ShippedText* ShippedTextTest::data = nullptr;

TEST_F(ShippedTextTest, EveryWindowListAndWindowLoads) {
    EXPECT_GE(data->windowLists.size(), 3u);
    EXPECT_TRUE(data->missingWindows.empty()) << ::testing::PrintToString(data->missingWindows);
    EXPECT_GE(data->windows.size(), 10u);
    EXPECT_GE(data->registryFonts.size(), 1u);
    EXPECT_EQ(data->tables.size(), 2u);
}

// Every label text that names a key finds it in every language.
TEST_F(ShippedTextTest, EveryLabelKeyIsInEveryLanguage) {
    std::string missing;
    ForEachLabel([&](const ShippedWindow& window, VNT::VC_GUI_WLABEL* label) {
        const std::string key = label->GetText();
        if (!gametest::LooksLikeKey(key)) return;
        for (const auto& [language, table] : data->tables)
            if (table->Get(key) == key)
                missing += "\n  " + window.file + " (" + window.name + "), label " + std::to_string(label->GetId()) +
                           ", " + language + ": " + key;
    });
    EXPECT_TRUE(missing.empty()) << "label keys without a text:" << missing;
}

// The game's code draws texts of the tables with the fonts of the font list; labels draw theirs
// with their own font. Every character of every such text has a glyph.
TEST_F(ShippedTextTest, EveryCharacterIsInEachFontThatDrawsIt) {
    std::string offenders;
    for (const std::string& xml : data->registryFonts) {
        VCTextMesh* font = data->Font(xml);
        ASSERT_NE(font, nullptr) << xml;
        for (const auto& [language, table] : data->tables)
            for (const VS_LOCALIZATION_ROW* row : table->GetRows()) {
                const std::string missing = MissingGlyphs(*font, Utf8ToUtf16(row->value));
                if (!missing.empty()) offenders += "\n  " + xml + ", " + language + " " + row->key + ":" + missing;
            }
    }
    ForEachLabel([&](const ShippedWindow& window, VNT::VC_GUI_WLABEL* label) {
        VCTextMesh* font = data->Font(label->GetFontXml());
        if (!font) {
            offenders +=
                "\n  " + window.file + ", label " + std::to_string(label->GetId()) + ": no font " + label->GetFontXml();
            return;
        }
        for (const auto& [language, table] : data->tables) {
            const std::string missing = MissingGlyphs(*font, ShownText(table->Get(label->GetText())));
            if (!missing.empty())
                offenders += "\n  " + window.file + " (" + window.name + "), label " + std::to_string(label->GetId()) +
                             ", " + language + ", " + label->GetFontXml() + ":" + missing;
        }
    });
    EXPECT_TRUE(offenders.empty()) << "characters without a glyph:" << offenders;
}

// The label's box is the visible part (transparent rims left out) of the smallest picture of its
// window under the label's origin (a button, a panel, an image), or the screen; the text's ink,
// laid out by the label's text mesh with the font's advances and kerning, stays inside it with a
// little room. One line per offender.
std::string FitOffenders(const ShippedWindow& window, ShippedText& data, int* measured = nullptr) {
    std::string offenders;
    ForEachWidget(window.gui->GetRoot(), [&](VNT::VC_GUI_OBJECT* widget) {
        auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(widget);
        if (!label || label->GetText().empty() || !label->GetTextMesh().IsLoaded()) return;
        const auto [box, boxName] = BoxOfLabel(window, label, &data);
        const Rect room{box.left + kInsetX, box.top + kInsetY, box.right - kInsetX, box.bottom - kInsetY};
        for (const auto& [language, table] : data.tables) {
            const std::u16string text = ShownText(table->Get(label->GetText()));
            const Rect ink = InkOf(window, label, text);
            if (measured) ++*measured;
            if (ink.left >= room.left && ink.right <= room.right && ink.top >= room.top && ink.bottom <= room.bottom)
                continue;
            offenders += "\n  " + window.file + " (" + window.name + "), label " + std::to_string(label->GetId()) +
                         ", " + language + ": \"" + Utf16ToUtf8(text) + "\" ink " + ink.Str() + " (" +
                         std::to_string(std::lround(ink.right - ink.left)) + " px wide) outside " + boxName + " " +
                         box.Str() + " less " + std::to_string(int(kInsetX)) + " px at the sides";
        }
    });
    return offenders;
}

TEST_F(ShippedTextTest, EveryLabelFitsItsBoxInEveryLanguage) {
    std::string offenders;
    int measured = 0;
    for (const ShippedWindow& window : data->windows) offenders += FitOffenders(window, *data, &measured);
    EXPECT_GT(measured, 40);
    EXPECT_TRUE(offenders.empty()) << "texts that do not fit their box:" << offenders;
}

// The labels the screens fill with a player's values, which a hand-edited profile may hold at the
// int limit: each is fitted to a width (MAX_WIDTH), and what it then draws stays inside its box.
TEST_F(ShippedTextTest, LabelsOfAPlayersValuesFitTheirBoxAtTheIntLimit) {
    const struct {
        const char* file;  // the window's file ends so
        const char* name;  // the window's name begins so
        int32_t id;
        const char16_t* text;
    } labels[] = {
        {"Description.xml", "level ", 3, u"2147483647/10"},
        {"levels_rows.xml", "", 2, u"2147483647 2147483647 2147483647"},
        {"levels_rows.xml", "", 3, u"2147483647"},
        {"levels.xml", "", 4, u"2147483647"},
    };
    std::string offenders;
    int measured = 0;
    for (const auto& l : labels)
        for (const ShippedWindow& window : data->windows) {
            const std::string file = l.file;
            if (window.file.size() < file.size() ||
                window.file.compare(window.file.size() - file.size(), file.size(), file) != 0 ||
                window.name.rfind(l.name, 0) != 0)
                continue;
            auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(window.gui->FindById(l.id));
            if (!label || !label->GetTextMesh().IsLoaded()) continue;
            ++measured;
            const std::string where = "\n  " + window.file + " (" + window.name + "), label " + std::to_string(l.id);
            if (label->GetMaxWidth() <= 0) offenders += where + ": no MAX_WIDTH";
            const auto [box, boxName] = BoxOfLabel(window, label, data);
            const Rect ink = InkOf(window, label, l.text);
            if (ink.left < box.left + kInsetX || ink.right > box.right - kInsetX || ink.top < box.top + kInsetY ||
                ink.bottom > box.bottom - kInsetY)
                offenders += where + ": ink " + ink.Str() + " outside " + boxName + " " + box.Str();
        }
    EXPECT_GE(measured, 4 * 10);
    EXPECT_EQ(offenders, "") << "values at the int limit off their box";
}

// The controls a player works: buttons (a page-number widget's turning buttons among them), check
// boxes, text fields, lists and sliders.
template <class F>
void ForEachControl(const ShippedWindow& window, const F& visit) {
    ForEachWidget(window.gui->GetRoot(), [&](VNT::VC_GUI_OBJECT* widget) {
        if (auto* pages = dynamic_cast<VCGUI_PageNumber*>(widget)) {
            for (VNT::VC_GUI_BUTTON5* button : {pages->GetPreviousButton(), pages->GetNextButton()})
                if (button) visit(static_cast<VNT::VC_GUI_OBJECT*>(button));
            return;
        }
        if (dynamic_cast<VNT::VC_GUI_BUTTON5*>(widget) || dynamic_cast<VNT::VC_GUI_CHECKBOX_INTERFACE*>(widget) ||
            dynamic_cast<VNT::VC_GUI_LINEBOX*>(widget) || dynamic_cast<VNT::VC_GUI_LISTBOX*>(widget) ||
            dynamic_cast<VNT::VC_BASESLIDER*>(widget))
            visit(widget);
    });
}

// The controls a player works (buttons, check boxes, text fields, lists, sliders) with their
// pictures' transparent rims left out; a label that is not their own must keep its ink off them.
// One line per offender.
std::string OverlapOffenders(const ShippedWindow& window, const ShippedText& data) {
    constexpr float kRim = 4.0f;
    std::vector<std::pair<Rect, int32_t>> controls;
    ForEachControl(window, [&](VNT::VC_GUI_OBJECT* widget) {
        const Rect box = BoxOf(window, widget);
        if (box.Area() > 0)
            controls.push_back(
                {{box.left + kRim, box.top + kRim, box.right - kRim, box.bottom - kRim}, widget->GetId()});
    });
    std::string offenders;
    ForEachWidget(window.gui->GetRoot(), [&](VNT::VC_GUI_OBJECT* widget) {
        auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(widget);
        if (!label || label->GetText().empty() || !label->GetTextMesh().IsLoaded()) return;
        const Rect own = BoxOfLabel(window, label).first;
        for (const auto& [language, table] : data.tables) {
            const Rect ink = InkOf(window, label, ShownText(table->Get(label->GetText())));
            for (const auto& [control, id] : controls) {
                const Rect full{control.left - kRim, control.top - kRim, control.right + kRim, control.bottom + kRim};
                if (full == own || !ink.Overlaps(control)) continue;
                offenders += "\n  " + window.file + " (" + window.name + "), label " + std::to_string(label->GetId()) +
                             ", " + language + ": ink " + ink.Str() + " runs onto control " + std::to_string(id) + " " +
                             control.Str();
            }
        }
    });
    return offenders;
}

TEST_F(ShippedTextTest, NoLabelRunsOntoAControlNotItsOwn) {
    EXPECT_EQ(AllOffenders(OverlapOffenders), "") << "labels over other controls";
}

// A window's frame: its largest picture that does not cover the whole screen, as drawn
// (transparent rims left out), and the part inside its lines. artgen's panels draw a gold line
// along their drawn edge and a thin inner line kFrameLineDepth of the picture's own pixels further
// in; a control keeps kFrameLineRoom clear inside that inner line, at the picture's scale on the
// screen. Windows without such a picture (the title, the HUD) have no frame.
struct Frame {
    Rect box, inner;
    int32_t id = 0;
};
constexpr float kFrameLineDepth = 7.0f;
constexpr float kFrameLineRoom = 3.0f;

Frame FrameOf(const ShippedWindow& window, ShippedText& data) {
    Frame frame;
    ForEachWidget(window.gui->GetRoot(), [&](VNT::VC_GUI_OBJECT* widget) {
        auto* image = dynamic_cast<VNT::VC_GUI_IMAGE*>(widget);
        if (!image) return;
        const Rect box = VisibleBoxOf(window, widget, data);
        const bool coversScreen =
            box.left <= 0 && box.top <= 0 && box.right >= kScreenWidth && box.bottom >= kScreenHeight;
        if (coversScreen || box.Area() <= frame.box.Area()) return;
        VS_POINTf tl(0, 0), br(1, 1);
        image->GetAnimation()->GetTexel(tl, br);
        const ShippedText::PictureFrame picture = data.Picture(image->GetFileName(), tl.x, tl.y, br.x, br.y);
        const Rect whole = BoxOf(window, widget);
        const float dx = picture.width > 0 ? kFrameLineDepth * (whole.right - whole.left) / picture.width : 0;
        const float dy = picture.height > 0 ? kFrameLineDepth * (whole.bottom - whole.top) / picture.height : 0;
        frame = {box,
                 {box.left + dx + kFrameLineRoom, box.top + dy + kFrameLineRoom, box.right - dx - kFrameLineRoom,
                  box.bottom - dy - kFrameLineRoom},
                 widget->GetId()};
    });
    return frame;
}

// The controls that reach onto their window's frame but not clear inside its inner line. One
// line per offender.
std::string FrameOffenders(const ShippedWindow& window, ShippedText& data) {
    const Frame frame = FrameOf(window, data);
    if (frame.box.Area() <= 0) return {};
    std::string offenders;
    ForEachControl(window, [&](VNT::VC_GUI_OBJECT* control) {
        const Rect box = VisibleBoxOf(window, control, data);
        if (box.Area() <= 0 || !box.Overlaps(frame.box)) return;
        const Rect& in = frame.inner;
        if (box.left >= in.left && box.right <= in.right && box.top >= in.top && box.bottom <= in.bottom) return;
        offenders += "\n  " + window.file + " (" + window.name + "), control " + std::to_string(control->GetId()) +
                     " " + box.Str() + " reaches past " + in.Str() + ", inside the frame lines of picture " +
                     std::to_string(frame.id) + " " + frame.box.Str();
    });
    return offenders;
}

TEST_F(ShippedTextTest, EveryControlStaysInsideItsWindowsFrame) {
    EXPECT_EQ(AllOffenders(FrameOffenders), "") << "controls on a frame line";
}

// The frame check reaches every shipped window with a frame, whatever its picture and scale: in
// each, a control moved past the frame's inner line, or onto its gold edge, is listed.
TEST_F(ShippedTextTest, TheFrameCheckListsAControlMovedOntoEachShippedFrame) {
    std::set<std::string> planted;
    std::string missed;
    for (ShippedWindow& window : data->windows) {
        const Frame frame = FrameOf(window, *data);
        if (frame.box.Area() <= 0) continue;
        VNT::VC_GUI_OBJECT* control = nullptr;
        ForEachControl(window, [&](VNT::VC_GUI_OBJECT* c) {
            if (!control && VisibleBoxOf(window, c, *data).Area() > 0) control = c;
        });
        if (!control) continue;
        const std::string name = window.file + " (" + window.name + ")";
        const float midY = (frame.box.top + frame.box.bottom) / 2, midX = (frame.box.left + frame.box.right) / 2;
        const struct {
            const char* where;
            float right, bottom;  // where the control's drawn box ends; NAN keeps it centred
        } moves[] = {
            {"1 px past the inner line on the right", frame.inner.right + 1, NAN},
            {"on the gold edge at the bottom", NAN, frame.box.bottom + 2},
        };
        for (const auto& m : moves) {
            VS_VECTOR3f& at = control->GetTransform()->position;
            const VS_VECTOR3f was = at;
            const Rect box = VisibleBoxOf(window, control, *data);
            at.x += std::isnan(m.right) ? midX - (box.left + box.right) / 2 : m.right - box.right;
            at.y += std::isnan(m.bottom) ? midY - (box.top + box.bottom) / 2 : m.bottom - box.bottom;
            const std::string offenders = FrameOffenders(window, *data);
            at = was;
            if (offenders.find(name + ", control " + std::to_string(control->GetId()) + " ") == std::string::npos)
                missed += "\n  " + name + ", control " + std::to_string(control->GetId()) + " " + m.where;
        }
        planted.insert(window.file);
    }
    EXPECT_EQ(missed, "") << "controls moved onto a frame and not listed";
    // The popups of every size, the trophy book's frame scaled past its picture, the tutorial's bar.
    for (const char* file : {"title_exit.xml", "offerwall.xml", "pack_purchase.xml", "trophy.xml", "trophy_bowling.xml",
                             "tutorial_pairs.xml"}) {
        const bool found = std::any_of(planted.begin(), planted.end(), [&](const std::string& f) {
            return f.size() >= std::strlen(file) &&
                   f.compare(f.size() - std::strlen(file), std::string::npos, file) == 0;
        });
        EXPECT_TRUE(found) << file << " has no frame the check knows";
    }
}

// The frame check itself: on a made-up popup, a button across its bottom edge and one on its side
// line are listed, a button well inside is not, and neither is a button on a full-screen picture.
TEST_F(ShippedTextTest, TheFrameCheckListsAButtonOnTheFrameLine) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<GUI>
        <IMAGE ID="1" TEXTURE="data/share/image/gui popup_small.png"><POSITION>512 384</POSITION></IMAGE>
        <BUTTON5 ID="3" TEXTURE="data/share/image/gui button_small.png"><POSITION>512 490</POSITION></BUTTON5>
        <BUTTON5 ID="4" TEXTURE="data/share/image/gui button_small.png"><POSITION>400 384</POSITION></BUTTON5>
        <BUTTON5 ID="5" TEXTURE="data/share/image/gui button_close.png"><POSITION>714 384</POSITION></BUTTON5>
    </GUI>)"));
    const ShippedWindow popup = ShippedText::BuildWindow("made_up.xml", "popup", document.child("GUI"), 0, 0);
    const std::string offenders = FrameOffenders(popup, *data);
    EXPECT_NE(offenders.find("made_up.xml (popup), control 3"), std::string::npos) << offenders;
    EXPECT_NE(offenders.find("control 5"), std::string::npos) << offenders;
    EXPECT_EQ(offenders.find("control 4"), std::string::npos) << offenders;

    ASSERT_TRUE(document.load_string(R"(<GUI>
        <IMAGE ID="1" TEXTURE="data/share/image/gui black.png"><POSITION>512 384</POSITION><SIZE>1024 768</SIZE></IMAGE>
        <BUTTON5 ID="3" TEXTURE="data/share/image/gui button_small.png"><POSITION>512 760</POSITION></BUTTON5>
    </GUI>)"));
    const ShippedWindow screen = ShippedText::BuildWindow("made_up.xml", "screen", document.child("GUI"), 0, 0);
    EXPECT_EQ(FrameOffenders(screen, *data), "");
}

// The check itself: on a made-up window, a question on a small button is listed in both
// languages, the same text on the wide popup is not, and neither is a short word on the button.
TEST_F(ShippedTextTest, TheFitCheckListsATextWiderThanItsButton) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<GUI>
        <IMAGE ID="1" TEXTURE="data/share/image/gui popup_small.png"><POSITION>512 384</POSITION></IMAGE>
        <BUTTON5 ID="3" TEXTURE="data/share/image/gui button_small.png"><POSITION>432 440</POSITION></BUTTON5>
        <WLABEL ID="6" FONT="data/share/font sans_24.xml" FONT_TEXTURE="data/share/font sans_24.png"
            TEXT="title_txt_exit_question"><POSITION>432 440</POSITION></WLABEL>
        <WLABEL ID="7" FONT="data/share/font sans_24.xml" FONT_TEXTURE="data/share/font sans_24.png"
            TEXT="title_txt_exit_question"><POSITION>512 340</POSITION></WLABEL>
        <WLABEL ID="8" FONT="data/share/font sans_24.xml" FONT_TEXTURE="data/share/font sans_24.png"
            TEXT="txt_no"><POSITION>432 440</POSITION></WLABEL>
    </GUI>)"));
    const ShippedWindow window = ShippedText::BuildWindow("made_up.xml", "made_up", document.child("GUI"), 0, 0);
    const std::string offenders = FitOffenders(window, *data);
    EXPECT_NE(offenders.find("made_up.xml (made_up), label 6, en: \"Leave the game?\""), std::string::npos)
        << offenders;
    EXPECT_NE(offenders.find("label 6, ru:"), std::string::npos) << offenders;
    EXPECT_NE(offenders.find("outside control 3"), std::string::npos) << offenders;
    EXPECT_EQ(offenders.find("label 7"), std::string::npos) << offenders;
    EXPECT_EQ(offenders.find("label 8"), std::string::npos) << offenders;
}

// A tile picture with a transparent rim: a title that fits the whole picture (200 px) but runs
// past its drawn part (178 px) is listed; a shorter one is not, and a hidden picture frames
// nothing.
TEST_F(ShippedTextTest, TheFitCheckMeasuresTheDrawnPartOfAPicture) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<GUI>
        <IMAGE ID="1" TEXTURE="data/share/image/gui popup_tile.png"><POSITION>512 384</POSITION></IMAGE>
        <WLABEL ID="3" FONT="data/share/font sans_24.xml" FONT_TEXTURE="data/share/font sans_24.png"
            TEXT="Мастер тасовки"><POSITION>512 400</POSITION></WLABEL>
        <WLABEL ID="4" FONT="data/share/font sans_24.xml" FONT_TEXTURE="data/share/font sans_24.png"
            TEXT="Ас тасовки"><POSITION>512 440</POSITION></WLABEL>
        <IMAGE ID="2" TEXTURE="data/share/image/gui popup_tile.png" VISIBLE="0"><POSITION>200 384</POSITION></IMAGE>
        <WLABEL ID="5" FONT="data/share/font sans_24.xml" FONT_TEXTURE="data/share/font sans_24.png"
            TEXT="Мастер тасовки"><POSITION>200 300</POSITION></WLABEL>
    </GUI>)"));
    const ShippedWindow window = ShippedText::BuildWindow("made_up.xml", "made_up", document.child("GUI"), 0, 0);
    const std::string offenders = FitOffenders(window, *data);
    EXPECT_NE(offenders.find("label 3, en:"), std::string::npos) << offenders;
    EXPECT_NE(offenders.find("outside control 1 [423..601"), std::string::npos) << offenders;
    EXPECT_EQ(offenders.find("label 4"), std::string::npos) << offenders;
    EXPECT_EQ(offenders.find("label 5"), std::string::npos) << offenders;
}

}  // namespace
